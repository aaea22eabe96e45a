/*
 * Tests TSmoothButton's mouse and keyboard clicks, accelerator, repaint economy, rounded corners,
 * status badge and style presets, plus how TARichEdit passes input-language changes on to its
 * parent. The fixture puts a 200 x 60 button captioned &Save on a red-filled 300 x 120 form made
 * the active window, and counts clicked signals. Red in a grab shows wherever the button leaves
 * the form visible. Colour values given as integers keep red in the low byte, so 0xFF0000 shows as
 * blue and 0x0000FF as red.
 */
#include "widgets/ARichEdit.h"
#include "widgets/SmoothButton.h"

#include "support/WidgetProbe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace mq;

namespace {

// Counts the paints a widget gets.
struct PaintCounter : QObject {
    // Only counts; returning false lets every event, paints included, go on to the widget.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct ButtonFixture : ::testing::Test {
    QWidget form;
    TSmoothButton* button = new TSmoothButton(&form);
    int clicks = 0;

    ButtonFixture()
    {
        form.resize(300, 120);
        // A filled red background makes the parent visible through the button's rounded corners.
        form.setAutoFillBackground(true);
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, Qt::red);
        form.setPalette(palette);
        button->setGeometry(20, 20, 200, 60);
        button->SetCaption(QStringLiteral("&Save"));
        QObject::connect(button, &TSmoothButton::clicked, [this] { ++clicks; });
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QImage Grab() { return button->grab().toImage(); }
    QImage GrabForm() { return form.grab().toImage(); }
};

TEST_F(ButtonFixture, AMouseClickPressesAndReleasesInside)
{
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_TRUE(button->Down());
    EXPECT_TRUE(button->hasFocus()); // a click takes the focus even without a tab stop
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(clicks, 1);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(100, 30));
    // Releasing outside the button clears Down without a click.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(260, 100)); // let go elsewhere
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->Down());
}

TEST_F(ButtonFixture, EnterAndSpaceClickOnlyATabStop)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Space);
    // Without a tab stop, Return and Space produce no click.
    EXPECT_EQ(clicks, 0);
    const QImage plain = Grab();

    button->SetTabStop(true);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_A);
    // Return, keypad Enter and Space click once each, and A is ignored.
    EXPECT_EQ(clicks, 3);
    // The dotted focus frame runs along the left edge.
    const QImage framed = Grab();
    int dark = 0;
    // Counts rows where the left column is over 30 lightness units darker than it was without
    // focus.
    for (int y = 15; y < 45; ++y)
        dark += framed.pixelColor(0, y).lightness() < plain.pixelColor(0, y).lightness() - 30;
    EXPECT_GT(dark, 5);
}

TEST_F(ButtonFixture, TheAcceleratorShowsThePressBeforeTheClickEnds)
{
    bool downDuringClick = false;
    QObject::connect(button, &TSmoothButton::clicked, [&] { downDuringClick = button->Down(); });
    QTest::keyClick(form.windowHandle(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 0); // not a tab stop: the key is not the button's

    button->SetTabStop(true);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(form.windowHandle(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(downDuringClick);
    // Down holds for at least 150 ms between the accelerator and the click, and is cleared
    // afterwards.
    EXPECT_GE(timer.elapsed(), 150);
    EXPECT_FALSE(button->Down());
}

TEST_F(ButtonFixture, SettingAnUnchangedValueDoesNotRepaint)
{
    PaintCounter counter;
    button->installEventFilter(&counter);
    QApplication::processEvents();
    // Paints queued by the setup are processed first and then forgotten, so only the setters that
    // follow are counted.
    counter.paints = 0;
    button->SetCaption(button->Caption());
    button->SetColor(button->Color());
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    button->SetColor(0x00FF00);
    QApplication::processEvents();
    // A real colour change queues exactly one paint.
    EXPECT_EQ(counter.paints, 1);
    button->removeEventFilter(&counter);
}

TEST_F(ButtonFixture, CornersShowTheParentAndTheBadgeTakesItsCorner)
{
    button->SetColor(0x00FF00);
    QImage shot = GrabForm();
    // (20, 20) is the button's top-left corner in form coordinates, cut away by the rounding.
    EXPECT_TRUE(mqtest::Near(shot.pixelColor(20, 20), Qt::red)); // behind the rounded corner
    EXPECT_FALSE(mqtest::Near(shot.pixelColor(120, 50), Qt::red));
    // (120, 22) is two pixels into the top edge, still covered by the body while there is no
    // badge.
    EXPECT_FALSE(mqtest::Near(shot.pixelColor(120, 22), Qt::red));

    TGDIPFill& badge = button->Status().Appearance().Fill();
    // 0xFF0000 is blue here, which is what the search below looks for.
    badge.SetColor(0xFF0000);
    badge.SetGradientType(gtSolid);
    button->Status().SetCaption(QStringLiteral("3"));
    button->Status().SetVisible(true);
    shot = GrabForm();
    // The body keeps the spacings clear; the blue badge sits at the right edge.
    EXPECT_TRUE(mqtest::Near(shot.pixelColor(120, 22), Qt::red));
    bool blue = false;
    for (int x = 200; x < 220; ++x)
        blue = blue || mqtest::Near(shot.pixelColor(x, 28), Qt::blue, 40);
    EXPECT_TRUE(blue);
}

TEST(SmoothButton, PresetsSetTheColour)
{
    TSmoothButton button;
    button.SetComponentStyle(2);
    EXPECT_EQ(button.Color(), 0x447A63);
    button.SetComponentStyle(8);
    EXPECT_EQ(button.Color(), 0x447A63);
    button.SetComponentStyle(9);
    EXPECT_EQ(button.Color(), 0xE7DCD5);
    EXPECT_EQ(TSmoothButton::Version(), QStringLiteral("1.6.0.1"));
}

// Receives the language notices a rich edit passes on.
struct LanguageListener : QWidget {
    std::vector<std::pair<int, quint64>> notices;
    bool event(QEvent* event) override
    {
        if (event->type() == TInputLangChangeEvent::EventType()) {
            const auto* change = static_cast<TInputLangChangeEvent*>(event);
            // Records the character set and layout carried by the event and consumes it.
            notices.emplace_back(change->CharSet, change->Layout);
            return true;
        }
        return QWidget::event(event);
    }
};

TEST(ARichEdit, PostsLanguageChangesToItsParent)
{
    LanguageListener form;
    auto* edit = new TARichEdit(&form);
    TInputLangChangeEvent change(238, 0x405);
    // sendEvent hands the change to the edit at once; the edit posts its notice to the parent,
    // which arrives only when events are processed.
    QApplication::sendEvent(edit, &change);
    EXPECT_TRUE(form.notices.empty()); // posted, not waited for
    QApplication::processEvents();
    ASSERT_EQ(form.notices.size(), 1u);
    // The parent receives the same 238 and 0x405 that were sent to the edit.
    EXPECT_EQ(form.notices[0], std::make_pair(238, quint64(0x405)));
}

} // namespace
