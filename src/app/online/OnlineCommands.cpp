#include "app/online/OnlineCommands.h"

#include "app/editor/EditorSeams.h"
#include "app/tree/FormStrom.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "app/online/UInternetBrowser.h"
#include "app/editor/UEditor.h"
#include "app/shell/UMain.h"
#include "app/online/UploadForm.h"
#include "common/EventPump.h"
#include "online/Communicate.h"
#include "store/UDman.h"
#include "store/uloc.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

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
    const qsizetype dash = title.lastIndexOf(QStringLiteral(" - "));
    return dash < 0 ? title : title.left(dash);
}

} // namespace

void WireOnlineCommands()
{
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
        Communication->OnHandshake = [](bool accepted) {
            QString title = TitleText();
            if (DatabaseChosenFlag == 0)
                title = UiTexts::WindowTitleWelcome;
            if (!accepted)
                return;
            FMain->setWindowTitle(title + UiTexts::MainCaptionSuffix);
            FMain->aktualizovatreklamu1->setVisible(false);
        };
        Communication->OnBeep = [] { QApplication::beep(); };
    }
    // The catalogue window: from the menu, from the server's messages and after a download.
    OnlineHooks.OpenCatalogue = OpenInCatalogue;
    OnlineHooks.CatalogueForward = [] {
        if (FInternetBrowser) {
            FInternetBrowser->raise();
            FInternetBrowser->activateWindow();
        }
    };
    OnlineHooks.CloseCatalogue = [] {
        if (FInternetBrowser)
            FInternetBrowser->close();
    };
    FMain->MenuStahnoutDatabaze->setEnabled(true);
    // The start panel's download link opens the same catalogue as the menu.
    EditorSeams.OpenCatalogue = [] { FMain->MenuStahnoutDatabaze->trigger(); };
    QObject::connect(FMain->MenuStahnoutDatabaze, &QAction::triggered, FMain, [] {
        if (!FInternetBrowser) {
            (new TFInternetBrowser())->FormCreate();
            FInternetBrowser->show();
            return;
        }
        FInternetBrowser->Reactivate();
    });

    FMain->aktualizovatreklamu1->setEnabled(!AccountEmail.isEmpty());
    QObject::connect(FMain->aktualizovatreklamu1, &QAction::triggered, FMain, [] {
        if (FEditor)
            FEditor->AktualizaceReklamy();
    });
    if (FEditor) {
        FEditor->RequestVoiceLink = [](int language) {
            QString link;
            TWaitWindow wait;
            try {
                OnlineClient().RequestVoiceLink(language, link);
            } catch (const std::exception&) {
                if (Communication)
                    Communication->Disconnect();
                wait.Close();
                ShowConnectionFailed();
                return QString();
            }
            return link;
        };
    }

    // Sharing needs the card list and a folder to share.
    FMain->MenuSdiletDatabazi->setEnabled(false);
    QObject::connect(FMain->Editace1, &QMenu::aboutToShow, FMain, [] {
        FMain->MenuSdiletDatabazi->setEnabled(FEditor && FEditor->Screen == 1 && SelectedNode() >= 0);
    });
    QObject::connect(FMain->MenuSdiletDatabazi, &QAction::triggered, FMain, [] { ShareSelectedFolder(); });
    QObject::connect(FMain->Registraceuivatele1, &QAction::triggered, FMain, [] {
        if (!AccountEmail.isEmpty())
            OpenLoginForm(0, 0);
        else
            OpenSignUpForm(0, 0);
    });
}
