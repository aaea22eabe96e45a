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
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The tree view mirrors the folder tree item for item in display order, so an
// item's place in a walk of the view is its node.
int SelectedNode()
{
    if (!Fstrom || !Fstrom->Tree_View1->currentItem())
        return -1;
    int node = 0;
    for (QTreeWidgetItemIterator it(Fstrom->Tree_View1); *it; ++it, ++node) {
        if (*it == Fstrom->Tree_View1->currentItem())
            return node < Fstrom->Tree.Count() ? node : -1;
    }
    return -1;
}

void SelectNode(int node)
{
    if (!Fstrom)
        return;
    int at = 0;
    for (QTreeWidgetItemIterator it(Fstrom->Tree_View1); *it; ++it, ++at) {
        if (at == node) {
            Fstrom->Tree_View1->setCurrentItem(*it);
            (*it)->setExpanded(true);
            return;
        }
    }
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
