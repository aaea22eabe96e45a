/*
 * Builds and drives the work form TFEditor. The constructor makes every control under its field
 * name, hidden except for the database list and its four buttons. FormCreate then creates the
 * helpers (TBoxVocabulary, TLoc, THardDiskSync, TPaint, TDMan, TZkouseni), sets captions,
 * registers controls with the paint engine and installs an application-wide Tab filter. Settings
 * travel from Font.ini and settings.dat into the globals EditorSettings, TestOptions and
 * EditorFonts through NactiNastaveni. VisualNastaveni applies them to controls, and UlozNastaveni
 * writes them back on close. NastavVzhled stores the screen number that the hooks and the Tab
 * filter read; screen 0 rebuilds the database list from DATA/VCL.
 */
#include "app/UEditor.h"

#include "app/AccountStore.h"
#include "app/Application.h"
#include "app/UBoxVocabulary.h"
#include "app/UMain.h"
#include "app/Upaint.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/LeFields.h"
#include "common/Paths.h"
#include "platform/HotKeys.h"
#include "store/FormStrom.h"
#include "store/UDman.h"
#include "store/UHardDiskSync.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/Graphics.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

TFEditor* FEditor = nullptr;
// Filled either by NactiNastaveni or, when reading fails, by VychoziStavConfForm, and written back
// by UlozNastaveni.
TEditorSettings EditorSettings;
TTestOptions TestOptions;
TEditorFonts EditorFonts;
// The ListView1 row of the card under edit. The Tab filter advances it and ends editing once it
// reaches the row count.
int EditedRow = 0;
// While this is 0, Tab on screen 3 walks on through the list; any other value stops it.
quint8 EditFromTest = 0;
// While 0, an accepted online handshake titles the window with the welcome text.
quint8 DatabaseChosenFlag = 0;
// Loaded by LoadAccount in FormCreate. An empty email disables the ad-update action and sends the
// account command to sign-up rather than login.
QString AccountEmail;
QString AccountPassword;

// Puts every editor global back to its default or empty value, including the database-open flag
// and path. FreeProgramForms calls it after the forms are gone.
void ResetEditorGlobals()
{
    EditorSettings = {};
    TestOptions = {};
    EditorFonts = {};
    DatabaseOpen = 0;
    DatabasePath.clear();
    EditedRow = 0;
    EditFromTest = 0;
    DatabaseChosenFlag = 0;
    AccountEmail.clear();
    AccountPassword.clear();
}

namespace {

// Every control is named after its field and starts hidden unless asked otherwise; each screen
// later shows the controls it uses.
template <class T> T* Make(QWidget* parent, const char* name, bool visible = false)
{
    T* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setVisible(visible);
    return control;
}

// Actions start with empty text; Localise gives them their captions.
QAction* MakeAction(QMenu* menu, const char* name)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A control's font and background colour as the settings give them.
void ApplyLook(QWidget* control, const mq::TFont& font, mq::TColor background)
{
    // The font colour goes to the Text role and the background to Base, the roles that edit and
    // list widgets use for their text and their fill.
    control->setFont(font.toQFont());
    QPalette palette = control->palette();
    palette.setColor(QPalette::Text, mq::ColorToQColor(font.Color));
    palette.setColor(QPalette::Base, mq::ColorToQColor(background));
    control->setPalette(palette);
}

// The name in a card file's header: 19 bytes in, a byte with the name's length
// in bytes, then the name in UTF-16; a short file gives what it has.
QString DatabaseNameOf(const QString& path)
{
    // A missing file, or one too short to reach the length byte, gives an empty name.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(19))
        return {};
    const QByteArray length = file.read(1);
    if (length.isEmpty())
        return {};
    // An odd byte count loses its last byte. For example, a length byte of 11 gives 5 units, so 10
    // bytes are read. A file ending early gives only as many whole units as were read.
    const int units = quint8(length[0]) / 2;
    const QByteArray bytes = file.read(units * 2);
    return mq::FromUtf16Le(bytes.constData(), bytes.size() / 2);
}

} // namespace

// Forwards each event of every object in the application to TabOverload, because it is installed
// on qApp; a true result swallows the event.
class TFEditor::TabFilter : public QObject {
public:
    explicit TabFilter(TFEditor* editor) : QObject(editor), editor_(editor) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return editor_->TabOverload(watched, event); }

private:
    TFEditor* editor_;
};

