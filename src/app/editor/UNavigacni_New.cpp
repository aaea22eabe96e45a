/*
 * Builds the navigation bar's four icons as labels on the central host and sends all their mouse
 * events through one event filter, which repaints them through the paint engine and runs their
 * actions. FormCreate makes the labels, registers them with the engine's controls and calls
 * Zarovnani, which places them and draws them the first time. eventFilter turns each label into an
 * icon number 1 to 4 with IconOf. It repaints the press, hover and leave looks, and on a left
 * release it runs the back arrow, opens the settings menu, or starts phone sync or search,
 * depending on the layout mode. SipkaZpetUp picks where the back arrow leads from the engine's
 * layout mode.
 */
#include "app/editor/UNavigacni_New.h"

#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "store/UDman.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

TNavigacni_New* Navigacni_New = nullptr;

namespace {

// Without an editor or paint engine, LayoutMode reads 0, so the back arrow stays live and search
// opens border variant 0.
TPaint* Engine() { return FEditor ? FEditor->PaintEngine : nullptr; }
int LayoutMode() { return Engine() ? Engine()->LayoutMode : 0; }

// The back arrow has nowhere to go from the start board, and must not lead
// away from the sync's review screen: the phone waits for its confirm button.
bool BackArrowDead() { return LayoutMode() == 1 || (FEditor && FEditor->Screen == TEditorScreen::SyncReview); }

// Icon states of the skin's pictures.
constexpr int kRelease = 1;
constexpr int kPush = 2;
constexpr int kMouse = 3;

} // namespace

void TNavigacni_New::FormCreate()
{
    setObjectName(QStringLiteral("Navigacni_New"));
    QWidget* central = MainWindowParts.CentralForm ? MainWindowParts.CentralForm() : nullptr;
    // Without a central form the labels become children of this form, which hide() below keeps out
    // of sight.
    QWidget* host = central ? central : static_cast<QWidget*>(this);
    // names and icons run in parallel, and their order fixes the icon numbers used by IconOf and
    // eventFilter: 1 back arrow, 2 settings, 3 Bluetooth, 4 search.
    const char* names[4] = {"SipkaZpet", "Nastaveni_K", "Bluetooth", "search"};
    QLabel** icons[4] = {&SipkaZpet, &Nastaveni_K, &Bluetooth, &search};
    for (int i = 0; i < 4; ++i) {
        auto* icon = new QLabel(host);
        icon->setObjectName(QString::fromLatin1(names[i]));
        icon->resize(40, 40);
        icon->setMouseTracking(true);
        // Mouse tracking and the filter let Enter, Leave, press and release of each label reach
        // eventFilter here.
        icon->installEventFilter(this);
        icon->show();
        *icons[i] = icon;
    }
    // The form has no face of its own: its icons stand in the central host.
    // Shown in the navigation bar it would lie, unseen, over the bar's icons.
    hide();
    if (TPaint* paint = Engine()) {
        for (int i = 0; i < 4; ++i)
            paint->Controls().NavIcons[i] = *icons[i];
    }
    Ready = true;
    // The first placement follows the window's state: maximised gives 1.
    Zarovnani(MainWindowParts.Window && MainWindowParts.Window->isMaximized() ? 1 : 0);
}

void TNavigacni_New::Zarovnani(quint8 maximised)
{
    // Icons are 40 wide and stand 46 apart. In a normal window they sit at x 40, 86, 132, 178 with
    // y 8; when maximised they move 30 to the right and down to y 17.
    const int base = maximised ? 30 : 0;
    const int top = maximised ? 17 : 8;
    QLabel* const icons[4] = {SipkaZpet, Nastaveni_K, Bluetooth, search};
    for (int i = 0; i < 4; ++i) {
        icons[i]->move(base + 40 + 46 * i, top);
        icons[i]->raise();
    }
    Repaint(kRelease, 0);
}

void TNavigacni_New::Repaint(int state, int icon)
{
    TPaint* paint = Engine();
    if (!paint)
        return;
    const bool startBoard = paint->LayoutMode == 1;
    paint->PaintNavigationIcons(state, icon, BackArrowDead(), startBoard);
}

int TNavigacni_New::IconOf(QObject* watched) const
{
    // Returns the 1-based icon number, or 0 for any other object, which eventFilter passes on to
    // the base filter.
    QObject* const icons[4] = {SipkaZpet, Nastaveni_K, Bluetooth, search};
    for (int i = 0; i < 4; ++i)
        if (icons[i] == watched)
            return i + 1;
    return 0;
}

bool TNavigacni_New::eventFilter(QObject* watched, QEvent* event)
{
    const int icon = IconOf(watched);
    if (icon == 0)
        return TForm::eventFilter(watched, event);
    // Only the back arrow can be dead; while it is, it keeps its drawn look and its click does
    // nothing.
    const bool dead = icon == 1 && BackArrowDead();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!dead)
            Repaint(kPush, icon);
        // Presses and releases on an icon are consumed; Enter and Leave return false so normal
        // handling still sees them.
        return true;
    case QEvent::Enter:
        if (!dead)
            Repaint(kMouse, icon);
        return false;
    case QEvent::Leave:
        if (!dead)
            Repaint(kRelease, icon);
        return false;
    case QEvent::MouseButtonRelease: {
        // A release of any other button is swallowed without repaint or action.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return true;
        if (!dead)
            Repaint(kMouse, icon);
        if (icon == 1 && !dead)
            SipkaZpetUp();
        if (icon == 2 && MainWindowParts.Window)
            MainWindowParts.PopupMenu1->popup(Nastaveni_K->mapToGlobal(QPoint(0, Nastaveni_K->height())));
        if (icon == 3) {
            // On the start board the third icon starts phone sync; everywhere else it opens
            // search.
            if (LayoutMode() == 1) {
                if (MainWindowParts.Window)
                    MainWindowParts.SynchronizaceBluetooth1->trigger();
            } else {
                StartHledani();
            }
        }
        return true;
    }
    default:
        return false;
    }
}

void TNavigacni_New::StartHledani()
{
    const int mode = LayoutMode();
    // Layouts 4 and 5 open variant 1, and any other layout opens variant 0.
    OpenDictionary(mode == 4 || mode == 5 ? 1 : 0);
}

void TNavigacni_New::SipkaZpetUp()
{
    mq::ProcessMessages();
    TPaint* paint = Engine();
    if (!paint || !FEditor)
        return;
    // The drop probe timer is stopped only while the tree form exists.
    if (Fstrom)
        if (QTimer* probe = paint->Controls().DropProbeTimer)
            probe->stop();
    switch (paint->LayoutMode) {
    case 2: {
        // Answer 3 leaves everything as it is; any other answer hides the slides and closes the
        // session, passing true only for answer 1.
        const int answer = AskHowToCloseDatabase();
        if (answer == 3)
            return;
        paint->HideAllSlides();
        Session->Close(answer == 1);
        return;
    }
    case 3:
    // Layouts 3 and 4 lead back to the open-database layout 2.
    case 4:
        paint->HideAllSlides();
        paint->LayoutOpenDatabase(2);
        return;
    case 5:
        // A typed card is never thrown away without the navigation bar's question.
        LeaveCardEditor();
        // The memo boxes are laid out again for the screen the editor was left to.
        if (BoxVocabulary)
            BoxVocabulary->LayOutMemoBoxes();
        return;
    default:
        return;
    }
}
