/*
 * Runs the catalogue window. A toolbar with back, forward, a set-id field, a download icon and the
 * current address sits above an embedded browser, with a floating switch in the browser's corner.
 * Each navigation passes WebBrowser1BeforeNavigate2, which turns download addresses into a
 * deferred download and set pages into an id in the field. One window is kept in FInternetBrowser;
 * closing hides it, and the Open functions reuse it. Its placement goes to Reklama on each resize
 * and close and comes back in FormCreate, and a 100 ms timer keeps the title on the folder that
 * downloads go into.
 */
#include "app/online/UInternetBrowser.h"

#include "app/online/CatalogueEngine.h"
#include "app/online/OnlineHooks.h"
#include "app/online/UVlozeneOknoSBrowserem.h"
#include "app/online/downloadForm.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "online/Communicate.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "widgets/GDIPicture.h"
#include "widgets/WindowBounds.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <memory>

// Set by the constructor and cleared by the destructor only while it still points at this window.
TFInternetBrowser* FInternetBrowser = nullptr;

namespace {

constexpr int kMinWidth = 1022;
constexpr int kMinHeight = 200;
// Addresses are cut to this length before the prefix tests.
constexpr int kMaxShortString = 255;
// No screen is this large; a stored value beyond it is damage, kept from int overflow.
constexpr std::uint32_t kMaxStoredCoordinate = 1 << 16;

// Paths appended to Site(): the plain search, the search by language pair, download addresses and
// set pages.
const QString kSearchPath = QStringLiteral("/search");
const QString kSearchLanguagesPath = QStringLiteral("/search?language1=");
const QString kDownloadPath = QStringLiteral("/downloaddb/");
const QString kSetPagePath = QStringLiteral("/flashcards-vocabulary/");

// Pictures are read from images/navigacni/ as resolved by mq::ResolvePath.
QPixmap Picture(const char* name)
{
    return QPixmap::fromImage(
        mq::ReadPictureFile(mq::ResolvePath(QStringLiteral("images/navigacni/") + QLatin1String(name))));
}

void SetPicture(QLabel* label, const char* name) { label->setPixmap(Picture(name)); }

// The "Please wait.." window while the first page loads.
std::unique_ptr<TWaitWindow> FirstLoadWait;

} // namespace

