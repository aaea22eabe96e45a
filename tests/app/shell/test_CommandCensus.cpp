// A census of the running program's commands: on every screen, each enabled
// menu item and each visible, enabled button of the work form and the
// navigation bar is used once, from a fresh start of the program over a
// database of folders and cards, and must change something the user sees: the
// screen, a window, the data, or a control. The few that rightly do nothing
// where they are offered are listed below with the reason.
//
// The census runs in a child process: the catalogue window that several
// commands open needs its browser engine, which cannot run as root with its
// sandbox (CI), and which is switched off for that child only.
#include "ShownWindows.h"
#include "UrlCatcher.h"
#include "app/session/DatabaseSession.h"

#include "app/editor/CardListModel.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "app/editor/UNavigacni_New.h"
#include "app/layout/Upaint.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "widgets/ALabel.h"
#include "widgets/SmoothButton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace {

const char* const kChildVariable = "MQ_CENSUS_CHILD";

// Commands that rightly change nothing on a screen, and why. A key is the
// screen and the command's name; screen -1 stands for every screen.
const std::map<std::pair<int, QString>, const char*> kRightlyIdle = {
    {{-1, "button:search"},
     "the navigation bar's fourth place is blank (no picture, no command); the magnifier is "
     "the third icon, which opens the dictionary"},
    {{1, "button:ICOSeznam"}, "the card-list icon on the card list itself"},
    {{1, "menu:Zobrazseznamdatabaze1"}, "Manage the database on the card list itself"},
    {{7, "menu:Zobrazseznamdatabaze1"}, "a merged database's card list is the sync review itself"},
    {{6, "button:ICOVyberZk"}, "the pick-folders icon on the pick screen itself"},
    {{0, "button:SipkaZpet"}, "the back arrow has nowhere to go from the start board (drawn disabled)"},
    {{7, "button:SipkaZpet"},
     "the back arrow does not lead away from the sync review, where the phone waits for the "
     "confirm button (drawn disabled)"},
    {{2, "menu:Menujazyk2"}, "a new card's question is already in the database's language 2"},
    {{2, "menu:MenuJazyk1Odp"}, "a new card's answer is already in the database's language 1"},
    {{2, "menu:Koprovat1"}, "copies the box's selection, and a new card's empty box has none"},
    {{3, "menu:Koprovat1"}, "copies the box's selection, and a card opened for editing has none"},
    {{2, "menu:Oznaitve1"}, "selects the text of the box, and a new card's box is empty"},
    {{2, "menu:PridejSlovicko1"}, "the new card's screen is already up, its boxes empty and the question box focused"},
    {{4, "menu:Denniprocviceni1"}, "the Daily practice already runs: it starts again on the same first card"},
    {{4, "button:Icodt"}, "the Daily practice already runs: it starts again on the same first card"},
};

// Lets what a command set going (timers, queued calls, a loaded machine) finish.
void Settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

// The database on disk: folders A (with A1 and A2) and B, three cards in each:
// a new one, one learnt and due today, one learnt and due in a month.
void WriteDatabase(const QString& base)
{
    TFolderTree tree;
    TDMan store;
    store.Header.Name = QStringLiteral("Census");
    store.Header.Language1 = 0;
    store.Header.Language2 = 2;
    const int a = tree.NewRootBranch(QStringLiteral("A"));
    tree.NewSubBranch(a, QStringLiteral("A1"));
    tree.NewSubBranch(a, QStringLiteral("A2"));
    tree.NewRootBranch(QStringLiteral("B"));
    const std::vector<TBranchPath> paths = tree.AllPaths();
    const std::int32_t today = mq::Today();
    for (int i = 0; i < tree.Count(); ++i)
        for (int k = 0; k < 3; ++k) {
            TVocabulary c;
            c.BranchPath = paths[std::size_t(i)];
            c.Question = tree.Node(i).Name + QStringLiteral(" question %1").arg(k);
            c.Answer = tree.Node(i).Name + QStringLiteral(" answer %1").arg(k);
            // The new cards were made before the database had its languages.
            c.QuestionLanguage = k == 0 ? kLanguageUnset : 2;
            c.AnswerLanguage = k == 0 ? kLanguageUnset : 0;
            const int at = store.AddWord(c);
            TVocabulary& stored = store.CardTable[std::size_t(at)];
            if (k > 0) {
                stored.LearningState = 2;
                stored.TimesTested = 1;
                stored.KnowledgeLevel = 5000;
                stored.LastTestDay = today - 3;
                stored.DueDay = k == 1 ? today : today + 30;
            }
        }
    KliknutiNaUlozStrom2(tree, store, base);
}

