// Cards dragged with the mouse from the card list onto a folder of the tree,
// as a user drags them. The window system carries the drag, so the test runs
// itself again on its own Xvfb: Qt's offscreen platform ends every drag at once.
#include "RunningProgram.h"
#include "app/editor/CardListModel.h"
#include "app/session/DatabaseSession.h"
#include "store/UDman.h"
#include "support/Xvfb.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

namespace {

constexpr char kChildVariable[] = "MQ_CARD_DRAG_CHILD";

class CardDragChild : public RunningProgram {
protected:
    static void AddCard(const char* question, const TBranchPath& path)
    {
        TVocabulary card;
        card.Question = QString::fromLatin1(question);
        card.Answer = card.Question;
        card.BranchPath = path;
        DMan->AddWord(card);
    }
    static QWidget* TreeViewport() { return Fstrom->Tree_View1->viewport(); }
    static QPoint Middle(int node)
    {
        return Fstrom->Tree_View1->visualRect(Fstrom->TreeModel->IndexOfNode(node)).center();
    }
    static QStringList Listed()
    {
        QStringList questions;
        for (int index : FEditor->CardList.ListView1()->Model()->Rows())
            questions << DMan->CardTable[std::size_t(index)].Question;
        return questions;
    }
};

TEST_F(CardDragChild, CardsDroppedOnAFolderMoveThere)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "runs inside the Xvfb card-drag test";
    FMain->resize(1000, 700);
    OpenDatabase();
    const int other = Fstrom->Tree.NewRootBranch(QStringLiteral("Other"));
    AddCard("uno", Path({1}));
    AddCard("dos", Path({1}));
    AddCard("otro", Path({2}));
    FEditor->NastavVzhled(TEditorScreen::CardList);
    QTest::qWait(200);
    QTest::mouseClick(TreeViewport(), Qt::LeftButton, Qt::NoModifier, Middle(0));
    QTest::qWait(50);
    ASSERT_EQ(Listed(), (QStringList{"uno", "dos"}));

    // The row of "uno" is taken by the mouse and let go over the folder "Other".
    TCardListView* list = FEditor->CardList.ListView1();
    QWidget* rows = list->viewport();
    const QPoint from = list->visualRect(list->Model()->index(0, 2)).center();
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint over = TreeViewport()->mapToGlobal(Middle(other));
    QWindow* window = FMain->windowHandle();
    ASSERT_NE(window, nullptr);
    bool dropped = false;
    // The drag runs a loop of its own: the pointer's way to the folder comes
    // from a timer inside it.
    QTimer::singleShot(100, [&] {
        const QPoint start = rows->mapToGlobal(from);
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = start + (over - start) * step / 10;
            QTest::mouseMove(window, window->mapFromGlobal(at));
            QTest::qWait(20);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(over));
        dropped = true;
    });
    QTest::mousePress(rows, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4 && !dropped; ++step)
        QTest::mouseMove(rows, from + QPoint(10 * step, 0));
    QTest::qWait(300);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(DMan->CardTable[0].BranchPath, Path({2}));
    EXPECT_EQ(DMan->CardTable[1].BranchPath, Path({1}));
    EXPECT_EQ(DMan->CardTable[2].BranchPath, Path({2}));
    // The list of the folder left behind no longer holds the card.
    EXPECT_EQ(Listed(), QStringList{"dos"});
    EXPECT_FALSE(FEditor->CardList.ListDragging());
}

TEST(XvfbCardDrag, CardsDroppedOnAFolderMoveThere)
{
    mqtest::XvfbServer server(QSize(1280, 800));
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    const auto run = server.runQt(QCoreApplication::applicationFilePath(),
                                  {QStringLiteral("--gtest_filter=CardDragChild.*")}, env, QString(), 120000);
    ASSERT_TRUE(run.finished) << run.log.constData();
    EXPECT_EQ(run.exitCode, 0) << run.log.constData();
    EXPECT_TRUE(run.log.contains("[  PASSED  ] 1 test")) << run.log.constData();
}

} // namespace
