// The study slide of the open database, driven through the real forms: the
// pick tree picked with the mouse, the test build it starts, the test types,
// the count of the selected cards and the Start that starts the test.
#include "RunningProgram.h"

#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/layout/Upaint.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

namespace {

class StudySlide : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        FMain->resize(1000, 700);
        OpenDatabase();
        // "Folder" holds two new cards and a learnt one; "Other" one new card.
        other_ = Fstrom->Tree.NewRootBranch(QStringLiteral("Other"));
        AddCard("uno", Path({1}), 0);
        AddCard("dos", Path({1}), 0);
        AddCard("tres", Path({1}), 2);
        AddCard("otro", Path({2}), 0);
        FEditor->NastavVzhled(TEditorScreen::CardList);
        QApplication::processEvents();
    }

    static void AddCard(const char* question, const TBranchPath& path, int state)
    {
        TVocabulary card;
        card.Question = QString::fromLatin1(question);
        card.Answer = card.Question + QStringLiteral("!");
        card.BranchPath = path;
        const int index = DMan->AddWord(card);
        DMan->CardTable[std::size_t(index)].LearningState = std::uint8_t(state);
    }

    // A user's click on a folder of the pick tree, then the build's timer.
    static void PickWithMouse(int node)
    {
        QTreeView* tree = Fstrom->TreeView1;
        const QModelIndex at = Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(node));
        ASSERT_TRUE(at.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(at).center());
        WaitForBuild();
    }

    static void WaitForBuild()
    {
        for (int i = 0; i < 40 && (TestSelectionChanged == 1 || Fstrom->BuildRunning()); ++i)
            QTest::qWait(50);
        QApplication::processEvents();
    }

    static bool Inside(QWidget* child, QWidget* ancestor) { return ancestor && ancestor->isAncestorOf(child); }

    int other_ = -1;
};

TEST_F(StudySlide, OpensWithItsCaptionsPanelsTreeAndCount)
{
    FMain->Uceninovych1->trigger();
    QApplication::processEvents();
    TPaint* paint = FEditor->PaintEngine;
    EXPECT_EQ(paint->LayoutMode, 2);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(FEditor->StudySlide->LZ_Uceni()->text(), UiTexts::PaintStudy);
    EXPECT_TRUE(FEditor->StudySlide->LZ_Uceni()->isVisible());
    EXPECT_TRUE(FEditor->StudySlide->LZ_DenniProcviceni()->text().startsWith(UiTexts::PaintDailyTraining));
    EXPECT_EQ(FEditor->StudySlide->LZ_SpravaDatabaze()->text(), UiTexts::PaintManageDatabase);
    EXPECT_EQ(FEditor->StudySlide->LabelVybranychSlovicek()->text(), UiTexts::PaintFlashcardsSelected);
    // The pick tree and the test types stand in the study slide's panel.
    ASSERT_TRUE(FEditor->StudySlide->ZalozkaUceni_hlavniKomponenty()->isVisible());
    EXPECT_TRUE(Inside(Fstrom->TreeView1, FEditor->StudySlide->StudyPanel1()));
    EXPECT_TRUE(Fstrom->TreeView1->isVisible());
    EXPECT_GT(Fstrom->TreeView1->height(), 20);
    EXPECT_TRUE(Inside(FEditor->TestStart.panelTypuZkouseni, FEditor->StudySlide->StudyPanel2()));
    EXPECT_TRUE(FEditor->IZk[0]->isVisible());
    EXPECT_TRUE(FEditor->TestStart.StartUceni->isVisible());
    EXPECT_TRUE(Fstrom->PocetVybranychSlovicek->isVisible());
}