// What the user can see of the program, and its data.
struct Snapshot {
    TEditorScreen screen = TEditorScreen::DatabaseList;
    TTestStep subMode = TTestStep::First;
    int layoutMode = 0;
    int databaseOpen = 0;
    QString title;
    bool mainEnabled = true;
    QStringList data;
    QStringList windows;
    QStringList controls;
    QString clipboard;

    bool operator==(const Snapshot& o) const
    {
        return screen == o.screen && subMode == o.subMode && layoutMode == o.layoutMode
            && databaseOpen == o.databaseOpen && title == o.title && mainEnabled == o.mainEnabled && data == o.data
            && windows == o.windows && controls == o.controls && clipboard == o.clipboard;
    }
};

QString Describe(const QWidget* w)
{
    QString line = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    const QRect g = w->geometry();
    line += QStringLiteral(" %1,%2 %3x%4 e%5").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(w->isEnabled());
    if (auto* label = qobject_cast<const QLabel*>(w))
        line += QLatin1Char(' ') + label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        line += QLatin1Char(' ') + button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        line += QLatin1Char(' ') + edit->text();
    else if (auto* text = qobject_cast<const QTextEdit*>(w))
        line += QLatin1Char(' ') + text->toPlainText() + QStringLiteral(" [") + text->textCursor().selectedText()
            + QLatin1Char(']');
    else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        line += QLatin1Char(' ') + plain->toPlainText();
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
        line += QStringLiteral(" #%1").arg(combo->currentIndex());
    else if (auto* smooth = dynamic_cast<const TSmoothButton*>(w))
        line += QLatin1Char(' ') + smooth->Caption();
    if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
        line += QStringLiteral(" rows %1").arg(view->model()->rowCount());
        if (view->selectionModel())
            for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
                line += QStringLiteral(" s%1.%2").arg(i.row()).arg(i.column());
    }
    return line;
}

Snapshot Take()
{
    Snapshot s;
    s.screen = FEditor->Screen;
    s.subMode = FEditor->SubMode;
    s.layoutMode = FEditor->PaintEngine->LayoutMode;
    s.databaseOpen = DatabaseOpen;
    s.title = FMain->windowTitle();
    s.mainEnabled = FMain->isEnabled();
    for (const TVocabulary& c : DMan->CardTable)
        s.data << QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(c.Question, c.Answer)
                      .arg(c.QuestionLanguage)
                      .arg(c.AnswerLanguage)
                      .arg(c.LearningState)
                      .arg(QString::fromLatin1(
                          QByteArray(reinterpret_cast<const char*>(c.BranchPath.data()), int(c.BranchPath.size()))
                              .toHex()));
    for (int i = 0; i < Fstrom->Tree.Count(); ++i)
        s.data << QStringLiteral("folder %1 %2").arg(Fstrom->Tree.Node(i).Name).arg(Fstrom->Tree.Node(i).Level);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            s.windows << QString::fromLatin1(top->metaObject()->className()) + QLatin1Char(' ') + top->objectName();
    s.windows.sort();
    for (QWidget* w : FMain->findChildren<QWidget*>())
        if (w->isVisible())
            s.controls << Describe(w);
    s.clipboard = QApplication::clipboard()->text();
    s.controls << QStringLiteral("help ") + FMain->HelpLabel->Caption();
    for (quint8 byte : FEditor->CardEdit.EditorState())
        s.controls << QStringLiteral("state %1").arg(byte);
    return s;
}

// A command of a screen: its name and how the user gives it.
struct Command {
    QString name;
    std::function<bool()> available; // enabled and reachable where the user is
    std::function<void()> run;
};