TFEditor::TFEditor(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FEditor"));
    Timer_HintaPoOtevreniDatabaze = new QTimer(this);
    Timer_HintaPoOtevreniDatabaze->setInterval(100);
    Splitter1 = Make<QFrame>(this, "Splitter1");
    StartUprava = Make<QLabel>(this, "StartUprava");
    StartInternet = Make<QLabel>(this, "StartInternet");
    StartDT = Make<QLabel>(this, "StartDT");
    StartUceni = Make<QLabel>(this, "StartUceni");

    LZ_VsechnyDatabaze = Make<QLabel>(this, "LZ_VsechnyDatabaze");
    QFont heading = LZ_VsechnyDatabaze->font();
    heading.setBold(true);
    LZ_VsechnyDatabaze->setFont(heading);
    LDatabaze = Make<QTreeWidget>(this, "LDatabaze", true);
    // Three columns hold the shown caption, the name and the file base (for example "V001"), as
    // prohledaniDatabazi fills them; only the first column is visible.
    LDatabaze->setColumnCount(3);
    LDatabaze->setHeaderHidden(true);
    LDatabaze->setRootIsDecorated(false);
    LDatabaze->hideColumn(1);
    LDatabaze->hideColumn(2);
    ButOpen = Make<QPushButton>(this, "ButOpen", true);
    ButNew = Make<QPushButton>(this, "ButNew", true);
    ButReNam = Make<QPushButton>(this, "ButReNam", true);
    ButDel = Make<QPushButton>(this, "ButDel", true);
    DatabaseMenu = new QMenu(this);
    Otevt1 = MakeAction(DatabaseMenu, "Otevt1");
    Vytvoit1 = MakeAction(DatabaseMenu, "Vytvoit1");
    Pejmenovat1 = MakeAction(DatabaseMenu, "Pejmenovat1");
    Smazat1 = MakeAction(DatabaseMenu, "Smazat1");
    backUpDatabaze = MakeAction(DatabaseMenu, "backUpDatabaze");
    // The database commands are not in the program yet: shown, not offered.
    for (QWidget* button : {ButOpen, ButNew, ButReNam, ButDel})
        button->setEnabled(false);
    for (QAction* item : {Otevt1, Vytvoit1, Pejmenovat1, Smazat1, backUpDatabaze})
        item->setEnabled(false);
    pisteRediteli = Make<QLabel>(this, "pisteRediteli");
    PrazdnaVetev = Make<QLabel>(this, "PrazdnaVetev");

    SeznamEdituj = Make<QPushButton>(this, "SeznamEdituj");
    SeznamSmaz = Make<QPushButton>(this, "SeznamSmaz");
    SeznamInfo = Make<QPushButton>(this, "SeznamInfo");
    SeznamImport = Make<QPushButton>(this, "SeznamImport");
    CardMenu = new QMenu(this);
    MenEditovat = MakeAction(CardMenu, "MenEditovat");
    PUSmaz = MakeAction(CardMenu, "PUSmaz");
    PUPridejNove = MakeAction(CardMenu, "PUPridejNove");
    Oznaitvce1 = MakeAction(CardMenu, "Oznaitvce1");
    Prohoditotzkaodpov1 = MakeAction(CardMenu, "Prohoditotzkaodpov1");
    Vytvorkopii = MakeAction(CardMenu, "Vytvorkopii");
    mJazykKarticek = MakeAction(CardMenu, "mJazykKarticek");
    mJazykOtazek = MakeAction(CardMenu, "mJazykOtazek");
    mJazykOdpovedi = MakeAction(CardMenu, "mJazykOdpovedi");
    ZmenitJazykyOd = MakeAction(CardMenu, "ZmenitJazykyOd");
    ZmenitJazykyOt = MakeAction(CardMenu, "ZmenitJazykyOt");

    Label1 = Make<QLabel>(this, "Label1");
    Label2 = Make<QLabel>(this, "Label2");
    Label3 = Make<QLabel>(this, "Label3");
    Label4 = Make<QLabel>(this, "Label4");
    Label5 = Make<QLabel>(this, "Label5");
    BZnalost1 = Make<QPushButton>(this, "BZnalost1");
    BZnalost2 = Make<QPushButton>(this, "BZnalost2");
    BZnalost3 = Make<QPushButton>(this, "BZnalost3");
    BtnZobrazOdpoved = Make<QPushButton>(this, "BtnZobrazOdpoved");
    BtnPotvrdOdpoved = Make<QPushButton>(this, "BtnPotvrdOdpoved");
    PrepniTypZkouseni = Make<QPushButton>(this, "PrepniTypZkouseni");
    VypniPisemneZkouseni = Make<QPushButton>(this, "VypniPisemneZkouseni");
    Vlozit = Make<QPushButton>(this, "Vlozit");
    VlozitKop = Make<QPushButton>(this, "VlozitKop");
    VlozitRev = Make<QPushButton>(this, "VlozitRev");
    Bstorno = Make<QPushButton>(this, "Bstorno");
    UlozeniSl = Make<QPushButton>(this, "UlozeniSl");
    BSmaz = Make<QPushButton>(this, "BSmaz");
    Zkousej = Make<QPushButton>(this, "Zkousej");
    POKRACUJPOREKLAME = Make<QPushButton>(this, "POKRACUJPOREKLAME");
    PotvrdSynch = Make<QPushButton>(this, "PotvrdSynch");

    DateTimePicker1 = Make<QDateTimeEdit>(this, "DateTimePicker1");
    PocetOpak = Make<QLineEdit>(this, "PocetOpak");
    Znalost = Make<QLineEdit>(this, "Znalost");
    MCesky = Make<QTextEdit>(this, "MCesky");
    MAnglicky = Make<QTextEdit>(this, "MAnglicky");
    Vrstva = Make<QTextEdit>(this, "Vrstva");
    MZKC = Make<QTextEdit>(this, "MZKC");
    MZKA = Make<QTextEdit>(this, "MZKA");
    MPisZKC = Make<QTextEdit>(this, "MPisZKC");
    MPisZKA = Make<QTextEdit>(this, "MPisZKA");
    Anketa = Make<QTextEdit>(this, "Anketa");
    ListView1 = Make<QTreeWidget>(this, "ListView1");
    ListView1->setColumnCount(7);
    ListView1->setRootIsDecorated(false);
    ListView3 = Make<QTreeWidget>(this, "ListView3");
    ListView3->setColumnCount(3);
    ListView3->setRootIsDecorated(false);
    StatusBar1 = Make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    LCesky = Make<QLabel>(this, "LCesky");
    LAnglicky = Make<QLabel>(this, "LAnglicky");
    LCeskyPis = Make<QLabel>(this, "LCeskyPis");
    LAnglickyPis = Make<QLabel>(this, "LAnglickyPis");
    LOprava = Make<QLabel>(this, "LOprava");
    separe = Make<QPushButton>(this, "separe");
    PrepinaciTlacImag = Make<QLabel>(this, "PrepinaciTlacImag");
    // The six poll buttons get the object names ANKETNI1 to ANKETNI6 and live in the array at
    // positions 0 to 5.
    const char* pollNames[6] = {"ANKETNI1", "ANKETNI2", "ANKETNI3", "ANKETNI4", "ANKETNI5", "ANKETNI6"};
    for (int i = 0; i < 6; ++i)
        ANKETNI[i] = Make<QPushButton>(this, pollNames[i]);
    ButPokracovat = Make<QPushButton>(this, "ButPokracovat");
    NejhorsiZnamka = Make<QPushButton>(this, "NejhorsiZnamka");
    Image1 = Make<QLabel>(this, "Image1");
    BtnDailyTraining = Make<QPushButton>(this, "BtnDailyTraining");
    BtnEditDrill = Make<QPushButton>(this, "BtnEditDrill");
    SeznamMenuZkouseni = Make<QFrame>(this, "SeznamMenuZkouseni");
    UkonciZk = Make<QPushButton>(this, "UkonciZk");
    Zpet = Make<QPushButton>(this, "Zpet");
    Pokracuj = Make<QPushButton>(this, "Pokracuj");
    zalozka1 = Make<QFrame>(this, "zalozka1");
    zalozka2 = Make<QFrame>(this, "zalozka2");
    FrMenuZk1 = Make<QFrame>(this, "FrMenuZk1");
    PouzitVDT = Make<QPushButton>(this, "PouzitVDT");
    PCVetveKeZK = Make<QFrame>(this, "PCVetveKeZK");
    panelTypuZkouseni = Make<QFrame>(this, "panelTypuZkouseni");
}

