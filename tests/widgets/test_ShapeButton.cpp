/*
 * Exercises TShapeButton, a push button whose window mask follows its outline, inside a real shown
 * window so that the window system decides from the mask whether a click reaches the button or the
 * window behind it. The fixture places a 100 x 40 grey button at (20, 30) in a Behind window that
 * counts its own presses. Most tests read pixels of Face() to check bevel shades, gradients, glyph
 * frames and the focus frame, or inspect Regions() for the outline. Others drive hover, keys, a
 * dialog result, rotation, the rotation timer and animations, using synthetic enter and leave
 * events and WaitUntil to poll timer-driven state.
 */
#include "widgets/ShapeButton.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace mq;

namespace {

// A window that counts the clicks reaching it past its buttons.
class Behind : public QWidget {
public:
    // Incremented by each press delivered to the window itself, which happens only where the
    // button's mask lets the click through.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct ShapeFixture : ::testing::Test {
    Behind window;
    // Owned by the window through its Qt parent, so it is deleted along with the fixture's window.
    TShapeButton* button = new TShapeButton(&window);

    ShapeFixture()
    {
        window.resize(300, 200);
        button->setGeometry(20, 30, 100, 40);
        // 0x808080 is mid grey, the base from which the bevel and disabled shades checked below
        // are derived.
        button->setButtonColor(0x808080);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A click routed by the window system, so that the mask decides who gets it.
    void ClickWindowAt(QPoint point) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, point); }

    // Reads a pixel of the button's face image in button coordinates.
    QColor FacePixel(QPoint point) { return QColor(button->Face().pixel(point)); }
};

// Pumps events until the condition holds; false when it never did.
template <class F> bool WaitUntil(F condition, int ms = 3000)
{
    // Polls in 1 ms waits so that timers and posted events keep running; the condition is tested
    // before the deadline, so one that already holds returns at once.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(1);
    }
    return true;
}

void SendEnter(QWidget* widget)
{
    // The local and window positions are both (5, 5), inside the button, and the global one is
    // mapped from the widget so the event stays consistent.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    // sendEvent delivers the event at once, so the hover state can be checked on the very next
    // line.
    QApplication::sendEvent(widget, &enter);
}

void SendLeave(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

} // namespace

