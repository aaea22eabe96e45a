#pragma once

#include "widgets/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TALabel;

// The login form: checks typed credentials with the server and stores them.
// In mode 1 ("Validate and Follow") a successful login is followed by a
// follow request for the target set's author.
class TAutorizace : public TForm {
public:
    explicit TAutorizace(QWidget* parent = nullptr);
    ~TAutorizace() override;
    void FormCreate() override;

    void NastavMod(int mode, int target);
    void overitClick();
    // The key about to be added to the password field; `before` is its text.
    void passKeyPress(const QString& before);

    int Mode = 0;
    int Target = 0;
    bool FirstStep = false;
    bool SecondStep = false;

    QLabel* LEmail;
    QLabel* LPassword;
    QLineEdit* Email;
    QLineEdit* Pass;
    QPushButton* overit;
    TALabel* Info;
    QLabel* LFast;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenSignUp();
};

// Set while the login form is open.
extern TAutorizace* Autorizace;