// Deletes the paint engine, and deletes BoxVocabulary only when this form is its host, nulling it
// so that no one uses the deleted box. It also removes the Tab filter from the application and
// releases the Ctrl+Q hot key.
TFEditor::~TFEditor()
{
    delete PaintEngine;
    if (BoxVocabulary && BoxVocabulary->Host() == this) {
        delete BoxVocabulary;
        BoxVocabulary = nullptr;
    }
    if (tabFilter_)
        qApp->removeEventFilter(tabFilter_);
    mq::UnregisterHotKey(this, HotKeyId);
}

void TFEditor::FormCreate()
{
    // 1
    Timer_HintaPoOtevreniDatabaze->stop();
    // The form and its splitter share the skin background colour through the Window role.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Splitter1)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, mq::ColorToQColor(kSkinBackground));
        w->setPalette(palette);
    }
    // 2
    BoxVocabulary = new TBoxVocabulary(QStringLiteral("BoxVocabulary"));
    BoxVocabulary->SetHost(this);
    TBoxVocabulary::Hooks& boxHooks = BoxVocabulary->hooks();
    // These hooks capture this and read Screen and SubMode when called, so the box always sees the
    // current screen.
    boxHooks.Screen = [this] { return Screen; };
    boxHooks.SubMode = [this] { return SubMode; };
    boxHooks.DownloadLabel = Label4;
    boxHooks.WrittenAnswer = MPisZKA;
    // 3. Qt lays out in logical pixels: the scaling from 96 dpi needs no step here.
    // 4
    StartUprava->resize(116, 66);
    StartInternet->resize(116, 66);
    StartDT->resize(66, 66);
    StartUceni->resize(66, 66);
    // 5. Awaiting its class: Speech = new TMSpeech and its engines enumerated, any failure ignored;
    //    then the keyboard layouts file "Keybords.key" is loaded, a failure ignored.
    // 6. Awaiting its class: the dictionary pop-up's search text and flags are cleared.
    EditedCardIndex = -1;
    // 7
    Loc = new TLoc();
    HardDiskSync = new THardDiskSync();
    FMain->HelpBar(QString());
    // 8
    LoadAccount(AccountEmail, AccountPassword);
    if (AccountEmail.isEmpty())
        FMain->aktualizovatreklamu1->setEnabled(false);
    // 9
    Localise();
    Label4->setText(QStringLiteral("     ") + UiTexts::DownloadMore + QStringLiteral("     "));
    // The friend line keeps its own caption while the state store has no text for it.
    if (!Reklama->Text1.isEmpty())
        FMain->LabelFriend->setText(Reklama->Text1);
    // 10
    ++Reklama->Counter1;
    // Awaiting its class: Communication = new TCommunication.
    // 11
    Application.Title = UiTexts::MemoquillPC;
    Application.HintHidePause = 30000;
    // 12
    CheckAnswerCaption = UiTexts::CheckTheAnswer;
    ShowAnswerCaption = UiTexts::ShowTheAnswer;
    Closing = 0;
    // 13
    PaintEngine = new TPaint(QString());
    PaintEngine->SetHost(this);
    PaintEngine->ResetRegistration();
    RegisterWithPaintEngine();
    DMan = new TDMan(QString());
    Zkouseni = new TZkouseni(QString());
    // 14
    DateTimePicker1->setDateTime(QDateTime::currentDateTime());
    PocetOpak->setText(QStringLiteral("0"));
    Znalost->setText(QStringLiteral("0"));
    MAnglicky->clear();
    MCesky->clear();
    Vrstva->clear();
    // 15. A second grab of Ctrl+Q fails while the main window holds it; that is expected.
    HotKeyId = mq::GlobalAddAtom(QStringLiteral("Hotkey1"));
    if (UseGlobalHotKeys)
        mq::RegisterHotKey(this, HotKeyId, mq::MOD_CONTROL, 'Q');
    // 16
    SetUpCardList();
    // 17
    DatabaseOpen = 0;
    // Installed on the whole application, so a Tab is seen before the focused editor would use it
    // to move focus.
    tabFilter_ = new TabFilter(this);
    qApp->installEventFilter(tabFilter_);
    // 18
    PrepniTypZkouseni->setText(UiTexts::TypeAnswers);
    VypniPisemneZkouseni->setText(UiTexts::DontTypeAnswers);
    Label5->setText(UiTexts::ProcessingDots);
}

