#pragma once

#include "app/editor/CardLanguages.h"
#include "app/editor/EditorSettings.h"
#include "app/editor/PollPanel.h"
#include "app/editor/Screens.h"
#include "app/editor/StudySlide.h"
#include "app/session/DatabaseSession.h"
#include "app/session/EditorScreen.h"
#include "common/Hooks.h"
#include "store/UFolderTree.h"
#include "widgets/Forms.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <initializer_list>

class QAction;
class QComboBox;
class QFrame;
class QMenu;
class TFrMenuZk;
struct TFrontSummary;
class QLabel;
class QStatusBar;
class QTextEdit;
class QTimer;
class TPaint;

// The work form: borderless, filling the main window, carrying every screen of
// the editor; each screen's controls are a struct of its own (editor/Screens.h)
// and its handlers live in a source file of its own under editor/. The
// program-wide objects it uses exist before it (ProgramObjects).
class TFEditor : public TForm, public TEditorScreens {
public:
    explicit TFEditor(QWidget* parent = nullptr);
    ~TFEditor() override;

    void FormCreate() override;
    void FormActivate();
    // The work form's Ctrl+Q hot key (the id HotKeyId).
    void WMHotKey(int id);
    void FormResize();
    void FormClose();
    // Application-wide filter: Tab in the answer field stores the card.
    bool TabOverload(QObject* watched, QEvent* event);

    // Settings files.
    void NactiNastaveni();
    void VychoziStavConfForm();
    void VisualNastaveni();
    static void UlozNastaveni();
    // The settings read as the program starts, the start board shown in them.
    void ReadSettingsAtStart();
    // The settings dialog's new look reaches every field; a test asks its
    // question again in it.
    void ShowNewSettings();

    // The only switch of the screen and its step (editor/ScreenSwitch.cpp).
    void NastavVzhled(TEditorScreen screen, TTestStep subMode = TTestStep::First);

    // --- the database list's commands, which it carries out itself
    // (editor/DatabaseListScreen.cpp), and the operations on the open database
    // (editor/DatabaseList.cpp)
    void prohledaniDatabazi(const QString& folder);
    void ButOpenClick();
    void ButNewClick();
    void ButReNamClick();
    void ButDelClick();
    void backUpDatabazeClick();
    void CloseDatabaze1Click();
    void QuitDatabaseClick();
    void SaveNowClick();
    void Zahodneulozenezmeny1Click();
    void PotvrzeniSynchroManualSouboru();
    void PotvrdSynchClick();
    void NewClick();
    void OpenClick();
    void MenuSynchrBluetoothClick();
    void BluetoothSynchLinkClick();
    void Timer_HintaPoOtevreniDatabazeTimer();
    // The open sequence for a database of DATA/VCL/ (base name "V001"), shown
    // under `name`. False when it failed; the user has been told, nothing is open.
    bool OtevriDatabazi(const QString& base, const QString& name);
    // Closes the open database, saving it first when asked to.
    void ZavriDatabazi(bool save);
    // What the work form shows of a database that was opened or closed.
    void DatabaseOpened(bool created);
    void DatabaseClosed();
    // The languages of the open database reach the new cards and the menus.
    void NastavJazykyDatabaze();
    // The dictionaries of the open database's language pair.
    void NactiSlovniky();
    // The open database's name in the titles, its menus on, its layout shown.
    void UkazOtevrenouDatabazi();
    // Reloads the open database from its files; false (and nothing open) when that fails.
    bool ZnovuNactiDatabazi();
    // The database dialogs, each made anew: TNew (1 create, 0 properties) and
    // the open dialog.
    void ShowNewDialog(int mode);
    void ShowOpenDialog();
    int FirstFilledFolder = -1; // node selected by the last open, -1 for none

