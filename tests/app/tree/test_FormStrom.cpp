// The folder-tree form driven through its real widgets: clicks, keys, menu
// commands, drags with the mouse, the pick tree and its test build, and closing.
#include "RunningProgram.h"
#include "ScreenStandIn.h"
#include "app/editor/CardListModel.h"
#include "app/editor/UEditor.h"
#include "app/editor/URightClick_Sipka.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

namespace {

using mqtest::TempWorkDir;

// Fills a branch path position by position and leaves the rest zero; each number is a 1-based
// place among siblings, so P({1, 2, 1}) is the first child of the second child of the first root.
TBranchPath P(std::initializer_list<int> bytes)
{
    TBranchPath p{};
    std::size_t k = 0;
    for (int b : bytes)
        p[k++] = static_cast<std::uint8_t>(b);
    return p;
}

// A database on disk: folders given as (level, name) in display order, two
// cards in each, their questions "<folder>#1" and "<folder>#2".
void WriteDatabase(const QString& base, const std::vector<std::pair<int, QString>>& folders)
{
    // Folder i's cards land at card indices 2i and 2i+1, so in the default tree B, node 4, owns
    // cards 8 and 9.
    TFolderTree tree;
    TDMan store;
    store.Header.Name = QStringLiteral("Fixture");
    // open[k] holds the latest folder seen at level k, the parent for a following folder at level
    // k+1; the list must start at level 0 and never go more than one level deeper than the folder
    // before.
    std::vector<int> open;
    for (const auto& [level, name] : folders) {
        const int node = level == 0 ? tree.NewRootBranch(name) : tree.NewSubBranch(open[std::size_t(level - 1)], name);
        // Resizing drops deeper entries, so a shallower folder cuts off the levels under the
        // previous one.
        open.resize(std::size_t(level) + 1);
        open[std::size_t(level)] = node;
    }
    const std::vector<TBranchPath> paths = tree.AllPaths();
    for (int i = 0; i < tree.Count(); ++i)
        for (int k = 1; k <= 2; ++k) {
            TVocabulary c;
            c.BranchPath = paths[std::size_t(i)];
            c.Question = tree.Node(i).Name + QStringLiteral("#") + QString::number(k);
            c.Answer = QStringLiteral("answer");
            // The first card of each folder gets learning state 0, the second state 2.
            c.LearningState = std::uint8_t(k == 1 ? 0 : 2);
            store.AddWord(c);
        }
    // Saves tree and cards under base with the program's own save routine.
    KliknutiNaUlozStrom2(tree, store, base);
}

// Every card still lies in the folder its question names.
::testing::AssertionResult CardsFollowTheirFolders(const TFolderTree& tree, const TDMan& store)
{
    // Takes the folder name from the question before '#' and checks that the card's path leads to
    // a folder of that name; a path that leads nowhere fails too. Folder names must be unique for
    // the check to mean anything.
    for (const TVocabulary& c : store.CardTable) {
        const int node = tree.NodeOfPath(c.BranchPath);
        const QString folder = c.Question.section(QLatin1Char('#'), 0, 0);
        if (node < 0 || tree.Node(node).Name != folder)
            return ::testing::AssertionFailure() << c.Question.toStdString() << " lost its folder";
    }
    return ::testing::AssertionSuccess();
}

// Each test runs the whole program with forms hidden and shows the tree form alone; answers_ holds
// replies to message boxes in the order they are asked, and asked() lists the questions.
class TreeForm : public RunningProgram {
protected:
    TreeForm() : RunningProgram(false) {}

    void SetUp() override
    {
        RunningProgram::SetUp();
        Start(StartAs::FormsHidden);
        Fstrom->Timer_Zkouseni->stop(); // the tests run the build's ticks themselves
        // A fixed size keeps row rectangles, and so every click and drag point, the same from run
        // to run.
        Fstrom->resize(420, 560);
        Fstrom->show();
    }

    // The default tree in display order is A 0, A1 1, A2 2, A2a 3, B 4, C 5; the tests address
    // folders by these indices.
    void Open(const std::vector<std::pair<int, QString>>& folders = {{0, QStringLiteral("A")},
                                                                     {1, QStringLiteral("A1")},
                                                                     {1, QStringLiteral("A2")},
                                                                     {2, QStringLiteral("A2a")},
                                                                     {0, QStringLiteral("B")},
                                                                     {0, QStringLiteral("C")}})
    {
        base_ = dir_->file(QStringLiteral("DATA/VCL/V001"));
        QDir().mkpath(dir_->file(QStringLiteral("DATA/VCL")));
        WriteDatabase(base_, folders);
        // Opening goes through the form; the editor is then put on the card list, the screen the
        // clicks below expect.
        Fstrom->KliknutiNaOtevriDatabazi(base_);
        TScreenOwnerForSingleFormTests::Set(TEditorScreen::CardList);
        // Collapsed rows have no rectangle, so everything is expanded and laid out before any
        // click or drag.
        Tree().expandAll();
        QApplication::processEvents();
    }