// Sets every caption from UiTexts. Each button shares its text with the matching menu action, so
// both always show the same words.
void TFEditor::Localise()
{
    ButOpen->setText(UiTexts::BtnOpen);
    Otevt1->setText(UiTexts::BtnOpen);
    ButNew->setText(UiTexts::BtnCreateNew);
    Vytvoit1->setText(UiTexts::BtnCreateNew);
    ButReNam->setText(UiTexts::BtnRename);
    Pejmenovat1->setText(UiTexts::BtnRename);
    ButDel->setText(UiTexts::BtnDelete);
    Smazat1->setText(UiTexts::BtnDelete);
    backUpDatabaze->setText(UiTexts::RestoreFromBackup);
    pisteRediteli->setText(UiTexts::SendFeedback);
    PrazdnaVetev->setText(UiTexts::NoFlashcardsInFolder);
    SeznamEdituj->setText(UiTexts::BtnEdit);
    MenEditovat->setText(UiTexts::BtnEdit);
    SeznamSmaz->setText(UiTexts::BtnDelete);
    PUSmaz->setText(UiTexts::BtnDelete);
    SeznamInfo->setText(UiTexts::BtnCreateNew);
    PUPridejNove->setText(UiTexts::BtnCreateNew);
    SeznamImport->setText(UiTexts::BtnImport);
    Oznaitvce1->setText(UiTexts::SelectMore);
    Prohoditotzkaodpov1->setText(UiTexts::SwitchQuestionAnswer);
    Vytvorkopii->setText(UiTexts::CreateACopy);
    Label1->setText(UiTexts::StudyNew);
    Label2->setText(UiTexts::StudyStudiedBefore);
    Label3->setText(UiTexts::WorstKnownStudiedBefore);
    ZmenitJazykyOd->setText(UiTexts::ChangeLanguages);
    ZmenitJazykyOt->setText(UiTexts::ChangeLanguages);
    BZnalost1->setText(UiTexts::IKnewIt);
    BZnalost1->setToolTip(UiTexts::KeyShortcut1);
    BZnalost2->setText(UiTexts::IKindOfKnewIt);
    BZnalost2->setToolTip(UiTexts::KeyShortcut2);
    BZnalost3->setText(UiTexts::IDidntKnowIt);
    BZnalost3->setToolTip(UiTexts::KeyShortcut3);
    BtnZobrazOdpoved->setText(UiTexts::ShowTheAnswer);
    BtnPotvrdOdpoved->setText(UiTexts::CheckTheAnswer);
    Vlozit->setText(UiTexts::CreateNext);
    Vlozit->setToolTip(UiTexts::KeyShortcutTab);
    VlozitKop->setText(UiTexts::CreateAndCopy);
    VlozitRev->setText(UiTexts::CreateAndSwitch);
    Bstorno->setText(UiTexts::BtnDone);
    UlozeniSl->setText(UiTexts::BtnOkCard);
    BSmaz->setText(UiTexts::BtnDelete);
    Zkousej->setText(UiTexts::BtnStart);
    POKRACUJPOREKLAME->setText(UiTexts::ContinueDots);
    PotvrdSynch->setText(UiTexts::ConfirmDatabaseAndContinue);
    mJazykKarticek->setText(UiTexts::LanguageOfFlashcards);
    mJazykOtazek->setText(UiTexts::LanguageOfQuestions);
    mJazykOdpovedi->setText(UiTexts::LanguageOfAnswers);
}

