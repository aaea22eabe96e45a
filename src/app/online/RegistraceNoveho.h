#pragma once

#include "online/Communicate.h"
#include "widgets/Forms.h"

#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TALabel;

// The sign-up form: a name, an e-mail, a password and the languages the user
// is interested in. In mode 1 ("Sign up and Follow") a new account follows the
// target set's author at once.
class TFRegNoveho : public TForm {
public:
    explicit TFRegNoveho(QWidget* parent = nullptr);
    ~TFRegNoveho() override;
    void FormCreate() override;

    void NastavMod(int mode, int target);
    void AddJazyk();
    void delJazyk();
    void UploadovatClick();
    // The rows as the server gets them: language code (-1 for no language)
    // and level 3 native .. 0 beginner.
    std::vector<TUceneJazyky> Languages() const;

    int Mode = 0;
    int Target = 0;

    struct Row {
        QLabel* Label;
        QComboBox* Language;
        QComboBox* Level;
    };
    std::vector<Row> Rows;

    QLineEdit* Jmeno;
    QLineEdit* Email;
    QLineEdit* Heslo;
    TALabel* Info;
    TALabel* AddLink;
    TALabel* RemoveLink;
    QPushButton* Uploadovat;

    // The size of the form's fields with the rows it has.
    QSize PageSize() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* page_ = nullptr;
    void LayOut();
};

// The e-mail test of the sign-up form: an at sign at the second character or
// later, a dot at least two characters after it, and a character after the dot.
bool EmailLooksValid(const QString& text);

// Opens the login form or the sign-up form in a mode (both made on demand).
void OpenLoginForm(int mode, int target);
void OpenSignUpForm(int mode, int target);

// The sign-up form on show, null when none is.
extern TFRegNoveho* FRegNoveho;
