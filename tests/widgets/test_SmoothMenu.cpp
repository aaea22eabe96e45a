/*
 * Tests TSmoothMenu, a horizontal band of items with a sliding indicator under the selection and
 * fading notes text, and also name lookup in TGDIPPictureContainer. The fixture builds a 600 x 300
 * menu of four items with notes, turns off rotation, selects item 0 and logs every enter, leave,
 * click and change callback as text, so tests can compare the order of events. Animation and
 * rotation advance through direct AnimationStep and RotationStep calls rather than timers, and
 * painting goes through Paint into an image.
 */
#include "widgets/GDIPPictureContainer.h"
#include "widgets/SmoothMenu.h"

#include "support/WidgetProbe.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace mq;

namespace {

struct MenuFixture : ::testing::Test {
    TSmoothMenu menu;
    // Strings such as enter 1 or change 0>3, appended in callback order.
    std::vector<std::string> log;

    MenuFixture()
    {
        menu.resize(600, 300);
        for (const char* caption : {"One", "Two", "Three", "Four"}) {
            TSmoothMenuItem& item = menu.Items().Add();
            item.SetCaption(QString::fromLatin1(caption));
            item.SetNotes(QStringLiteral("Notes of ") + QString::fromLatin1(caption));
        }
        menu.SetRotation(false);
        menu.SetSelectedItemIndex(0);
        menu.OnItemEnter = [this](int i) { log.push_back("enter " + std::to_string(i)); };
        menu.OnItemLeave = [this](int i) { log.push_back("leave " + std::to_string(i)); };
        menu.OnItemClick = [this](int i) { log.push_back("click " + std::to_string(i)); };
        menu.OnItemChange = [this](int o, int n) {
            log.push_back("change " + std::to_string(o) + ">" + std::to_string(n));
        };
        menu.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
    }
    // Centre of an item's full rectangle, rounded to a point for mouse events.
    QPoint On(int item) { return menu.Items()[item].ItemRect.center().toPoint(); }
    // Horizontal middle of the item's caption, where the indicator rests for that item.
    double Centre(int item)
    {
        const QRectF& r = menu.Items()[item].CaptionRect;
        return r.x() + r.width() / 2;
    }
};

TEST_F(MenuFixture, ItemsShareTheWidthAndTheIndicatorStartsOnTheFirst)
{
    // The width less one, split four ways: 149.75 per item, so item 2 starts at 299.5.
    const double width = (600 - 1) / 4.0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(menu.Items()[i].ItemRect.x(), i * width);
        EXPECT_DOUBLE_EQ(menu.Items()[i].ItemRect.width(), width);
        // Every item starts 5 pixels down from the top.
        EXPECT_EQ(menu.Items()[i].ItemRect.y(), 5);
        EXPECT_GT(menu.Items()[i].ItemRect.height(), 5);
    }
    EXPECT_DOUBLE_EQ(menu.IndicatorPosition(), Centre(0));
}

TEST_F(MenuFixture, WithoutAnimationTheIndicatorJumps)
{
    menu.SetAnimationType(atNone);
    QTest::mouseMove(&menu, On(2));
    EXPECT_EQ(menu.HoverIndex(), 2);
    EXPECT_DOUBLE_EQ(menu.IndicatorPosition(), Centre(2));
    // With no animation the notes show at full opacity at once and stay that way.
    EXPECT_EQ(menu.NotesOpacity(), 255);
    QTest::qWait(50);
    EXPECT_EQ(menu.NotesOpacity(), 255);
}

TEST_F(MenuFixture, TheIndicatorGlidesAndTheNotesFadeIn)
{
    QTest::mouseMove(&menu, On(3));
    // Hovering restarts the notes at 0 opacity and aims the indicator at item 3's caption centre.
    EXPECT_EQ(menu.NotesOpacity(), 0);
    EXPECT_DOUBLE_EQ(menu.IndicatorTarget(), Centre(3));
    double last = menu.IndicatorPosition();
    int steps = 0;
    // The loop depends on the position landing exactly on the target; otherwise the cap of 100
    // steps ends it and the step-count check fails.
    while (menu.IndicatorPosition() != menu.IndicatorTarget() && steps < 100) {
        menu.AnimationStep();
        EXPECT_GT(menu.IndicatorPosition(), last); // always towards the target, never past it
        EXPECT_LE(menu.IndicatorPosition(), menu.IndicatorTarget());
        last = menu.IndicatorPosition();
        ++steps;
    }
    EXPECT_GT(steps, 5);
    EXPECT_LT(steps, 100);
    // Forty more steps are enough for the notes to reach 255.
    for (int i = 0; i < 40; ++i)
        menu.AnimationStep();
    EXPECT_EQ(menu.NotesOpacity(), 255);
}

TEST_F(MenuFixture, EnteringAndLeavingTheItemsIsToldOnce)
{
    QTest::mouseMove(&menu, On(1));
    QTest::mouseMove(&menu, On(2));
    QTest::mouseMove(&menu, QPoint(300, 200)); // under the items
    QTest::mouseMove(&menu, QPoint(310, 220));
    // Moving from item 1 to item 2 and then below the items gives one enter with the first item
    // and one leave with the last; the move between items and the second move below add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"enter 1", "leave 2"}));
}