void TFEditor::SetUpCardList()
{
    // Column 0 holds the card's index, which the Tab filter reads back as a number; column 1 is a
    // narrow 18-pixel column.
    ListView1->setHeaderLabels({UiTexts::ColumnIndex, QString(), UiTexts::ColumnQuestion, UiTexts::ColumnAnswer,
                                UiTexts::ColumnDailyTraining, UiTexts::ColumnKnowledge, UiTexts::ColumnStudied});
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    ListView1->setColumnWidth(0, 0); // the card's index, never shown
    ListView1->setColumnHidden(0, true);
    ListView1->setColumnWidth(1, 18);
    for (int column : {4, 5, 6})
        ListView1->setColumnWidth(column, 60);
    // The question and answer columns share what is left after the fixed columns (0+18+3×60) and a
    // 4-pixel margin. For example, a 600-pixel viewport gives 398, so each column is 199 wide.
    const int rest = ListView1->viewport()->width() - 0 - 18 - 60 - 60 - 60 - 4;
    ListView1->setColumnWidth(2, rest / 2);
    ListView1->setColumnWidth(3, rest / 2);
    ListView3->setHeaderLabels({QString(), UiTexts::ColumnQuestion, UiTexts::ColumnAnswer});
}

// Only a Tab or Shift+Tab press on MAnglicky, while it has focus, is handled; everything else
// returns false and goes on as normal. Returning true keeps Tab from moving focus out of the
// answer box on any screen.
bool TFEditor::TabOverload(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) // Shift+Tab is the Tab key too
        return false;
    if (watched != MAnglicky || QApplication::focusWidget() != MAnglicky)
        return false;
    // Screen 2 stores the card and starts the next one.
    if (Screen == 2)
        VlozitClick();
    // Screen 3 from the list saves the card and opens the next row's card by its hidden index. For
    // example, with 3 rows and EditedRow 2, the row becomes 3, which is not less than 3, so the
    // list screen returns instead.
    if (EditFromTest == 0 && Screen == 3 && ListView1->currentItem()) {
        ++EditedRow;
        KliknutiNaUlozSlovicko();
        if (EditedRow < ListView1->topLevelItemCount()) {
            EditedCardIndex = ListView1->topLevelItem(EditedRow)->text(0).toInt();
            NastavVzhled(3, 0);
        } else {
            try {
                NastavVzhled(1, 0);
            } catch (const std::exception&) {
                // The card is stored; the list simply is not shown.
            }
        }
    }
    return true;
}

