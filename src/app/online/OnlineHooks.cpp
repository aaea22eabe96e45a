/*
 * Holds what the online forms share: the program's one server client, the server-message box, the
 * connection-failed box, the scoped wait window and the account setter. A TWaitWindow publishes
 * its window in the Waiting global while alive. Close clears that global only if it still points
 * at its own window, so an entry from a later wait window is kept. Close runs again from the
 * destructor and does nothing the second time.
 */
#include "app/online/OnlineHooks.h"

#include "app/online/AccountStore.h"
#include "app/online/SledovatZPRAVA.h"
#include "app/online/UWaiting.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "online/Communicate.h"
#include "store/uloc.h"

#include <QWidget>

TOnlineHooks OnlineHooks;

TCommunication& OnlineClient()
{
    // Throws ECommunication rather than giving a null reference when the client is missing.
    if (!Communication)
        throw ECommunication(QStringLiteral("Server exchange failed: no client"));
    return *Communication;
}

int ShowServerMessage(const QString& error, const QString& message, const QString& second, const QString& first)
{
    mq::MessageRequest request;
    request.ownWindow = true;
    request.text = message;
    request.detail = error;
    request.caption = UiTexts::MessageFrom + UiTexts::WebSiteName;
    request.buttons = second.isEmpty() ? mq::Buttons::Ok : mq::Buttons::YesNo;
    request.yesText = first;
    request.noText = second;
    const int answer = mq::AskInWindow(request, [&] {
        TSledovaciZprava window;
        window.ZpravaText(error, message, second, first);
        window.exec();
        return window.Result == 1 ? mq::IdYes : mq::IdNo;
    });
    // Anything but yes, including a closed window, maps to 2.
    return answer == mq::IdYes ? 1 : 2;
}

void ShowConnectionFailed()
{
    mq::MessageBox(ConnectionFailedText(), UiTexts::Info, mq::Buttons::Ok, mq::Icon::Information);
}

TWaitWindow::TWaitWindow() : window_(std::make_unique<TWaiting>())
{
    window_->FormCreate();
    if (QWidget* main = OnlineHooks.MainWindow())
        window_->move(main->geometry().center() - window_->rect().center());
    Waiting = window_.get();
    window_->show();
    // Pumps pending events so the window is drawn before the caller blocks in its exchange.
    mq::ProcessMessages();
}

TWaitWindow::~TWaitWindow() { Close(); }

void TWaitWindow::Close()
{
    if (!window_)
        return;
    if (Waiting == window_.get())
        Waiting = nullptr;
    window_.reset();
}

void TWaitWindow::Raise()
{
    if (window_)
        window_->raise();
}

void StoreAccount(const QString& email, const QString& password)
{
    SaveAccount(email, password);
    AccountStore.AccountEmail = email;
    AccountStore.AccountPassword = password;
}