    TBranchTreeView& Tree() { return *Fstrom->Tree_View1; }
    QWidget* Viewport() { return Tree().viewport(); }
    QRect Row(int node) { return Tree().visualRect(Fstrom->TreeModel->IndexOfNode(node)); }
    // 10 px in from the row's left edge at mid-height: a point on the row itself, away from the
    // gaps above and below it, where a drop means a place between branches.
    QPoint Middle(int node) { return QPoint(Row(node).left() + 10, Row(node).center().y()); }
    // Returns the first folder with that name, or -1.
    int NodeNamed(const QString& name)
    {
        for (int i = 0; i < Fstrom->Tree.Count(); ++i)
            if (Fstrom->Tree.Node(i).Name == name)
                return i;
        return -1;
    }
    QString NameOf(int node) { return Fstrom->Tree.Node(node).Name; }

    void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent straight to the widget and handled before the call returns, without the window
        // system, so no real pointer moves.
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(w, &e);
    }
    void Click(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(w, &release);
    }

    // Presses on the dragged branch, moves away far enough to start the drag,
    // then to `to`; with `rest` the pointer stays there for two ticks of the
    // probe timer. Returns before the release when `release` is false.
    void Drag(int S, QPoint to, bool rest = true, bool release = true)
    {
        // The first move goes 40 px right and 12 px toward the target, up or down; the pointer
        // then jumps to the target.
        const QPoint from = Middle(S);
        Mouse(Viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const QPoint away(from.x() + 40, from.y() + (to.y() > from.y() ? 12 : -12));
        Mouse(Viewport(), QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
        Mouse(Viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        if (rest) {
            // Two ticks of the probe timer: the drop line shows only on the second.
            Fstrom->Timer1Timer();
            Fstrom->Timer1Timer();
        }
        if (release)
            Mouse(Viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    // The questions the work form's card list shows now.
    static QStringList Listed()
    {
        QStringList questions;
        // Each row of the card list's model is an index into the card table; questions come out in
        // row order.
        for (int index : FEditor->CardList.ListView1()->Model()->Rows())
            questions << DMan->CardTable[std::size_t(index)].Question;
        return questions;
    }
    // Empties the list so that what Listed returns afterwards comes from a later selection alone.
    static void ClearList() { FEditor->CardList.ListView1()->Model()->Clear(); }

    QString base_;
};

TEST_F(TreeForm, ViewsShowTheModelAndKeepTheirStateAcrossChanges)
{
    Open();
    const QAbstractItemModel* m = Tree().model();
    // Three roots A, B and C; A2 is A's second child, A2a its only child, and its parent leads
    // back to A2.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("A"));
    const QModelIndex a2 = m->index(1, 0, m->index(0, 0));
    EXPECT_EQ(a2.data().toString(), QStringLiteral("A2"));
    EXPECT_EQ(m->index(0, 0, a2).data().toString(), QStringLiteral("A2a"));
    EXPECT_EQ(m->parent(m->index(0, 0, a2)), a2);
    EXPECT_EQ(Fstrom->TreeView1->model(), nullptr); // the pick tree takes its model on the pick screen

    // A new sub-branch of B from the main menu: the tree grows, A stays open,
    // and the new branch is selected and being renamed.
    Click(Viewport(), Middle(4));
    // The new branch is B's first child, node 5, so C moves to 6; the path {2, 1} is the first
    // child of the second root.
    FMain->Pridejvetev1->trigger();
    EXPECT_EQ(Fstrom->Tree.Node(5).Name, QStringLiteral("new"));
    EXPECT_EQ(Fstrom->SelectedNode(), 5);
    EXPECT_TRUE(Tree().isExpanded(Fstrom->TreeModel->IndexOfNode(0)));
    EXPECT_TRUE(Tree().isExpanded(Fstrom->TreeModel->IndexOfNode(4)));
    ASSERT_TRUE(Tree().Renaming());
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Nouns"));
    Key(edit, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits the edit queued
    EXPECT_EQ(NameOf(5), QStringLiteral("Nouns"));
    // The rename is marked in the branch's record as well as in its name.
    EXPECT_EQ(Fstrom->Tree.Record(5).Renamed, 1);
    EXPECT_EQ(Session->CurrentBranchPath(), P({2, 1}));
}

TEST_F(TreeForm, ClicksAndKeysSelectAFolderAndListItsCards)
{
    Open();
    // A snapshot of the counter, so the click can be shown to add exactly one.
    const auto presses = Reklama->Counter7;
    // An edited card index that the folder click must clear to -1.
    FEditor->EditedCardIndex = 7;
    Click(Viewport(), Middle(3));
    EXPECT_EQ(Fstrom->SelectedNode(), 3);
    EXPECT_EQ(Session->CurrentBranchPath(), P({1, 2, 1}));
    EXPECT_EQ(FEditor->EditedCardIndex, -1);
    EXPECT_EQ(Reklama->Counter7, presses + 1);
    EXPECT_EQ(Listed(), (QStringList{"A2a#1", "A2a#2"}));

    ClearList();
    // Down moves from A2a, row 3, to the next row, B, and lists its cards as a click would.
    Key(&Tree(), Qt::Key_Down);
    EXPECT_EQ(Fstrom->SelectedNode(), 4);
    EXPECT_EQ(Listed(), (QStringList{"B#1", "B#2"}));
}

// Until the user first opens the folder menu, a press shows the picture that
// points at the right button; without the picture nothing shows.
TEST_F(TreeForm, PressesShowThePictureHintUntilTheMenuWasOpened)
{
    // Value1 at 0 means the folder menu was never opened; the picture is looked for in the working
    // folder, which starts without it.
    Open();
    ASSERT_EQ(Reklama->Value1, 0);
    Click(Viewport(), Middle(3));
    EXPECT_FALSE(FRightClick_Sipka->isVisible()); // no picture in the working folder

    QFile picture(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border/napovedniSipka_en.bmp"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // The picture is copied from the skin into the working folder, after which the same click
    // shows it.
    dir_->write(QStringLiteral("images/border/napovedniSipka_en.bmp"), picture.readAll());
    Click(Viewport(), Middle(3));
    ASSERT_TRUE(FRightClick_Sipka->isVisible());
    ASSERT_FALSE(FRightClick_Sipka->Image1->pixmap().isNull());
    EXPECT_EQ(FRightClick_Sipka->size(), FRightClick_Sipka->Image1->pixmap().size());
    const QPoint press = Viewport()->mapToGlobal(Middle(3));
    // The hint is exactly as large as its picture and sits at a fixed offset from the global press
    // point.
    EXPECT_EQ(FRightClick_Sipka->pos(), press - QPoint(65, 72));
    // A click on the picture puts it away.
    QTest::mouseClick(FRightClick_Sipka->Image1, Qt::LeftButton);
    EXPECT_FALSE(FRightClick_Sipka->isVisible());

    Reklama->Value1 = 1; // the menu was opened once
    Click(Viewport(), Middle(3));
    EXPECT_FALSE(FRightClick_Sipka->isVisible());
}

TEST_F(TreeForm, UnsavedCardAsksBeforeTheTreeTakesTheClick)
{
    Open();
    Click(Viewport(), Middle(4));
    // The editor goes to the new-card screen with text in it, so leaving would lose a card.
    TScreenOwnerForSingleFormTests::Set(TEditorScreen::NewCard);
    FEditor->CardEdit.MCesky()->setPlainText(QStringLiteral("half a card"));
    // Each click asks once: No keeps the tree on B and the editor on the new card; Yes lets the
    // card go, returns to the card list and selects C.
    answers_.push(mq::IdNo);
    Click(Viewport(), Middle(5));
    EXPECT_EQ(Fstrom->SelectedNode(), 4); // stays with the remembered folder
    EXPECT_EQ(FEditor->Screen, TEditorScreen::NewCard);
    answers_.push(mq::IdYes);
    Click(Viewport(), Middle(5));
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(Fstrom->SelectedNode(), 5);
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::CardNotSavedLeaveQuestion);
}

// The question about an unsaved card is a box of its own: it takes the
// release of the button, or of the key, that led to it, and the tree gets
// none. The folder the tree moved to is listed all the same.
TEST_F(TreeForm, TheFolderLeftForIsListedThoughTheQuestionTookTheRelease)
{
    // Each case presses only, without a release, since the question box takes the release; card 8
    // is B#1, the first of folder 4's cards.
    Open();
    const struct {
        const char* how;
        std::function<void()> press;
        QStringList listed;
    } cases[] = {
        {"mouse",
         [this] { Mouse(Viewport(), QEvent::MouseButtonPress, Middle(5), Qt::LeftButton, Qt::LeftButton); },
         {"C#1", "C#2"}},
        {"key",
         [this] {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QApplication::sendEvent(&Tree(), &down);
         },
         {"C#1", "C#2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Click(Viewport(), Middle(4)); // B, whose first card is opened
        ASSERT_EQ(Listed(), (QStringList{"B#1", "B#2"}));
        FEditor->EditedCardIndex = 8;
        FEditor->NastavVzhled(TEditorScreen::EditCard);
        // Typing makes the open card differ from the stored one.
        QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral(" changed"));
        answers_.push(mq::IdYes);
        c.press();
        EXPECT_EQ(answers_.asked().back().text, UiTexts::CardNotSavedLeaveQuestion);
        EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
        EXPECT_EQ(Fstrom->SelectedNode(), 5);
        EXPECT_EQ(Listed(), c.listed);
        // Answering Yes drops the typed change, so the stored question stays as written.
        EXPECT_EQ(DMan->CardTable[8].Question, QStringLiteral("B#1")); // the change was let go
    }
}

// An existing card opened and left as it was goes without a question, also
// with several lines and an empty side.
TEST_F(TreeForm, AnUnchangedCardIsLeftWithoutAQuestion)
{
    Open();
    Click(Viewport(), Middle(4));
    // Card 0, A#1, gets a question with a pilcrow between its lines and an answer of one space;
    // the editor shows the pilcrow as a line break, and the card still counts as unchanged.
    DMan->CardTable[0].Question = QStringLiteral("line one\u00B6line two");
    DMan->CardTable[0].Answer = QStringLiteral(" ");
    FEditor->EditedCardIndex = 0;
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    ASSERT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("line one\nline two"));
    Click(Viewport(), Middle(5));
    EXPECT_TRUE(answers_.asked().empty());
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(Fstrom->SelectedNode(), 5);
}

// Only the Daily-practice switch changed: still a change worth a question.
TEST_F(TreeForm, AFlippedDailyPracticeSwitchIsAnUnsavedChange)
{
    Open();
    Click(Viewport(), Middle(4));
    FEditor->EditedCardIndex = 0;
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    // Only the switch flips; answering No keeps the edit screen and folder B.
    FEditor->PouzitVDTClick();
    answers_.push(mq::IdNo);
    Click(Viewport(), Middle(5));
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::CardNotSavedLeaveQuestion);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    EXPECT_EQ(Fstrom->SelectedNode(), 4);
}

TEST_F(TreeForm, DeleteAsksAndTakesTheCardsAlong)
{
    Open();
    // A1 is node 1; No leaves all six folders, Yes removes A1 and its two cards, so 12 cards
    // become 10.
    Click(Viewport(), Middle(1)); // A1
    answers_.push(mq::IdNo);
    Key(&Tree(), Qt::Key_Delete);
    EXPECT_EQ(Fstrom->Tree.Count(), 6);
    answers_.push(mq::IdYes);
    Key(&Tree(), Qt::Key_Delete);
    EXPECT_EQ(Fstrom->Tree.Count(), 5);
    EXPECT_EQ(NodeNamed(QStringLiteral("A1")), -1);
    EXPECT_EQ(DMan->CardTable.size(), 10u);
    EXPECT_TRUE(CardsFollowTheirFolders(Fstrom->Tree, *DMan));
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DeleteFolderQuestion);
    EXPECT_GE(Fstrom->SelectedNode(), 0); // something is selected again
}

TEST_F(TreeForm, TheLastFolderIsKeptOrReplaced)
{
    Open({{0, QStringLiteral("Only")}});
    Click(Viewport(), Middle(0));
    // With a single folder Delete only informs: one question captioned Info, no answer queued, and
    // the folder stays.
    Key(&Tree(), Qt::Key_Delete);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::AtLeastOneFolder);
    EXPECT_EQ(answers_.asked()[0].caption, QStringLiteral("Info"));
    EXPECT_EQ(NameOf(0), QStringLiteral("Only"));

    // The main window's command asks only the question: a fresh folder stands in.
    answers_.push(mq::IdYes);
    // The menu command asks instead; with Yes the folder goes and a fresh one named "new" takes
    // its place, with no cards and not in rename.
    FMain->OdstranVetev1->trigger();
    ASSERT_EQ(Fstrom->Tree.Count(), 1);
    EXPECT_EQ(NameOf(0), QStringLiteral("new"));
    EXPECT_TRUE(DMan->CardTable.empty());
    EXPECT_FALSE(Tree().Renaming());
}

TEST_F(TreeForm, RefusedCommandsSayWhy)
{
    Open({{0, QStringLiteral("L0")},
          {1, QStringLiteral("L1")},
          {2, QStringLiteral("L2")},
          {3, QStringLiteral("L3")},
          {4, QStringLiteral("L4")},
          {5, QStringLiteral("L5")},
          {6, QStringLiteral("L6")},
          {7, QStringLiteral("L7")}});
    // With nothing selected adding is refused; under L7, at level 7, adding is refused as too
    // deep; a 40-character name is refused as too long and cut to 31 characters.
    Tree().setCurrentIndex(QModelIndex());
    FMain->Pridejvetev1->trigger();
    Fstrom->SelectNode(7);
    FMain->Pridejvetev1->trigger();
    Fstrom->StartRename();
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->setText(QString(40, QLatin1Char('x')));
    Key(edit, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits the edit queued
    ASSERT_EQ(answers_.asked().size(), 3u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::NoFolderSelected);
    EXPECT_EQ(answers_.asked()[1].text, UiTexts::MaxDepthReached);
    EXPECT_EQ(answers_.asked()[2].text, UiTexts::FolderNameTooLong);
    EXPECT_EQ(Fstrom->Tree.Count(), 8);
    EXPECT_EQ(NameOf(7), QString(31, QLatin1Char('x')));
}

TEST_F(TreeForm, NamedBranchesAndTheImportOfATextExport)
{
    Open();
    int node = -1;
    // Adding by name under B returns the new node, 5, B's first child at level 1; parent 99, past
    // the tree's end, fails.
    EXPECT_TRUE(Fstrom->KliknutiNaPridejSubDirectoryRozsirene(4, QStringLiteral("Downloaded"), node));
    EXPECT_EQ(node, 5);
    EXPECT_EQ(Fstrom->Tree.Node(5).Level, 1);
    EXPECT_FALSE(Fstrom->KliknutiNaPridejSubDirectoryRozsirene(99, QStringLiteral("x"), node));
    // The new root goes last: A, A1, A2, A2a, B, Downloaded, C, Verbs, so it is node 7, selected
    // and in rename.
    EXPECT_EQ(Fstrom->KliknutiNaPridejRootName(QStringLiteral("Verbs")), 7);
    EXPECT_EQ(Fstrom->SelectedNode(), 7);
    EXPECT_TRUE(Tree().Renaming());

    Fstrom->SelectNode(4);
    // The export holds 1258 spaces, then two RTFName records each ended by a carriage return; the
    // queued choice names the file.
    QByteArray exported(1258, ' ');
    exported += "RTFName=dog\rRTFName=pes\r";
    dir_->write(QStringLiteral("export.txt"), exported);
    answers_.pushChoice(dir_->file(QStringLiteral("export.txt")));
    ClearList();
    Fstrom->ImportTextExport1->trigger();
    // One card comes from the two records, so 12 cards become 13; it lands in the selected folder
    // B, path {2}, and the database is written as a .vbl file.
    ASSERT_EQ(DMan->CardTable.size(), 13u);
    EXPECT_EQ(DMan->CardTable.back().Question, QStringLiteral("dog"));
    EXPECT_EQ(DMan->CardTable.back().BranchPath, P({2}));
    EXPECT_TRUE(dir_->exists(QStringLiteral("DATA/VCL/V001.vbl")));
    EXPECT_EQ(Listed(), (QStringList{"B#1", "B#2", "dog"}));
}

TEST_F(TreeForm, DropOntoABranchMakesItTheLastSubBranch)
{
    Open();
    // B dropped on A1's middle becomes A1's last child; display order turns into A, A1, B, A2,
    // A2a, C, so B is node 2 at level 2 with path {1, 1, 1}.
    Drag(4, Middle(1)); // B onto A1, pointer on the middle of A1's row
    EXPECT_EQ(Fstrom->DropLineShown, 0);
    ASSERT_EQ(NameOf(2), QStringLiteral("B"));
    EXPECT_EQ(Fstrom->Tree.Node(2).Level, 2);
    EXPECT_EQ(Fstrom->SelectedNode(), 2);
    EXPECT_EQ(Session->CurrentBranchPath(), P({1, 1, 1}));
    EXPECT_EQ(Listed(), (QStringList{"B#1", "B#2"}));
    EXPECT_TRUE(CardsFollowTheirFolders(Fstrom->Tree, *DMan));
    EXPECT_TRUE(Viewport()->cursor().shape() != Qt::ForbiddenCursor);
}

TEST_F(TreeForm, ALineShowsAtAGapAfterTheTimerAndDecidesTheDrop)
{
    Open();
    const QRect a2a = Row(3);
    // On the last pixel row of A2a the pointer is at a gap, where the branch below is shallower
    // than A2a.
    const QPoint bottom(a2a.left() + 10, a2a.bottom()); // last pixel row of A2a, B below is shallower
    // C is pressed and moved there without rest or release, so the timer alone decides when the
    // line shows.
    Drag(5, bottom, false, false);
    EXPECT_EQ(Fstrom->DropLineShown, 0); // the line waits for the pointer to rest
    EXPECT_TRUE(Fstrom->Timer1->isActive());
    Fstrom->Timer1Timer();
    EXPECT_EQ(Fstrom->DropLineShown, 0);
    Fstrom->Timer1Timer();
    EXPECT_EQ(Fstrom->DropLineShown, 1);
    EXPECT_FALSE(Fstrom->Timer1->isActive());
    EXPECT_EQ(Fstrom->DropLineRow, a2a.bottom());
    EXPECT_EQ(Fstrom->DropLineIndex, 3);
    const QImage shot = Viewport()->grab().toImage();
    const int w = Viewport()->width();
    // The line is two pixels thick across the middle; its left end has a mark rising 3 pixels
    // above it but not 4.
    EXPECT_EQ(shot.pixelColor(w / 2, a2a.bottom()), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(w / 2, a2a.bottom() + 1), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(1, a2a.bottom() - 3), QColor(Qt::black));
    EXPECT_NE(shot.pixelColor(1, a2a.bottom() - 4), QColor(Qt::black));

    // Back to the middle of a row: the line goes at once.
    Mouse(Viewport(), QEvent::MouseMove, Middle(1), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Fstrom->DropLineShown, 0);
    Mouse(Viewport(), QEvent::MouseMove, bottom, Qt::NoButton, Qt::LeftButton);
    Fstrom->Timer1Timer();
    Fstrom->Timer1Timer();
    // After two more ticks the release drops at the shown line: C becomes A2's last child at level
    // 2, in the order A, A1, A2, A2a, C, B.
    Mouse(Viewport(), QEvent::MouseButtonRelease, bottom, Qt::LeftButton, Qt::NoButton);
    // C goes last into A2a's folder, A2.
    EXPECT_EQ(NameOf(4), QStringLiteral("C"));
    EXPECT_EQ(Fstrom->Tree.Node(4).Level, 2);
    EXPECT_EQ(Fstrom->SelectedNode(), 4);
    EXPECT_TRUE(CardsFollowTheirFolders(Fstrom->Tree, *DMan));

    // The drop leaves the flag up; the next drag starts without it and drops
    // onto the branch under the pointer.
    EXPECT_EQ(Fstrom->DropLineShown, 1);
    // B, now node 5, is dragged onto A1 without rest, so no line is shown and it becomes A1's last
    // child, node 2.
    Drag(5, Middle(1), false);
    EXPECT_EQ(NameOf(2), QStringLiteral("B"));
    EXPECT_EQ(Fstrom->Tree.Node(2).Level, 2);
}

TEST_F(TreeForm, NoDropOnItselfOrInsideItself)
{
    Open();
    // A is pressed, moved over its own descendant and rested there, but not released.
    Drag(0, Middle(3), true, false); // A over its own A2a
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ForbiddenCursor);
    Mouse(Viewport(), QEvent::MouseButtonRelease, Middle(3), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(NameOf(0), QStringLiteral("A"));
    EXPECT_EQ(NameOf(3), QStringLiteral("A2a"));
    EXPECT_EQ(Fstrom->Tree.Node(3).Level, 2);
    EXPECT_TRUE(answers_.asked().empty());
}

// A folder of 125 branches takes no more, and refuses a drop that would
// only reorder it: onto it, or between two of its branches.
TEST_F(TreeForm, AFullFolderRefusesDropsThatEndInIt)
{
    // F holds the most children a folder may have, with a root G after it.
    std::vector<std::pair<int, QString>> folders{{0, QStringLiteral("F")}};
    for (int i = 1; i <= kMaxBranchChildren; ++i)
        folders.push_back({1, QStringLiteral("F%1").arg(i)});
    folders.push_back({0, QStringLiteral("G")});
    Open(folders);
    const int child = NodeNamed(QStringLiteral("F3"));
    const struct {
        const char* what;
        QPoint to;
        bool rest;
    } drops[] = {
        {"onto its own folder", Middle(0), false},
        {"between two of its folder's branches", QPoint(Middle(1).x(), Row(1).bottom()), true},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        const std::size_t asked = answers_.asked().size();
        Drag(child, d.to, d.rest);
        // Each refused drop asks once with the full-folder message and moves nothing.
        ASSERT_EQ(answers_.asked().size(), asked + 1);
        EXPECT_EQ(answers_.asked().back().text, UiTexts::MaxSubfoldersReached);
        EXPECT_EQ(NodeNamed(QStringLiteral("F3")), child);
        EXPECT_EQ(Fstrom->Tree.ChildCount(0), kMaxBranchChildren);
    }
    EXPECT_TRUE(CardsFollowTheirFolders(Fstrom->Tree, *DMan));
}

TEST_F(TreeForm, TemporaryFoldersStayAndScreenSixRefuses)
{
    Open();
    // C, node 5, gets the sync branch id through the branch-table entry its node points at; such a
    // folder refuses to move and says why.
    Fstrom->Tree.BranchTable[std::size_t(Fstrom->Tree.Node(5).Data)].Id = kSyncBranchId1;
    Drag(5, Middle(1));
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::TemporaryFolderNoMove);
    EXPECT_EQ(NameOf(5), QStringLiteral("C"));

    bool accept = true;
    // On the test-pick screen the drag-over handler refuses a drop, here onto the ordinary branch
    // A1.
    FEditor->NastavVzhled(TEditorScreen::TestPick);
    Fstrom->Tree_View1DragOver(Fstrom->Tree_View1, Middle(1).x(), Middle(1).y(), accept);
    EXPECT_FALSE(accept);
}

// The database label heads the tree wherever the tree is shown; a branch
// dragged over it may drop there, and goes to the top level.
TEST_F(TreeForm, DropOnTheDatabaseLabelMakesATopLevelBranch)
{
    Open();
    QLabel* label = Fstrom->KlikaciPopisekStromu;
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), UiTexts::DatabaseContent);
    // The label's bottom edge lies at or above the viewport's top, so the label heads the tree.
    EXPECT_LE(label->mapTo(Fstrom, label->rect().bottomLeft()).y(), Viewport()->mapTo(Fstrom, QPoint(0, 0)).y());
    // The label's centre in viewport coordinates lies above the viewport, at a negative y.
    const QPoint over = Viewport()->mapFromGlobal(label->mapToGlobal(label->rect().center()));
    Drag(3, Middle(3), false, false); // first over itself: no drop there
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ForbiddenCursor);
    Mouse(Viewport(), QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::DragMoveCursor);
    // Over the label no branch is the target, yet the drop is allowed.
    EXPECT_EQ(Fstrom->DropTarget, -1);
    Mouse(Viewport(), QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
    // A2a ends last among the roots: A, A1, A2, B, C, A2a.
    EXPECT_EQ(NameOf(5), QStringLiteral("A2a"));
    EXPECT_EQ(Fstrom->Tree.Node(5).Level, 0);
    EXPECT_TRUE(CardsFollowTheirFolders(Fstrom->Tree, *DMan));
}

TEST_F(TreeForm, MovedBranchOpensAsItWasOpen)
{
    Open();
    Tree().collapse(Fstrom->TreeModel->IndexOfNode(3)); // nothing under A2a anyway
    Tree().collapse(Fstrom->TreeModel->IndexOfNode(1));
    // A and its subtree move under C, in the order B, C, A, so A becomes node 2.
    Drag(0, Middle(5)); // A onto C
    const int a = NodeNamed(QStringLiteral("A"));
    ASSERT_EQ(a, 2);
    // The repaint runs before the checks; after it no expansion is pending, and both A and A2 are
    // open.
    Viewport()->repaint();
    EXPECT_EQ(Fstrom->NodesToExpandSet, 0);
    EXPECT_TRUE(Fstrom->NodesToExpand.empty());
    EXPECT_TRUE(Tree().isExpanded(Fstrom->TreeModel->IndexOfNode(a)));
    EXPECT_TRUE(Tree().isExpanded(Fstrom->TreeModel->IndexOfNode(NodeNamed(QStringLiteral("A2")))));
}

TEST_F(TreeForm, PicksAndTheAutomaticTestBuild)
{
    Open();
    // A2, node 2, is selected before the pick screen opens, and the pick tree starts with its
    // current index on that folder.
    Fstrom->SelectNode(2);
    Fstrom->SetPickMode(true);
    EXPECT_FALSE(Fstrom->Tree_View1->isVisible());
    ASSERT_TRUE(Fstrom->TreeView1->isVisible());
    EXPECT_EQ(Fstrom->PickModel->Pick(0), 2);
    EXPECT_EQ(TFolderTreeModel::NodeOf(Fstrom->PickModel->mapToSource(Fstrom->TreeView1->currentIndex())), 2);
    // Branch commands are off on the pick screen.
    EXPECT_FALSE(FMain->Pridejvetev1->isEnabled());

    QTreeView* picks = Fstrom->TreeView1;
    picks->expandAll();
    const auto pickAt = [&](int node) {
        const QRect r = picks->visualRect(Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(node)));
        return QPoint(r.left() + 10, r.center().y());
    };
    // A click on A picks A and all under it, nodes 0 to 3, and flags the selection as changed.
    Click(picks->viewport(), pickAt(0));
    EXPECT_EQ(TestSelectionChanged, 1);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Fstrom->PickModel->PickedNodes());
    // A Ctrl-click takes A2 out alone and leaves A2a picked.
    Click(picks->viewport(), pickAt(2), Qt::ControlModifier); // A2 alone
    EXPECT_EQ((std::vector<int>{0, 1, 3}), Fstrom->PickModel->PickedNodes());
    // A plain click on A now takes A and all under it out.
    Click(picks->viewport(), pickAt(0)); // A with everything under it
    EXPECT_TRUE(Fstrom->PickModel->PickedNodes().empty());
    // Picking B shows a label on the test start screen, which the build below hides again.
    Click(picks->viewport(), pickAt(4));
    EXPECT_TRUE(FEditor->TestStart.Label5()->isVisibleTo(FEditor));

    // All cards, in stored order, with answer and question swapped.
    TestOptions.OnlyNew = 0;
    TestOptions.RandomOrder = 0;
    TestOptions.Switch = 1;
    // One tick of the build timer runs the build and clears the change flag.
    Fstrom->Timer_ZkouseniTimer();
    EXPECT_EQ(TestSelectionChanged, 0);
    QTreeWidget* list = FEditor->TestStart.ListView3();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("answer")); // switched: the answer first
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("B#1"));
    // Each row keeps its card index: B#1 is card 8.
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 8);
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole + 1).toInt(), 2); // learnt, low knowledge
    EXPECT_EQ(Fstrom->PocetVybranychSlovicek->text(), QStringLiteral("2"));
    EXPECT_FALSE(FEditor->TestStart.Label5()->isVisibleTo(FEditor));

    Fstrom->SetPickMode(false);
    // Leaving the pick screen clears B's pick.
    EXPECT_EQ(Fstrom->PickModel->Pick(4), 0);
    EXPECT_TRUE(Fstrom->Tree_View1->isVisible());
}