// Every menu of the program's windows with the control it pops up from; the
// main window's own menus hang from its menu bar.
std::vector<std::pair<QMenu*, QWidget*>> Menus()
{
    std::vector<std::pair<QMenu*, QWidget*>> menus;
    std::function<void(QMenu*, QWidget*)> add = [&](QMenu* menu, QWidget* host) {
        menus.emplace_back(menu, host);
        for (QAction* a : menu->actions())
            if (a->menu())
                add(a->menu(), host);
    };
    for (QAction* a : FMain->menuBar()->actions())
        if (a->menu())
            add(a->menu(), FMain->menuBar());
    add(Fstrom->PopupMenu1, Fstrom->Tree_View1);
    add(Fstrom->PopupMenu2, Fstrom->Tree_View1);
    add(FEditor->CardList.CardMenu(), static_cast<QWidget*>(FEditor->CardList.ListView1()));
    add(FEditor->Languages.jazykyPopUp(), FEditor->CardEdit.MCesky());
    add(FEditor->Languages.jazykyPopMenuOdpoved(), FEditor->CardEdit.MAnglicky());
    add(FEditor->CardEdit.MemoMenu(), FEditor->CardEdit.MCesky());
    add(FEditor->DatabaseList.DatabaseMenu(), static_cast<QWidget*>(FEditor->DatabaseList.LDatabaze()));
    return menus;
}

// The menu chain down to an action: each opened as the user opens it, so its
// own opening handler (captions, enabled items) runs.
std::vector<QMenu*> Chain(QAction* action, const std::vector<std::pair<QMenu*, QWidget*>>& menus)
{
    std::vector<QMenu*> chain;
    QMenu* menu = nullptr;
    for (const auto& [m, host] : menus)
        if (m->actions().contains(action))
            menu = m;
    while (menu) {
        chain.insert(chain.begin(), menu);
        QMenu* parent = nullptr;
        for (const auto& [m, host] : menus)
            if (m != menu && m->actions().contains(menu->menuAction()))
                parent = m;
        menu = parent;
    }
    return chain;
}

QString ActionName(QAction* a)
{
    return QStringLiteral("menu:") + (a->objectName().isEmpty() ? a->text() : a->objectName());
}

// The tree's pop-up is prepared by the right click that opens it.
void OpenTreePopup()
{
    const int node = std::max(0, Fstrom->SelectedNode());
    const QRect row = Fstrom->Tree_View1->visualRect(Fstrom->TreeModel->IndexOfNode(node));
    Fstrom->Tree_View1ContextPopup(row.left() + 5, row.center().y(),
                                   Fstrom->Tree_View1->viewport()->mapToGlobal(row.center()));
    // The menu is up while the user moves to an item; choosing it closes the menu.
    QApplication::processEvents();
    for (QMenu* m : {Fstrom->PopupMenu1, Fstrom->PopupMenu2})
        m->hide();
}

std::vector<Command> MenuCommands()
{
    std::vector<Command> commands;
    const auto menus = Menus();
    std::set<QAction*> seen;
    for (const auto& [menu, host] : menus)
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || a->menu() || !seen.insert(a).second)
                continue;
            QWidget* const where = host;
            const bool tree =
                menu == Fstrom->PopupMenu1 || menu->parent() == Fstrom->PopupMenu1 || menu == Fstrom->PopupMenu2;
            const bool cards = where == FEditor->CardList.ListView1();
            commands.push_back({ActionName(a),
                                [a, where, tree, cards, menus] {
                                    if (!where->isVisible() || !a->isVisible())
                                        return false;
                                    if (tree)
                                        OpenTreePopup();
                                    // The right click that opens the card pop-up selects the card under it.
                                    if (cards)
                                        FEditor->CardList.ListView1()->SelectRow(0);
                                    const std::vector<QMenu*> chain = Chain(a, menus);
                                    for (QMenu* m : chain) {
                                        emit m->aboutToShow();
                                        if (!m->isEnabled() || !m->menuAction()->isEnabled()
                                            || !m->menuAction()->isVisible())
                                            return false;
                                    }
                                    return a->isEnabled();
                                },
                                [a] { a->trigger(); }});
        }
    return commands;
}

// Why the last click may have missed its button.
QString LastNote;