TEST_F(MenuFixture, ArrowsWrapAndClicksSelect)
{
    menu.setFocus();
    // Left from item 0 wraps to 3 and Right from 3 wraps back to 0, each logging a change.
    QTest::keyClick(&menu, Qt::Key_Left);
    EXPECT_EQ(menu.SelectedItemIndex(), 3);
    QTest::keyClick(&menu, Qt::Key_Right);
    EXPECT_EQ(menu.SelectedItemIndex(), 0);
    // Space clicks the selected item 0 without changing the selection; the mouse click on item 2
    // changes the selection, then clicks.
    QTest::keyClick(&menu, Qt::Key_Space);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, On(2));
    EXPECT_EQ(menu.SelectedItemIndex(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"change 0>3", "change 3>0", "click 0", "change 0>2", "click 2"}));
}

TEST_F(MenuFixture, SelectingSkipsDisabledItemsAndOutOfRangeSelectsNothing)
{
    menu.Items()[1].SetEnabled(false);
    menu.Items()[2].SetEnabled(false);
    menu.SetSelectedItemIndex(1);
    // Asking for disabled item 1 moves past disabled 2 to the next enabled item, 3, and the
    // indicator follows it.
    EXPECT_EQ(menu.SelectedItemIndex(), 3);
    EXPECT_DOUBLE_EQ(menu.IndicatorPosition(), Centre(3));
    EXPECT_EQ(menu.ItemAtPoint(On(1)), -1); // a disabled item is never pointed at
    menu.SetSelectedItemIndex(9);
    // An index past the last item clears the selection to -1.
    EXPECT_EQ(menu.SelectedItemIndex(), -1);
}

TEST_F(MenuFixture, RotationVisitsTheOtherEnabledItems)
{
    menu.SetRotation(true);
    menu.Items()[2].SetEnabled(false);
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        menu.RotationStep();
        visited.push_back(menu.HoverIndex());
    }
    // Starting from selected item 0, rotation hovers the other enabled items in turn, skips
    // disabled item 2, and wraps around.
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 1, 3}));
}

TEST_F(MenuFixture, PaintsLineIndicatorAndNotes)
{
    menu.SetAnimationType(atNone);
    menu.Appearance().Fill().SetGradientType(gtSolid);
    menu.Appearance().Fill().SetColor(0x000000);
    menu.Appearance().SetIndicatorColor(0x0000FF);
    TFont notes = menu.ItemAppearance().NotesFont();
    notes.Color = 0x00FF00;
    notes.Size = 14;
    menu.ItemAppearance().SetNotesFont(notes);
    QImage frame = mqtest::Painted(600, 300, [&](QPainter& p) { menu.Paint(p); });
    // The indicator line sits two pixels below the splitter.
    const int lineY = menu.ItemAppearance().Splitter().Height() + 2;
    // 0x0000FF shows as red: the indicator is drawn above the line under item 0's caption and not
    // under item 1's.
    EXPECT_TRUE(mqtest::Near(frame.pixelColor(int(Centre(0)), lineY - 2), Qt::red, 40));
    EXPECT_FALSE(mqtest::Near(frame.pixelColor(int(Centre(1)), lineY - 2), Qt::red, 40));
    bool green = false;
    // Searches the first item's area below the line for the green notes text.
    for (int y = lineY + 2; y < lineY + 40 && !green; ++y)
        for (int x = 2; x < 150 && !green; ++x)
            green = frame.pixelColor(x, y).green() > 150 && frame.pixelColor(x, y).red() < 80;
    EXPECT_TRUE(green);
}

TEST(SmoothMenu, AnEmptyMenuDrawsItsBandAndIgnoresKeys)
{
    TSmoothMenu menu;
    menu.resize(300, 80);
    menu.Appearance().Fill().SetGradientType(gtSolid);
    menu.Appearance().Fill().SetColor(0x0000FF);
    const QImage frame = mqtest::Painted(300, 80, [&](QPainter& p) { menu.Paint(p); });
    // The 0x0000FF fill shows red across the band.
    EXPECT_TRUE(mqtest::Near(frame.pixelColor(150, 60), Qt::red));
    QTest::keyClick(&menu, Qt::Key_Left);
    QTest::keyClick(&menu, Qt::Key_Right);
    menu.RotationStep();
    menu.SetSelectedItemIndex(0);
    // With no items, keys, rotation steps and selection all do nothing, and the selection stays at
    // -1.
    EXPECT_EQ(menu.SelectedItemIndex(), -1);
    EXPECT_EQ(menu.ItemAtPoint(QPointF(10, 10)), -1);
}

TEST(PictureContainer, FindsByNameWhateverTheCaseAndIsForgottenWhenGone)
{
    // Created without a parent, so the test can delete it while the menu still refers to it.
    auto* container = new TGDIPPictureContainer;
    container->Add().Name = QStringLiteral("other");
    TPictureItem& logo = container->Add();
    logo.Name = QStringLiteral("logo");
    // Lookup ignores case and returns the address of the stored picture.
    EXPECT_EQ(container->FindPicture(QStringLiteral("LOGO")), &logo.Picture);
    EXPECT_EQ(container->FindPicture(QStringLiteral("none")), nullptr);
    TSmoothMenu menu;
    menu.SetContainer(container);
    delete container;
    // Deleting the container clears the menu's reference to it.
    EXPECT_EQ(menu.Container(), nullptr);
}

} // namespace
