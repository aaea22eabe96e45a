#include "app/shell/UMain.h"
#include "app/session/DatabaseSession.h"
#include "app/session/EditorScreen.h"

#include "app/dialogs/FormButtons.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UMessageForms.h"
#include "app/dialogs/UNastaveni.h"
#include "app/dialogs/WebLinks.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "app/editor/UNavigacni_New.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/imports/uPajcovac.h"
#include "app/layout/Upaint.h"
#include "app/online/AccountStore.h"
#include "app/shell/Application.h"
#include "app/shell/UCentralni.h"
#include "app/sync/uvclSynchronizace.h"
#include "app/tree/FormStrom.h"
#include "common/Arith.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "online/Communicate.h"
#include "platform/HotKeys.h"
#include "platform/LanguageKeyboards.h"
#include "platform/MSpeech.h"
#include "platform/Termination.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"
#include "widgets/GDIPicture.h"
#include "widgets/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

TFMain* FMain = nullptr;

namespace {

QAction* Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QMenu* SubMenu(QMenu* parent, const char* name, const QString& caption)
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

TFMain::TFMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    resize(646, 732);
    setMinimumSize(530, 400);
    setFont(QFont(QStringLiteral("Tahoma")));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[4] = {80, 90, 90, 150};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new TStatusPanel(widths[i], StatusBar1);
        StatusPanels[i]->setAlignment(i < 3 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
        StatusBar1->addWidget(StatusPanels[i]);
    }
    setStatusBar(StatusBar1);

    // The form's colour fills its client area; menus and the status bar keep
    // the desktop's own look.
    auto* central = new QWidget(this);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, mq::ColorToQColor(2697513));
    central->setPalette(palette);
    central->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PanelNavigacni = new QFrame(central);
    PanelNavigacni->setObjectName(QStringLiteral("PanelNavigacni"));
    WorkArea = new QWidget(central);
    WorkArea->setObjectName(QStringLiteral("WorkArea"));
    auto* work = new QVBoxLayout(WorkArea);
    work->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(22);
    HelpLabel = new TALabel(Panel1);
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    ReklamniLink = new TALabel(Panel1);
    ReklamniLink->setObjectName(QStringLiteral("ReklamniLink"));
    ReklamniLink->hide();
    LabelFriend = new QLabel(Panel1);
    LabelFriend->setObjectName(QStringLiteral("LabelFriend"));
    LabelFriend->setCursor(Qt::PointingHandCursor);
    LabelFriend->installEventFilter(this);
    column->addWidget(PanelNavigacni);
    column->addWidget(WorkArea, 1);
    column->addWidget(Panel1);
    setCentralWidget(central);

    // The bottom line sits on the window's dark colour: its texts are light.
    mq::TFont light = HelpLabel->Font();
    light.Color = mq::clWhite;
    HelpLabel->setFont(light);
    helpFont_ = light;
    ReklamniLink->setFont(light);
    QPalette lightText = LabelFriend->palette();
    lightText.setColor(QPalette::WindowText, Qt::white);
    LabelFriend->setPalette(lightText);
    HelpLabel->OnAddress = [](const QString& address) { mq::OpenWebAddress(address); };
    ReklamniLink->OnAddress = [](const QString& address) { mq::OpenWebAddress(address); };
    SimulacePrubehu = new QTimer(this);
    SimulacePrubehu->setInterval(1700);
    BuildMenus();
    BuildOverlay();
}

TFMain::~TFMain()
{
    mq::UnregisterHotKey(this, HotKey1);
    mq::UnregisterHotKey(this, HotKey2);
}

