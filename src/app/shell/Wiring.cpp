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

int SelectedNode() { return Fstrom ? Fstrom->SelectedNode() : -1; }

void SelectNode(int node)
{
    if (!Fstrom)
        return;
    Fstrom->SelectNode(node);
    Fstrom->Tree_View1->expand(Fstrom->TreeModel->IndexOfNode(node));
}

// The folder tree and the card list, as the import forms and the dictionary
// pop-up see them.
void WireEditorSeams()
{
    // The folder selected in the tree; with none selected yet, the first one.
    EditorSeams.CurrentBranchPath = [] {
        TBranchPath path = Session->CurrentBranchPath();
        if (path[0] == 0 && Fstrom->Tree.Count() > 0)
            path[0] = 1;
        return path;
    };
    EditorSeams.BranchExists = [](const TBranchPath& path) {
        return TDMan::PathLevel(path) >= 0 && Fstrom->Tree.NodeOfPath(path) >= 0;
    };
    EditorSeams.NaplnBunky = [](const TBranchPath& path) { FEditor->NaplnBunky(path); };
    // The start panel's download link opens the same catalogue as the menu.
    EditorSeams.OpenCatalogue = OpenCatalogueWindow;
    EditorSeams.SelectBranch = SelectNode;
    // The dictionary pop-up's go-to-card: the delayed hint after an open must
    // not fire over the card, and the list selects the card once refilled.
    EditorSeams.StopPendingTimer = [] { FEditor->Timer_HintaPoOtevreniDatabaze->stop(); };
    EditorSeams.ShowCard = [](int cardIndex) { FEditor->RememberedCardIndex = cardIndex; };
    // The main window's new-card command, then the texts in the new card's boxes.
    EditorSeams.NewCardWithTexts = [](const QString& question, const QString& answer) {
        FEditor->MenuPridejSlovicko();
        if (FEditor->Screen != TEditorScreen::NewCard)
            return;
        FEditor->CardEdit.MCesky->setPlainText(question);
        FEditor->CardEdit.MAnglicky->setPlainText(answer);
    };
    EditorSeams.AskKeepUnsavedCard = [] { return FNavigacni->KeepUnsavedCard(); };
}