TEST_F(ShapeFixture, ClicksInACutCornerReachTheWindowBehind)
{
    // With depth 5 the rounded corners are cut out of the mask.
    button->setButtonKind(bkRoundRect);
    button->setButtonDepth(5);
    QSignalSpy clicked(button, &QAbstractButton::clicked);

    ClickWindowAt(QPoint(20 + 1, 30 + 1)); // the rounded corner
    // Button-local (1, 1) lies outside the mask, so the press goes to the window and no click is
    // emitted.
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(window.presses, 1);

    // Button-local (50, 20) is the centre, inside the mask, so the button takes it.
    ClickWindowAt(QPoint(20 + 50, 30 + 20));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(window.presses, 1);

    // Delivered to the button itself, a corner press is no click either.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(98, 38));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ShapeFixture, ADonutHasAHoleThroughToTheWindow)
{
    button->setGeometry(20, 30, 100, 100);
    button->setButtonKind(bkDonut);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // The centre (50, 50) of a 100 x 100 donut lies in the hole, while (50, 8) further down is in
    // the ring.
    ClickWindowAt(QPoint(20 + 50, 30 + 50));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(window.presses, 1);
    ClickWindowAt(QPoint(20 + 50, 30 + 8));
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ShapeFixture, PressingSwapsTheBevelHalvesAndMovesTheCaption)
{
    // Flat colours: the light half is 32 lighter, the dark half 32 darker.
    EXPECT_EQ(FacePixel({50, 1}), QColor(0xA0, 0xA0, 0xA0));
    EXPECT_EQ(FacePixel({50, 38}), QColor(0x60, 0x60, 0x60));
    button->setDown(true);
    EXPECT_EQ(FacePixel({50, 1}), QColor(0x60, 0x60, 0x60));
    EXPECT_EQ(FacePixel({50, 38}), QColor(0xA0, 0xA0, 0xA0));

    // Without bevels the pressed face is the released one, one pixel on.
    button->setButton3DKind(dkNone);
    button->setShowFocusRGN(false);
    button->setText(QStringLiteral("Save"));
    button->setDown(false);
    const QImage released = button->Face();
    button->setDown(true);
    const QImage pressed = button->Face();
    EXPECT_NE(released, pressed);
    // The pressed face's 99 x 39 area from (1, 1) equals the released face's from (0, 0):
    // everything moved one pixel right and down, losing the last column and row.
    EXPECT_EQ(pressed.copy(1, 1, 99, 39), released.copy(0, 0, 99, 39));
}

TEST_F(ShapeFixture, DisabledButtonsDrawPalerBevelsAndTheCaptionInTheButtonColour)
{
    button->setEnabled(false);
    EXPECT_EQ(FacePixel({50, 1}), QColor(0xC0, 0xC0, 0xC0));  // lighter twice
    EXPECT_EQ(FacePixel({50, 38}), QColor(0x80, 0x80, 0x80)); // darker of lighter
    EXPECT_EQ(FacePixel({50, 20}), QColor(0xA0, 0xA0, 0xA0)); // the paler face
    button->setButton3DKind(dkNone);
    // A caption of wide letters crosses row 20, where the loop looks for the 0x80 button colour
    // against the paler 0xA0 face.
    button->setText(QStringLiteral("MMMM"));
    const QImage face = button->Face();
    bool caption = false;
    for (int x = 0; x < 100; ++x)
        caption |= QColor(face.pixel(x, 20)) == QColor(0x80, 0x80, 0x80);
    EXPECT_TRUE(caption);
}

TEST_F(ShapeFixture, GradientDirectionFollowsItsAngle)
{
    button->setButton3DKind(dkNone);
    button->setButtonColor(0x000000);
    button->setButtonColor1(0xFFFFFF);
    button->setGradientKind(gkLinear);
    // Angles are in tenths of a degree: 0 runs dark at the top to light at the bottom, 900 dark
    // left to light right, and 1800 reverses 0.
    struct Case {
        int angle;
        QPoint dark, light;
    } cases[] = {{0, {50, 1}, {50, 38}}, {900, {1, 20}, {98, 20}}, {1800, {50, 38}, {50, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        button->setGradientAngle(c.angle);
        EXPECT_LT(FacePixel(c.dark).red(), 40);
        EXPECT_GT(FacePixel(c.light).red(), 200);
    }
    // The forms' 45: almost vertical, the top still dark all along.
    button->setGradientAngle(45);
    EXPECT_LT(FacePixel({2, 1}).red(), 60);
    EXPECT_LT(FacePixel({97, 1}).red(), 60);
}

TEST(ShapeCaption, AmpersandsMarkTheAcceleratorOrStandForThemselves)
{
    using Parts = std::vector<TCaptionPart>;
    // Each single ampersand starts a part marked true, so &Save yields an empty unmarked part
    // first; a doubled && is one literal ampersand inside a plain part, and a trailing & leaves an
    // empty marked part.
    EXPECT_EQ(CaptionParts(QStringLiteral("&Save")), (Parts{{"", false}, {"Save", true}}));
    EXPECT_EQ(CaptionParts(QStringLiteral("A&&B")), (Parts{{"A&B", false}}));
    EXPECT_EQ(CaptionParts(QStringLiteral("Sa&ve&")), (Parts{{"Sa", false}, {"ve", true}, {"", true}}));
}

TEST_F(ShapeFixture, FocusFrameKeysAndModalResult)
{
    auto* second = new TShapeButton(&window);
    second->setGeometry(150, 30, 100, 40);
    second->show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    // The focus frame lies ButtonDepth + 4 inside the outline.
    EXPECT_EQ(FacePixel({6, 20}), QColor(0x40, 0x40, 0x40));
    QTest::keyClick(button, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    // After Tab the same pixel is back to the plain 0x80 face, so the frame goes with the focus.
    EXPECT_EQ(FacePixel({6, 20}), QColor(0x80, 0x80, 0x80));

    QSignalSpy clicked(second, &QAbstractButton::clicked);
    SendEnter(second);
    ASSERT_TRUE(second->Hot());
    // Space presses the button down; only its release emits clicked.
    QTest::keyPress(second, Qt::Key_Space);
    EXPECT_TRUE(second->isDown());
    // While the space key is held, the mouse leaving changes nothing.
    SendLeave(second);
    EXPECT_TRUE(second->Hot());
    QTest::keyRelease(second, Qt::Key_Space);
    // One click for the whole space press, even though a leave arrived in between.
    EXPECT_EQ(clicked.count(), 1);

    QDialog dialog;
    auto* ok = new TShapeButton(&dialog);
    // A ModalResult of 1 makes the click close the dialog with result 1.
    ok->ModalResult = 1;
    dialog.open();
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ShapeFixture, MouseEnterIsIgnoredWhileTheLeftButtonIsHeld)
{
    int entered = 0, left = 0;
    // entered counts only calls whose sender is this button, so a wrong sender shows up as a
    // missing enter.
    button->onMouseEnter = [&](TShapeButton* sender) { entered += sender == button; };
    button->onMouseExit = [&](TShapeButton*) { ++left; };
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 20));
    // The left button is still held from the press, so this enter sets no hot state and calls no
    // handler.
    SendEnter(button);
    EXPECT_FALSE(button->Hot());
    EXPECT_EQ(entered, 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 20));
    SendEnter(button);
    EXPECT_TRUE(button->Hot());
    EXPECT_EQ(entered, 1);
    SendLeave(button);
    EXPECT_FALSE(button->Hot());
    // Leaving after a hot enter clears Hot and calls onMouseExit once.
    EXPECT_EQ(left, 1);
}

TEST_F(ShapeFixture, TurningKeepsTheRotationPointAndTheOutlineSize)
{
    button->setRotationCenterFixed(true);
    const QPointF centre = QRectF(button->geometry()).center();
    // 900 is a quarter turn: the widget becomes 40 x 100 while ButtonWidth and ButtonHeight keep
    // the outline's own 100 x 40, and the fixed centre keeps the geometry's centre in place.
    button->setButtonAngle(900);
    EXPECT_EQ(button->size(), QSize(40, 100));
    EXPECT_EQ(button->ButtonWidth(), 100);
    EXPECT_EQ(button->ButtonHeight(), 40);
    EXPECT_EQ(QRectF(button->geometry()).center(), centre);
    // The window region fills the whole turned 40 x 100 widget.
    EXPECT_EQ(button->Regions().window, QRegion(0, 0, 40, 100));

    // Without a fixed centre the rotation point (0, 0) of the outline stays.
    button->setButtonAngle(0);
    button->setRotationCenterFixed(false);
    const QPoint corner = button->pos();
    button->setButtonAngle(1800);
    // A half turn about the outline's (0, 0) corner swings the 100 x 40 outline up and left, so
    // the widget moves by (-100, -40).
    EXPECT_EQ(button->pos(), corner - QPoint(100, 40));

    // A size change at 90 degrees swaps into the outline's sides.
    button->setButtonAngle(900);
    button->resize(50, 120);
    // At a quarter turn the widget's height 120 becomes the outline's width, and its width 50 the
    // outline's height.
    EXPECT_EQ(button->ButtonWidth(), 120);
    EXPECT_EQ(button->ButtonHeight(), 50);
}

TEST_F(ShapeFixture, FixedCaptionAndGradientTurnWithTheButton)
{
    button->setCaptionFixed(true);
    button->setGradientFixed(true);
    button->setCaptionAngle(1700);
    button->setButtonAngle(200);
    EXPECT_EQ(button->CaptionAngle(), -1700); // 1900 brought back into range
    // The gradient gains the same 200 as the caption, so it held 450 before the turn.
    EXPECT_EQ(button->GradientAngle(), 650);
}

TEST_F(ShapeFixture, RotationTimerStepsOnlyWhileShown)
{
    button->setRotatedAngle(1800); // refused
    // The refused value leaves the earlier 40 in place.
    EXPECT_EQ(button->RotatedAngle(), 40);
    button->setRotatedAngle(300);
    button->setRotatedTime(5);
    button->setRotationCenterFixed(true);
    button->setRotated(true);
    // Each step adds 300, so every angle reached is a multiple of 300.
    ASSERT_TRUE(WaitUntil([&] { return button->ButtonAngle() != 0; }));
    EXPECT_EQ(button->ButtonAngle() % 300, 0);
    button->hide();
    // Once hidden, the timer makes no more steps, so the angle holds through 30 ms.
    const int stopped = button->ButtonAngle();
    QTest::qWait(30);
    EXPECT_EQ(button->ButtonAngle(), stopped);

    // Steps wrap into one turn rather than growing without end.
    button->setButtonAngle(1700);
    // 1700 plus one step of 300 is 2000, which a full turn of 3600 brings down to -1600.
    button->RotateStep();
    EXPECT_EQ(button->ButtonAngle(), -1600);
}

TEST_F(ShapeFixture, GlyphFramesFollowTheState)
{
    button->setMainBitmapGlyphs(5); // one to four only
    // Counts outside one to four are refused and the value stays 1.
    EXPECT_EQ(button->MainBitmapGlyphs(), 1);
    QImage strip(40, 10, QImage::Format_RGB32);
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                strip.setPixel(i * 10 + x, y, colours[i].rgb());
    // A 40 x 10 strip of four 10 x 10 frames: red, green, blue, yellow.
    button->setMainBitmap(strip);
    button->setMainBitmapGlyphs(4);
    button->setBitmapHAlign(haNone);
    button->setBitmapVAlign(vaNone);
    button->setBitmapLeft(40);
    button->setBitmapTop(15);
    // The bitmap sits at (40, 15) with no alignment, so (45, 20) lies inside the first frame's
    // columns.
    const QPoint inside(45, 20);
    // The frame follows the state: normal shows red, hot blue, down yellow and disabled green.
    EXPECT_EQ(FacePixel(inside), QColor(Qt::red));
    SendEnter(button);
    EXPECT_EQ(FacePixel(inside), QColor(Qt::blue));
    button->setDown(true);
    EXPECT_EQ(FacePixel(inside), QColor(Qt::yellow));
    button->setDown(false);
    button->setEnabled(false);
    EXPECT_EQ(FacePixel(inside), QColor(Qt::green));
}

TEST_F(ShapeFixture, AnimationsRunTheirFramesAndEnd)
{
    QImage strip(20, 10, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    // A 20 x 10 strip split into two 10 x 10 frames for the enter animation.
    button->setAnimationBitmap(TShapeButton::EnterAnimation, strip);
    button->setAnimationGlyphs(TShapeButton::EnterAnimation, 2);
    button->setAnimationInterval(TShapeButton::EnterAnimation, 20);
    button->setAnimationBitmap(TShapeButton::ClickAnimation, strip);
    // The first focus change after creation starts nothing.
    button->setFocus();
    EXPECT_EQ(button->RunningAnimation(), TShapeButton::NoAnimation);
    SendEnter(button);
    EXPECT_EQ(button->RunningAnimation(), TShapeButton::EnterAnimation);
    // Right after it starts, the animation has shown no frame yet, marked -1; the timer then steps
    // to frame 0, then 1, and ends.
    EXPECT_EQ(button->AnimationFrame(), -1);
    EXPECT_TRUE(WaitUntil([&] { return button->AnimationFrame() == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return button->AnimationFrame() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return button->RunningAnimation() == TShapeButton::NoAnimation; }));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 20));
    // A left press starts the click animation at once.
    EXPECT_EQ(button->RunningAnimation(), TShapeButton::ClickAnimation);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 20));
}

TEST_F(ShapeFixture, UserOutlineWithAndWithoutBevels)
{
    button->setButtonKind(bkUser);
    // Rectangles given as x,y,w,h and separated by semicolons: a 100 x 20 bar over a 30 x 20 foot,
    // so (60, 30) lies outside and (10, 30) inside.
    button->setStringButtonRegion(QStringLiteral("0,0,100,20;0,20,30,20"));
    EXPECT_TRUE(button->Regions().bevels);
    EXPECT_FALSE(button->Regions().window.contains(QPoint(60, 30)));
    EXPECT_TRUE(button->Regions().window.contains(QPoint(10, 30)));
    button->setUserRGNAUTO(false);
    EXPECT_FALSE(button->Regions().bevels);
    // With UserRGNAUTO off there are no bevels and the window region is exactly the union of the
    // two rectangles.
    EXPECT_EQ(button->Regions().window, QRegion(0, 0, 100, 20) + QRegion(0, 20, 30, 20));
    button->setUserRegion(QRegion(10, 10, 20, 20));
    // setUserRegion replaces the outline parsed from the string.
    EXPECT_EQ(button->Regions().window, QRegion(10, 10, 20, 20));
}