void TFMain::BuildMenus()
{
    QMenuBar* bar = menuBar();
    Databaze1 = bar->addMenu(UiTexts::MenuDatabase);
    Databaze1->setObjectName(QStringLiteral("Databaze1"));
    Uloz1 = Item(Databaze1, "Uloz1", UiTexts::MenuSaveChanges, QKeySequence(QStringLiteral("Ctrl+S")));
    Navratkulozene1 = Item(Databaze1, "Navratkulozene1", UiTexts::MenuRevertToSaved);
    Info1 = Item(Databaze1, "Info1", QString());
    Importy = SubMenu(Databaze1, "Importy", UiTexts::MenuImports);
    Supermemo1 = Item(Importy, "Supermemo1", UiTexts::MenuImportCollectionXml);
    Zavritdatabazi1 = Item(Databaze1, "Zavritdatabazi1", UiTexts::MenuCloseDatabase);
    Konec1 = Item(Databaze1, "Konec1", UiTexts::MenuExitTheApplication);

    Editace1 = bar->addMenu(UiTexts::MenuEdit);
    Editace1->setObjectName(QStringLiteral("Editace1"));
    Zobrazseznamdatabaze1 =
        Item(Editace1, "Zobrazseznamdatabaze1", UiTexts::MenuManageTheDatabase, QKeySequence(QStringLiteral("Ctrl+T")));
    Pridejhlavnivetev1 =
        Item(Editace1, "Pridejhlavnivetev1", UiTexts::MenuNewRootFolder, QKeySequence(QStringLiteral("Ctrl+R")));
    Pridejvetev1 = Item(Editace1, "Pridejvetev1", UiTexts::MenuNewSubfolder, QKeySequence(QStringLiteral("Ctrl+W")));
    PrejmenujVetev1 = Item(Editace1, "PrejmenujVetev1", UiTexts::MenuRenameFolder, QKeySequence(QStringLiteral("F2")));
    OdstranVetev1 = Item(Editace1, "OdstranVetev1", UiTexts::MenuDeleteFolder);
    Editujslovicko1 =
        Item(Editace1, "Editujslovicko1", UiTexts::MenuEditFlashcard, QKeySequence(QStringLiteral("Ctrl+E")));
    Smazslovicko1 =
        Item(Editace1, "Smazslovicko1", UiTexts::MenuDeleteFlashcard, QKeySequence(QStringLiteral("Ctrl+D")));
    PridejSlovicko1 =
        Item(Editace1, "PridejSlovicko1", UiTexts::MenuNewFlashcard, QKeySequence(QStringLiteral("Ctrl+Q")));
    Vyjmout1 = Item(Editace1, "Vyjmout1", UiTexts::MenuCut);
    Kopirujdoschranky1 = Item(Editace1, "Kopirujdoschranky1", UiTexts::MenuCopy);
    Vlozzeschranky1 = Item(Editace1, "Vlozzeschranky1", UiTexts::MenuPaste);
    MenuSdiletDatabazi = Item(Editace1, "MenuSdiletDatabazi", UiTexts::MenuShareWithOthersTo + UiTexts::WebSiteName);
    MenuStahnoutDatabaze =
        Item(Editace1, "MenuStahnoutDatabaze", UiTexts::MenuDownloadFlashcardsFrom + UiTexts::WebSiteName);
    MenuImport = Item(Editace1, "MenuImport", UiTexts::MenuImportFromElsewhere);

    ProcvicovaniZnalosti1 = bar->addMenu(UiTexts::MenuImproveMyKnowledge);
    ProcvicovaniZnalosti1->setObjectName(QStringLiteral("ProcvicovaniZnalosti1"));
    Denniprocviceni1 = Item(ProcvicovaniZnalosti1, "Denniprocviceni1", UiTexts::MenuDailyTrainingWholeDatabase,
                            QKeySequence(QStringLiteral("Ctrl+I")));
    DleVetve = SubMenu(ProcvicovaniZnalosti1, "DleVetve", UiTexts::MenuStudyFromSelectedFolders);
    Uceninovych1 = Item(DleVetve, "Uceninovych1", UiTexts::StudyNew, QKeySequence(QStringLiteral("Ctrl+P")));
    Procvicovaniklasicke1 =
        Item(DleVetve, "Procvicovaniklasicke1", UiTexts::StudyStudiedBefore, QKeySequence(QStringLiteral("Ctrl+L")));
    Procvicenidleznalosti1 = Item(DleVetve, "Procvicenidleznalosti1", UiTexts::MenuStudyWorstKnowledge,
                                  QKeySequence(QStringLiteral("Ctrl+O")));
    ProcvicovaniZnalosti1->addSeparator();
    Postupne = Item(ProcvicovaniZnalosti1, "Postupne", UiTexts::MenuLearnInOrder);
    Nahodne = Item(ProcvicovaniZnalosti1, "Nahodne", UiTexts::MenuLearnAtRandom);
    UceniPoBlocich = Item(ProcvicovaniZnalosti1, "UceniPoBlocich", UiTexts::MenuLearnByBlocks);

    Synchronizace = bar->addMenu(UiTexts::MenuSynchronize);
    Synchronizace->setObjectName(QStringLiteral("Synchronizace"));
    SynchronizaceBluetooth1 = Item(Synchronizace, "SynchronizaceBluetooth1", UiTexts::MenuBluetoothSynchronize,
                                   QKeySequence(QStringLiteral("Ctrl+B")));
    internet1 = Item(Synchronizace, "internet1", UiTexts::MenuInternet);
    aktualizovatreklamu1 = Item(Synchronizace, "aktualizovatreklamu1", UiTexts::MenuUpdateAdvertisement);

    // The Settings menu offers the items of the pop-up menu that the navigation
    // bar's settings icon opens.
    Konfigurace1 = bar->addMenu(UiTexts::MenuSettings);
    Konfigurace1->setObjectName(QStringLiteral("Konfigurace1"));
    PopupMenu1 = Konfigurace1;
    nastaveni1 = Item(PopupMenu1, "nastaveni1", UiTexts::MenuLocalSettings);
    Registraceuivatele1 = Item(PopupMenu1, "Registraceuivatele1", UiTexts::MenuRegistrationOrLogin);
    vlastnostiDatabaze = Item(PopupMenu1, "vlastnostiDatabaze", UiTexts::MenuDatabaseProperties);
    Info2 = Item(PopupMenu1, "Info2", UiTexts::MenuAboutMemoquill);
    Hledej = Item(PopupMenu1, "Hledej", UiTexts::MenuSearch, QKeySequence(QStringLiteral("Ctrl+F")));
    // The work form's own settings and about commands stand in the main
    // window's menus: the work form, docked in the window, has no menu bar.
    Generalsettings1 = Item(Konfigurace1, "Generalsettings1", UiTexts::MenuGeneralSettings);

    Napoveda1 = bar->addMenu(UiTexts::MenuHelp);
    Napoveda1->setObjectName(QStringLiteral("Napoveda1"));
    Informaceodennmprocvien1 = Item(Napoveda1, "Informaceodennmprocvien1", UiTexts::MenuInfoDailyTraining);
    Oprogramu = Item(Napoveda1, "Oprogramu", UiTexts::MenuAboutMemoquill);

    for (QAction* hidden : {Info1, Pridejhlavnivetev1, Vyjmout1, Kopirujdoschranky1, Vlozzeschranky1, Hledej})
        hidden->setVisible(false);
    // Commands whose work is not in the program yet stay visible and disabled.
    for (QAction* waiting :
         {Zobrazseznamdatabaze1, vlastnostiDatabaze, Pridejhlavnivetev1, Pridejvetev1, PrejmenujVetev1, OdstranVetev1,
          Editujslovicko1, Smazslovicko1, PridejSlovicko1, MenuStahnoutDatabaze, Denniprocviceni1, Uceninovych1,
          Procvicovaniklasicke1, Procvicenidleznalosti1, aktualizovatreklamu1})
        waiting->setEnabled(false);

    connect(Uloz1, &QAction::triggered, this, [this] { Uloz1Click(); });
    connect(Konec1, &QAction::triggered, this, [this] { Konec1Click(); });
    connect(Zavritdatabazi1, &QAction::triggered, this, [this] { Zavritdatabazi1Click(); });
    connect(Navratkulozene1, &QAction::triggered, this, [this] { Navratkulozene1Click(); });
    connect(vlastnostiDatabaze, &QAction::triggered, this, [this] { vlastnostiDatabazeClick(); });
    connect(Info2, &QAction::triggered, this, [this] { Info2Click(); });
    connect(Informaceodennmprocvien1, &QAction::triggered, this, [this] { Informaceodennmprocvien1Click(); });
    connect(SynchronizaceBluetooth1, &QAction::triggered, this, [this] { SynchronizaceBluetooth1Click(); });
    connect(nastaveni1, &QAction::triggered, this, [] { OpenSettingsDialog(); });
    connect(MenuImport, &QAction::triggered, this, [] { OpenWordListImport(); });
    // Imported and downloaded cards go into the folder selected beside the
    // card list; without one they would be filed where no folder lists them.
    connect(Editace1, &QMenu::aboutToShow, this, [this] { setMenuActionState(); });
    connect(Supermemo1, &QAction::triggered, this, [] { FEditor->MenuImportSupermemoXMLClick(); });
    connect(Hledej, &QAction::triggered, this, [this] {
        lower();
        StartHledani();
    });
}

