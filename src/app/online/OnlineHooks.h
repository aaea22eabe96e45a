#pragma once

#include "common/Hooks.h"

// What the online forms (share, download, login, sign-up) need of the program
// around them, and the wait window and server messages they show. The main
// program's wiring unit sets every hook right after the forms are made, and the
// forms call them without a check: an unset hook is a wiring fault that the
// start-up check names.

#include "app/session/EditorScreen.h"

#include <QString>

#include <functional>
#include <memory>

class TCommunication;
class TDMan;
class TFolderTree;
class TWaiting;
class QWidget;

struct TOnlineHooks {
    mq::Hook<TFolderTree*()> Tree{"OnlineHooks.Tree"}; // the open database's folders; null when none is open
    mq::Hook<TDMan*()> Store{"OnlineHooks.Store"};     // its cards
    mq::Hook<int()> SelectedFolder{
        "OnlineHooks.SelectedFolder"}; // node of the folder selected in the tree, -1 for none
    mq::Hook<void(int node)> SelectFolder{"OnlineHooks.SelectFolder"};   // selects and expands a folder
    mq::Hook<TEditorScreen()> Screen{"OnlineHooks.Screen"};              // the work form's screen
    mq::Hook<bool()> MainWindowEnabled{"OnlineHooks.MainWindowEnabled"}; // false while a modal board or dialog is open
    mq::Hook<void()> ShowCardList{"OnlineHooks.ShowCardList"}; // switches to the card list and focuses the tree
    mq::Hook<void()> Refresh{"OnlineHooks.Refresh"};           // refills the card list and repaints after a download
    mq::Hook<void()> CatalogueForward{"OnlineHooks.CatalogueForward"}; // brings the catalogue window forward
    mq::Hook<void()> CloseCatalogue{
        "OnlineHooks.CloseCatalogue"}; // closes it (after a download, when the state store says so)
    mq::Hook<QWidget*()> MainWindow{"OnlineHooks.MainWindow"};
    mq::Hook<void(const QString& address)> OpenCatalogue{
        "OnlineHooks.OpenCatalogue"}; // opens a page in the catalogue window
};

extern TOnlineHooks OnlineHooks;

// The server client the forms use (the program's one, made at start-up).
TCommunication& OnlineClient();

// The server's words after an exchange: an error line (shown when it has 3 or
// more characters), the message and one or two buttons. Returns 1 for the first
// button, 2 for the second or when the window is closed. The server message
// window shows it, through the message service (mq::AskInWindow): the
// request's text is the message, its detail the error line, its yes and no
// texts the first and second button.
int ShowServerMessage(const QString& error, const QString& message, const QString& second, const QString& first);

// The box every online form shows when an exchange fails.
void ShowConnectionFailed();

// The "Please wait.." window for the life of the object: it closes however the
// exchange ends.
class TWaitWindow {
public:
    TWaitWindow();
    ~TWaitWindow();
    TWaitWindow(const TWaitWindow&) = delete;
    TWaitWindow& operator=(const TWaitWindow&) = delete;
    void Close();
    // Above the windows shown since it came up.
    void Raise();

private:
    std::unique_ptr<TWaiting> window_;
};

// The stored account changes: the globals and their file together.
void StoreAccount(const QString& email, const QString& password);