    // The card list (editor/CardList.cpp): these decide, the list's screen
    // (TCardListScreen) shows. NaplnBunky is the refresh that the folder tree
    // calls when a folder is selected or cards were dropped on one.
    void NaplnBunky(const TBranchPath& path);
    void VyhodnoceniVetve(std::int32_t knowledgeLimit, int& belowLimit, int& newCards, int& inDailyPractice,
                          int& averageKnowledge);
    void NastaveniSloupcuListView();
    // Cards dropped on a folder of the tree: the selected cards move there.
    void MoveSelectedCardsTo(const TBranchPath& path);
    void ListView1SelectItem(int row);
    void KliknutiNaEditujSlovicko();
    void KliknutiNaSmaz();
    void OtocVybrane();
    void KopirujVybraneDoStejneSlozky();
    void SetSelectedLanguages(bool answerSide, std::uint16_t language);
    // Changes each selected card (its texts count as changed) and fills the
    // list again keeping the selection and the scroll position.
    void ChangeSelectedCards(const std::function<void(TVocabulary&)>& change);
    void SeznamInfoClick();
    void SeznamEditujClick();
    void SeznamSmazClick();
    void SeznamImportClick();
    void MenuPridejSlovicko();
    // "Manage the database": the card list, once a running test or an unsaved
    // card has been let go.
    void ZobrazSeznamClick();
    void Oznaitvce1Click();

    // Card editing (editor/CardEditing.cpp): these decide what is stored, asked
    // and shown next; the editor's controls and what it keeps while open are
    // `CardEdit`'s (editor/CardEditScreen).
    bool KliknutiNaUlozSlovicko();
    void VlozitClick();
    void VlozitKopClick();
    void VlozitRevClick();
    void UlozeniSlClick();
    void BstornoClick();
    void BSmazClick();
    bool ConfirmCardDelete();
    // The card being asked leaves the database and the queue; the drill of
    // `testMethod` (1 self-graded, 2 written) asks the next one.
    void DeleteAskedCard(quint8 testMethod);
    void PouzitVDTClick();
    // The card screens' part of the screen switch: 1 list, 2 new card, 3 edit card.
    void CardScreens(TEditorScreen screen);

    // What the wiring unit joins to other forms: the word-list import of a folder,
    // the picture board (text, picture file), the test layout rebuilt after an
    // edit from a test.
    mq::Hook<void(const TBranchPath&)> StartWordListImport{"TFEditor.StartWordListImport"};
    mq::Hook<void(const QString&, const QString&)> ShowPictureBoard{"TFEditor.ShowPictureBoard"};
    mq::Hook<void()> RebuildTestLayout{"TFEditor.RebuildTestLayout"};
    // The advertisement-update dialog, when a test start finds the stock of
    // advertisement items run out.
    mq::Hook<void()> OpenAdUpdateDialog{"TFEditor.OpenAdUpdateDialog"};

    // The collection import from another program's XML export (editor/XmlImport.cpp).
    void MenuImportSupermemoXMLClick();

    // What other forms ask of the card screens (editor/OtherFormsAsk.cpp): a
    // new card with its texts filled in (the dictionary pop-up), the card list
    // in front with the tree focused, and the list refilled after a download.
    void NewCardWithTexts(const QString& question, const QString& answer);
    void ShowCardListInFront();
    void RefillAfterDownload();

    // The start panel, the web links and the poll panel (editor/StartPanel.cpp).
    void SetUpStartPanel();
    void StartDTClick();
    void StartUceniClick();
    // The checks before a test starts; each tells the user what stops it.
    bool AdStockReady();
    bool TreeHasFolders();
    bool TestChoicesMade();
    // The pick tree's build of the test has ended (a start may be waiting for it).
    void TestBuilt();
    // The test build's state as the pick screen shows it.
    void ShowTestBuild();
    // What the pick tree hands over: a folder for the list of folders to test
    // (node -1: the list afresh), and the built test to list.
    void PickBranchForTest(const QString& name, int node);
    void BuildTest(const std::vector<TBranchPath>& paths);
    int ListBuiltTest(const std::function<bool()>& stillValid);
    // Before the tree takes a click on a card screen: the typed card is kept or
    // let go; false when the user stays with it.
    bool LeaveUnsavedCard();
    void StartUpravaClick();
    void StartInternetClick();
    void Label4Click();
    void pisteRediteliClick();
    void StahujDatabZWebuClick();
    // The poll panel's handlers, which hand over to it (editor/PollPanel.cpp).
    void otevriReklamLink();
    void ANKETNIClick(int k); // poll button k, 1..6
    void POKRACUJPOREKLAMEClick();
    void StartButtonState(QLabel* button, int state);
    // The answer step of a drill run that shows an item: the poll panel stands
    // in the place of the boxes until the user answers or goes on.
    void ShowPollStep();
    bool AdvertisementRun = false; // this drill step's run shows an item
    // The due count again, after a practice or a change of the cards.
    void RefreshDueCount();
    // The maker's web site (server.ini's Site); the feedback and search pages are paths on it.
    static QString SiteAddress();
    // The work form's about and settings commands, offered in the main window's menus.
    void OprogramuClick();
    void Generalsettings1Click();
    // The drill's options: the continue step after a grade, for each method,
    // for the rest of the run. The settings' own switch stands for both.
    void BtnEditDrillClick();
    std::array<quint8, 2> ContinueAfterGrade{}; // self-graded, written