TFInternetBrowser::TFInternetBrowser(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("FInternetBrowser"));
    // Closing only hides the window, so FInternetBrowser and its browser survive for the next
    // opening.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(kMinWidth, kMinHeight);

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFixedHeight(kToolBarHeight);
    auto* bar = new QHBoxLayout(PanelTop);
    bar->setContentsMargins(4, 4, 4, 4);
    // The icons are plain labels; their clicks and hover pictures come through eventFilter,
    // installed on each.
    auto icon = [this, bar](const char* name) {
        auto* label = new QLabel(PanelTop);
        label->setObjectName(QLatin1String(name));
        label->setFixedSize(40, 40);
        label->setScaledContents(true);
        label->installEventFilter(this);
        bar->addWidget(label);
        return label;
    };
    IcoGoBack = icon("IcoGoBack");
    IcoGoForw = icon("IcoGoForw");
    LabelId = new QLabel(PanelTop);
    LabelId->setObjectName(QStringLiteral("LabelId"));
    bar->addSpacing(20);
    bar->addWidget(LabelId);
    EditId = new QPlainTextEdit(PanelTop);
    EditId->setObjectName(QStringLiteral("EditId"));
    EditId->setFixedSize(120, 26);
    EditId->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditId->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter takes Enter in this field as a download request.
    EditId->installEventFilter(this);
    connect(EditId, &QPlainTextEdit::textChanged, this, [this] { ShowDownloadImage(); });
    bar->addWidget(EditId);
    IcoDownload = icon("IcoDownload");
    // A long address scrolls in its field rather than widening the window.
    Adresa = new QLineEdit(PanelTop);
    Adresa->setObjectName(QStringLiteral("Adresa"));
    Adresa->setReadOnly(true);
    Adresa->setFrame(false);
    bar->addSpacing(20);
    bar->addWidget(Adresa, 1);

    PanelBrowser = new QFrame(this);
    PanelBrowser->setObjectName(QStringLiteral("PanelBrowser"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(PanelTop);
    page->addWidget(PanelBrowser, 1);
    auto* docked = new QVBoxLayout(PanelBrowser);
    docked->setContentsMargins(0, 0, 0, 0);

    // Not in the browser panel's layout: DrawSwitch places it over the panel's bottom right
    // corner.
    PanelZavrit = new QFrame(PanelBrowser);
    PanelZavrit->setObjectName(QStringLiteral("PanelZavrit"));
    PanelZavrit->setAutoFillBackground(true);
    PanelZavrit->resize(210, 44);
    IcoZaviratOkno = new QLabel(PanelZavrit);
    IcoZaviratOkno->setObjectName(QStringLiteral("IcoZaviratOkno"));
    IcoZaviratOkno->setGeometry(0, 2, 40, 40);
    IcoZaviratOkno->setScaledContents(true);
    IcoZaviratOkno->installEventFilter(this);
    Label1 = new QLabel(PanelZavrit);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(40, 0, PanelZavrit->width() - 40, PanelZavrit->height());
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    // A click on the caption toggles the switch as a click on its icon does.
    Label1->installEventFilter(this);

    TimerCaption = new QTimer(this);
    TimerCaption->setInterval(100);
    connect(TimerCaption, &QTimer::timeout, this, [this] { TimerCaptionTimer(); });
    // The window has no button of its own to close it: Escape closes it as its
    // title bar's close button does, also where no window manager draws one.
    // A shortcut of the window, as the page keeps the keys it is given and
    // hands back only some of those it leaves alone.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    FInternetBrowser = this;
}

TFInternetBrowser::~TFInternetBrowser()
{
    // Closes a first-load wait window that is still open, since the page it waited for goes with
    // this window.
    FirstLoadWait.reset();
    if (FInternetBrowser == this)
        FInternetBrowser = nullptr;
}

// Read anew on each call, so every prefix test uses the current server address.
QString TFInternetBrowser::Site() { return LoadServerAddress().Site; }

void TFInternetBrowser::FormCreate()
{
    LabelId->setText(UiTexts::CatalogueDatabaseId);
    Label1->setText(UiTexts::CatalogueCloseWhenDownloaded);
    // A stored placement counts only with a positive width and height; otherwise the window keeps
    // its default size.
    if (Reklama && Reklama->CatalogueWidth > 0 && Reklama->CatalogueHeight > 0)
        ApplyPlacement();
    // Shown until the first page finishes loading, or dropped at once when there is no engine.
    FirstLoadWait = std::make_unique<TWaitWindow>();
    // Sets the title now rather than after the first 100 ms tick.
    TimerCaptionTimer();
    TimerCaption->start();
    SetPicture(IcoGoBack, "goback.bmp");
    SetPicture(IcoGoForw, "goforward.bmp");
    SetPicture(IcoDownload, "downddisabled.bmp");
    DrawSwitch();

    TCatalogueEngine* engine = CatalogueEngine();
    // Without an engine the window keeps its toolbar and has no browser, and Navigate then does
    // nothing.
    if (!engine) {
        FirstLoadWait.reset();
        return;
    }
    Browser = new TVlozeneOknoSBrowserem(*engine, PanelBrowser);
    PanelBrowser->layout()->addWidget(Browser);
    // The switch panel was made before the browser widget, so it is raised to stay on top.
    PanelZavrit->raise();
    // The browser loads a page only when this returns true.
    Browser->WebBrowser1->BeforeNavigate = [this](const QUrl& url, bool) {
        return WebBrowser1BeforeNavigate2(url.toString());
    };
    // Only the first finished load, successful or not, ends the wait.
    Browser->WebBrowser1->LoadFinished = [this](bool) {
        if (FirstLoadDone)
            return;
        FirstLoadDone = true;
        FirstLoadWait.reset();
    };
    // The language-pair search when the open database allows it, else the plain search page.
    const QString first = DefaultSearchApplies()
        ? VychoziOdkazProStahovani(OnlineHooks.Store()->Header.Language1, OnlineHooks.Store()->Header.Language2)
        : Site() + kSearchPath;
    Navigate(first);
}

bool TFInternetBrowser::DefaultSearchApplies() const
{
    TDMan* store = OnlineHooks.Store();
    const TEditorScreen screen = OnlineHooks.Screen();
    // The editor's screen must lie in the enum range CardList..TestPick, and both database
    // languages must be set.
    return store && screen >= TEditorScreen::CardList && screen <= TEditorScreen::TestPick
        && store->Header.Language1 != kLanguageUnset && store->Header.Language2 != kLanguageUnset;
}

void TFInternetBrowser::Reactivate()
{
    show();
    raise();
    activateWindow();
    // Reopening always goes to the default page, not to the page shown before closing.
    Navigate(DefaultSearchApplies() ? VychoziOdkazProStahovani(OnlineHooks.Store()->Header.Language1,
                                                               OnlineHooks.Store()->Header.Language2)
                                    : Site() + kSearchPath);
}

void TFInternetBrowser::Navigate(const QString& address)
{
    // Only web pages are opened, whatever a message or a page asks for.
    if (!IsWebAddress(address) || !Browser)
        return;
    Browser->WebBrowser1->Load(QUrl(address));
}

void TFInternetBrowser::ZadejJinouAdresu(const QString& address) { Navigate(address); }

QString TFInternetBrowser::VychoziOdkazProStahovani(int language1, int language2)
{
    // Example: languages 3 and 7 give Site() +
    // "/search?language1=3&language2=7&query=&search=Hledat", with an empty query.
    return Site() + kSearchLanguagesPath + QString::number(language1) + QStringLiteral("&language2=")
        + QString::number(language2) + QStringLiteral("&query=&search=Hledat");
}

bool TFInternetBrowser::SearchIDDatabaze(const QString& prefix, const QString& address, std::int32_t& id)
{
    // Addresses are compared as short strings.
    const QString text = address.left(kMaxShortString);
    // An empty prefix never matches, and the comparison is case-sensitive.
    if (prefix.isEmpty() || !text.startsWith(prefix, Qt::CaseSensitive))
        return false;
    const qsizetype dash = text.indexOf(QLatin1Char('-'), prefix.size());
    if (dash < 0)
        return false;
    bool ok = false;
    // Example: the prefix plus "1234-some-set" gives id 1234. "abc-x" after the prefix, an empty
    // number or no dash at all gives false and leaves id unchanged.
    const int value = text.mid(prefix.size(), dash - prefix.size()).toInt(&ok);
    if (!ok)
        return false;
    id = value;
    return true;
}

bool TFInternetBrowser::WebBrowser1BeforeNavigate2(const QString& address)
{
    Adresa->setText(address);
    Adresa->setCursorPosition(0);
    const QString site = Site();
    std::int32_t id = 0;
    // A download address starts the download and cancels the navigation, so the page shown stays.
    if (SearchIDDatabaze(site + kDownloadPath, address, id)) {
        StartDownload(id);
        ShowDownloadImage();
        return false;
    }
    // Other pages clear the id, which only a set page fills again.
    EditId->clear();
    if (SearchIDDatabaze(site + kSetPagePath, address, id))
        EditId->setPlainText(QString::number(id));
    ShowDownloadImage();
    return true;
}

// Example: a click on a download link gets false from WebBrowser1BeforeNavigate2 first, and the
// download starts on the next pass of the event loop.
void TFInternetBrowser::StartDownload(std::int32_t id)
{
    // The download runs its own exchange and windows: after the browser's
    // question has been answered, not inside it.
    QTimer::singleShot(0, this, [id] {
        TDownloadObject download;
        download.Download(id);
    });
}

void TFInternetBrowser::IcoDownloadClick()
{
    if (EditId->toPlainText().isEmpty())
        return;
    // The id text may hold line breaks. The first two lines are joined and trimmed, so "12" and
    // "34" give 1234, and any further lines are dropped.
    const QStringList lines = EditId->toPlainText().split(QLatin1Char('\n'));
    const QString joined = (lines.value(0) + lines.value(1)).trimmed();
    bool ok = false;
    const int id = joined.toInt(&ok);
    if (!ok) {
        mq::MessageBox(UiTexts::NotAValidInteger.arg(joined), UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Error);
        return;
    }
    // The field keeps the number as parsed, without spaces or extra lines.
    EditId->setPlainText(QString::number(id));
    StartDownload(id);
}

void TFInternetBrowser::EditIdEnter()
{
    // Example: "123" goes to IcoDownloadClick, while "12" or less is cleared and the icon
    // disabled.
    if (EditId->toPlainText().size() > 2) {
        IcoDownloadClick();
        return;
    }
    EditId->clear();
    SetPicture(IcoDownload, "downdDisabled.bmp");
}

void TFInternetBrowser::ShowDownloadImage()
{
    SetPicture(IcoDownload, EditId->toPlainText().isEmpty() ? "downdDisabled.bmp" : "downd.bmp");
}

void TFInternetBrowser::IcoZaviratOknoClick()
{
    // Toggles between 0 and 1; any value other than 1 becomes 1.
    if (Reklama)
        Reklama->Value3 = Reklama->Value3 == 1 ? 0 : 1;
    DrawSwitch();
}

void TFInternetBrowser::DrawSwitch()
{
    const bool on = Reklama && Reklama->Value3 == 1;
    SetPicture(IcoZaviratOkno, on ? "ZaviratOknoEnabled.bmp" : "ZaviratOknoDisabled.bmp");
    // Rounded at the top left only, standing in the browser's bottom right corner.
    const QRect r = PanelZavrit->rect();
    QPainterPath path;
    // The rounded rectangle is joined with one rectangle missing its left 10 pixels and one
    // missing its top 10, which square off every corner but the top left.
    path.addRoundedRect(r, 10, 10);
    path.addRect(r.adjusted(10, 0, 0, 0));
    path.addRect(r.adjusted(0, 10, 0, 0));
    PanelZavrit->setMask(QRegion(path.simplified().toFillPolygon().toPolygon()));
    // Keeps a scroll bar's width free at the right, where the browser's vertical scroll bar can
    // stand.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Whole in the corner: a pixel lower would cut its bottom row.
    PanelZavrit->move(PanelBrowser->width() - PanelZavrit->width() - scrollBar - 1,
                      PanelBrowser->height() - PanelZavrit->height());
    Label1->setGeometry(40, 0, PanelZavrit->width() - 40, PanelZavrit->height());
}

void TFInternetBrowser::TimerCaptionTimer()
{
    const TEditorScreen screen = OnlineHooks.Screen();
    QString caption;
    // No folder is named on the database list, on the sync review screen, or when no database is
    // open.
    if (screen == TEditorScreen::DatabaseList || screen == TEditorScreen::SyncReview || !OnlineHooks.Tree()) {
        caption = UiTexts::CatalogueNoDatabase;
    } else {
        // Only the card list's tree selection counts; other screens, or a node out of range, name
        // the default folder.
        const int node = screen == TEditorScreen::CardList ? OnlineHooks.SelectedFolder() : -1;
        TFolderTree* tree = OnlineHooks.Tree();
        if (node >= 0 && node < tree->Count()) {
            QString name = tree->Node(node).Name;
            // Names are cut at the first zero character.
            const qsizetype zero = name.indexOf(QChar(0));
            if (zero >= 0)
                name.truncate(zero);
            caption = UiTexts::CatalogueIntoFolder + QLatin1Char('"') + name + QLatin1Char('"');
        } else {
            caption = UiTexts::CatalogueIntoDefaultFolder + QLatin1Char('"') + UiTexts::CatalogueDefaultFolderName
                + QLatin1Char('"');
        }
    }
    // The timer fires ten times a second, and the title is set only when it changes.
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

// The stored placement, fitted to the screen as the main window's is: the
// state file may come from another screen, or be damaged.
void TFInternetBrowser::ApplyPlacement()
{
    // Example: a damaged value of 4000000000 becomes 65536 and converts to int without overflow.
    const auto field = [](std::uint32_t v) {
        return static_cast<int>(std::min<std::uint32_t>(v, kMaxStoredCoordinate));
    };
    const QRect stored(field(Reklama->CatalogueLeft), field(Reklama->CatalogueTop), field(Reklama->CatalogueWidth),
                       field(Reklama->CatalogueHeight));
    // Falls back to the primary screen when the stored corner lies on no screen. With no screen at
    // all, the stored rectangle is used as it is.
    const QScreen* screen = QGuiApplication::screenAt(stored.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        setGeometry(stored);
        return;
    }
    // The catalogue's pages want a wide window; a screen narrower than that
    // gets a window as wide as it is.
    setMinimumSize(QSize(kMinWidth, kMinHeight).boundedTo(screen->availableGeometry().size()));
    setGeometry(FitWindowBounds(stored, screen->availableGeometry(), minimumSize()));
}

void TFInternetBrowser::StorePlacement()
{
    if (!Reklama)
        return;
    const QRect g = geometry();
    // Negative coordinates, as on a screen left of or above the primary one, are stored as 0
    // because the fields are unsigned.
    Reklama->CatalogueTop = static_cast<std::uint32_t>(std::max(0, g.top()));
    Reklama->CatalogueLeft = static_cast<std::uint32_t>(std::max(0, g.left()));
    Reklama->CatalogueHeight = static_cast<std::uint32_t>(g.height());
    Reklama->CatalogueWidth = static_cast<std::uint32_t>(g.width());
}

void TFInternetBrowser::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Each resize moves the switch to the new corner and saves the placement.
    DrawSwitch();
    StorePlacement();
}

// The wait notice made before the window is shown stays over it, also where
// no window manager keeps it on top.
void TFInternetBrowser::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (FirstLoadWait)
        FirstLoadWait->Raise();
}