bool Clickable(QWidget* w)
{
    if (qobject_cast<QAbstractButton*>(w) || dynamic_cast<TSmoothButton*>(w))
        return true;
    // The tree's download box, and the icons of the two navigation bars.
    if (w == Fstrom->StahnoutKarticky)
        return true;
    for (int mode = 1; mode <= 6; ++mode)
        if (w == FNavigacni->Icon(mode))
            return true;
    for (QLabel* icon :
         {Navigacni_New->SipkaZpet, Navigacni_New->Nastaveni_K, Navigacni_New->Bluetooth, Navigacni_New->search})
        if (w == icon)
            return true;
    // Pictures and captions that act as buttons show the hand.
    return qobject_cast<QLabel*>(w) && w->testAttribute(Qt::WA_SetCursor)
        && w->cursor().shape() == Qt::PointingHandCursor;
}

// The buttons of the work form and the navigation bars, wherever the layout
// engine has put them in the main window.
std::vector<Command> ButtonCommands()
{
    std::vector<Command> commands;
    std::set<QString> names;
    QList<QWidget*> widgets = FMain->findChildren<QWidget*>();
    for (QLabel* icon :
         {Navigacni_New->SipkaZpet, Navigacni_New->Nastaveni_K, Navigacni_New->Bluetooth, Navigacni_New->search})
        widgets.push_back(icon);
    for (QWidget* w : widgets) {
        const bool ours = FEditor->isAncestorOf(w) || FNavigacni->isAncestorOf(w) || Navigacni_New->isAncestorOf(w)
            || w == Navigacni_New->search || w == Navigacni_New->SipkaZpet || w == Navigacni_New->Nastaveni_K
            || w == Navigacni_New->Bluetooth || w->parentWidget() == FMain->PanelNavigacni
            || w == Fstrom->StahnoutKarticky
            || (w->window() == FMain && !Fstrom->isAncestorOf(w) && !FMain->PrekryvaciPanel->isAncestorOf(w));
        if (!ours || !Clickable(w))
            continue;
        const QString name = QStringLiteral("button:")
            + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        if (!names.insert(name).second)
            continue;
        QPointer<QWidget> target(w);
        commands.push_back(
            {name, [target] { return target && target->isVisible() && target->isEnabled(); },
             [target] {
                 // The click lands where the pointer is: on whatever lies on top there.
                 const QPoint centre = target->rect().center();
                 QWidget* window = target->window();
                 QWidget* hit = window->childAt(target->mapTo(window, centre));
                 if (!hit)
                     hit = window;
                 if (hit != target && !target->isAncestorOf(hit))
                     LastNote = QStringLiteral(" (covered by %1 %2 of %3)")
                                    .arg(QString::fromLatin1(hit->metaObject()->className()), hit->objectName(),
                                         hit->parentWidget() ? hit->parentWidget()->objectName() : QString());
                 QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, target->mapTo(window, centre)));
             }});
    }
    return commands;
}

// Answers every question as the most careful user does and counts what was asked.
struct Answers {
    Answers()
    {
        mq::SetMessageHandler([this](const mq::MessageRequest& r) {
            asked << r.text;
            return r.buttons == mq::Buttons::Ok      ? int(mq::IdOk)
                : r.buttons == mq::Buttons::OkCancel ? int(mq::IdCancel)
                                                     : int(mq::IdNo);
        });
    }
    ~Answers() { mq::SetMessageHandler({}); }
    QStringList asked;
};

class Census : public ::testing::Test {
protected:
    void SetUp() override
    {
        mq::SetHotKeyDisplay(QString());
        mqtest::CopyTree(AssetsDir() + QStringLiteral("/images"), dir_.file(QStringLiteral("images")));
        QDir().mkpath(dir_.file(QStringLiteral("DATA/VCL")));
        WriteDatabase(dir_.file(QStringLiteral("DATA/VCL/V001")));
    }

