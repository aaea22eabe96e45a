/*
 * Checks the hint balloon TCernaBublina. StretchBorder grows or cuts a border picture. Place sizes
 * the label and the window around an arrow tip and loads that arrow's border picture from the work
 * directory. A 30 ms timer fades the alpha in after Appear and out after Release. The fixture
 * points the work directory at a temporary folder holding two marked pictures, calls FormCreate,
 * and puts the old directory back when it is destroyed. The tests run the fade by calling
 * Timer1Timer directly, and they send enter and leave events to show how the mouse and Hard_Hide
 * change the fade.
 */
#include "widgets/UCernaBublina.h"

#include "common/Exceptions.h"
#include "common/Paths.h"
#include "widgets/ALabel.h"
#include "widgets/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A border picture: opaque pixels whose colour tells their source column and row.
QImage Marked(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x, y, 0, 255));
    return image;
}

struct BalloonFixture : ::testing::Test {
    QTemporaryDir dir;
    // Members are initialised before the constructor body runs, so this still holds the directory
    // from before SetWorkDir.
    QString oldWorkDir = mq::WorkDir();
    TCernaBublina balloon;

    BalloonFixture()
    {
        mq::SetWorkDir(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("images/border"));
        Marked(64, 80).save(dir.filePath(QStringLiteral("images/border/formSipka.png")));
        Marked(64, 80).save(dir.filePath(QStringLiteral("images/border/formSipka180.png")));
        // FormCreate runs only after both pictures have been saved into the new work directory.
        balloon.FormCreate();
    }
    ~BalloonFixture() override { mq::SetWorkDir(oldWorkDir); }

    // Runs the fade timer's ticks by hand; returns the alpha after each.
    std::vector<int> Ticks(int count)
    {
        std::vector<int> alphas;
        // The loop stops as soon as the timer stops itself, so the vector's length shows how many
        // ticks the fade took.
        for (int i = 0; i < count && balloon.Timer1->isActive(); ++i) {
            balloon.Timer1Timer();
            alphas.push_back(balloon.Alpha());
        }
        return alphas;
    }

    void Enter()
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&balloon, &enter);
    }
    void Leave()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&balloon, &leave);
    }
};

} // namespace

TEST(BalloonBorder, StretchRepeatsOneRowAndOneColumnOrCuts)
{
    const QImage source = Marked(10, 8);
    // This grows the 10x8 picture by 4 columns and 2 rows, to 14x10, repeating column 3 and row 5.
    // x 3 to 7 all read column 3 and y 5 to 7 read row 5. After them the rest of the source
    // follows, so x 8 reads column 4 and the corner (13,9) reads (9,7).
    const QImage grown = mq::StretchBorder(source, 3, 2, 4, 5);
    ASSERT_EQ(grown.size(), QSize(14, 10));
    auto from = [&](int x, int y) { return QPoint(qRed(grown.pixel(x, y)), qGreen(grown.pixel(x, y))); };
    EXPECT_EQ(from(2, 4), QPoint(2, 4));
    EXPECT_EQ(from(3, 5), QPoint(3, 5)); // the repeated column and row
    EXPECT_EQ(from(6, 6), QPoint(3, 5));
    EXPECT_EQ(from(7, 7), QPoint(3, 5)); // the last copy of the column, the source row after the copies
    EXPECT_EQ(from(8, 0), QPoint(4, 0));
    EXPECT_EQ(from(13, 9), QPoint(9, 7));

    // Smaller than the picture: cut, never written past the target.
    const QImage cut = mq::StretchBorder(source, 3, -3, -4, 5);
    ASSERT_EQ(cut.size(), QSize(6, 5));
    EXPECT_EQ(QPoint(qRed(cut.pixel(5, 4)), qGreen(cut.pixel(5, 4))), QPoint(5, 4));

    // A picture in an indexed format gives back a null image.
    EXPECT_TRUE(mq::StretchBorder(QImage(4, 4, QImage::Format_Indexed8), 1, 1, 1, 1).isNull());
}

TEST_F(BalloonFixture, PlaceLaysTheBalloonOutAroundTheArrowTip)
{
    balloon.Place(500, 400, 175, QStringLiteral("There are 3 cards"), 0, false);
    // The label is 36 narrower than the balloon (175 - 36 = 139), with 18 pixels on each side.
    const int labelHeight = balloon.ALabel1->TextHeight(175 - 36) + 4;
    EXPECT_EQ(balloon.ALabel1->geometry(), QRect(18, 13, 139, labelHeight));
    // At angle 0 the balloon stands above the tip: x is 500 - 87, half of 175 rounded down, and
    // its bottom edge is at y 400.
    EXPECT_EQ(balloon.geometry(), QRect(500 - 87, 400 - (labelHeight + 23), 175, labelHeight + 23));
    EXPECT_FALSE(balloon.isVisible()); // placing never shows

    balloon.Place(500, 400, -1, QStringLiteral("Hi"), 180, true);
    // A width of -1 fits the balloon to its text, plus the same 36 of margin.
    EXPECT_EQ(balloon.width(), balloon.ALabel1->FitWidth() + 36);
    EXPECT_EQ(balloon.y(), 398); // hangs below the point
    // The border picture is stretched to the balloon's full height.
    EXPECT_EQ(balloon.Obrazek->pixmap().size().height(), balloon.height());
}