void TFEditor::VlozitClick()
{
    // Card editing stores the card and starts the next one here.
}

void TFEditor::KliknutiNaUlozSlovicko()
{
    // Card editing stores the edited card here.
}

bool TFEditor::event(QEvent* event)
{
    // Activation refreshes the help bar. The hot-key event is swallowed before TForm sees it.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    if (event->type() == mq::HotKeyEvent::type())
        return true; // the work form's own Ctrl+Q belongs to the screen switcher
    return TForm::event(event);
}

void TFEditor::FormActivate()
{
    // The prompt to create a database shows only on the start screen while the database list is
    // empty.
    if (Screen == 0 && LDatabaze->topLevelItemCount() == 0)
        Loc->HelpText = UiTexts::StartByCreatingNewDatabase;
    else
        Loc->HelpText.clear();
    FMain->HelpBar(Loc->HelpText);
}

void TFEditor::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FormResize();
}

void TFEditor::FormResize()
{
    // The status bar is kept across the full width at the bottom. The start board is placed by
    // hand only on screen 0 without a skin.
    const int h = StatusBar1->sizeHint().height();
    StatusBar1->setGeometry(0, height() - h, width(), h);
    if (Screen == 0 && !SkinInUse())
        PlaceStartBoard();
}

// True only when the paint engine exists and holds a central control.
bool TFEditor::SkinInUse() const { return PaintEngine && PaintEngine->Controls().Central; }

