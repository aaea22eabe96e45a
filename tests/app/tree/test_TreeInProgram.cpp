// The folder tree beside the card list in the whole program, driven with the
// mouse as a user does: what the tree selects is what the list lists, and the
// picture that points at the right button goes once the user works elsewhere.
#include "RunningProgram.h"
#include "app/session/DatabaseSession.h"

#include "app/editor/CardListModel.h"
#include "app/editor/URightClick_Sipka.h"
#include "store/UReklama.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <cstdlib>

namespace {

class TreeInProgram : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        FMain->resize(1000, 700);
        OpenDatabase();
        other_ = Fstrom->Tree.NewRootBranch(QStringLiteral("Other"));
        AddCard("uno", Path({1}));
        AddCard("otro", Path({2}));
        FEditor->NastavVzhled(TEditorScreen::CardList);
        QApplication::processEvents();
        LeftClick(0);
        ASSERT_EQ(Listed(), QStringList{"uno"});
    }

    static void AddCard(const char* question, const TBranchPath& path)
    {
        TVocabulary card;
        card.Question = QString::fromLatin1(question);
        card.Answer = card.Question + QStringLiteral("!");
        card.BranchPath = path;
        DMan->AddWord(card);
    }

    static QWidget* Viewport() { return Fstrom->Tree_View1->viewport(); }
    static QPoint Middle(int node)
    {
        return Fstrom->Tree_View1->visualRect(Fstrom->TreeModel->IndexOfNode(node)).center();
    }
    static void LeftClick(int node)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, Middle(node));
        QApplication::processEvents();
    }
    // The folder menu opens as the right button goes down and takes its
    // release, as it does under X (the offscreen platform sends no menu event).
    static void RightClick(int node)
    {
        const QPoint at = Middle(node);
        QTest::mousePress(Viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, Viewport()->mapToGlobal(at));
        QApplication::sendEvent(Viewport(), &menuEvent);
        QApplication::processEvents();
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::mouseRelease(menu, Qt::RightButton, Qt::NoModifier, menu->mapFromGlobal(Viewport()->mapToGlobal(at)));
        menu->close();
        QApplication::processEvents();
    }

    static QStringList Listed()
    {
        QStringList questions;
        for (int index : FEditor->CardList.ListView1()->Model()->Rows())
            questions << DMan->CardTable[std::size_t(index)].Question;
        return questions;
    }

    int other_ = -1;
};

TEST_F(TreeInProgram, TheListShowsTheFolderTheTreeSelects)
{
    // A right-click selects the folder it is on: the list follows.
    RightClick(other_);
    EXPECT_EQ(Fstrom->SelectedNode(), other_);
    EXPECT_EQ(Session->CurrentBranchPath(), Path({2}));
    EXPECT_EQ(Listed(), QStringList{"otro"});
    RightClick(0);
    EXPECT_EQ(Listed(), QStringList{"uno"});

    // A new subfolder from the Edit menu is selected, and listed: empty.
    FMain->Pridejvetev1->trigger();
    QApplication::processEvents();
    const int made = Fstrom->SelectedNode();
    ASSERT_NE(made, 0);
    EXPECT_EQ(Session->CurrentBranchPath(), Path({1, 1}));
    EXPECT_TRUE(Listed().isEmpty());
    ASSERT_TRUE(Fstrom->Tree_View1->Renaming()); // its name is typed at once
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Listed().isEmpty());
    // So is a new top-level folder.
    FMain->Pridejhlavnivetev1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Session->CurrentBranchPath(), Path({3}));
    EXPECT_TRUE(Listed().isEmpty());
}

// A folder without cards says so over the empty list; the folder beside it
// with a card shows the card and no such word.
TEST_F(TreeInProgram, AnEmptyFolderSaysSoOverTheList)
{
    const int empty = Fstrom->Tree.NewRootBranch(QStringLiteral("Empty"));
    QLabel* hint = FEditor->CardList.PrazdnaVetev();
    QWidget* list = FEditor->CardList.ListView1();
    EXPECT_FALSE(hint->isVisible());
    LeftClick(empty);
    ASSERT_TRUE(Listed().isEmpty());
    ASSERT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("(no flashcards)"));
    // Over the list, about its middle, and not behind anything of its box.
    const QRect onList(list->mapToGlobal(QPoint(0, 0)), list->size());
    const QRect shown(hint->mapToGlobal(QPoint(0, 0)), hint->size());
    EXPECT_TRUE(onList.contains(shown)) << shown.x() << "," << shown.y() << " in " << onList.x() << "," << onList.y();
    EXPECT_LT(std::abs(shown.center().x() - onList.center().x()), 20);
    EXPECT_EQ(hint->parentWidget()->childAt(hint->geometry().center()), hint);
    LeftClick(0);
    EXPECT_EQ(Listed(), QStringList{"uno"});
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(TreeInProgram, ThePictureHintGoesWhenTheUserWorksElsewhere)
{
    InstallPicture(QStringLiteral("images/border/napovedniSipka_en.bmp"));
    ASSERT_EQ(Reklama->Value1, 0);
    LeftClick(0);
    ASSERT_TRUE(FRightClick_Sipka->isVisible());
    // Another press in the tree shows it again, beside the pointer.
    LeftClick(other_);
    EXPECT_TRUE(FRightClick_Sipka->isVisible());
    EXPECT_EQ(FRightClick_Sipka->pos(), Viewport()->mapToGlobal(Middle(other_)) - QPoint(65, 72));

    // The card list's pop-up, opened with the mouse.
    QWidget* list = FEditor->CardList.ListView1()->viewport();
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_FALSE(FRightClick_Sipka->isVisible());
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();

    // A key typed anywhere else.
    LeftClick(0);
    ASSERT_TRUE(FRightClick_Sipka->isVisible());
    QTest::keyClick(FEditor->CardList.ListView1(), Qt::Key_Down);
    EXPECT_FALSE(FRightClick_Sipka->isVisible());
}

} // namespace
