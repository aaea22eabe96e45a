// What the user points at is what gets the click: no form, seen or unseen,
// lies over the navigation bar's icons or the start board's buttons, whatever
// the window's width and after any dialog has closed.
#include "RunningProgram.h"

#include "app/dialogs/UNew.h"
#include "app/editor/UNavigacni.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class Reachable : public RunningProgram {
protected:
    // The widget the main window would hand a click at the centre of `target`.
    static QWidget* UnderCentreOf(QWidget* target)
    {
        return FMain->childAt(target->mapTo(FMain, target->rect().center()));
    }

    static bool Reaches(QWidget* target)
    {
        QWidget* hit = UnderCentreOf(target);
        return hit == target || (hit && target->isAncestorOf(hit));
    }
};

TEST_F(Reachable, NavigationIconsTakeTheirClicksAtAnyWidth)
{
    OpenDatabase();
    FEditor->NastavVzhled(TEditorScreen::CardList);
    for (int width : {1000, 530}) {
        SCOPED_TRACE(width);
        FMain->resize(width, 600);
        QApplication::processEvents();
        for (QLabel* icon : {FNavigacni->ICOSeznam, FNavigacni->ICOVyberZk, FNavigacni->ICOKrizek}) {
            SCOPED_TRACE(icon->objectName().toStdString());
            ASSERT_TRUE(icon->isVisible());
            EXPECT_TRUE(Reaches(icon)) << (UnderCentreOf(icon) ? UnderCentreOf(icon)->objectName().toStdString() : "");
        }
    }
    // The pick-folders icon, clicked where it is, opens the study slide.
    QTest::mouseClick(UnderCentreOf(FNavigacni->ICOVyberZk), Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    QTest::mouseClick(UnderCentreOf(FNavigacni->ICOSeznam), Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
}

TEST_F(Reachable, StartBoardButtonsTakeTheirClicksAfterADialogClosed)
{
    FMain->resize(1000, 700);
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    QApplication::processEvents();
    const TDatabaseListScreen& board = FEditor->DatabaseList;
    // Create new, then Cancel: the board is the user's again.
    QTest::mouseClick(UnderCentreOf(board.ButNew()), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(FNew, nullptr);
    QTest::mouseClick(FNew->Cancel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(FNew, nullptr);
    for (QWidget* button :
         std::initializer_list<QWidget*>{board.ButOpen(), board.ButNew(), board.ButReNam(), board.ButDel()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(Reaches(button)) << (UnderCentreOf(button) ? UnderCentreOf(button)->objectName().toStdString()
                                                               : "");
    }
    QTest::mouseClick(UnderCentreOf(board.ButNew()), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_NE(FNew, nullptr);
    QTest::mouseClick(FNew->Cancel, Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace
