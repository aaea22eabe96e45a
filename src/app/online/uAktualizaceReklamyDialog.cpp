/*
 * Asks the user to update the advertisement items and starts that update, or the login when no
 * account is stored. The constructor lowers the main window and done raises and activates it
 * again, so the dialog stays in front only while it is open. ShowAdUpdateDialog opens it
 * application-modal, without a modal loop, and it is deleted on close.
 */
#include "app/online/uAktualizaceReklamyDialog.h"
#include "app/online/AccountStore.h"

#include "app/dialogs/DialogLook.h"
#include "app/online/OnlineCommands.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "store/uloc.h"

#include <QLabel>
#include <QPushButton>

namespace {

QWidget* MainWindow() { return OnlineHooks.MainWindow(); }

} // namespace

TAktualizaceReklamy::TAktualizaceReklamy(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AktualizaceReklamy"));
    setWindowTitle(UiTexts::AdUpdateCaption);
    setFixedSize(420, 170);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(20, 15, 380, 95);
    Label1->setWordWrap(true);
    // The text's carriage returns become newlines, so the word-wrapped label breaks lines there.
    Label1->setText(QString(UiTexts::AdUpdateText).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    Update = new QPushButton(UiTexts::AdUpdateButton, this);
    Update->setObjectName(QStringLiteral("Update"));
    Update->setGeometry(135, 120, 150, 32);
    connect(Update, &QPushButton::clicked, this, [this] { UpdateClick(); });
    if (QWidget* main = MainWindow())
        main->lower();
}

void TAktualizaceReklamy::UpdateClick()
{
    // The dialog closes before the login or the update begins.
    accept();
    // The login form opens only when both the email and the password are empty; either one stored
    // is enough to try the update.
    if (AccountStore.AccountEmail.isEmpty() && AccountStore.AccountPassword.isEmpty()) {
        OpenLoginForm(0, 0);
        return;
    }
    // What the menu item "Update advertisement items" runs.
    RunAdvertisementUpdate();
}

void TAktualizaceReklamy::done(int r)
{
    QDialog::done(r);
    if (QWidget* main = MainWindow()) {
        main->raise();
        main->activateWindow();
    }
}

void ShowAdUpdateDialog()
{
    auto* dialog = new TAktualizaceReklamy();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    CentreOnMainWindow(dialog);
    dialog->show();
    dialog->raise();
}
