/*
 * Connects the online layer's hook table and the main window's online menu commands to the
 * program's forms. Each hook is a lambda that reads the globals Fstrom, FEditor, FMain, DMan and
 * DatabaseOpen when it is called, not when it is wired. So a hook gives null, -1 or 0 while its
 * form is missing or no database is open. WireOnlineCommands itself dereferences FMain and its
 * menu actions directly, so it must run after the forms exist; CreateProgramForms calls it as its
 * last step.
 */
#include "app/OnlineCommands.h"

#include "app/FormStrom.h"
#include "app/OnlineHooks.h"
#include "app/RegistraceNoveho.h"
#include "app/UEditor.h"
#include "app/UMain.h"
#include "app/UploadForm.h"
#include "common/EventPump.h"
#include "online/Communicate.h"
#include "store/UDman.h"
#include "store/uloc.h"

#include <QAction>
#include <QMenu>

namespace {

// Gives -1 when the tree form does not exist, which the share command reads as "no folder
// selected".
int SelectedNode() { return Fstrom ? Fstrom->SelectedNode() : -1; }

void SelectNode(int node)
{
    if (!Fstrom)
        return;
    Fstrom->SelectNode(node);
    Fstrom->Tree_View1->expand(Fstrom->TreeModel->IndexOfNode(node));
}

// The text before " - " in the main window's caption, which the screens set.
QString TitleText()
{
    const QString title = FMain->windowTitle();
    // lastIndexOf cuts at the last separator only, so a caption "Deck - Part - App" gives "Deck -
    // Part", and a caption without " - " is returned whole.
    const qsizetype dash = title.lastIndexOf(QStringLiteral(" - "));
    return dash < 0 ? title : title.left(dash);
}

} // namespace

void WireOnlineCommands()
{
    // The tree hook needs both an open database and the tree form; the store hook needs only the
    // open database.
    OnlineHooks.Tree = []() -> TFolderTree* { return DatabaseOpen && Fstrom ? &Fstrom->Tree : nullptr; };
    OnlineHooks.Store = []() -> TDMan* { return DatabaseOpen ? DMan : nullptr; };
    OnlineHooks.SelectedFolder = SelectedNode;
    OnlineHooks.SelectFolder = SelectNode;
    OnlineHooks.Screen = [] { return FEditor ? FEditor->Screen : 0; };
    OnlineHooks.MainWindowEnabled = [] { return FMain && FMain->isEnabled(); };
    OnlineHooks.ShowCardList = [] {
        FEditor->NastavVzhled(1, 0);
        FMain->show();
        mq::ProcessMessages();
        if (Fstrom)
            Fstrom->Tree_View1->setFocus();
    };
    OnlineHooks.MainWindow = []() -> QWidget* { return FMain; };

    if (Communication) {
        // The title is worked out before the rejection test, but a rejected handshake returns
        // without touching anything. An accepted one replaces the caption's tail with the online
        // suffix (the welcome text when no database has been chosen) and hides the ad-update
        // action.
        Communication->OnHandshake = [](bool accepted) {
            QString title = TitleText();
            if (DatabaseChosenFlag == 0)
                title = UiTexts::WindowTitleWelcome;
            if (!accepted)
                return;
            FMain->setWindowTitle(title + UiTexts::MainCaptionSuffix);
            FMain->aktualizovatreklamu1->setVisible(false);
        };
    }

    // Sharing needs the card list and a folder to share.
    FMain->MenuSdiletDatabazi->setEnabled(false);
    // The share command is re-evaluated each time the edit menu opens: it is enabled only on
    // screen 1 with a folder selected, and disabled otherwise.
    QObject::connect(FMain->Editace1, &QMenu::aboutToShow, FMain, [] {
        FMain->MenuSdiletDatabazi->setEnabled(FEditor && FEditor->Screen == 1 && SelectedNode() >= 0);
    });
    QObject::connect(FMain->MenuSdiletDatabazi, &QAction::triggered, FMain, [] { ShareSelectedFolder(); });
    // With an account email already stored this opens the login form; with an empty one it opens
    // sign-up.
    QObject::connect(FMain->Registraceuivatele1, &QAction::triggered, FMain, [] {
        if (!AccountEmail.isEmpty())
            OpenLoginForm(0, 0);
        else
            OpenSignUpForm(0, 0);
    });
}