TEST_F(TreeForm, AClickDuringABuildGivesExactlyOneMoreBuild)
{
    Open();
    Fstrom->SetPickMode(true);
    QTreeView* picks = Fstrom->TreeView1;
    const auto clickPick = [&](int node) {
        const QRect r = picks->visualRect(Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(node)));
        QTest::mouseClick(picks->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 10, r.center().y()));
    };
    // Every test build is counted in the state store the program reports.
    const auto startsBefore = Reklama->Counter9;
    bool clicked = false;
    // The hook runs inside the build's event processing; on its first call it clicks C, as a user
    // could during the build.
    mq::SetProcessMessagesHook([&] {
        if (clicked)
            return;
        clicked = true;
        clickPick(5);
        // Nothing meanwhile deletes a folder or closes the database from the
        // tree: the pick screen shows neither the branch tree nor its commands.
        EXPECT_FALSE(FMain->OdstranVetev1->isEnabled());
        EXPECT_FALSE(Fstrom->CloseButton->isVisible());
    });
    TestOptions.OnlyNew = 0;
    clickPick(4);
    // Four ticks are more than the two builds need, so a third build would show in the counter.
    for (int tick = 0; tick < 4; ++tick)
        Fstrom->Timer_ZkouseniTimer();
    EXPECT_TRUE(clicked);
    // One build for B and exactly one more for the click on C.
    EXPECT_EQ(Reklama->Counter9 - startsBefore, 2u);
    EXPECT_EQ(DatabaseOpen, 1);
    // Each folder holds two cards, so B and C give four.
    EXPECT_EQ(FEditor->TestStart.ListView3()->topLevelItemCount(), 4); // B's and C's cards
    EXPECT_TRUE(answers_.asked().empty());
}

