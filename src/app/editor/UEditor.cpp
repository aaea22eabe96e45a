#include "app/editor/UEditor.h"

#include "app/dialogs/FormButtons.h"
#include "app/dialogs/UMessageForms.h"
#include "app/editor/CardListModel.h"
#include "app/editor/MainWindowParts.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "app/online/AccountStore.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Paths.h"
#include "platform/HotKeys.h"
#include "platform/LanguageKeyboards.h"
#include "store/UDman.h"
#include "store/UHardDiskSync.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ApplicationInfo.h"
#include "widgets/Graphics.h"
#include "widgets/HelpBar.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

TFEditor* FEditor = nullptr;
TEditorSettings EditorSettings;
TTestOptions TestOptions;
TEditorFonts EditorFonts;

namespace {

template <class T> T* Make(QWidget* parent, const char* name, bool visible = false)
{
    T* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setVisible(visible);
    return control;
}

// A control's font and background colour as the settings give them.
void ApplyLook(QWidget* control, const mq::TFont& font, mq::TColor background)
{
    control->setFont(font.toQFont());
    QPalette palette = control->palette();
    palette.setColor(QPalette::Text, mq::ColorToQColor(font.Color));
    palette.setColor(QPalette::Base, mq::ColorToQColor(background));
    control->setPalette(palette);
}

} // namespace

class TFEditor::TabFilter : public QObject {
public:
    explicit TabFilter(TFEditor* editor) : QObject(editor), editor_(editor) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return editor_->TabOverload(watched, event); }

private:
    TFEditor* editor_;
};

TFEditor::TFEditor(QWidget* parent)
    : TForm(parent), TEditorScreens(this),
      Languages(this, CardEdit, Drill, CardList.ZmenitJazykyOt(), CardList.ZmenitJazykyOd()),
      Screen(ScreenOwner->screen_), SubMode(ScreenOwner->step_)
{
    setObjectName(QStringLiteral("FEditor"));
    Languages.EditingAskedCard = [this] { return EditFromTest != 0; };
    Timer_HintaPoOtevreniDatabaze = new QTimer(this);
    Timer_HintaPoOtevreniDatabaze->setInterval(100);
    Splitter1 = Make<QFrame>(this, "Splitter1");
    Label4 = Make<QLabel>(this, "Label4");
    PollPanel = new TPollPanel(this);
    StatusBar1 = Make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Its figures stand on white wherever the layout puts the line, also
    // between the card editor's dark bar and the answer box.
    StatusBar1->setAutoFillBackground(true);
    {
        QPalette palette = StatusBar1->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        StatusBar1->setPalette(palette);
    }
    Image1 = Make<QLabel>(this, "Image1");
    zalozka1 = Make<QFrame>(this, "zalozka1");
    zalozka2 = Make<QFrame>(this, "zalozka2");
}