void TFInternetBrowser::closeEvent(QCloseEvent* event)
{
    // Saved before the base class handles the close, which only hides this window.
    StorePlacement();
    TForm::closeEvent(event);
}

bool TFInternetBrowser::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Enter is consumed, so it never adds a line break to the field; other keys pass on.
    if (watched == EditId && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EditIdEnter();
            return true;
        }
        return false;
    }
    if ((watched == IcoZaviratOkno || watched == Label1) && type == QEvent::MouseButtonRelease) {
        IcoZaviratOknoClick();
        return true;
    }
    struct Pictures {
        QLabel* icon;
        const char* down;
        const char* enter;
        const char* leave;
        const char* up;
    };
    // For each icon: the picture on press, on hover, on leave and on release.
    const bool idGiven = !EditId->toPlainText().isEmpty();
    const Pictures pictures[] = {
        {IcoGoBack, "gobackdown.bmp", "gobackmouse.bmp", "goback.bmp", "gobackmouse.bmp"},
        {IcoGoForw, "goforwarddown.bmp", "goforwardmouse.bmp", "goforward.bmp", "goforwardmouse.bmp"},
        {IcoDownload, "downddown.bmp", "downdmouse.bmp", idGiven ? "downd.bmp" : "downdDisabled.bmp", "downd.bmp"},
    };
    for (const Pictures& p : pictures) {
        if (watched != p.icon)
            continue;
        // The download button changes only while there is an id to download.
        const bool live = p.icon != IcoDownload || idGiven || type == QEvent::Leave;
        // Example: with the field empty, pressing or hovering over the download icon changes
        // nothing, but leaving it still restores the disabled picture.
        if (type == QEvent::MouseButtonPress && live)
            SetPicture(p.icon, p.down);
        else if (type == QEvent::Enter && live)
            SetPicture(p.icon, p.enter);
        else if (type == QEvent::Leave)
            SetPicture(p.icon, p.leave);
        else if (type == QEvent::MouseButtonRelease && live) {
            SetPicture(p.icon, p.up);
            if (p.icon == IcoGoBack && Browser)
                Browser->WebBrowser1->Back();
            else if (p.icon == IcoGoForw && Browser)
                Browser->WebBrowser1->Forward();
            else if (p.icon == IcoDownload)
                IcoDownloadClick();
        }
        // The event is not consumed, so the label still gets it.
        return false;
    }
    return TForm::eventFilter(watched, event);
}