    // --- the drill, screens 4 and 5 (editor/Drill.cpp)
    // Side 1: the text asked, side 2: the text answered, line breaks restored.
    QString SideText(int side) const;
    int SideLanguage(int side) const;
    void SpeakQuestion();
    void SpeakAnswer();
    void BtnZobrazOdpovedClick();
    void BtnPotvrdOdpovedClick();
    // A grade button pressed (1 known .. 3 not known).
    void BZnalostClick(int grade);
    void znamkovaniJ(int grade);
    void PokracujClick();
    void ButPokracovatClick();
    void ZpetClick();
    void PrepinaciTlacImagClick();
    void prepinaciTClick();
    void PrepniTypZkouseniClick();
    void VypniPisemneZkouseniClick();
    void MetodaprepinaciTl(bool written, bool hovered = false);
    void QuestionBoxClick();
    void AnswerBoxClick();
    void TypingBoxClick();
    void FormKeyPress(QChar key);
    // Double-click on the question: the card being asked opens for editing.
    void EditFromDrill();
    // The main menu's "Edit flashcard": the selected card of the list, or the
    // card being asked.
    void Editujslovicko1Click();
    // The main menu's "Delete flashcard": the list's selection, or the card
    // being edited or asked.
    void Smazslovicko1Click();
    // --- the test start, screen 6 (editor/TestStart.cpp)
    void IZk1Click();
    void IZk2Click();
    void IZk3Click();
    void VyberZkKlik(int type);
    void TypyZkouseni(int type);
    void TypyZkouseniResize();
    void ZkousejClick();
    // The drill's items of the layout and its learning layout again, after the
    // card being asked was edited.
    void ResetTestLayout();
    // The drill on the queue the pick built: the question of screen 4, both
    // drill layouts built once on the way.
    void StartDrill();
    void UkonciZkClick();
    // The test menu's learning commands: in order, at random, by blocks.
    void PostupneClick();
    void NahodneClick();
    void UceniPoBlocichClick();
    // The main window's study commands: the pick screen with test type 1..3.
    // Asks before a running drill is left; false when the user stays with it.
    bool MayLeaveDrill();
    void StudyCommand(int type);
    // The state store's counts of test and Daily-practice starts follow the engine.
    void WireEngineCounters();
    // The study slide's captions, panels and labels, handed to the layout engine.
    void SetUpStudySlide();
    TStudySlide* StudySlide = nullptr;