void TFMain::BuildOverlay()
{
    PrekryvaciPanel = new QFrame(centralWidget());
    PrekryvaciPanel->setObjectName(QStringLiteral("PrekryvaciPanel"));
    PrekryvaciPanel->setAutoFillBackground(true);
    // The panel keeps the window's dark colour: its captions are light.
    QPalette lightText = PrekryvaciPanel->palette();
    lightText.setColor(QPalette::WindowText, Qt::white);
    PrekryvaciPanel->setPalette(lightText);
    // The panel's caption sits in its middle, behind the other controls.
    OverlayCaption = new QLabel(UiTexts::OverlayWaitCaption, PrekryvaciPanel);
    OverlayCaption->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel(PrekryvaciPanel);
    Image1->resize(100, 100);
    Label1 = new QLabel(PrekryvaciPanel);
    BluetoothOperace = new QLabel(PrekryvaciPanel);
    BluetoothOperace->setWordWrap(true);
    BluetoothOperace->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ICOKrizek = new QLabel(QStringLiteral("X"), PrekryvaciPanel);
    ICOKrizek->resize(20, 20);
    ICOKrizek->setCursor(Qt::PointingHandCursor);
    ICOKrizek->installEventFilter(this);
    Label2 = new QLabel(PrekryvaciPanel);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->installEventFilter(this);
    ProgressBar1 = new QProgressBar(PrekryvaciPanel);
    ProgressBar1->resize(300, 20);
    ProgressBar1->hide();
    zavrit = NewFormButton(PrekryvaciPanel);
    zavrit->hide();
    connect(zavrit, &QPushButton::clicked, this, [this] { zavritClick(); });
    Memo1 = new QPlainTextEdit(PrekryvaciPanel);
    Memo1->setReadOnly(true);
    Memo1->resize(300, 60);
    diagnostika = new QLabel(PrekryvaciPanel);
    diagnostika->hide();
    PrekryvaciPanel->hide();
}

