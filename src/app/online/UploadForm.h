#pragma once

#include "online/Communicate.h"
#include "widgets/Forms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The share form: describes the folder selected in the tree and shares it,
// with its sub-folders and cards, with the community.
class TUpload : public TForm {
public:
    explicit TUpload(QWidget* parent = nullptr);
    ~TUpload() override;
    void FormCreate() override;

    // Prepares the share of the selected folder and shows the form; false
    // (after saying why) when there is nothing that can be shared.
    bool start();
    void GenerujPriklad();
    void UploadovatClick();

    tdatabaze Database;
    TTREE Folders;
    TVoc Cards;
    int Depth = 0;

    QLineEdit* Nazev;
    QLineEdit* Priklad;
    QLineEdit* Klic;
    QLineEdit* Komentar;
    QComboBox* Jazyk1;
    QComboBox* Jazyk2;
    QComboBox* Uroven1;
    QComboBox* Uroven2;
    QCheckBox* Skryty;
    QPushButton* Uploadovat;
    QPushButton* Generuj;
    QLabel* LMessage;
    QLabel* Napoveda;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Busy(bool busy);
    void FitHelpLine();
    QWidget* page_ = nullptr;
    std::vector<QWidget*> inputs_;
    std::vector<std::pair<QWidget*, QString>> hints_;
};

// The share form on show, null when none is.
extern TUpload* Upload;

// Shares the folder selected in the tree: the sign-up form first when no
// account is stored.
void ShareSelectedFolder();