    std::int32_t DueTodayCount = 0;
    quint8 DailyPracticeRunning = 0;
    std::int32_t TestType = 0;                    // 1 new, 2 learnt, 3 learnt within a knowledge range
    quint8 TestMethod = 0;                        // 0 none, 1 self-graded, 2 written
    quint8 ReturnMode = 0;                        // the screen an edit goes back to
    TTestStep EditFromSubMode = TTestStep::First; // the drill's step when the asked card was opened for editing
    quint8 DailyStartPending = 0;                 // set while the Daily-practice icon's click runs
    quint8 CentreText = 0;                        // speech hold while the question box is filled
    quint8 SpeakAgain = 0;
    quint8 WrongFlag = 0;         // the typed answer was wrong
    quint8 PickLayoutPending = 0; // a study command asked for the pick screen
    QString TypedAnswer;          // kept for the wrong-answer view
    QString TitleBeforeTest;
    // Card-side languages, keyboards and speech: the languages component's
    // (editor/CardLanguages.cpp), which the handlers hand over to
    // (editor/Languages.cpp).
    TCardLanguages Languages;
    void SetUpLanguages();
    static void NaplnComboJazyky(QComboBox* combo);
    static int VyberVCombu(const QString& name, QComboBox* combo);
    void NaplnJazyky(bool withAnswer, int cardIndex);
    void NaplnJazykyPrimo(bool withAnswer, int questionCode, int answerCode);
    void NastavKlavesniceVMemu(int code);
    void langCH();
    void InstalovatHlas(int code);
    // News from the server: the explicit advertisement update (kind 3).
    void AktualizaceReklamy();
    void onclickLanguageOtazka();
    void onclickLanguageOdpoved();
    void onclickPovoleneRepro(QWidget* memo);
    // The pointer over a box's speaker: what a click there does.
    void MouseEnterRepro(QLabel* speaker);
    void MouseEnterNoRepro(QLabel* speaker);

    // The screen and the drill's step, as the screen owner keeps them.
    const TEditorScreen& Screen;
    const TTestStep& SubMode;
    TPaint* PaintEngine = nullptr;
    int HotKeyId = 0;
    int EditedCardIndex = -1;
    quint8 Closing = 0;

    // --- what the card list and the card editor keep between events
    int EditedRow = 0;       // card-list row of the card being edited
    quint8 EditFromTest = 0; // 0 card list, 1 self-graded test, 2 written test
    // --- what the drill and the screen switch keep
    quint8 ScreenSwitchDone = 1; // 0 while a screen switch runs

    // Controls of the form.
    QTimer* Timer_HintaPoOtevreniDatabaze;
    QFrame* Splitter1;
    QLabel* Label4;
    QStatusBar* StatusBar1;
    // Further controls that the layout engine places.
    QLabel* Image1;
    QFrame* zalozka1;
    QFrame* zalozka2;
    // The poll panel of a drill run, made with the form's controls.
    TPollPanel* PollPanel = nullptr;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TabFilter;
    class DrillKeys;
    // Parts of the screen switch (editor/ScreenSwitch.cpp, editor/Drill.cpp).
    void SwitchSponsor(TEditorScreen screen, bool adShown);
    // One pass of the layout engine over the registered controls for a screen.
    void LayoutPass(TEditorScreen screen);
    void DrillSelfGraded(TTestStep subMode);
    void DrillWritten(TTestStep subMode);
    bool ShowFront(bool written);
    void GradeStep(TEditorScreen screen);
    void EndOfRun();
    void EditStatus();
    void ApplyGradeAndDrop();
    void DrillLayout(bool answerShown, bool written);
    void ShowWrongAnswer();
    void SetUpDrill();
    void SetUpTestStart();
    void FocusIfVisible(QWidget* control);
    QObject* drillKeys_ = nullptr; // the drill's key and mouse filter
    QObject* pickMouse_ = nullptr; // the pick screen's mouse filter
    void Localise();
    void SetUpCardList();
    void ConnectCardList();
    void ConnectCardEdit();
    void RegisterWithPaintEngine();
    void ConnectDatabaseList();
    void SelectFirstFilledFolder();
    void StartBalloons();
    // True once the central host carries the skin's slides.
    bool SkinInUse() const;

    // The work form's menu items of the database commands, found by their
    // names like every control of the form.
    QMenu* MDatabaze = nullptr;
    QAction* CloseDatabaze1 = nullptr;
    QAction* QuitDatabase = nullptr;
    QAction* SaveNow = nullptr;
    QAction* Zahodneulozenezmeny1 = nullptr;
    QAction* New = nullptr;
    QAction* Open = nullptr;
    QAction* MenuSynchrBluetooth = nullptr;
    TabFilter* tabFilter_ = nullptr;
    qint32 firstTimeBalloonTicks_ = 0; // the first-time balloon's countdown
};

extern TFEditor* FEditor;

// Settings of the editor (see EditorSettings.h).
extern TEditorSettings EditorSettings;
extern TTestOptions TestOptions;
extern TEditorFonts EditorFonts;