void TFMain::FormCreate()
{
    connect(new mq::TerminationWatch(this), &mq::TerminationWatch::Requested, this, [this] { EndOnRequest(); });
    connect(ScreenOwner, &TScreenOwner::Changed, this, [this] { setMenuActionState(); });
    connect(Session, &TDatabaseSession::Changed, this, [this] {
        setMenuActionState();
        ShowFolderFigures();
        ShowTitle();
    });
    connect(ScreenOwner, &TScreenOwner::Changed, this, [this] { ShowTitle(); });
    connect(Session, &TDatabaseSession::Working, this, &TFMain::ShowWorking);
    // A state store that cannot be read gives way to the defaults; the user
    // hears only of files that are there and still cannot be read.
    bool loaded = false;
    try {
        loaded = Reklama->Load();
    } catch (const EFileUnusable& e) {
        TellFileNotRead(e);
    } catch (const std::exception&) {
    }
    if (!loaded)
        VychoziStavConfReklama();
    // Grabbing a key takes it from every other program, so nothing is grabbed
    // while the user has switched the global keys off.
    try {
        AccountStore.UseGlobalHotKeys = LoadGlobalHotKeysSwitch();
    } catch (const EFileUnusable& e) {
        TellFileNotRead(e);
        AccountStore.UseGlobalHotKeys = true;
    }
    // The grabbed Ctrl+D opens the dictionary pop-up; the menu does not offer
    // it for deleting a card then.
    Smazslovicko1->setShortcut(AccountStore.UseGlobalHotKeys ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+D")));
    if (AccountStore.UseGlobalHotKeys) {
        HotKey1 = mq::GlobalAddAtom(QStringLiteral("Hotkey1"));
        HotKey2 = mq::GlobalAddAtom(QStringLiteral("Hotkey2"));
        mq::RegisterHotKey(this, HotKey1, mq::MOD_CONTROL, 81);
        mq::RegisterHotKey(this, HotKey2, mq::MOD_CONTROL, 68);
    }
    // The phone overlay starts hidden.
    NavigationAlignment = 0;
    BluetoothObrazovka(0, 0);
    // The interface texts.
    Label1->setText(UiTexts::BluetoothSynchronization);
    Memo1->setPlainText(UiTexts::WaitingForPhoneToConnect + QLatin1Char('\n') + UiTexts::ClickSynchronizeWithPc);
    Label2->setText(UiTexts::DownloadMobileEdition);
    zavrit->setText(UiTexts::BtnClose);
    LabelFriend->setText(UiTexts::FriendOfMemoquill);
    ResizeFriendOfMemoquill();
}

void TFMain::HelpBar(const QString& text)
{
    helpText_ = text + QLatin1Char(' ');
    FitHelpLabel();
}

void TFMain::FitHelpLabel()
{
    // One line at the window's foot: in a narrow window a long help gets a
    // smaller font, and what still doesn't fit ends in an ellipsis, never in
    // a second line cut in half. Measured with the font's metrics, as help
    // changes at every hover: a caption with links or lines of its own is
    // shown as given.
    constexpr int kSmallest = 7; // points
    const int width = HelpLabel->width() - 4;
    const bool plain = !helpText_.contains(QLatin1Char('[')) && !helpText_.contains(QLatin1Char('\r'))
        && !helpText_.contains(QLatin1Char('\n'));
    mq::TFont font = helpFont_;
    QString shown = helpText_;
    if (plain && width > 0) {
        const auto fits = [&](const mq::TFont& f) {
            return QFontMetrics(f.toQFont()).horizontalAdvance(shown) <= width;
        };
        while (!fits(font) && font.Size > kSmallest)
            --font.Size;
        if (!fits(font))
            shown = QFontMetrics(font.toQFont()).elidedText(helpText_, Qt::ElideRight, width);
    }
    if (!(HelpLabel->Font() == font))
        HelpLabel->setFont(font);
    HelpLabel->setCaption(shown);
}

void TFMain::setMenuActionState()
{
    const TEditorScreen screen = ScreenOwner->Screen();
    const bool open = screen != TEditorScreen::DatabaseList;
    const bool listed = IsCardListing(screen);
    for (QAction* item : {Uloz1, Navratkulozene1, Info1, Zavritdatabazi1, Importy->menuAction(), Editace1->menuAction(),
                          ProcvicovaniZnalosti1->menuAction(), Zobrazseznamdatabaze1, vlastnostiDatabaze})
        item->setEnabled(open);
    // A merged database under review belongs to the sync: the files it would
    // go back to are the ones the phone's changes are being merged into.
    Navratkulozene1->setEnabled(open && screen != TEditorScreen::SyncReview);
    // A card being typed has no use for a search.
    Hledej->setEnabled(open && !IsCardEditing(screen));
    PridejSlovicko1->setEnabled(listed || IsCardEditing(screen));
    Smazslovicko1->setEnabled(listed || screen == TEditorScreen::EditCard || IsDrill(screen));
    Editujslovicko1->setEnabled(screen == TEditorScreen::CardList || IsDrill(screen));
    // Sharing, downloading and importing act on the folder selected beside the card list.
    const bool folder = screen == TEditorScreen::CardList && Fstrom && Fstrom->SelectedNode() >= 0;
    for (QAction* item : {MenuSdiletDatabazi, MenuStahnoutDatabaze, MenuImport})
        item->setEnabled(folder);
    // The study commands and the Daily training need an open database.
    for (QAction* item :
         {Denniprocviceni1, Uceninovych1, Procvicovaniklasicke1, Procvicenidleznalosti1, DleVetve->menuAction()})
        item->setEnabled(open && screen != TEditorScreen::SyncReview);
    // The learning commands drill the test built last; a drill already runs on it.
    const bool learnable =
        open && screen != TEditorScreen::SyncReview && !IsDrill(screen) && Zkouseni && Zkouseni->QueueLength() > 0;
    for (QAction* item : {Postupne, Nahodne, UceniPoBlocich})
        item->setEnabled(learnable);
    if (Session->IsOpen() && Reklama)
        aktualizovatreklamu1->setVisible(Reklama->AdsEnabled == 1);
}

void TFMain::OfferAdUpdateToAccount() { aktualizovatreklamu1->setEnabled(!AccountStore.AccountEmail.isEmpty()); }

void TFMain::HandshakeAnswered(bool accepted)
{
    if (accepted)
        aktualizovatreklamu1->setVisible(false);
}

void TFMain::ShowTitle()
{
    const TEditorScreen screen = ScreenOwner->Screen();
    const QString name = DMan ? DMan->Header.Name : QString();
    const QString separator = QStringLiteral(" - ");
    QString title;
    if (screen == TEditorScreen::DatabaseList)
        title = UiTexts::Welcome + separator + Application.Title;
    else if (screen == TEditorScreen::SyncReview)
        title = UiTexts::SyncReviewTitle;
    else
        title = name + separator + Application.Title;
    if (IsDrill(screen) && Zkouseni)
        title += UiTexts::Remaining + QString::number(Zkouseni->QueueLength());
    setWindowTitle(title);
}

void TFMain::ShowFolderFigures()
{
    if (!Session->IsOpen() || !FEditor) {
        for (QLabel* panel : StatusPanels)
            panel->clear();
        return;
    }
    int below = 0, fresh = 0, daily = 0, average = 0;
    FEditor->VyhodnoceniVetve(32200, below, fresh, daily, average);
    const QString texts[4] = {UiTexts::StatusCards + QString::number(below),
                              UiTexts::StatusNew + QString::number(fresh),
                              UiTexts::StatusInDailyPractice + QString::number(daily),
                              UiTexts::StatusAverageKnowledge + QString::number(average / 300) + QLatin1Char('%')};
    const int widths[4] = {80, 90, 95, 95};
    for (int i = 0; i < 4; ++i) {
        static_cast<TStatusPanel*>(StatusPanels[i])->SetDesignedWidth(widths[i]);
        StatusPanels[i]->setText(texts[i]);
    }
    StatusPanels[3]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FitFolderFigures();
}

void TFMain::FitFolderFigures()
{
    // A narrow window sets the figures smaller rather than cut their words.
    FitStatusPanels(StatusBar1, {StatusPanels[0], StatusPanels[1], StatusPanels[2], StatusPanels[3]});
}

void TFMain::ShowWorking(bool on)
{
    // A sync's overlay stays up through the database work it asks for.
    if (on) {
        overlayBeforeWork_ = PrekryvaciPanel->isVisible();
        PrekryvaciPanel->show();
        PrekryvaciPanel->raise();
    } else if (!overlayBeforeWork_) {
        PrekryvaciPanel->hide();
    }
}

void TFMain::BluetoothObrazovka(quint8 show, quint8 busy)
{
    // The slide form, once it carries the slides, makes way for the overlay.
    if (FCentralni && FEditor && FEditor->PaintEngine && FEditor->PaintEngine->Controls().Central == FCentralni)
        FCentralni->setVisible(show == 0);
    zavrit->hide();
    OverlayBusy = 0;
    OverlayCaption->setText(show == 0 ? UiTexts::PleaseWait : QString());
    if (busy == 1) {
        for (QMenu* menu : {Databaze1, Editace1, ProcvicovaniZnalosti1, Synchronizace, Konfigurace1})
            menu->menuAction()->setEnabled(false);
    } else {
        for (QMenu* menu : {Databaze1, Synchronizace, Konfigurace1})
            menu->menuAction()->setEnabled(true);
        for (QMenu* menu : {Editace1, ProcvicovaniZnalosti1})
            menu->menuAction()->setEnabled(false);
    }
    for (QWidget* control :
         {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Label1), static_cast<QWidget*>(ProgressBar1),
          static_cast<QWidget*>(BluetoothOperace), static_cast<QWidget*>(ICOKrizek)})
        control->setVisible(show == 1);
    mq::ProcessMessages();
    PrekryvaciPanel->setVisible(show == 1);
    Memo1->setVisible(show == 1);
    Label2->setVisible(show == 1);
    if (show == 1) {
        PrekryvaciPanel->raise();
        VychoziTextDleProcentBluetooth();
    }
    mq::ProcessMessages();
}