TFEditor::~TFEditor()
{
    // The filters read the work form: they go while it is still whole.
    delete drillKeys_;
    delete pickMouse_;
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
    connect(Session, &TDatabaseSession::Opened, this, &TFEditor::DatabaseOpened);
    connect(Session, &TDatabaseSession::Closed, this, &TFEditor::DatabaseClosed);
    connect(Session, &TDatabaseSession::LanguagesChanged, this, &TFEditor::NastavJazykyDatabaze);
    connect(Session, &TDatabaseSession::TestBuildChanged, this, &TFEditor::ShowTestBuild);
    connect(Session, &TDatabaseSession::TestBuildFinished, this, &TFEditor::TestBuilt);
    connect(Session, &TDatabaseSession::FolderSelected, this, [this] {
        // Another folder: the card remembered for the list is not in it.
        if (Screen == TEditorScreen::CardList)
            EditedCardIndex = -1;
    });
    connect(ScreenOwner, &TScreenOwner::SwitchRequested, this, &TFEditor::NastavVzhled);
    connect(ScreenOwner, &TScreenOwner::NewLookRequested, this, &TFEditor::ShowNewSettings);
    // No hint is pending yet; the form and its splitter take the skin's background.
    Timer_HintaPoOtevreniDatabaze->stop();
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(Splitter1)}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, mq::ColorToQColor(kSkinBackground));
        w->setPalette(palette);
    }
    // The drill's vocabulary box, drawn on this form.
    BoxVocabulary = new TBoxVocabulary(QStringLiteral("BoxVocabulary"));
    BoxVocabulary->SetHost(this);
    TBoxVocabulary::Hooks& boxHooks = BoxVocabulary->hooks();
    boxHooks.Screen = [this] { return Screen; };
    boxHooks.SubMode = [this] { return SubMode; };
    boxHooks.DownloadLabel = Label4;
    boxHooks.WrittenAnswer = Drill.MPisZKA();
    SetUpLanguages();
    // Qt lays out in logical pixels: the scaling from 96 dpi needs no code.
    // The test start buttons' sizes.
    TestStart.StartUprava()->resize(116, 66);
    TestStart.StartInternet()->resize(116, 66);
    TestStart.StartDT()->resize(66, 66);
    TestStart.StartUceni()->resize(66, 66);
    // The speech component exists already (see ProgramObjects). A missing or
    // unreadable "Keybords.key" leaves every language without a layout.
    try {
        mq::LoadLanguageKeyboards();
    } catch (const EFileUnusable& e) {
        TellFileNotRead(e);
    } catch (const std::exception&) {
    }
    // Awaiting its class: the dictionary pop-up's search text and flags are cleared.
    EditedCardIndex = -1;
    // No card is being edited; the texts and the backups exist already (see ProgramObjects).
    mq::HelpBar(QString());
    // The community account; without one there is nothing to download.
    try {
        LoadAccount(AccountStore.AccountEmail, AccountStore.AccountPassword);
    } catch (const EFileUnusable& e) {
        TellFileNotRead(e);
    }
    if (AccountStore.AccountEmail.isEmpty())
        MainWindowParts.aktualizovatreklamu1->setEnabled(false);
    // The interface texts.
    Localise();
    Label4->setText(QStringLiteral("     ") + UiTexts::DownloadMore + QStringLiteral("     "));
    // The friend line keeps its own caption while the state store has no text for it.
    if (!Reklama->Text1.isEmpty())
        MainWindowParts.LabelFriend->setText(Reklama->Text1);
    // One more program start.
    ++Reklama->Counter1;
    // The server client (Communication) is made with the program's other objects.
    // The application's title and how long hints stay.
    Application.Title = UiTexts::MemoquillPC;
    Application.HintHidePause = 30000;
    InstallHintKeeper(this);
    // The form is not closing.
    Closing = 0;
    // The layout engine, with every control registered.
    PaintEngine = new TPaint(*this, QString());
    PaintEngine->SetHost(this);
    PaintEngine->ResetRegistration();
    RegisterWithPaintEngine();
    // The card editor starts empty, dated today.
    CardEdit.Reset();
    // A second grab of Ctrl+Q fails while the main window holds it; that is expected.
    HotKeyId = mq::GlobalAddAtom(QStringLiteral("Hotkey1"));
    if (AccountStore.UseGlobalHotKeys)
        mq::RegisterHotKey(this, HotKeyId, mq::MOD_CONTROL, 'Q');
    // The card list's columns.
    SetUpCardList();
    SetUpStartPanel();
    // Tab moves between the work form's own controls.
    tabFilter_ = new TabFilter(this);
    qApp->installEventFilter(tabFilter_);
    ConnectDatabaseList();
    SetUpDrill();
    SetUpTestStart();
}

void TFEditor::Localise()
{
    DatabaseList.Localise();
    CardList.Localise();
    TestStart.Localise();
    Drill.Localise();
    CardEdit.Localise();
    PollPanel->Localise();
    SyncReview.Localise();
}

void TFEditor::SetUpCardList()
{
    ConnectCardList();
    ConnectCardEdit();
    NastaveniSloupcuListView();
    TestStart.ListView3()->setHeaderLabels({QString(), UiTexts::ColumnQuestion, UiTexts::ColumnAnswer});
}