// The start panel's study and Daily-practice starts reach the test engine,
// the folder form's test build and the study-options pop-up.
void WireStudy()
{
    EditorSeams.TestQueueCount = [] { return Zkouseni->QueueLength(); };
    // A pick not yet built counts as a build under way.
    EditorSeams.TestBuilding = [] { return Fstrom->BuildRunning() || TestSelectionChanged == 1; };
    EditorSeams.StopTestBuilder = [] { Fstrom->StopTestBuilder(); };
    EditorSeams.StartDailyPractice = [] { FNavigacni->IcodtMouseUp(); };
    EditorSeams.ShowTestOptions = [] {
        if (Zkouseni->QueueLength() <= 0)
            return;
        NastaveniZkouseni_NEW->SetStartHovered(true);
        NastaveniZkouseni_NEW->ShowAbove(FEditor->TestStart.StartUceni);
    };
    EditorSeams.HideTestOptions = [] {
        NastaveniZkouseni_NEW->SetStartHovered(false);
        NastaveniZkouseni_NEW->hide();
    };
    EditorSeams.ClearPickSelection = [] { Fstrom->TreeView1->clearSelection(); };
    // The balloon's link opens the test options above the study button even
    // with nothing queued: they are how the user gets cards into the queue.
    TCernaBublina::ShowTestOptions = [] { NastaveniZkouseni_NEW->ShowFromLink(FEditor->TestStart.StartUceni); };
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
    OnlineHooks.SelectedFolder = SelectedNode;
    OnlineHooks.SelectFolder = SelectNode;
    OnlineHooks.Screen = [] { return FEditor->Screen; };
    OnlineHooks.MainWindowEnabled = [] { return FMain->isEnabled(); };
    OnlineHooks.ShowCardList = [] {
        FEditor->NastavVzhled(TEditorScreen::CardList);
        FMain->show();
        mq::ProcessMessages();
        Fstrom->Tree_View1->setFocus();
    };
    OnlineHooks.MainWindow = []() -> QWidget* { return FMain; };
    // After a download the card list shows the target folder's cards, now and
    // again when the main window comes back from behind the catalogue.
    OnlineHooks.Refresh = [] {
        FEditor->NaplnBunky(Session->CurrentBranchPath());
        FEditor->CardListRefillPending = FMain->isActiveWindow() ? 0 : 1;
        FMain->update();
    };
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

    if (Communication) {
        // The caption stays the screen's: one form of it on every screen.
        Communication->OnHandshake = [](bool accepted) {
            if (accepted)
                FMain->aktualizovatreklamu1->setVisible(false);
        };
        Communication->OnBeep = [] { QApplication::beep(); };
    }
    QObject::connect(FMain->MenuStahnoutDatabaze, &QAction::triggered, FMain, [] { OpenCatalogueWindow(); });
    QObject::connect(FMain->internet1, &QAction::triggered, FMain, [] { OpenCatalogueWindow(); });

    FMain->aktualizovatreklamu1->setEnabled(!AccountStore.AccountEmail.isEmpty());
    QObject::connect(FMain->aktualizovatreklamu1, &QAction::triggered, FMain, [] { FEditor->AktualizaceReklamy(); });
    FEditor->Languages.RequestVoiceLink = [](int language) {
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

    QObject::connect(FMain->MenuSdiletDatabazi, &QAction::triggered, FMain, [] { ShareSelectedFolder(); });
    // The tree's pop-up shares the folder it was opened on and opens the
    // catalogue for it, as the Edit menu does.
    QObject::connect(Fstrom->Upload1, &QAction::triggered, Fstrom, [] { ShareSelectedFolder(); });
    QObject::connect(Fstrom->Download1, &QAction::triggered, Fstrom, [] { OpenCatalogueWindow(); });
    QObject::connect(FMain->Registraceuivatele1, &QAction::triggered, FMain, [] {
        if (!AccountStore.AccountEmail.isEmpty())
            OpenLoginForm(0, 0);
        else
            OpenSignUpForm(0, 0);
    });
}

// One hook and whether it is set.
struct THookState {
    const char* name;
    bool set;
};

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

QStringList UnsetHooks()
{
    const TEditorSeams& s = EditorSeams;
    const TOnlineHooks& o = OnlineHooks;
    const TMainWindowParts& m = MainWindowParts;
    const TPaintControls* paint = FEditor && FEditor->PaintEngine ? &FEditor->PaintEngine->Controls() : nullptr;
    const THookState hooks[] = {
        {"EditorSeams.CurrentBranchPath", bool(s.CurrentBranchPath)},
        {"EditorSeams.BranchExists", bool(s.BranchExists)},
        {"EditorSeams.NaplnBunky", bool(s.NaplnBunky)},
        {"EditorSeams.SelectBranch", bool(s.SelectBranch)},
        {"EditorSeams.NewCardWithTexts", bool(s.NewCardWithTexts)},
        {"EditorSeams.ShowCard", bool(s.ShowCard)},
        {"EditorSeams.StopPendingTimer", bool(s.StopPendingTimer)},
        {"EditorSeams.TestQueueCount", bool(s.TestQueueCount)},
        {"EditorSeams.TestBuilding", bool(s.TestBuilding)},
        {"EditorSeams.StopTestBuilder", bool(s.StopTestBuilder)},
        {"EditorSeams.StartDailyPractice", bool(s.StartDailyPractice)},
        {"EditorSeams.ShowTestOptions", bool(s.ShowTestOptions)},
        {"EditorSeams.HideTestOptions", bool(s.HideTestOptions)},
        {"EditorSeams.ClearPickSelection", bool(s.ClearPickSelection)},
        {"EditorSeams.AskKeepUnsavedCard", bool(s.AskKeepUnsavedCard)},
        {"EditorSeams.OpenCatalogue", bool(s.OpenCatalogue)},
        {"OnlineHooks.Tree", bool(o.Tree)},
        {"OnlineHooks.Store", bool(o.Store)},
        {"OnlineHooks.SelectedFolder", bool(o.SelectedFolder)},
        {"OnlineHooks.SelectFolder", bool(o.SelectFolder)},
        {"OnlineHooks.Screen", bool(o.Screen)},
        {"OnlineHooks.MainWindowEnabled", bool(o.MainWindowEnabled)},
        {"OnlineHooks.ShowCardList", bool(o.ShowCardList)},
        {"OnlineHooks.Refresh", bool(o.Refresh)},
        {"OnlineHooks.CatalogueForward", bool(o.CatalogueForward)},
        {"OnlineHooks.CloseCatalogue", bool(o.CloseCatalogue)},
        {"OnlineHooks.MainWindow", bool(o.MainWindow)},
        {"OnlineHooks.OpenCatalogue", bool(o.OpenCatalogue)},
        {"TFEditor.StartWordListImport", FEditor && FEditor->StartWordListImport},
        {"TFEditor.ShowPictureBoard", FEditor && FEditor->ShowPictureBoard},
        {"TFEditor.OpenAdUpdateDialog", FEditor && FEditor->OpenAdUpdateDialog},
        {"TFEditor.RebuildTestLayout", FEditor && FEditor->RebuildTestLayout},
        {"TCardLanguages.RequestVoiceLink", FEditor && FEditor->Languages.RequestVoiceLink},
        {"TFstrom.NaplnBunky", Fstrom && Fstrom->NaplnBunky},
        {"TFstrom.LeaveUnsavedCard", Fstrom && Fstrom->LeaveUnsavedCard},
        {"TFstrom.PickBranchForTest", Fstrom && Fstrom->PickBranchForTest},
        {"TFstrom.BuildTest", Fstrom && Fstrom->BuildTest},
        {"TFstrom.ListBuiltTest", Fstrom && Fstrom->ListBuiltTest},
        {"TFstrom.MoveCardsTo", Fstrom && Fstrom->MoveCardsTo},
        {"TNavigacni_New.OpenDictionary", Navigacni_New && Navigacni_New->OpenDictionary},
        {"TNavigacni_New.LeaveCardEditor", Navigacni_New && Navigacni_New->LeaveCardEditor},
        {"TAForm.InputLanguageChanged", AForm && AForm->InputLanguageChanged},
        {"TPaintControls.Screen", paint && paint->Screen},
        {"TPaintControls.DueCount", paint && paint->DueCount},
        {"TPaintControls.MainWindowWidth", paint && paint->MainWindowWidth},
        {"TPaintControls.AdvertisementRunning", paint && paint->AdvertisementRunning},
        {"TPaintControls.NastavVzhled", paint && paint->NastavVzhled},
        {"TPaintControls.LearningBarActualize", paint && paint->LearningBarActualize},
        {"TPaintControls.EditBarActualize", paint && paint->EditBarActualize},
        {"TPaintControls.NastaveniSloupcuListView", paint && paint->NastaveniSloupcuListView},
        {"TCernaBublina.LayoutMode", bool(TCernaBublina::LayoutMode)},
        {"TCernaBublina.ShowTestOptions", bool(TCernaBublina::ShowTestOptions)},
        {"mq::HelpBar", mq::HelpBarHandlerSet()},
        {"mq::MainWindow", mq::MainWindow() != nullptr},
        {"MainWindowParts.Window", m.Window != nullptr},
        {"MainWindowParts.StatusBar1", m.StatusBar1 != nullptr},
        {"MainWindowParts.PanelNavigacni", m.PanelNavigacni != nullptr},
        {"MainWindowParts.LabelFriend", m.LabelFriend != nullptr},
        {"MainWindowParts.ReklamniLink", m.ReklamniLink != nullptr},
        {"MainWindowParts.HelpLabel", m.HelpLabel != nullptr},
        {"MainWindowParts.PrekryvaciPanel", m.PrekryvaciPanel != nullptr},
        {"MainWindowParts.BluetoothOperace", m.BluetoothOperace != nullptr},
        {"MainWindowParts.ProgressBar1", m.ProgressBar1 != nullptr},
        {"MainWindowParts.zavrit", m.zavrit != nullptr},
        {"MainWindowParts.diagnostika", m.diagnostika != nullptr},
        {"MainWindowParts.SimulacePrubehu", m.SimulacePrubehu != nullptr},
        {"MainWindowParts.Zobrazseznamdatabaze1", m.Zobrazseznamdatabaze1 != nullptr},
        {"MainWindowParts.Pridejhlavnivetev1", m.Pridejhlavnivetev1 != nullptr},
        {"MainWindowParts.Pridejvetev1", m.Pridejvetev1 != nullptr},
        {"MainWindowParts.PrejmenujVetev1", m.PrejmenujVetev1 != nullptr},
        {"MainWindowParts.OdstranVetev1", m.OdstranVetev1 != nullptr},
        {"MainWindowParts.Editujslovicko1", m.Editujslovicko1 != nullptr},
        {"MainWindowParts.Smazslovicko1", m.Smazslovicko1 != nullptr},
        {"MainWindowParts.PridejSlovicko1", m.PridejSlovicko1 != nullptr},
        {"MainWindowParts.Denniprocviceni1", m.Denniprocviceni1 != nullptr},
        {"MainWindowParts.Uceninovych1", m.Uceninovych1 != nullptr},
        {"MainWindowParts.Procvicovaniklasicke1", m.Procvicovaniklasicke1 != nullptr},
        {"MainWindowParts.Procvicenidleznalosti1", m.Procvicenidleznalosti1 != nullptr},
        {"MainWindowParts.Postupne", m.Postupne != nullptr},
        {"MainWindowParts.Nahodne", m.Nahodne != nullptr},
        {"MainWindowParts.UceniPoBlocich", m.UceniPoBlocich != nullptr},
        {"MainWindowParts.SynchronizaceBluetooth1", m.SynchronizaceBluetooth1 != nullptr},
        {"MainWindowParts.aktualizovatreklamu1", m.aktualizovatreklamu1 != nullptr},
        {"MainWindowParts.PopupMenu1", m.PopupMenu1 != nullptr},
        {"MainWindowParts.CentralForm", bool(m.CentralForm)},
        {"MainWindowParts.ReklamniLinkUmisteni", bool(m.ReklamniLinkUmisteni)},
        {"MainWindowParts.ApplyPlacement", bool(m.ApplyPlacement)},
        {"MainWindowParts.RecordPlacement", bool(m.RecordPlacement)},
        {"MainWindowParts.BluetoothObrazovka", bool(m.BluetoothObrazovka)},
        {"MainWindowParts.VychoziTextDleProcentBluetooth", bool(m.VychoziTextDleProcentBluetooth)},
        {"MainWindowParts.ZahlaviManualniSynchronizace", bool(m.ZahlaviManualniSynchronizace)},
    };
    QStringList unset;
    for (const THookState& hook : hooks)
        if (!hook.set)
            unset << QString::fromLatin1(hook.name);
    return unset;
}