TEST_F(TreeForm, ReadOnlyTreeOnlySelects)
{
    Open();
    // Read-only turns off deleting and adding roots, yet a click still selects.
    Fstrom->SetReadOnly(true);
    EXPECT_FALSE(FMain->OdstranVetev1->isEnabled());
    EXPECT_FALSE(FMain->Pridejhlavnivetev1->isEnabled());
    Click(Viewport(), Middle(4));
    EXPECT_EQ(Fstrom->SelectedNode(), 4);
    // Delete, F2 and a drag all do nothing and ask nothing.
    Key(&Tree(), Qt::Key_Delete);
    Key(&Tree(), Qt::Key_F2);
    EXPECT_FALSE(Tree().Renaming());
    Drag(4, Middle(1));
    EXPECT_EQ(NameOf(4), QStringLiteral("B"));
    EXPECT_EQ(Fstrom->Tree.Count(), 6);
    EXPECT_TRUE(answers_.asked().empty());
    Fstrom->SetReadOnly(false);
    EXPECT_TRUE(FMain->OdstranVetev1->isEnabled());
}

// The tree's close button closes the form, and so the database: asked first,
// and on an edit screen after the card being typed was kept or let go.
TEST_F(TreeForm, ClosingAsksSavesAndEmptiesEverything)
{
    Open();
    QToolButton* close = Fstrom->CloseButton;
    ASSERT_TRUE(close->isVisible());
    ASSERT_TRUE(close->isEnabled());
    // A rename in memory, then No to closing leaves the database open.
    Fstrom->Tree.Rename(0, QStringLiteral("Z"));
    answers_.push(mq::IdNo);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(answers_.asked().back().text, UiTexts::CloseDatabaseQuestion);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(Fstrom->Tree.Count(), 6);

    // Card 0 opened for editing and changed by typing.
    FEditor->EditedCardIndex = 0;
    FEditor->NastavVzhled(TEditorScreen::EditCard);
    QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral("more"));
    answers_.push(mq::IdNo); // stays with the card
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(answers_.asked().back().text, UiTexts::CardNotSavedLeaveQuestion);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::EditCard);
    EXPECT_EQ(DatabaseOpen, 1);

    // Two answers in the order asked: leave the card, then close.
    answers_.push(mq::IdYes); // lets the card go
    answers_.push(mq::IdYes); // closes
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(answers_.asked().back().text, UiTexts::CloseDatabaseQuestion);
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
    EXPECT_EQ(Tree().model()->rowCount(), 0);
    EXPECT_TRUE(DMan->CardTable.empty());
    // The tree file on disk carries the rename, so closing saved it.
    TFolderTree saved;
    saved.LoadFromFile(base_ + QStringLiteral(".TRE"));
    EXPECT_EQ(saved.Node(0).Name, QStringLiteral("Z"));
    EXPECT_FALSE(FMain->Pridejvetev1->isEnabled());
    EXPECT_FALSE(close->isEnabled());
}

