/*
 * Checks typed credentials with the server through the online client, stores them on success and
 * shows the server's reply; when NastavMod has set mode 1, a follow request for Target comes after
 * the login. An event filter closes the form on Escape, tests the password field's text before
 * each typed key, and opens the site's sign-up page from the fast link. Autorizace points at this
 * form from construction until close or destruction.
 */
#include "app/online/Uautorizace.h"
#include "app/online/AccountStore.h"

#include "app/dialogs/WebLinks.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "online/Communicate.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TAutorizace* Autorizace = nullptr;

namespace {

void MainWindowForward()
{
    if (QWidget* main = OnlineHooks.MainWindow()) {
        main->raise();
        main->activateWindow();
    }
}

} // namespace

TAutorizace::TAutorizace(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Autorizace"));
    setWindowFlags(Qt::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 260);
    Info = new TALabel(this);
    Info->setGeometry(20, 10, 380, 80);
    LEmail = new QLabel(this);
    LEmail->setGeometry(20, 100, 90, 22);
    Email = new QLineEdit(this);
    Email->setObjectName(QStringLiteral("Email"));
    Email->setGeometry(120, 100, 280, 22);
    LPassword = new QLabel(this);
    LPassword->setGeometry(20, 130, 90, 22);
    Pass = new QLineEdit(this);
    Pass->setObjectName(QStringLiteral("Pass"));
    Pass->setGeometry(120, 130, 280, 22);
    Pass->setEchoMode(QLineEdit::Password);
    overit = new QPushButton(this);
    overit->setObjectName(QStringLiteral("overit"));
    overit->setGeometry(120, 165, 180, 30);
    LFast = new QLabel(this);
    LFast->setGeometry(20, 210, 380, 22);
    LFast->setCursor(Qt::PointingHandCursor);
    for (QWidget* w : std::initializer_list<QWidget*>{Email, Pass, overit})
        w->installEventFilter(this);
    LFast->installEventFilter(this);
    connect(overit, &QPushButton::clicked, this, [this] { overitClick(); });
    // Only the link address "3xSeno" in the info label opens sign-up; any other address is
    // ignored.
    Info->OnAddress = [this](const QString& adr) {
        if (adr == QLatin1String("3xSeno"))
            OpenSignUp();
    };
    Autorizace = this;
}

TAutorizace::~TAutorizace()
{
    if (Autorizace == this)
        Autorizace = nullptr;
}

void TAutorizace::FormCreate()
{
    // The main window goes behind so the login form stays in view; closeEvent brings it forward
    // again.
    if (QWidget* main = OnlineHooks.MainWindow())
        main->lower();
    Email->setText(AccountStore.AccountEmail);
    Pass->setText(AccountStore.AccountPassword);
    LEmail->setText(UiTexts::LoginEmail);
    LPassword->setText(UiTexts::LoginPassword);
    overit->setText(UiTexts::LoginValidate);
    setWindowTitle(UiTexts::LoginCaption);
    LFast->setText(UiTexts::LoginFastFree);
    Info->setCaption(UiTexts::LoginInvite);
    FirstStep = false;
    SecondStep = false;
}

void TAutorizace::NastavMod(int mode, int target)
{
    Mode = mode;
    Target = target;
    overit->setText(mode == 1 ? UiTexts::LoginValidateAndFollow : UiTexts::LoginValidate);
}

void TAutorizace::overitClick()
{
    const QString email = Email->text();
    const QString password = Pass->text();
    TWaitWindow wait;
    TCommunication& client = OnlineClient();
    try {
        // fresh is 1 when the typed credentials differ from the stored ones and 0 when they match;
        // SecondStep forces 0.
        std::uint8_t fresh = email != AccountStore.AccountEmail || password != AccountStore.AccountPassword ? 1 : 0;
        if (SecondStep)
            fresh = 0;
        TZPRAVALOGIN notice;
        std::uint8_t status = 1;
        client.Handshake(email, password, rkLogin, notice, status, fresh);
        if (status != 0) {
            // The stay-on-top wait window would cover the modal message.
            wait.Close();
            if (notice.Present == 1)
                ShowServerMessage(QString(), notice.zprava, QString(), UiTexts::ButtonOk);
            return;
        }
        wait.Close();
        std::uint8_t success = 0;
        std::uint8_t still = 0;
        QString error, message, link;
        // success must be 1 for the credentials to be stored; any other value returns and leaves
        // the form open for another try.
        client.ReadResult(success, still, error, message, link);
        client.Disconnect();
        if (success != 1)
            return;
        StoreAccount(email, password);
        QString followReply;
        // The follow request needs a second connection, made with the just-stored credentials; if
        // its handshake fails the follow is skipped and followReply stays empty.
        if (Mode == 1) {
            client.Handshake(AccountStore.AccountEmail, AccountStore.AccountPassword, rkFollow, notice, status, fresh);
            if (status == 0)
                client.Follow(Target, followReply);
            client.Disconnect();
        }
        // With a follow reply "Followed" and message "Welcome" the text is "Followed\r\rWelcome";
        // without a follow reply only the message shows.
        const QString text = followReply.isEmpty() ? message : followReply + QStringLiteral("\r\r") + message;
        ShowServerMessage(error, text, QString(), UiTexts::ButtonOk);
        close();
    } catch (const ECommunication&) {
        client.Disconnect();
        wait.Close();
        ShowConnectionFailed();
    }
}

// Called before the key lands, so `before` is the field's current text: "*tulip*" blackens the
// field and sets FirstStep, "*marble*" after it sets SecondStep and whitens it again, and
// "*clear*" stores empty credentials.
void TAutorizace::passKeyPress(const QString& before)
{
    if (before == QLatin1String("*tulip*")) {
        QPalette p = Pass->palette();
        p.setColor(QPalette::Base, Qt::black);
        Pass->setPalette(p);
        FirstStep = true;
    } else if (before == QLatin1String("*marble*") && FirstStep) {
        SecondStep = true;
        QPalette p = Pass->palette();
        p.setColor(QPalette::Base, Qt::white);
        Pass->setPalette(p);
    } else if (before == QLatin1String("*clear*")) {
        StoreAccount(QString(), QString());
    }
}

void TAutorizace::OpenSignUp()
{
    // Mode and Target are copied first, because close() on this WA_DeleteOnClose form schedules
    // its deletion.
    const int mode = Mode;
    const int target = Target;
    close();
    OpenSignUpForm(mode, target);
}

bool TAutorizace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            MainWindowForward();
            close();
            return true;
        }
        if (watched == Pass && !key->text().isEmpty())
            passKeyPress(Pass->text());
    } else if (event->type() == QEvent::MouseButtonRelease && watched == LFast) {
        // A click on the fast link opens the site's sign-up page outside the program, with the
        // site address from the server settings.
        mq::OpenWebAddress(LoadServerAddress().Site + QStringLiteral("/signup"));
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TAutorizace::closeEvent(QCloseEvent* event)
{
    // The global is cleared on close as well, so it no longer points at a form waiting for
    // deletion.
    if (Autorizace == this)
        Autorizace = nullptr;
    MainWindowForward();
    TForm::closeEvent(event);
}