bool TFEditor::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    if (event->type() == mq::HotKeyEvent::type()) {
        WMHotKey(static_cast<mq::HotKeyEvent*>(event)->id());
        return true;
    }
    return TForm::event(event);
}

void TFEditor::WMHotKey(int id)
{
    // Ctrl+Q stores the card being typed and starts the next one; a card that
    // could not be stored stays on screen.
    if (id != HotKeyId || Session->DatabaseOpenedOnce() == 0 || !Session->IsOpen()
        || (Screen != TEditorScreen::NewCard && Screen != TEditorScreen::EditCard))
        return;
    if (CardEdit.IsEmpty())
        return;
    if (!KliknutiNaUlozSlovicko())
        return;
    NastavVzhled(TEditorScreen::NewCard);
    CardEdit.MCesky()->setFocus();
    CardEdit.Clear();
}

void TFEditor::FormActivate()
{
    if (Screen == TEditorScreen::DatabaseList) {
        DatabaseList.ShowHelp();
        return;
    }
    Loc->HelpText.clear();
    mq::HelpBar(Loc->HelpText);
}

void TFEditor::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FormResize();
}

void TFEditor::FormResize()
{
    const int h = StatusBar1->sizeHint().height();
    // In the skinned card editor the engine puts the card's figures above
    // the edit bar, which owns the form's foot.
    if (!(SkinInUse() && (Screen == TEditorScreen::NewCard || Screen == TEditorScreen::EditCard)))
        StatusBar1->setGeometry(0, height() - h, width(), h);
    if (Screen == TEditorScreen::DatabaseList && !SkinInUse())
        DatabaseList.PlaceOnBoard(size());
}