void TFMain::VychoziTextDleProcentBluetooth()
{
    const bool atZero = ProgressBar1->value() <= 0;
    Memo1->setVisible(atZero);
    Label2->setVisible(atZero);
    ProgressBar1->setVisible(!atZero);
    BluetoothOperace->setVisible(!atZero);
}

void TFMain::SynchronizaceBluetooth1Click()
{
    // The phone's package and the snapshot need room before anything starts.
    // A folder whose file system the system cannot name (a chroot without its
    // mount table) has unknown room, not none: the writes will still tell.
    const QStorageInfo drive(mq::WorkDir());
    if (drive.isValid() && drive.bytesAvailable() < 20000001) {
        mq::MessageBox(UiTexts::SyncNoDiskSpace.arg(drive.rootPath()), UiTexts::Info);
        return;
    }
    if (Session->IsOpen()) {
        if (FNavigacni && !FNavigacni->KeepUnsavedCard())
            return;
        if (mq::MessageBox(UiTexts::SyncCloseDatabaseFirst, UiTexts::Info, mq::Buttons::YesNo, mq::Icon::Question)
            != mq::IdYes) {
            FEditor->NastavVzhled(FEditor->Screen, FEditor->SubMode);
            return;
        }
        TestSelectionChanged = 1;
        mq::ProcessMessages();
        Session->Close(true);
    }
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    ProgressBar1->setValue(0);
    BluetoothOperace->setText(UiTexts::SyncConnectPhone);
    BluetoothObrazovka(1, 1);
    mq::ProcessMessages();
    VCLSynchronizace->OpenServer();
}