// The picks and the test type decide the test: "Study new" takes what the
// pop-up's "Only new flashcards" asks for, "Study studied before" the learnt
// cards, "Worst known" the learnt ones below full knowledge, the worst known
// first. Choosing a type leaves the pop-up's options as the user set them.
TEST_F(StudySlide, PicksBuildTheTestTheTypeChoosesItsCardsAndStartStartsIt)
{
    // "Folder" gets two more learnt cards: one known a little, one fully.
    AddCard("cuatro", Path({1}), 3);
    AddCard("cinco", Path({1}), 2);
    DMan->CardTable[2].KnowledgeLevel = 20000; // tres
    DMan->CardTable[4].KnowledgeLevel = 5000;  // cuatro
    DMan->CardTable[5].KnowledgeLevel = 30000; // cinco
    FMain->Uceninovych1->trigger();            // "Study new": type 1
    QApplication::processEvents();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    WaitForBuild();
    ASSERT_EQ(TestOptions.OnlyNew, 0);
    PickWithMouse(0);
    const auto queued = [] {
        QStringList asked;
        for (const TVygenerovaneSlovicko& e : Zkouseni->Queue())
            asked << e.card.Question;
        return asked.join(' ');
    };
    EXPECT_EQ(queued(), "uno dos tres cuatro cinco");
    const struct {
        const char* what;
        std::function<void()> act;
        const char* queue;
    } script[] = {
        {"only new flashcards",
         [] {
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(FEditor->TestStart.StartUceni, &enter);
             ASSERT_TRUE(NastaveniZkouseni_NEW->isVisible());
             QTest::mousePress(NastaveniZkouseni_NEW->Image3, Qt::LeftButton);
         },
         "uno dos"},
        {"studied before", [] { QTest::mouseClick(FEditor->IZk[1], Qt::LeftButton); }, "tres cuatro cinco"},
        {"worst known", [] { QTest::mouseClick(FEditor->IZk[2], Qt::LeftButton); }, "cuatro tres"},
        {"new again", [] { QTest::mouseClick(FEditor->IZk[0], Qt::LeftButton); }, "uno dos"},
        {"another folder too", [this] { PickWithMouse(other_); }, "uno dos otro"},
    };
    for (const auto& a : script) {
        SCOPED_TRACE(a.what);
        a.act();
        WaitForBuild();
        EXPECT_EQ(queued(), a.queue);
        EXPECT_EQ(Fstrom->PocetVybranychSlovicek->text(), QString::number(Zkouseni->QueueLength()));
        EXPECT_EQ(TestOptions.OnlyNew, 1);
        EXPECT_EQ(NastaveniZkouseni_NEW->StudyOnlyNew, 1);
    }

    QTest::mouseClick(FEditor->TestStart.StartUceni, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_EQ(FEditor->SubMode, TTestStep::Question);
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 3);
    EXPECT_FALSE(NastaveniZkouseni_NEW->isVisible());
    EXPECT_EQ(FEditor->Drill.MZKC->toPlainText(), "uno");
}

TEST_F(StudySlide, StartPressedWhileTheTestIsBuiltStartsWhenTheBuildEnds)
{
    FMain->Uceninovych1->trigger();
    QApplication::processEvents();
    WaitForBuild();
    PickWithMouse(0);
    ASSERT_EQ(Zkouseni->QueueLength(), 3); // "Only new flashcards" is off
    // A new pick, not built yet, then Start at once.
    QTreeView* tree = Fstrom->TreeView1;
    const QModelIndex at = Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(other_));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(at).center());
    QTest::mouseClick(FEditor->TestStart.StartUceni, Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(FEditor->StartWhenBuilt, 1);
    WaitForBuild();
    EXPECT_EQ(FEditor->StartWhenBuilt, 0);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_EQ(Zkouseni->QueueLength(), 4); // the cards of both folders
}

// Nothing of the slides lies over a start button: the widget under any point
// of its face is the button, and a click in the middle of the study Start
// starts the test, from a large window down to the smallest one.
// A press in the pick tree puts up the busy notice; one that picks nothing
// (on a folder's expand arrow, below the last folder) builds nothing, and the
// notice goes at the release with the count back in its place. Any press
// there ends the first-time balloon's days, which points at this tree.
TEST_F(StudySlide, APressThatPicksNothingLeavesNoBusyNotice)
{
    Fstrom->Tree.NewSubBranch(0, QStringLiteral("Sub"));
    FMain->Uceninovych1->trigger();
    QApplication::processEvents();
    WaitForBuild();
    QTreeView* tree = Fstrom->TreeView1;
    const QModelIndex withSub = Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(0));
    const bool wasOpen = tree->isExpanded(withSub);
    const QRect folder = tree->visualRect(withSub);
    const struct {
        const char* where;
        QPoint at;
    } presses[] = {
        {"the expand arrow", QPoint(folder.left() - tree->indentation() / 2, folder.center().y())},
        {"below the last folder", QPoint(folder.center().x(), tree->viewport()->height() - 3)},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.where);
        EditorSettings.FirstTimeBalloon = 1;
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, p.at);
        EXPECT_TRUE(FEditor->TestStart.Label5->isVisible());
        EXPECT_FALSE(Fstrom->PocetVybranychSlovicek->isVisible());
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, p.at);
        EXPECT_FALSE(FEditor->TestStart.Label5->isVisible());
        EXPECT_TRUE(Fstrom->PocetVybranychSlovicek->isVisible());
        EXPECT_FALSE(Session->TestBuilding());
        EXPECT_EQ(TestSelectionChanged, 0);
        EXPECT_TRUE(Fstrom->PickModel->PickedNodes().empty());
        EXPECT_EQ(EditorSettings.FirstTimeBalloon, 0);
    }
    EXPECT_NE(tree->isExpanded(withSub), wasOpen); // the arrow did its own work
    // The busy notice says its words whole.
    QLabel* busy = FEditor->TestStart.Label5;
    EXPECT_GE(busy->width(), busy->fontMetrics().horizontalAdvance(busy->text()));
}

