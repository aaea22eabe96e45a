#include "app/shell/Wiring.h"
#include "app/online/AccountStore.h"
#include "app/session/DatabaseSession.h"

#include "app/dialogs/UInfoBoards.h"
#include "app/editor/EditorSeams.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/editor/UNavigacni_New.h"
#include "app/editor/USmoothButtonForm.h"
#include "app/editor/USmoothButton_editace.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/imports/uPajcovac.h"
#include "app/layout/Upaint.h"
#include "app/online/OnlineCommands.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "app/online/UInternetBrowser.h"
#include "app/online/UploadForm.h"
#include "app/online/uAktualizaceReklamyDialog.h"
#include "app/shell/UAForm.h"
#include "app/shell/UCentralni.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Hooks.h"
#include "online/Communicate.h"
#include "store/UDman.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"
#include "widgets/MainWindow.h"
#include "widgets/UCernaBublina.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

namespace {

// The folder tree and the card list, as the import forms and the dictionary
// pop-up see them.
void WireEditorSeams()
{
    EditorSeams.CurrentBranchPath = [] { return Fstrom->SelectedOrFirstBranch(); };
    EditorSeams.BranchExists = [](const TBranchPath& path) { return Fstrom->HasBranch(path); };
    EditorSeams.NaplnBunky = [](const TBranchPath& path) { FEditor->NaplnBunky(path); };
    // The start panel's download link opens the same catalogue as the menu.
    EditorSeams.OpenCatalogue = OpenCatalogueWindow;
    EditorSeams.SelectBranch = [](int node) { Fstrom->SelectAndExpand(node); };
    // The dictionary pop-up's go-to-card: the delayed hint after an open must
    // not fire over the card, and the list selects the card once refilled.
    EditorSeams.StopPendingTimer = [] { FEditor->Timer_HintaPoOtevreniDatabaze->stop(); };
    EditorSeams.ShowCard = [](int cardIndex) { FEditor->CardList.RememberCard(cardIndex); };
    EditorSeams.NewCardWithTexts = [](const QString& question, const QString& answer) {
        FEditor->NewCardWithTexts(question, answer);
    };
    EditorSeams.AskKeepUnsavedCard = [] { return FNavigacni->KeepUnsavedCard(); };
}

// The start panel's study and Daily-practice starts reach the test engine,
// the folder form's test build and the study-options pop-up.
void WireStudy()
{
    EditorSeams.TestQueueCount = [] { return Zkouseni->QueueLength(); };
    EditorSeams.TestBuilding = [] { return Fstrom->TestBuilding(); };
    EditorSeams.StopTestBuilder = [] { Fstrom->StopTestBuilder(); };
    EditorSeams.StartDailyPractice = [] { FNavigacni->IcodtMouseUp(); };
    EditorSeams.ShowTestOptions = [] { NastaveniZkouseni_NEW->ShowForStudy(FEditor->TestStart.StartUceni()); };
    EditorSeams.HideTestOptions = [] { NastaveniZkouseni_NEW->HideForStudy(); };
    EditorSeams.ClearPickSelection = [] { Fstrom->TreeView1->clearSelection(); };
    // The balloon's link opens the test options above the study button even
    // with nothing queued: they are how the user gets cards into the queue.
    TCernaBublina::ShowTestOptions = [] { NastaveniZkouseni_NEW->ShowFromLink(FEditor->TestStart.StartUceni()); };
}

// The card list's and the editor's commands that open other forms.
void WireEditor()
{
    QObject::connect(FMain->Zobrazseznamdatabaze1, &QAction::triggered, FEditor, [] { FEditor->ZobrazSeznamClick(); });
    QObject::connect(Fstrom->Hromadnvkldnpropokroil1, &QAction::triggered, Fstrom, [] { OpenWordListImport(); });
    FEditor->StartWordListImport = [](const TBranchPath&) { OpenWordListImport(); };
    FEditor->ShowPictureBoard = [](const QString& text, const QString& pictureFile) {
        ShowPictureBoard(text, pictureFile, 0);
    };
    FEditor->OpenAdUpdateDialog = [] { ShowAdUpdateDialog(); };
    QObject::connect(FMain->Oprogramu, &QAction::triggered, FEditor, [] { FEditor->OprogramuClick(); });
    QObject::connect(FMain->Generalsettings1, &QAction::triggered, FEditor, [] { FEditor->Generalsettings1Click(); });
}

// The online forms' view of the program and the main window's online commands.
void WireOnline()
{
    OnlineHooks.Tree = []() -> TFolderTree* { return Session->IsOpen() ? &Fstrom->Tree : nullptr; };
    OnlineHooks.Store = []() -> TDMan* { return Session->IsOpen() ? DMan : nullptr; };
    OnlineHooks.SelectedFolder = [] { return Fstrom->SelectedNode(); };
    OnlineHooks.SelectFolder = [](int node) { Fstrom->SelectAndExpand(node); };
    OnlineHooks.Screen = [] { return FEditor->Screen; };
    OnlineHooks.MainWindowEnabled = [] { return FMain->isEnabled(); };
    OnlineHooks.ShowCardList = [] { FEditor->ShowCardListInFront(); };
    OnlineHooks.MainWindow = []() -> QWidget* { return FMain; };
    OnlineHooks.Refresh = [] { FEditor->RefillAfterDownload(); };
    // The catalogue window: from the menu, from the server's messages and after a download.
    OnlineHooks.OpenCatalogue = OpenInCatalogue;
    OnlineHooks.CatalogueForward = RaiseCatalogueWindow;
    OnlineHooks.CloseCatalogue = CloseCatalogueWindow;

    if (Communication) {
        Communication->OnHandshake = [](bool accepted) { FMain->HandshakeAnswered(accepted); };
        Communication->OnBeep = [] { QApplication::beep(); };
    }
    QObject::connect(FMain->MenuStahnoutDatabaze, &QAction::triggered, FMain, [] { OpenCatalogueWindow(); });
    QObject::connect(FMain->internet1, &QAction::triggered, FMain, [] { OpenCatalogueWindow(); });

    FMain->OfferAdUpdateToAccount();
    QObject::connect(FMain->aktualizovatreklamu1, &QAction::triggered, FMain, [] { FEditor->AktualizaceReklamy(); });
    FEditor->Languages.RequestVoiceLink = RequestVoiceLink;

    QObject::connect(FMain->MenuSdiletDatabazi, &QAction::triggered, FMain, [] { ShareSelectedFolder(); });
    // The tree's pop-up shares the folder it was opened on and opens the
    // catalogue for it, as the Edit menu does.
    QObject::connect(Fstrom->Upload1, &QAction::triggered, Fstrom, [] { ShareSelectedFolder(); });
    QObject::connect(Fstrom->Download1, &QAction::triggered, Fstrom, [] { OpenCatalogueWindow(); });
    QObject::connect(FMain->Registraceuivatele1, &QAction::triggered, FMain, [] { OpenAccountForm(); });
}

} // namespace