void TFMain::zavritClick()
{
    if (VCLSynchronizace)
        VCLSynchronizace->CloseServer();
    ZahlaviManualniSynchronizace(0);
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    mq::ProcessMessages();
    BluetoothObrazovka(0, 0);
}

void TFMain::ZahlaviManualniSynchronizace(quint8 show)
{
    // While the phone waits for the user to sort the merged cards, the bar
    // keeps the sync in sight: its icons are hidden then, and the picture and
    // progress take their place left of the caption.
    TFNavigacni* bar = FNavigacni;
    if (show == 1) {
        // The skin's Bluetooth picture is drawn for the larger icons of the
        // other bar; here it is fitted into the icon square, or its ring is cut.
        bar->Image1->setGeometry(26, 7, 34, 34);
        const QPixmap picture =
            QPixmap::fromImage(mq::ReadPictureFile(mq::ResolvePath(QStringLiteral("images/border/bt_release.png"))));
        bar->Image1->setPixmap(
            picture.isNull() ? picture
                             : picture.scaled(bar->Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        bar->ProgressBar2->setGeometry(66, 16, 80, 16);
        bar->ProgressBar2->setTextVisible(false);
        bar->ProgressBar2->setValue(ProgressBar1->value());
    }
    bar->Image1->setVisible(show == 1);
    bar->ProgressBar2->setVisible(show == 1);
    if (show == 1) {
        bar->Image1->raise();
        bar->ProgressBar2->raise();
    }
}

bool TFMain::event(QEvent* event)
{
    if (event->type() == mq::HotKeyEvent::type()) {
        WMHotKey(static_cast<mq::HotKeyEvent*>(event)->id());
        return true;
    }
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TFMain::WMHotKey(int id)
{
    // Ctrl+Q makes a card only where cards are listed or edited (layout modes 4
    // and 5); Ctrl+D works everywhere but on the start board (mode 1).
    const int mode = FEditor && FEditor->PaintEngine ? FEditor->PaintEngine->LayoutMode : 0;
    if (id == HotKey1 && (mode == 4 || mode == 5)) {
        raise();
        activateWindow();
        if (HledaniPolozek)
            HledaniPolozek->hide();
        PridejSlovicko1->trigger(); // a command not offered yet does nothing
    } else if (id == HotKey2 && mode != 1) {
        raise();
        activateWindow();
        if (Navigacni_New)
            Navigacni_New->StartHledani();
    }
}

void TFMain::VychoziStavConfReklama()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    Reklama->SetDefaults(screen ? screen->size().height() : 768);
}

void TFMain::ReklamniLinkUmisteni()
{
    const int width = ReklamniLink->FitWidth();
    ReklamniLink->setGeometry(centralWidget()->width() - 50 - width + 22, 2, width, 18);
}

void TFMain::ResizeFriendOfMemoquill()
{
    LabelFriend->adjustSize();
    const int width = LabelFriend->width();
    LabelFriend->move(centralWidget()->width() - 50 - width + 22, 2);
    HelpLabel->setGeometry(4, 2, std::max(0, LabelFriend->x() - 8), 18);
    FitHelpLabel();
}

void TFMain::PrekryvaciPanelResize()
{
    const int W = centralWidget()->width();
    const int H = centralWidget()->height();
    const int h = static_cast<int>(mq::Round(H / 2.0));
    const int progressWidth = ProgressBar1->width();
    const int progressHeight = ProgressBar1->height();
    const int progressLeft = (W - progressWidth) / 2;
    OverlayCaption->setGeometry(PrekryvaciPanel->rect());
    Image1->move((W - Image1->width()) / 2 - 10, h - Image1->height());
    Label1->move(progressLeft, h);
    ProgressBar1->move(progressLeft, h + 73);
    // The sync's step texts come and go as it runs: the label takes the room
    // to the window's right edge, two lines of it, whatever the step says.
    BluetoothOperace->setGeometry(progressLeft, h + 77 + progressHeight + 16,
                                  std::max(progressWidth, W - progressLeft - 10),
                                  2 * BluetoothOperace->fontMetrics().height() + 4);
    ICOKrizek->move(PrekryvaciPanel->width() - ICOKrizek->width() - 26, 7);
    zavrit->move((W - zavrit->width()) / 2, h + 77 + progressHeight + 16 + BluetoothOperace->height() + 15);
    Memo1->move(progressLeft, h + 73);
    Label2->move(progressLeft, Memo1->y() + Memo1->height());
}

void TFMain::resizeEvent(QResizeEvent* event)
{
    if (event->size().width() < 300) {
        resize(302, event->size().height());
        return;
    }
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFMain::FormResize()
{
    if (isMinimized())
        return;
    // The maximised and normal states select the layout engine's large or
    // small metrics; the central host lays out again as it resizes.
    if (FEditor && FEditor->PaintEngine)
        FEditor->PaintEngine->SetMetrics(isMaximized(), size());
    if (Navigacni_New && Navigacni_New->Ready)
        Navigacni_New->Zarovnani(isMaximized() ? 1 : 0);
    FitFolderFigures();
    PrekryvaciPanel->setGeometry(centralWidget()->rect());
    PrekryvaciPanelResize();
    ReklamniLinkUmisteni();
    ResizeFriendOfMemoquill();
    if (isMaximized())
        return;
    const QRect bounds(pos(), size());
    if (bounds != normalBounds_) {
        previousNormalBounds_ = normalBounds_;
        normalBounds_ = bounds;
    }
}

void TFMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A window manager may give the window its maximised bounds before it says
    // the window is maximised: those were never the normal bounds.
    if (event->type() == QEvent::WindowStateChange && isMaximized() && normalBounds_.size() == size()
        && previousNormalBounds_.isValid())
        normalBounds_ = previousNormalBounds_;
}

void TFMain::FormActivate()
{
    update();
    if (FEditor)
        FEditor->update();
    if (Fstrom)
        Fstrom->update();
    // Cards changed while another window was in front: the list shows them now.
    if (FEditor && FEditor->CardList.TakeRefillPending())
        FEditor->NaplnBunky(Session->CurrentBranchPath());
}

void TFMain::ApplyPlacement(int left, int top, int width, int height, bool maximized)
{
    const QRect stored(left, top, width, height);
    const QScreen* screen = QGuiApplication::screenAt(stored.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect bounds = screen ? FitWindowBounds(stored, screen->availableGeometry(), minimumSize()) : stored;
    move(bounds.topLeft());
    resize(bounds.size());
    normalBounds_ = bounds;
    previousNormalBounds_ = QRect();
    setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TFMain::RecordPlacement(TEditorSettings& settings) const
{
    const bool maximized = isMaximized();
    settings.Maximized = maximized ? 1 : 0;
    const QRect bounds = maximized ? normalBounds_ : QRect(pos(), size());
    settings.WindowLeft = bounds.left();
    settings.WindowTop = bounds.top();
    settings.WindowWidth = bounds.width();
    settings.WindowHeight = bounds.height();
}

bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease)
        mq::OpenWebAddress(LoadServerAddress().Site + QStringLiteral("/download"));
    if (watched == ICOKrizek && event->type() == QEvent::MouseButtonRelease)
        zavritClick();
    if (watched == LabelFriend) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            mq::OpenWebAddress(Reklama->Text2);
            break;
        case QEvent::Enter:
            HelpBar(Reklama->Text3);
            break;
        case QEvent::Leave:
            HelpBar(Loc->HelpText);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // Exit ends the program without this round of saves.
    if (!terminating_ && !FormClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The boards and windows the program opened stand over this one: they go
    // with it (the welcome board too), and the program ends with this window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
    mq::EndProgram(0);
}

bool TFMain::FormClose()
{
    // A typed card is never lost unasked, whichever way the editor is left.
    if (FEditor->Screen != TEditorScreen::SyncReview && FNavigacni && !FNavigacni->KeepUnsavedCard())
        return false;
    // A test build still running stops at its next look.
    TestSelectionChanged = 1;
    if (Fstrom)
        Fstrom->Timer_Zkouseni->stop();
    mq::ProcessMessages();
    return SaveOnTheWayOut(true) || StayOpen();
}

bool TFMain::SaveOnTheWayOut(bool canAsk)
{
    // On the sync review the database and the editor belong to the sync.
    const bool reviewing = FEditor && FEditor->Screen == TEditorScreen::SyncReview;
    // A sync the phone has not acknowledged is undone, as a dropped connection
    // undoes it; the database in memory is then the sync's, not the user's.
    const bool syncing = VCLSynchronizace && VCLSynchronizace->Syncing();
    if (syncing)
        VCLSynchronizace->CloseServer();
    // Only the database's save stops the close, and only when the user says
    // so: a full disk must not take the session's edits away unseen. With
    // nobody to answer, no box waits for an answer.
    bool told = !canAsk;
    if (!reviewing && !syncing && !SaveDatabaseOnExit(told, canAsk))
        return false;
    SaveRestOnExit(!reviewing, true, told);
    if (Speech)
        Speech->Stop(); // the component itself goes with the program-wide objects
    return true;
}

bool TFMain::SaveDatabaseOnExit(bool& told, bool canAsk)
{
    try {
        if (Session->IsOpen())
            Fstrom->KliknutiNaUlozStrom2(Session->BasePath());
    } catch (const std::exception& e) {
        if (!canAsk) {
            qWarning("The database could not be saved as the program was ended: %s", e.what());
            return true;
        }
        told = true;
        return CloseAfterFailedSave(QString::fromUtf8(e.what()));
    }
    return true;
}

void TFMain::SaveRestOnExit(bool withSettings, bool withKeyboards, bool told)
{
    QStringList failures;
    const auto attempt = [&failures](const std::function<void()>& save) {
        try {
            save();
            return true;
        } catch (const std::exception& e) {
            if (const QString why = QString::fromUtf8(e.what()); !failures.contains(why))
                failures << why;
            return false;
        }
    };
    // Awaiting its form: the catalogue window's placement goes into Reklama
    // when that window was created in this run.
    if (withSettings && !attempt([] { FEditor->UlozNastaveni(); }))
        failures << UiTexts::SettingsNotSavedOnExit;
    if (withKeyboards)
        attempt([] { mq::SaveLanguageKeyboards(); });
    attempt([] { Reklama->Save(); });
    // One box on the way out: a user who was just asked about the database
    // has heard why already.
    if (!failures.isEmpty() && !told)
        mq::MessageBox(failures.join(QLatin1Char('\r')), Application.Title, mq::Buttons::Ok, mq::Icon::Warning);
}

bool TFMain::StayOpen()
{
    // A pick that the close interrupted is built after all.
    if (Fstrom)
        Fstrom->Timer_Zkouseni->start();
    return false;
}

bool TFMain::CloseAfterFailedSave(const QString& error)
{
    const QString question = error + QLatin1Char('\r') + UiTexts::CloseWithoutSavingDatabase;
    return mq::MessageBox(question, Application.Title, mq::Buttons::YesNo, mq::Icon::Warning, mq::IdNo) == mq::IdYes;
}

void TFMain::Konec1Click()
{
    const QString question = Session->IsOpen() ? UiTexts::ExitConfirmWithDatabase : UiTexts::ExitConfirm;
    if (mq::MessageBox(question, Application.Title, mq::Buttons::YesNo, mq::Icon::Question) != mq::IdYes)
        return;
    if (FNavigacni && !FNavigacni->KeepUnsavedCard())
        return;
    // The same ways out as closing the window: a database that could not be
    // saved is asked about, settings that could not be are told, and then the
    // program ends (without the window's keyboards, but with the state store:
    // a box the user unticked stays unticked whichever way the program ends).
    bool told = false;
    if (!SaveDatabaseOnExit(told))
        return;
    SaveRestOnExit(true, false, told);
    terminating_ = true;
    mq::EndProgram(0);
}

void TFMain::EndOnRequest()
{
    if (terminating_)
        return;
    terminating_ = true;
    // A card typed but never stored stays out: storing it unasked could add a
    // half-written card.
    SaveOnTheWayOut(false);
    mq::EndProgram(0);
}

void TFMain::Uloz1Click()
{
    if (Session->IsOpen())
        Fstrom->KliknutiNaUlozStrom2(Session->BasePath());
    mq::MessageBox(UiTexts::DatabaseWasSaved, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
}

void TFMain::Zavritdatabazi1Click()
{
    if (FNavigacni && !FNavigacni->KeepUnsavedCard())
        return;
    const int answer = AskHowToCloseDatabase();
    if (answer == 3) {
        if (FNavigacni)
            FNavigacni->NavigIcoSpravaSel(FNavigacni->SelectedMode());
        return;
    }
    FEditor->ZavriDatabazi(answer == 1);
}

void TFMain::Navratkulozene1Click()
{
    if (!Session->IsOpen()
        || mq::MessageBox(UiTexts::RevertChangesAsk, UiTexts::CaptionInfo, mq::Buttons::YesNo, mq::Icon::Question)
            != mq::IdYes)
        return;
    if (!FEditor->ZnovuNactiDatabazi())
        return;
    // The card list of the first folder, as the saved database has it.
    if (Fstrom->Tree.Count() > 0)
        Fstrom->SelectNode(0);
    FEditor->NastavVzhled(TEditorScreen::CardList);
    if (Fstrom->Tree.Count() == 0)
        mq::MessageBox(UiTexts::NoBranchInDatabase, UiTexts::CaptionWarning, mq::Buttons::Ok, mq::Icon::Warning);
}

void TFMain::vlastnostiDatabazeClick()
{
    // Properties belong to an open database.
    if (Session->IsOpen())
        FEditor->ShowNewDialog(0);
}

void TFMain::Informaceodennmprocvien1Click()
{
    // The board speaks of the open database's cards: with none open it would
    // tell a user who has studied plenty that nothing was studied yet.
    if (!Session->IsOpen() || !DMan) {
        mq::MessageBox(UiTexts::NoDatabaseOpen, UiTexts::DTInfoCaption, mq::Buttons::Ok, mq::Icon::Information);
        return;
    }
    // The text tells a user without learnt cards to study some first.
    const bool studied = std::any_of(DMan->CardTable.begin(), DMan->CardTable.end(),
                                     [](const TVocabulary& card) { return (card.LearningState & 2) != 0; });
    auto* board = new TFDTInfo();
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->StudyNew = [this] { Uceninovych1->trigger(); };
    board->NaplnText(studied ? 1 : 0);
}

void TFMain::Info2Click()
{
    auto* about = new TAboutBox_New();
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->ShowBoard();
}
