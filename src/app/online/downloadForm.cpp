/*
 * Downloads a shared set from the online service into the folder tree and card store. CanDownload
 * decides whether the screen on show allows a download, switching to the card list when the user
 * agrees. Download then signs in with the stored account and asks for the set's details. It checks
 * the set's depth, fetches its folders and cards into the member buffers and merges them into the
 * tree. Last, it reads the server's closing status, which may offer a follow choice that leads to
 * the sign-up form. Stop records a failed check, and NewRoot applies to a single download.
 */
#include "app/online/downloadForm.h"
#include "app/online/AccountStore.h"

#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "common/Messages.h"
#include "online/SharedSets.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "store/uloc.h"

namespace {

void Info(const QString& text) { mq::MessageBox(text, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Information); }

} // namespace

// The card list allows a download at once. The database list and every screen ordered at or after
// SyncReview refuse it. Any other screen asks first, and only the answer 1 (Yes, the second
// button) switches to the card list.
bool TDownloadObject::CanDownload()
{
    if (!OnlineHooks.MainWindowEnabled()) {
        ShowServerMessage(QString(), UiTexts::DownloadFinishOther, QString(), UiTexts::ButtonOk);
        return false;
    }
    const TEditorScreen screen = OnlineHooks.Screen();
    if (screen == TEditorScreen::CardList)
        return true;
    if (screen == TEditorScreen::DatabaseList || screen >= TEditorScreen::SyncReview) {
        ShowServerMessage(QString(), UiTexts::DownloadNoDatabase, QString(), UiTexts::ButtonOk);
        return false;
    }
    if (ShowServerMessage(QString(), UiTexts::DownloadSwitchScreen, UiTexts::ButtonNo, UiTexts::ButtonYes) != 1)
        return false;
    OnlineHooks.ShowCardList();
    return true;
}

void TDownloadObject::Download(std::int32_t id)
{
    if (!CanDownload()) {
        OnlineHooks.CatalogueForward();
        return;
    }
    TFolderTree* tree = OnlineHooks.Tree();
    TDMan* store = OnlineHooks.Store();
    if (!tree || !store)
        return;
    Stop = 0;
    bool signUpAfter = false;
    TWaitWindow wait;
    TCommunication& client = OnlineClient();
    try {
        TZPRAVALOGIN notice;
        // Status starts non-zero: only a 0 left by the handshake lets the download go on.
        std::uint8_t status = 1;
        client.Handshake(AccountStore.AccountEmail, AccountStore.AccountPassword, rkDownload, notice, status, 0);
        if (status != 0) {
            // The server's notice is shown only when one came with the refusal; otherwise the
            // connection just closes.
            if (notice.Present == 1) {
                OnlineHooks.CatalogueForward();
                wait.Close();
                ShowServerMessage(QString(), notice.zprava, QString(), UiTexts::ButtonOk);
            }
            client.Disconnect();
            return;
        }
        std::uint8_t notFound = 0;
        client.GetDatabaseInfo(id, Database, Depth, notFound);
        if (notFound) {
            wait.Close();
            OnlineHooks.CatalogueForward();
            Info(UiTexts::DownloadNoSuchId);
            client.Disconnect();
            return;
        }
        const int selected = OnlineHooks.SelectedFolder();
        const bool intoRoot = selected < 0 || NewRoot == 1;
        // A download into the root starts at level 0. For example, a selected folder at level 3
        // and a set of Depth 2 reach 5, which is refused when kMaxBranchLevel is below 5.
        const int level = intoRoot ? 0 : tree->Node(selected).Level;
        // Checked for "- Downloaded -" too, so that a refused set leaves no new empty folder.
        if (level + Depth >= kMaxBranchLevel + 1) {
            wait.Close();
            Info(UiTexts::DownloadTooDeep);
            Stop = 1;
            client.Disconnect();
            return;
        }
        // The whole set lands in Folders and Cards first; the tree is touched only by the merge
        // below.
        client.DownloadDatabase(Database, Depth, Folders, Cards);

        int target = selected;
        if (intoRoot) {
            // NewRoot is consumed here, so the next download follows the selection again.
            NewRoot = 0;
            target = DownloadRootFolder(*tree);
        }
        // Without a root folder to download into (target below 0), no merge runs and the
        // too-many-subfolders message is shown.
        TMergeResult merged = TMergeResult::TooManySubfolders;
        if (target >= 0)
            merged = MergeDownloadedSet(*tree, *store, target, Folders, Cards);
        if (merged != TMergeResult::Merged) {
            Stop = 1;
            wait.Close();
            Info(merged == TMergeResult::TooDeep ? UiTexts::DownloadTooDeep : UiTexts::DownloadTooManySubfolders);
        }
        if (target >= 0)
            OnlineHooks.SelectFolder(target);
        OnlineHooks.Refresh();
        Folders.clear();
        Cards.clear();
        wait.Close();
        OnlineHooks.CatalogueForward();

        // The server's closing status is read only after a merge that succeeded.
        if (Stop == 0) {
            std::uint8_t still = 0;
            QString first, second;
            status = 0;
            client.ReadTransferStatus(status, still, first, second);
            if (Reklama && Reklama->Value3 != 0)
                OnlineHooks.CloseCatalogue();
            // Status 2 offers a follow choice. Following with a stored email sends 1 and shows the
            // reply. Otherwise 0 is sent, and a user who chose to follow without an account gets
            // the sign-up form once the connection is closed.
            if (status == 2) {
                const bool follow =
                    ShowServerMessage(first, second, UiTexts::ButtonDontFollow, UiTexts::ButtonFollow) == 1;
                QString reply;
                if (follow && !AccountStore.AccountEmail.isEmpty()) {
                    client.SendUserChoice(1, reply);
                    ShowServerMessage(QString(), reply, QString(), UiTexts::ButtonOk);
                } else {
                    client.SendUserChoice(0, reply);
                    signUpAfter = follow;
                }
            } else if (status == 1) {
                ShowServerMessage(first, second, QString(), UiTexts::ButtonOk);
            }
        }
        client.Disconnect();
    } catch (const ECommunication&) {
        // A communication failure drops the partly received buffers, so the next download starts
        // empty.
        client.Disconnect();
        wait.Close();
        Folders.clear();
        Cards.clear();
        ShowConnectionFailed();
        return;
    }
    if (signUpAfter)
        OpenSignUpForm(1, id);
}