    // The program started afresh and brought to a screen the way a user gets there.
    static bool StartOn(TEditorScreen screen)
    {
        CreateProgramObjects();
        CreateProgramForms();
        FMain->resize(1000, 700);
        FMain->show();
        QApplication::processEvents();
        // The welcome board of every start is put away first, as a user does.
        DismissWelcomeBoard();
        // Another program left text on the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
        FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
        if (screen == TEditorScreen::DatabaseList) {
            // The user picks the database in the list.
            QTreeWidget* list = FEditor->DatabaseList.LDatabaze();
            if (list->topLevelItemCount() > 0)
                list->setCurrentItem(list->topLevelItem(0));
            return FEditor->Screen == TEditorScreen::DatabaseList;
        }
        if (!FEditor->OtevriDatabazi(QStringLiteral("V001"), QStringLiteral("Census")))
            return false;
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        FEditor->NaplnBunky(Session->CurrentBranchPath());
        switch (screen) {
        case TEditorScreen::NewCard:
            FEditor->MenuPridejSlovicko();
            break;
        case TEditorScreen::EditCard:
            FEditor->CardList.ListView1()->SelectRow(0);
            FEditor->KliknutiNaEditujSlovicko();
            break;
        case TEditorScreen::SelfGradedDrill:
            FNavigacni->IcodtMouseUp();
            break;
        case TEditorScreen::WrittenDrill:
            FNavigacni->IcodtMouseUp();
            FEditor->PrepniTypZkouseniClick();
            break;
        case TEditorScreen::TestPick:
            FNavigacni->ICOVyberZkMouseUp();
            break;
        case TEditorScreen::SyncReview:
            DMan->NewStamp = 1; // a database merged from the phone, under review
            FEditor->NastavVzhled(TEditorScreen::CardList);
            break;
        default:
            break;
        }
        Settle();
        return FEditor->Screen == screen;
    }

    static void Stop()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != FMain)
                top->close();
        QApplication::processEvents();
        FreeProgramForms();
        FreeProgramObjects();
    }

    mqtest::TempWorkDir dir_;
};

// The child: the commands of the screen its parent names.
TEST_F(Census, EveryEnabledCommandOnTheScreenDoesSomething)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs inside the command census";
    const int screen = qEnvironmentVariableIntValue(kChildVariable);
    UrlCatcher browser;
    QStringList dead;
    int used = 0;
    ASSERT_TRUE(StartOn(TEditorScreen(screen))) << "screen " << screen << " not reached";
    std::vector<Command> all = MenuCommands();
    for (Command& c : ButtonCommands())
        all.push_back(std::move(c));
    std::vector<QString> names;
    for (const Command& c : all)
        names.push_back(c.name);
    Stop();
    for (const QString& name : names) {
        ASSERT_TRUE(StartOn(TEditorScreen(screen)));
        std::vector<Command> fresh = MenuCommands();
        for (Command& c : ButtonCommands())
            fresh.push_back(std::move(c));
        const auto found = std::find_if(fresh.begin(), fresh.end(), [&](const Command& c) { return c.name == name; });
        if (found == fresh.end() || !found->available()) {
            Stop();
            continue;
        }
        ++used;
        const Snapshot before = Take();
        Answers answers;
        int dialogs = 0;
        // A window that holds the program (a dialog, a menu of its own) is
        // looked at and closed, as the user would.
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&dialogs] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++dialogs;
                popup->close();
            }
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++dialogs;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        closer.start();
        const int opened = int(browser.opened.size());
        LastNote.clear();
        found->run();
        Settle();
        closer.stop();
        const Snapshot after = Take();
        const bool acted =
            !(before == after) || dialogs > 0 || !answers.asked.isEmpty() || browser.opened.size() > opened;
        const bool idle = kRightlyIdle.count({screen, name}) || kRightlyIdle.count({-1, name});
        if (!acted && !idle)
            dead << QStringLiteral("screen %1: %2%3").arg(screen).arg(name, LastNote);
        Stop();
    }
    std::printf("census: %d commands used on screen %d\n", used, screen);
    EXPECT_GE(used, 10);
    EXPECT_TRUE(dead.isEmpty()) << dead.join(QLatin1Char('\n')).toStdString();
}

// One child per screen, so that each stays well inside a test's time even
// under the sanitizers.
class CommandCensus : public ::testing::TestWithParam<int> {};

TEST_P(CommandCensus, RunsInAChildWithTheBrowserEngine)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QString::number(GetParam()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The browser's sandbox cannot run as root (CI); here only, it is switched off.
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    // The browser's engine frees some of its objects through a base of another
    // size and keeps others for the life of the process; none of it is ours.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS"))
                       + QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=Census.*")});
    // A screen's commands take some fifteen seconds, several times that under the sanitizers.
    ASSERT_TRUE(child.waitForFinished(580000));
    const QByteArray log = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << log.constData();
    EXPECT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.constData();
}

INSTANTIATE_TEST_SUITE_P(Screens, CommandCensus, ::testing::Range(0, 8));

} // namespace