TEST_F(StudySlide, EveryStartButtonAnswersAClickOverItsWholeFace)
{
    for (const QSize size : {QSize(1000, 700), QSize(790, 540), QSize(640, 480), QSize(530, 400)}) {
        SCOPED_TRACE(size.width());
        FEditor->NastavVzhled(TEditorScreen::CardList);
        FMain->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(FMain->size(), size);
        Fstrom->SelectNode(0);
        FMain->Uceninovych1->trigger();
        WaitForBuild();
        ASSERT_EQ(Zkouseni->QueueLength(), 3);
        const TTestStartScreen& s = FEditor->TestStart;
        for (QLabel* button : {s.StartDT, s.StartUceni, s.StartInternet, s.StartUprava}) {
            SCOPED_TRACE(button->objectName().toStdString());
            ASSERT_TRUE(button->isVisible());
            // The round face: its middle and points 20 pixels around it (on a
            // full-size button; a low slide's is smaller).
            const QPoint centre(button->height() / 2, button->height() / 2);
            const int r = 20 * button->height() / 66;
            for (const QPoint d : {QPoint(0, 0), QPoint(-r, 0), QPoint(r, 0), QPoint(0, -r), QPoint(0, r)}) {
                const QPoint at = button->mapToGlobal(centre + d);
                // The platform finds a window only on its screen.
                if (QGuiApplication::primaryScreen()->geometry().contains(at)) {
                    EXPECT_EQ(QApplication::widgetAt(at), button) << d.x() << "," << d.y();
                }
                EXPECT_EQ(FMain->childAt(FMain->mapFromGlobal(at)), button) << d.x() << "," << d.y();
            }
        }
        QTest::mouseClick(s.StartUceni, Qt::LeftButton, Qt::NoModifier, QPoint(33, 33));
        QApplication::processEvents();
        EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
        QTest::mouseClick(FEditor->Drill.UkonciZk, Qt::LeftButton);
        QApplication::processEvents();
    }
}

// A new user's first visit: the round Start the user sees blinks with the
// navigation bar's timer until a test starts, and stays in its normal look
// for good after.
TEST_F(StudySlide, StartBlinksUntilTheFirstTestStarts)
{
    for (const char* state : {"release", "mouse", "push", "disabled"})
        InstallPicture(QStringLiteral("images/border/programdesign_green_%1.png").arg(QLatin1String(state)));
    ASSERT_EQ(Reklama->ByteC, 0);
    Fstrom->SelectNode(0);
    FMain->Uceninovych1->trigger();
    WaitForBuild();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    ASSERT_TRUE(FNavigacni->Timer1->isActive());
    QLabel* start = FEditor->TestStart.StartUceni;
    // The pointer rests elsewhere: on Start it would show the hover look.
    QTest::mouseMove(FMain, QPoint(2, 2));
    ASSERT_FALSE(start->underMouse());
    const auto look = [start] { return start->pixmap().toImage(); };
    FEditor->PaintEngine->PaintStartButton(2, 1);
    const QImage normal = look();
    std::vector<QImage> ticks;
    for (int tick = 0; tick < 4; ++tick) {
        FNavigacni->Timer1Timer();
        ticks.push_back(look());
    }
    EXPECT_NE(ticks[0], ticks[1]);
    EXPECT_EQ(ticks[0], ticks[2]);
    EXPECT_EQ(ticks[1], ticks[3]);
    EXPECT_TRUE(ticks[0] == normal || ticks[1] == normal);
    // The highlighted look fills the face with the blink's green.
    const QImage lit = ticks[0] == normal ? ticks[1] : ticks[0];
    const QColor middle = lit.pixelColor(33, 20);
    EXPECT_LT(middle.red(), 80);
    EXPECT_LT(middle.green(), 160);
    EXPECT_NE(normal.pixelColor(33, 20), middle);

    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, QPoint(33, 33));
    ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_EQ(Reklama->ByteC, 1);
    QTest::mouseClick(FEditor->Drill.UkonciZk, Qt::LeftButton);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    for (int tick = 0; tick < 3; ++tick) {
        FNavigacni->Timer1Timer();
        EXPECT_EQ(look(), normal) << tick;
    }
    EXPECT_FALSE(FNavigacni->Timer1->isActive());
}