TEST_F(BalloonFixture, NearTheMainWindowsEdgeTheBodyStaysOnItAndTheArrowAtItsPoint)
{
    QWidget window;
    window.setGeometry(100, 50, 530, 400);
    window.show();
    mq::SetMainWindow(&window);
    // The three points lie near the left edge, the middle and the right edge of the window, which
    // spans x 100 to 630.
    for (const int x : {140, 365, 590}) {
        SCOPED_TRACE(x);
        balloon.Place(x, 200, 260, QStringLiteral("Please choose flashcards to study"), 180, true);
        EXPECT_EQ(balloon.width(), 260);
        EXPECT_TRUE(window.frameGeometry().contains(balloon.geometry())) << balloon.x() << "+" << balloon.width();
        // The picture's middle column, the arrow's, stands at the point.
        const QImage border = balloon.Obrazek->pixmap().toImage();
        // The red channel holds the source column, and 32 is the middle of the 64-wide picture.
        EXPECT_EQ(qRed(border.pixel(x - balloon.x(), 5)), 32);
    }
    mq::SetMainWindow(nullptr);
}

TEST_F(BalloonFixture, AMissingBorderPictureFailsThePlaceAndKeepsTheOldOne)
{
    balloon.Place(100, 100, 120, QStringLiteral("a"), 0, false);
    const QImage before = balloon.Obrazek->pixmap().toImage();
    QFile::remove(dir.filePath(QStringLiteral("images/border/formSipka180.png")));
    // Placing at angle 180 needs the picture that was just removed, so Place throws EInOutError.
    EXPECT_THROW(balloon.Place(100, 100, 160, QStringLiteral("b"), 180, false), EInOutError);
    EXPECT_EQ(balloon.Obrazek->pixmap().toImage(), before);
}

TEST_F(BalloonFixture, FadesInWhilePinnedAndOutAfterRelease)
{
    balloon.Place(300, 300, 150, QStringLiteral("Hint"), 0, false);
    balloon.Appear();
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.Timer1->interval(), 30);
    // The alpha rises by 30 on each tick and stops at 220, where the timer stops too.
    EXPECT_EQ(Ticks(100), (std::vector<int>{80, 110, 140, 170, 200, 220}));
    EXPECT_FALSE(balloon.Timer1->isActive());

    balloon.Release();
    // The fade-out also falls by 30, ends at 0, and hides the balloon.
    EXPECT_EQ(Ticks(100), (std::vector<int>{190, 160, 130, 100, 70, 40, 10, 0}));
    EXPECT_FALSE(balloon.isVisible());

    // From nothing it climbs all the way: 0, 30, ..., 210, 220.
    balloon.Appear();
    const std::vector<int> again = Ticks(100);
    EXPECT_EQ(again.front(), 30);
    EXPECT_EQ(again[6], 210);
    EXPECT_EQ(again.back(), 220);
}

TEST_F(BalloonFixture, TheMouseKeepsItAndAHardHideOverrulesTheMouse)
{
    balloon.Place(300, 300, 150, QStringLiteral("Hint"), 0, false);
    balloon.Appear();
    Ticks(100);
    balloon.Release();
    Ticks(3);
    // The balloon is entered three ticks into its fade-out.
    Enter();
    EXPECT_TRUE(balloon.MouseOver());
    // With the mouse over it, the fade turns back and climbs to 220.
    EXPECT_EQ(Ticks(100).back(), 220);
    EXPECT_FALSE(balloon.Timer1->isActive()); // stays while the mouse is over it
    Leave();
    // Leaving lets the fade-out run on down to 0.
    EXPECT_EQ(Ticks(100).back(), 0);

    balloon.Appear();
    Ticks(100);
    Enter();
    // Hard_Hide fades the balloon out even with the mouse over it.
    balloon.Hard_Hide();
    EXPECT_EQ(Ticks(100).back(), 0);
    EXPECT_FALSE(balloon.isVisible());
    // Without a new Place the hard hide still holds.
    balloon.Appear();
    // After a hard hide the first tick already reads 0, and the balloon is not shown.
    EXPECT_EQ(Ticks(100).front(), 0);
    EXPECT_FALSE(balloon.isVisible());
}

TEST_F(BalloonFixture, NeverTakesTheFocusAndAClickHidesItWhenAsked)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    // The last argument to Place is true here, and the click at the end of the test hides the
    // balloon.
    balloon.Place(100, 100, 150, QStringLiteral("Hint"), 0, true);
    balloon.Appear();
    QApplication::processEvents();
    EXPECT_TRUE(balloon.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(balloon.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QTest::mouseClick(balloon.ALabel1, Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    // Neither showing the balloon nor clicking it takes the focus from the edit or activation from
    // its window.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(Ticks(100).back(), 0); // hide on click
}
