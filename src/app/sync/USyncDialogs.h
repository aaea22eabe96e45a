#pragma once

// The four questions of the phone sync merge: which copy when the stamps
// differ, which database name, which folder name and which card content. Each
// is created for its question, shown modally and read. TSyncDialogs answers
// the merge's TSyncQuestions with them.

#include "sync/ULogicSync.h"

#include <QDialog>

#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The copies of a database carry the same id but different stamps.
class TDialogNesediTimeStampDatabaze : public QDialog {
public:
    // 1 from creation until one of its buttons is pressed.
    int NoButtonYet = 1;
    explicit TDialogNesediTimeStampDatabaze(QWidget* parent = nullptr);
    void NaplnStringy(const QString& name);
    // Closing the window before any button counts as the PC version.
    void reject() override;

    QLabel* Label1;
    QPushButton* PC;      // result 1
    QPushButton* Mobil;   // result 2
    QPushButton* Sloucit; // result 3
};

// The database was renamed on both sides.
class TFDotazNazevDat : public QDialog {
public:
    explicit TFDotazNazevDat(QWidget* parent = nullptr);
    void Napln(const QString& pcName, const QString& phoneName);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;     // PC name
    QLineEdit* Edit2;     // phone name
    QPushButton* BitBtn1; // result 1
    QPushButton* BitBtn2; // result 2
};

// A folder was renamed on both sides.
class TFDotazSynchVetvi : public QDialog {
public:
    explicit TFDotazSynchVetvi(QWidget* parent = nullptr);
    void Vstup(const QString& pcName, const QString& phoneName, const QString& location);

    QLabel* cesta; // the folder's location
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* ZvolitPc; // result 1
    QPushButton* BitBtn1;  // result 2
    QRadioButton* PC;      // present, never shown
    QRadioButton* Mobil;
};

// A card was changed on both sides in a way no rule settles.
class TFDotazSynchSlov : public QDialog {
public:
    explicit TFDotazSynchSlov(QWidget* parent = nullptr);
    void Napln(const TVocabulary& first, const TVocabulary& phone, const QString& location, bool textConflict,
               bool stateConflict);
    // Filled by OK (result 1).
    TSyncCardChoice Choice;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3; // the location
    QRadioButton* PC;
    QRadioButton* Mobil;
    QPlainTextEdit* Memo1; // question
    QPlainTextEdit* Memo2; // answer
    QCheckBox* CheckBox1;  // takes part in the daily practice
    QPushButton* BitBtn1;  // OK

private:
    void ShowVariant(const TVocabulary& card);
    void ShowTexts(const TVocabulary& card);
    void ShowDailyPractice(const TVocabulary& card);
    void BitBtn1Click();

    TVocabulary pcVariant_, phoneVariant_;
    // The card's text and the memo's text it became, for each memo.
    std::pair<QString, QString> shownQuestion_, shownAnswer_;
};

// The merge's questions asked with the dialogs above, modal over `parent`, or
// else over the main window, centred on it.
class TSyncDialogs : public TSyncQuestions {
public:
    explicit TSyncDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    int StampMismatch(const QString& pcName) override;
    int DatabaseName(const QString& pcName, const QString& phoneName) override;
    int FolderName(const QString& pcName, const QString& phoneName, const QString& location) override;
    bool CardContent(const TVocabulary& first, const TVocabulary& phone, const QString& location, bool textConflict,
                     bool stateConflict, TSyncCardChoice& choice) override;

private:
    QWidget* Owner() const;
    QWidget* parent_;
};