TEST_F(StudySlide, StartWithNothingPickedStaysOnTheSlide)
{
    FMain->Uceninovych1->trigger();
    QApplication::processEvents();
    WaitForBuild();
    PickWithMouse(0);
    PickWithMouse(0); // picked again: nothing is picked
    EXPECT_EQ(Zkouseni->QueueLength(), 0);
    QTest::mouseClick(FEditor->TestStart.StartUceni, Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 2);
}

TEST_F(StudySlide, StudyCommandsPickTheSelectedFolderAndTheTypesCards)
{
    const struct {
        QAction* TFMain::*command;
        int type;
        int queued; // of "Folder": two new cards and a learnt one
    } cases[] = {
        {&TFMain::Uceninovych1, 1, 3}, // "Only new flashcards" is off
        {&TFMain::Procvicovaniklasicke1, 2, 1},
        {&TFMain::Procvicenidleznalosti1, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FEditor->NastavVzhled(TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        (FMain->*c.command)->trigger();
        EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
        EXPECT_EQ(FEditor->TestType, c.type);
        EXPECT_EQ(Fstrom->PickModel->PickedNodes(), std::vector<int>{0});
        WaitForBuild();
        EXPECT_EQ(Zkouseni->QueueLength(), c.queued);
        EXPECT_EQ(Fstrom->PocetVybranychSlovicek->text(), QString::number(c.queued));
    }
    QTest::mouseClick(FEditor->TestStart.StartUceni, Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
}

// The learning commands of the Improve menu drill the test as it was built,
// from the card list too: they do not gather the selected folder's cards.
TEST_F(StudySlide, LearningCommandsDrillTheTestAsBuilt)
{
    for (QAction* TFMain::*command : {&TFMain::Postupne, &TFMain::Nahodne, &TFMain::UceniPoBlocich}) {
        QAction* learn = FMain->*command;
        SCOPED_TRACE(learn->text().toStdString());
        EXPECT_FALSE(learn->isEnabled()); // no test built
        // A test of "Other" is built, then "Folder" is selected beside the card list.
        Fstrom->SelectNode(other_);
        FMain->Uceninovych1->trigger();
        WaitForBuild();
        ASSERT_EQ(Zkouseni->QueueLength(), 1);
        QTest::mouseClick(FNavigacni->ICOSeznam, Qt::LeftButton);
        ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
        Fstrom->SelectNode(0);
        QApplication::processEvents();
        ASSERT_TRUE(learn->isEnabled());
        learn->trigger();
        EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
        EXPECT_EQ(Zkouseni->QueueLength(), 1);
        EXPECT_EQ(FEditor->Drill.MZKC->toPlainText(), "otro");
        EXPECT_FALSE(learn->isEnabled()); // the drill runs on it already
        QTest::mouseClick(FEditor->Drill.UkonciZk, Qt::LeftButton);
        ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    }
}

TEST_F(StudySlide, TheSlideIsLaidOutForTheSizeItIsShownAt)
{
    // The window is made small on the study slide, the card list is looked
    // at and the window grown again there: back on the study slide the pick
    // tree stands in its panel, as tall as the slide gives it.
    FMain->resize(790, 540);
    QApplication::processEvents();
    FMain->Uceninovych1->trigger();
    QApplication::processEvents();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    FMain->resize(530, 400);
    QApplication::processEvents();
    QTest::mouseClick(FNavigacni->ICOSeznam, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
    FMain->resize(790, 540);
    QApplication::processEvents();
    QTest::mouseClick(FNavigacni->ICOVyberZk, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_TRUE(Inside(Fstrom->TreeView1, FEditor->StudySlide->StudyPanel1()));
    EXPECT_TRUE(FEditor->StudySlide->StudyPanel1()->isVisible());
    EXPECT_TRUE(Fstrom->TreeView1->isVisible());
    EXPECT_GT(Fstrom->TreeView1->height(), 20);
    EXPECT_GT(FEditor->StudySlide->StudyPanel1()->width(), 20);
    WaitForBuild();
    PickWithMouse(0);
    EXPECT_EQ(Zkouseni->QueueLength(), 3);
}

} // namespace