// The layout engine places the button bars and tells them which buttons a
// step shows; a focus change of the keyboard layout reaches the work form.
void WireBars()
{
    TPaintControls& parts = FEditor->PaintEngine->Controls();
    parts.LearningBarActualize = [](int mode, int focus) { SmoothButtonForm->Actualize(mode, quint8(focus)); };
    parts.EditBarActualize = [](int mode) { FSmoothButton_editace->Actualize(mode); };
    // An advertisement runs while its panel is on the drill screen.
    parts.AdvertisementRunning = [] { return FEditor->PollPanel->IsShown(); };
    // Back from editing the card being asked: the drill's layout as it was.
    FEditor->RebuildTestLayout = [] { FEditor->ResetTestLayout(); };
    AForm->InputLanguageChanged = [] { FEditor->langCH(); };
}

// The main window's parts the forms use: set as soon as the main window
// exists, since the forms take hold of its menu items while they are made.
void WireMainWindow()
{
    TMainWindowParts& p = MainWindowParts;
    p.Window = FMain;
    p.CentralForm = []() -> QWidget* { return FCentralni; };
    p.StatusBar1 = FMain->StatusBar1;
    p.PanelNavigacni = FMain->PanelNavigacni;
    p.LabelFriend = FMain->LabelFriend;
    p.ReklamniLink = FMain->ReklamniLink;
    p.HelpLabel = FMain->HelpLabel;
    p.PrekryvaciPanel = FMain->PrekryvaciPanel;
    p.BluetoothOperace = FMain->BluetoothOperace;
    p.ProgressBar1 = FMain->ProgressBar1;
    p.zavrit = FMain->zavrit;
    p.diagnostika = FMain->diagnostika;
    p.SimulacePrubehu = FMain->SimulacePrubehu;
    p.Zobrazseznamdatabaze1 = FMain->Zobrazseznamdatabaze1;
    p.Pridejhlavnivetev1 = FMain->Pridejhlavnivetev1;
    p.Pridejvetev1 = FMain->Pridejvetev1;
    p.PrejmenujVetev1 = FMain->PrejmenujVetev1;
    p.OdstranVetev1 = FMain->OdstranVetev1;
    p.Editujslovicko1 = FMain->Editujslovicko1;
    p.Smazslovicko1 = FMain->Smazslovicko1;
    p.PridejSlovicko1 = FMain->PridejSlovicko1;
    p.Denniprocviceni1 = FMain->Denniprocviceni1;
    p.Uceninovych1 = FMain->Uceninovych1;
    p.Procvicovaniklasicke1 = FMain->Procvicovaniklasicke1;
    p.Procvicenidleznalosti1 = FMain->Procvicenidleznalosti1;
    p.Postupne = FMain->Postupne;
    p.Nahodne = FMain->Nahodne;
    p.UceniPoBlocich = FMain->UceniPoBlocich;
    p.SynchronizaceBluetooth1 = FMain->SynchronizaceBluetooth1;
    p.aktualizovatreklamu1 = FMain->aktualizovatreklamu1;
    p.PopupMenu1 = FMain->PopupMenu1;
    p.ReklamniLinkUmisteni = [] { FMain->ReklamniLinkUmisteni(); };
    p.ApplyPlacement = [](int left, int top, int width, int height, bool maximized) {
        FMain->ApplyPlacement(left, top, width, height, maximized);
    };
    p.RecordPlacement = [](TEditorSettings& settings) { FMain->RecordPlacement(settings); };
    p.BluetoothObrazovka = [](quint8 show, quint8 busy) { FMain->BluetoothObrazovka(show, busy); };
    p.VychoziTextDleProcentBluetooth = [] { FMain->VychoziTextDleProcentBluetooth(); };
    p.ZahlaviManualniSynchronizace = [](quint8 show) { FMain->ZahlaviManualniSynchronizace(show); };
}