bool TFEditor::SkinInUse() const { return PaintEngine && PaintEngine->Controls().Central; }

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
        {PollPanel->Anketa(), 0, 0, 0, 0, 201, 100, 100, 26, 121, 0, 0, 0, UiTexts::OpinionPoll},
        {CardEdit.LCesky(), 0, 2, 25, 0, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {CardEdit.LAnglicky(), 0, 2, 25, 51, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {Drill.LCeskyPis(), 0, 52, 25, 0, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {Drill.LAnglickyPis(), 0, 52, 25, 51, 1, 40, 49, 0, 50, 0, 0, 4, {}},
        {Drill.LOprava(), 0, 2, 25, 90, 1, 96, 8, 0, 50, 0, 0, 0, {}},
        {CardEdit.VlozitKop(), 2, 0, 25, 0, 1, 48, 40, 2, 50, 36, sb + 88, 0, {}},
        {CardEdit.VlozitRev(), 2, 50, 25, 0, 1, 48, 40, 2, 50, 36, sb + 88, 0, {}},
        {Drill.separe(), 0, 94, 0, 0, 2, 5, 5, 0, 0, 0, 0, 0, {}},
        {Drill.PrepinaciTlacImag(), 0, 90, 2, 0, 2, 8, 8, 0, 0, 0, 0, 0, {}},
        {PollPanel->ANKETNI(0), 3, 0, 0, 0, 1, 48, 4, 10, 0, 32, sb + 46, 4, {}},
        {PollPanel->ANKETNI(1), 3, 50, 0, 0, 1, 48, 4, 10, 0, 32, sb + 46, 4, {}},
        {PollPanel->ANKETNI(2), 3, 0, 0, 0, 1, 48, 4, 10, 0, 32, sb + 82, 4, {}},
        {PollPanel->ANKETNI(3), 3, 50, 0, 0, 1, 48, 4, 10, 0, 32, sb + 82, 4, {}},
        {PollPanel->ANKETNI(4), 3, 0, 0, 0, 1, 48, 4, 10, 0, 32, sb + 118, 4, {}},
        {PollPanel->ANKETNI(5), 3, 50, 0, 0, 1, 48, 4, 10, 0, 32, sb + 118, 4, {}},
        {Drill.ButPokracovat(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {Drill.NejhorsiZnamka(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 88, 25, {}},
        {Image1, 0, 2, 25, 0, 2, 10, 10, 0, 50, 0, 0, 0, {}},
        {PollPanel->POKRACUJPOREKLAME(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {TestStart.BtnDailyTraining(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {TestStart.BtnEditDrill(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 88, 25, {}},
        {TestStart.SeznamMenuZkouseni(), 0, 0, 25, 0, 1, 100, 100, 0, 50, 0, 0, 0, {}},
        {TestStart.Zkousej(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {SyncReview.PotvrdSynch(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {Drill.UkonciZk(), 2, 50, 25, 0, 1, 48, 40, 2, 50, 36, sb + 46, 0, {}},
        {Drill.Zpet(), 2, 0, 25, 0, 1, 48, 40, 2, 50, 36, sb + 46, 0, {}},
        {Drill.Pokracuj(), 2, 0, 25, 0, 1, 100, 40, 2, 50, 36, sb + 46, 25, {}},
        {zalozka1, 3, 0, 2, 0, 100, 100, 100, 1, 43, 0, 0, 0, {}},
        {zalozka2, 3, 0, 2, 0, 100, 100, 100, 1, 43, 0, 0, 0, UiTexts::MyFlashcardsDatabases},
        {TestStart.FrMenuZk1(), 0, 0, 25, 0, 1, 100, 100, 0, 50, 0, 0, 0, UiTexts::StudyingSettings},
        {CardEdit.PouzitVDT(), 0, 2, 0, 0, 2, 10, 10, 0, 0, 0, sb + 40, 0, {}},
        {TestStart.PCVetveKeZK(), 0, 0, 25, 0, 1, 60, 100, 0, 50, 0, 0, 0, {}},
        {TestStart.panelTypuZkouseni(), 0, 60, 25, 0, 1, 40, 100, 0, 50, 0, 0, 0, {}},
        {CardList.PrazdnaVetev(), 0, 30, 0, 45, 2, 40, 10, 0, 0, 0, 0, 0, {}},
    };
    for (const Row& r : rows) {
        const tumisteni p = tumisteni::Make(r.lm, r.lp, r.tm, r.tp, r.kind, r.wp, r.hp, r.rm, r.bm, r.fixed, r.anchor,
                                            r.shift, r.caption);
        // Registered hidden: each screen shows the ones it uses.
        PaintEngine->Register(r.control, 0, p, 0, 1);
    }

    TPaintControls& parts = PaintEngine->Controls();
    parts.WorkForm = this;
    parts.EditStatusBar = StatusBar1;
    parts.DownloadLabel = Label4;
    parts.CardListMenu = MainWindowParts.Zobrazseznamdatabaze1;
    parts.Screen = [this] { return Screen; };
    parts.DueCount = [] { return Session->DueCount(); };
    parts.MainWindowWidth = [] { return MainWindowParts.Window ? MainWindowParts.Window->width() : 0; };
    parts.NastavVzhled = [this](TEditorScreen screen, TTestStep subMode) { NastavVzhled(screen, subMode); };
    parts.NastaveniSloupcuListView = [this] { NastaveniSloupcuListView(); };
}

void TFEditor::closeEvent(QCloseEvent* event)
{
    FormClose();
    TForm::closeEvent(event);
}

void TFEditor::FormClose()
{
    Closing = 1;
    // The merged database under review on the sync screen is not the user's
    // to save yet; the main window's close guards the same way.
    if (Screen == TEditorScreen::SyncReview)
        return;
    if (Session->IsOpen())
        Fstrom->KliknutiNaUlozStrom2(Session->BasePath());
    UlozNastaveni();
}

void TFEditor::NactiNastaveni()
{
    EditorFonts = TEditorFonts{};
    try {
        ReadFontIni(mq::ResolvePath(QStringLiteral("Font.ini")), EditorFonts);
    } catch (const EFileUnusable& e) {
        TellFileNotRead(e);
    }
    ReadSettingsFile(mq::ResolvePath(QStringLiteral("settings.dat")), EditorSettings, TestOptions);
    MainWindowParts.ApplyPlacement(EditorSettings.WindowLeft, EditorSettings.WindowTop, EditorSettings.WindowWidth,
                                   EditorSettings.WindowHeight, EditorSettings.Maximized == 1);
    EditorSettings.EditColor = mq::clWhite;
    EditorSettings.TestColor = mq::clWhite;
    EditorSettings.WrongColor = mq::clWhite;
}

void TFEditor::VychoziStavConfForm()
{
    ApplySettingsDefaults(EditorSettings, TestOptions);
    EditorFonts = DefaultEditorFonts();
    // The first start's window stands whole on a screen that has room for
    // it, moved up and left from its usual corner where the screen is small.
    QRect first(5, 30, 790, 540);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        first.moveLeft(std::max(free.left(), std::min(first.left(), free.right() + 1 - first.width())));
        first.moveTop(std::max(free.top(), std::min(first.top(), free.bottom() + 1 - first.height())));
    }
    MainWindowParts.ApplyPlacement(first.left(), first.top(), first.width(), first.height(), false);
}

void TFEditor::VisualNastaveni()
{
    EditorSettings.ConfirmDelete = 1;
    for (QWidget* memo : {CardEdit.MCesky(), CardEdit.MAnglicky()})
        ApplyLook(memo, EditorFonts[1], EditorSettings.EditColor);
    for (QTextEdit* box :
         {Drill.MZKC(), Drill.MZKA(), Drill.MPisZKC(), static_cast<QTextEdit*>(Drill.MPisZKA()), PollPanel->Anketa()})
        ApplyLook(box, EditorFonts[2], EditorSettings.TestColor);
    ApplyLook(CardList.ListView1(), EditorFonts[0], mq::clWhite);
    DatabaseList.SetListLook(EditorFonts[0].toQFont(), mq::ColorToQColor(EditorFonts[0].Color),
                             mq::ColorToQColor(mq::clWhite));
    Fstrom->ApplyListLook(EditorFonts[0].toQFont(), mq::ColorToQColor(EditorFonts[0].Color),
                          mq::ColorToQColor(mq::clWhite));
    CardList.ListView1()->Model()->SetTextColour(mq::ColorToQColor(EditorFonts[0].Color));
    MainWindowParts.StatusBar1->setVisible(EditorSettings.ZStatusB != 0);
    Application.ShowHint = EditorSettings.PlovouciNap != 0;
}

void TFEditor::UlozNastaveni()
{
    MainWindowParts.RecordPlacement(EditorSettings);
    WriteSettingsFile(mq::ResolvePath(QStringLiteral("settings.dat")), EditorSettings, TestOptions);
    WriteFontIni(mq::ResolvePath(QStringLiteral("Font.ini")), EditorFonts);
}

void TFEditor::ReadSettingsAtStart()
{
    // Every start reads its settings afresh; ones that cannot be read give
    // way to the defaults. Missing or short ones are a first start's, without
    // a word; the user hears of settings that are there and still cannot be
    // read, or they would be lost unnoticed.
    EditorSettings = {};
    TestOptions = {};
    EditorFonts = {};
    try {
        NactiNastaveni();
    } catch (const EFileUnusable& e) {
        TellFileNotRead(e);
        VychoziStavConfForm();
    } catch (const std::exception&) {
        VychoziStavConfForm();
    }
    VisualNastaveni();
    NastavVzhled(TEditorScreen::DatabaseList);
}

void TFEditor::ShowNewSettings()
{
    VisualNastaveni(); // the hint switch too
    for (QWidget* field : {static_cast<QWidget*>(Drill.MPisZKA()), static_cast<QWidget*>(Drill.MPisZKC()),
                           static_cast<QWidget*>(Drill.MZKA()), static_cast<QWidget*>(Drill.MZKC()),
                           static_cast<QWidget*>(PollPanel->Anketa()), static_cast<QWidget*>(CardEdit.MCesky()),
                           static_cast<QWidget*>(CardEdit.MAnglicky())})
        field->update();
    mq::ProcessMessages();
    // A test shows its question again, in the new look.
    NastavVzhled(Screen, IsDrill(Screen) ? TTestStep::Question : SubMode);
}