// Each row's numbers go unchanged into tumisteni::Make. Anchors for the bottom buttons add sb, the
// status bar's height as measured at this moment, to their fixed offsets.
void TFEditor::RegisterWithPaintEngine()
{
    // The buttons near the bottom sit above the status bar.
    const int sb = StatusBar1->sizeHint().height();
    struct Row {
        QWidget* control;
        int lm, lp, tm, tp, kind, wp, hp, rm, bm, fixed, anchor, shift;
        QString caption;
    };
    const Row rows[] = {
        {Anketa, 0, 0, 0, 0, 201, 100, 100, 26, 121, 0, 0, 0, UiTexts::OpinionPoll},
        {LCesky, 0, 2, 25, 0, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {LAnglicky, 0, 2, 25, 51, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {LCeskyPis, 0, 52, 25, 0, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {LAnglickyPis, 0, 52, 25, 51, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {LOprava, 0, 2, 25, 90, 1, 96, 8, 0, 50, 0, 0, 0, {}},
        {VlozitKop, 2, 0, 25, 0, 1, 48, 40, 2, 50, 36, sb + 88, 0, {}},
        {VlozitRev, 2, 50, 25, 0, 1, 48, 40, 2, 50, 36, sb + 88, 0, {}},
        {separe, 0, 94, 0, 0, 2, 5, 5, 0, 0, 0, 0, 0, {}},
        {PrepinaciTlacImag, 0, 90, 2, 0, 2, 8, 8, 0, 0, 0, 0, 0, {}},
        {ANKETNI[0], 3, 0, 0, 0, 1, 48, 4, 10, 0, 32, sb + 46, 4, {}},
        {ANKETNI[1], 3, 50, 0, 0, 1, 48, 4, 10, 0, 32, sb + 46, 4, {}},
        {ANKETNI[2], 3, 0, 0, 0, 1, 48, 4, 10, 0, 32, sb + 82, 4, {}},
        {ANKETNI[3], 3, 50, 0, 0, 1, 48, 4, 10, 0, 32, sb + 82, 4, {}},
        {ANKETNI[4], 3, 0, 0, 0, 1, 48, 4, 10, 0, 32, sb + 118, 4, {}},
        {ANKETNI[5], 3, 50, 0, 0, 1, 48, 4, 10, 0, 32, sb + 118, 4, {}},
        {ButPokracovat, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {NejhorsiZnamka, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 88, 25, {}},
        {Image1, 0, 2, 25, 0, 2, 10, 10, 0, 50, 0, 0, 0, {}},
        {POKRACUJPOREKLAME, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {BtnDailyTraining, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {BtnEditDrill, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 88, 25, {}},
        {SeznamMenuZkouseni, 0, 0, 25, 0, 1, 100, 100, 0, 50, 0, 0, 0, {}},
        {Zkousej, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {PotvrdSynch, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {UkonciZk, 2, 50, 25, 0, 1, 48, 40, 2, 50, 36, sb + 46, 0, {}},
        {Zpet, 2, 0, 25, 0, 1, 48, 40, 2, 50, 36, sb + 46, 0, {}},
        {Pokracuj, 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {zalozka1, 3, 0, 2, 0, 100, 100, 100, 1, 43, 0, 0, 0, {}},
        {zalozka2, 3, 0, 2, 0, 100, 100, 100, 1, 43, 0, 0, 0, UiTexts::MyFlashcardsDatabases},
        {FrMenuZk1, 0, 0, 25, 0, 1, 100, 100, 0, 50, 0, 0, 0, UiTexts::StudyingSettings},
        {PouzitVDT, 0, 2, 0, 0, 2, 10, 10, 0, 0, 0, sb + 40, 0, {}},
        {PCVetveKeZK, 0, 0, 25, 0, 1, 60, 100, 0, 50, 0, 0, 0, {}},
        {panelTypuZkouseni, 0, 60, 25, 0, 1, 40, 100, 0, 50, 0, 0, 0, {}},
        {PrazdnaVetev, 0, 30, 0, 45, 2, 40, 10, 0, 0, 0, 0, 0, {}},
    };
    for (const Row& r : rows) {
        const tumisteni p = tumisteni::Make(r.lm, r.lp, r.tm, r.tp, r.kind, r.wp, r.hp, r.rm, r.bm, r.fixed, r.anchor, r.shift, r.caption);
        // Registered hidden: each screen shows the ones it uses.
        PaintEngine->Register(r.control, 0, p, 0, 1);
    }

    // Gives the engine direct pointers to the controls it lays out, plus callbacks. The callbacks
    // read the screen, the due count (0 without DMan) and the main window's width (0 without
    // FMain) when called.
    TPaintControls& parts = PaintEngine->Controls();
    parts.WorkForm = this;
    parts.LZ_VsechnyDatabaze = LZ_VsechnyDatabaze;
    parts.LDatabaze = LDatabaze;
    parts.ButOpen = ButOpen;
    parts.ButNew = ButNew;
    parts.ButReNam = ButReNam;
    parts.ButDel = ButDel;
    parts.pisteRediteli = pisteRediteli;
    parts.StartDT = StartDT;
    parts.StartUceni = StartUceni;
    parts.StartUprava = StartUprava;
    parts.StartInternet = StartInternet;
    parts.Label5 = Label5;
    parts.DownloadLabel = Label4;
    parts.ListView1 = ListView1;
    parts.ListView3 = ListView3;
    parts.MZKC = MZKC;
    parts.MZKA = MZKA;
    parts.MPisZKC = MPisZKC;
    parts.MPisZKA = MPisZKA;
    parts.MCesky = MCesky;
    parts.MAnglicky = MAnglicky;
    parts.GradeButtons[0] = BZnalost1;
    parts.GradeButtons[1] = BZnalost2;
    parts.GradeButtons[2] = BZnalost3;
    parts.CardListMenu = FMain->Zobrazseznamdatabaze1;
    parts.Screen = [this] { return Screen; };
    parts.DueCount = [] { return DMan ? DMan->CountDueWords() : 0; };
    parts.MainWindowWidth = [] { return FMain ? FMain->width() : 0; };
    parts.NastavVzhled = [this](int screen, int subMode) { NastavVzhled(screen, subMode); };
}

// Until the layout engine places the start board, the list and its four
// buttons take the places the board gives them.
void TFEditor::PlaceStartBoard()
{
    const int top = 45;
    const int gap = 10;
    // Four buttons with three gaps share the height under the top margin, held between 24 and 40.
    // For example, a height of 400 gives (400-30-45-20)/4 = 76, clamped to 40, so the buttons sit
    // at y 45, 95, 145 and 195. A height of 200 gives 26.
    const int buttonHeight = std::clamp((height() - 3 * gap - top - 20) / 4, 24, 40);
    QPushButton* buttons[4] = {ButOpen, ButNew, ButReNam, ButDel};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(20, top + i * (buttonHeight + gap), 150, buttonHeight);
    // The list takes the rest to the right of the buttons, never smaller than 50 by 50.
    LDatabaze->setGeometry(180, top, std::max(50, width() - 180 - 25), std::max(50, height() - top - 19));
}

void TFEditor::closeEvent(QCloseEvent* event)
{
    FormClose();
    TForm::closeEvent(event);
}

void TFEditor::FormClose()
{
    // Closing is set even when the sync-screen guard below returns without saving.
    Closing = 1;
    // The merged database under review on the sync screen is not the user's
    // to save yet; the main window's close guards the same way.
    if (Screen == 7)
        return;
    // The tree and cards are saved only when a database is open. Settings are saved in every case
    // except screen 7.
    if (DatabaseOpen == 1)
        Fstrom->KliknutiNaUlozStrom2(DatabasePath);
    UlozNastaveni();
}

void TFEditor::NactiNastaveni()
{
    // Fonts start from an empty value, so the file's entries land on a blank set. A reading
    // exception leaves this function; the tree form's FormCreate catches it and applies the
    // defaults.
    EditorFonts = TEditorFonts{};
    ReadFontIni(mq::ResolvePath(QStringLiteral("Font.ini")), EditorFonts);
    ReadSettingsFile(mq::ResolvePath(QStringLiteral("settings.dat")), EditorSettings, TestOptions);
    FMain->ApplyPlacement(EditorSettings.WindowLeft, EditorSettings.WindowTop, EditorSettings.WindowWidth,
                          EditorSettings.WindowHeight, EditorSettings.Maximized == 1);
    // Whatever the file holds, the three colours are always set to white after reading.
    EditorSettings.EditColor = mq::clWhite;
    EditorSettings.TestColor = mq::clWhite;
    EditorSettings.WrongColor = mq::clWhite;
}

void TFEditor::VychoziStavConfForm()
{
    // Settings and fonts return to their defaults, and the main window is placed at 5,30 with size
    // 790×540, not maximised.
    ApplySettingsDefaults(EditorSettings, TestOptions);
    EditorFonts = DefaultEditorFonts();
    FMain->ApplyPlacement(5, 30, 790, 540, false);
}

void TFEditor::VisualNastaveni()
{
    // ConfirmDelete is forced on every time. Font slot 1 dresses the edit boxes, slot 2 the test
    // boxes, and slot 0 the four lists. Fstrom must already exist here.
    EditorSettings.ConfirmDelete = 1;
    for (QWidget* memo : {MCesky, MAnglicky})
        ApplyLook(memo, EditorFonts[1], EditorSettings.EditColor);
    for (QWidget* box : {MZKC, MZKA, MPisZKC, MPisZKA, Anketa})
        ApplyLook(box, EditorFonts[2], EditorSettings.TestColor);
    for (QWidget* list : {static_cast<QWidget*>(ListView1), static_cast<QWidget*>(LDatabaze),
                          static_cast<QWidget*>(Fstrom->Tree_View1), static_cast<QWidget*>(Fstrom->TreeView1)})
        ApplyLook(list, EditorFonts[0], mq::clWhite);
    FMain->StatusBar1->setVisible(EditorSettings.ZStatusB != 0);
}

void TFEditor::UlozNastaveni()
{
    // The window's placement goes into the settings first, so the saved file holds the current
    // geometry.
    FMain->RecordPlacement(EditorSettings);
    WriteSettingsFile(mq::ResolvePath(QStringLiteral("settings.dat")), EditorSettings, TestOptions);
    WriteFontIni(mq::ResolvePath(QStringLiteral("Font.ini")), EditorFonts);
}

void TFEditor::NastavVzhled(int screen, int subMode)
{
    Screen = screen;
    SubMode = subMode;
    // For any screen other than 0, only the two numbers are stored. Screen 0 disables the database
    // menus, hides the status bar, rebuilds the database list and sets the help text.
    if (screen != 0)
        return;
    FMain->setWindowTitle(UiTexts::Welcome + QStringLiteral(" - ") + Application.Title);
    for (QAction* item : {FMain->Uloz1, FMain->Navratkulozene1, FMain->Info1, FMain->Zavritdatabazi1,
                          FMain->Importy->menuAction(), FMain->Editace1->menuAction(),
                          FMain->ProcvicovaniZnalosti1->menuAction(), FMain->Hledej})
        item->setEnabled(false);
    StatusBar1->hide();
    prohledaniDatabazi(mq::ResolvePath(QStringLiteral("DATA/VCL")));
    Loc->HelpText = LDatabaze->topLevelItemCount() == 0 ? UiTexts::StartByCreatingNewDatabase : QString();
    FMain->HelpBar(Loc->HelpText);
    if (SkinInUse())
        PaintEngine->LayoutStartBoard();
    else
        PlaceStartBoard();
}

void TFEditor::prohledaniDatabazi(const QString& folder)
{
    LDatabaze->clear();
    struct Row {
        QString name;
        QString base;
    };
    std::vector<Row> rows;
    for (const QString& file : mq::ListFiles(folder, QStringLiteral("V???.VCB"))) {
        const QString name = DatabaseNameOf(folder + QLatin1Char('/') + file);
        rows.push_back({name, file.left(4)});
    }
    // The list is kept sorted by its captions, letter case aside.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    for (const Row& row : rows)
        new QTreeWidgetItem(LDatabaze, {row.name, row.name, row.base});
}