void UnwireMainWindow() { MainWindowParts = TMainWindowParts{}; }

void WireProgramForms()
{
    // Selecting a folder in the tree fills the card list with its cards.
    Fstrom->NaplnBunky = [](const TBranchPath& path) { FEditor->NaplnBunky(path); };
    Fstrom->LeaveUnsavedCard = [] { return FEditor->LeaveUnsavedCard(); };
    Fstrom->PickBranchForTest = [](const QString& name, int node) { FEditor->PickBranchForTest(name, node); };
    Fstrom->BuildTest = [](const std::vector<TBranchPath>& paths) { FEditor->BuildTest(paths); };
    Fstrom->ListBuiltTest = [](const std::function<bool()>& stillValid) { return FEditor->ListBuiltTest(stillValid); };
    Fstrom->MoveCardsTo = [](const TBranchPath& path) { FEditor->MoveSelectedCardsTo(path); };
    Navigacni_New->OpenDictionary = [](int) { StartHledani(); };
    Navigacni_New->LeaveCardEditor = [] { FNavigacni->OpustEditaci(); };
    // The forms' lines about the control under the pointer, and the window the
    // dialogs and boards stand over.
    mq::SetHelpBarHandler([](const QString& text) { FMain->HelpBar(text); });
    mq::SetMainWindow(FMain);
    // A delayed balloon shows only in the open-database layout of the work screen.
    TCernaBublina::LayoutMode = [] { return int(FEditor->PaintEngine->LayoutMode); };
    WireEditorSeams();
    WireStudy();
    WireEditor();
    WireBars();
    WireOnline();
}

void UnwireProgramForms()
{
    EditorSeams = TEditorSeams{};
    OnlineHooks = TOnlineHooks{};
    TCernaBublina::LayoutMode = nullptr;
    TCernaBublina::ShowTestOptions = nullptr;
    mq::SetHelpBarHandler({});
    mq::SetMainWindow(nullptr);
}

QStringList UnsetHooks() { return mq::UnsetHooks(); }