TEST_F(TreeForm, AFailedOpenLeavesAnEmptyTree)
{
    Open();
    // V404 does not exist: the open throws, and though a database was open before, none is open
    // after and both tree models are empty.
    EXPECT_ANY_THROW(Fstrom->KliknutiNaOtevriDatabazi(dir_->file(QStringLiteral("DATA/VCL/V404"))));
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_EQ(Tree().model()->rowCount(), 0);
    EXPECT_EQ(Fstrom->PickModel->rowCount(), 0);
}

TEST_F(TreeForm, SeededRandomDragsKeepEveryCardWithItsFolder)
{
    Open({{0, QStringLiteral("A")},
          {1, QStringLiteral("A1")},
          {2, QStringLiteral("A1x")},
          {3, QStringLiteral("A1xy")},
          {1, QStringLiteral("A2")},
          {0, QStringLiteral("B")},
          {1, QStringLiteral("B1")},
          {1, QStringLiteral("B2")},
          {2, QStringLiteral("B2x")},
          {0, QStringLiteral("C")},
          {0, QStringLiteral("D")},
          {1, QStringLiteral("D1")}});
    // A taller form gives the twelve rows more room.
    Fstrom->resize(420, 700);
    // A fixed seed makes each run perform the same 60 drags.
    std::mt19937 rng(20261212);
    int moves = 0;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        Tree().expandAll();
        QApplication::processEvents();
        const int n = Fstrom->Tree.Count();
        const int S = std::uniform_int_distribution<int>(0, n - 1)(rng);
        const int T = std::uniform_int_distribution<int>(0, n - 1)(rng);
        const QRect r = Row(T);
        // Points at the row's top two pixel rows, its middle and its bottom two rows; a 20 px row
        // gives offsets 0, 1, 10, 18 and 19.
        const int offsets[] = {0, 1, r.height() / 2, r.height() - 2, r.height() - 1};
        const int y = r.top() + offsets[std::uniform_int_distribution<int>(0, 4)(rng)];
        // The tree's shape as level plus name per node, compared after the drag to count real
        // moves.
        const std::vector<std::string> before = [&] {
            std::vector<std::string> shape;
            for (const TTreeNode& node : Fstrom->Tree.Nodes())
                shape.push_back(std::to_string(node.Level) + node.Name.toStdString());
            return shape;
        }();
        Drag(S, QPoint(r.left() + 10, y));
        std::vector<std::string> after;
        for (const TTreeNode& node : Fstrom->Tree.Nodes())
            after.push_back(std::to_string(node.Level) + node.Name.toStdString());
        // Refused drops, such as onto itself or inside itself, leave the shape unchanged and do
        // not count.
        moves += after != before;
        ASSERT_EQ(Fstrom->Tree.Count(), 12);
        ASSERT_TRUE(CardsFollowTheirFolders(Fstrom->Tree, *DMan));
    }
    // More than 20 of the 60 drags must have moved something.
    EXPECT_GT(moves, 20);

    // Saved and read back into fresh objects: the same names and levels in the same order, and all
    // 24 cards still in their folders.
    Fstrom->KliknutiNaUlozStrom2(base_);
    TFolderTree tree;
    TDMan store;
    KliknutiNaOtevriDatabazi(tree, store, base_);
    ASSERT_EQ(tree.Count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(tree.Node(i).Name, Fstrom->Tree.Node(i).Name);
        EXPECT_EQ(tree.Node(i).Level, Fstrom->Tree.Node(i).Level);
    }
    EXPECT_EQ(store.CardTable.size(), 24u);
    EXPECT_TRUE(CardsFollowTheirFolders(tree, store));
}

} // namespace