namespace {

// The browser's module is loaded with the first window; without it there is no
// catalogue to open, and the user is told why.
bool BrowserEngineLoads()
{
    QString why;
    if (CatalogueEngine(&why))
        return true;
    mq::MessageBox(UiTexts::CatalogueBrowserMissing.arg(why), UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Error);
    return false;
}

} // namespace

void OpenInCatalogue(const QString& address)
{
    // The engine is checked only while no window exists; an existing window already has its
    // browser or never will.
    if (!IsWebAddress(address) || (!FInternetBrowser && !BrowserEngineLoads()))
        return;
    if (!FInternetBrowser) {
        auto* window = new TFInternetBrowser();
        window->FormCreate();
    }
    FInternetBrowser->show();
    FInternetBrowser->raise();
    FInternetBrowser->activateWindow();
    // A new window's FormCreate has already started its default page, and this load replaces it.
    FInternetBrowser->ZadejJinouAdresu(address);
}

void OpenCatalogueWindow()
{
    if (!FInternetBrowser) {
        if (!BrowserEngineLoads())
            return;
        (new TFInternetBrowser())->FormCreate();
        // The constructor has set FInternetBrowser.
        FInternetBrowser->show();
        return;
    }
    FInternetBrowser->Reactivate();
}

void RaiseCatalogueWindow()
{
    if (!FInternetBrowser)
        return;
    FInternetBrowser->raise();
    FInternetBrowser->activateWindow();
}

void CloseCatalogueWindow()
{
    // Hides the window and saves its placement.
    if (FInternetBrowser)
        FInternetBrowser->close();
}
