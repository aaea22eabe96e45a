/*
 * Checks the colour helpers and the painters. The helpers convert between RGB and HSV and shade
 * colours. TGDIPFill paints gradients, mirror halves, borders, rounding, shadows, hatches and
 * pictures into a rectangle and returns what is left of it as content. TGDIPStatus sizes a badge,
 * and TGDIPButton paints a glossy body. The painting tests draw into images through
 * mqtest::Painted and check single pixels, with Near giving a colour tolerance. As the comments
 * beside the colours show, 0x0000FF is red and 0xFF0000 is blue. Setters raise OnChange only when
 * the value actually changes.
 */
#include "widgets/GDIPFill.h"

#include "support/WidgetProbe.h"

#include <gtest/gtest.h>

using namespace mq;
using mqtest::Near;

namespace {

TEST(ColourFunctions, RgbToHsvByTable)
{
    struct Case {
        double r, g, b, h, s, v;
    };
    // Channels run from 0 to 1 and hue is in degrees. For (0.5, 0.25, 0.25), v is the largest
    // channel, 0.5, s = (0.5 - 0.25) / 0.5 = 0.5, and the hue is 0 because red is the largest.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1},   {0, 1, 0, 120, 1, 1}, {0, 0, 1, 240, 1, 1},           {1, 1, 0, 60, 1, 1},
        {0, 1, 1, 180, 1, 1}, {1, 0, 1, 300, 1, 1}, {0.5, 0.25, 0.25, 0, 0.5, 0.5}, {1, 0, 0.5, 330, 1, 1},
    };
    for (const Case& c : cases) {
        double h = 0, s = 0, v = 0;
        RGBtoHSV(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-9) << c.r << ' ' << c.g << ' ' << c.b;
        EXPECT_NEAR(s, c.s, 1e-9);
        EXPECT_NEAR(v, c.v, 1e-9);
    }
}

TEST(ColourFunctions, HsvRoundTripsAndGreyHasNoHue)
{
    // A step of 51 gives six levels per channel, 0 to 255, so 216 colours are checked.
    for (int r = 0; r <= 255; r += 51)
        for (int g = 0; g <= 255; g += 51)
            for (int b = 0; b <= 255; b += 51) {
                double h = 0, s = 0, v = 0, r2 = 0, g2 = 0, b2 = 0;
                RGBtoHSV(r / 255.0, g / 255.0, b / 255.0, h, s, v);
                // A grey has saturation 0, and that is exactly when its hue is undefined.
                EXPECT_EQ(HueDefined(h), s != 0);
                HSVtoRGB(h, s, v, r2, g2, b2);
                EXPECT_NEAR(r2 * 255, r, 1e-6);
                EXPECT_NEAR(g2 * 255, g, 1e-6);
                EXPECT_NEAR(b2 * 255, b, 1e-6);
            }
    double r = 0, g = 0, b = 0;
    // A defined hue of 10 paired with a saturation of 0 is rejected with EColorError.
    EXPECT_THROW(HSVtoRGB(10, 0, 0.5, r, g, b), EColorError);
    HSVtoRGB(360, 1, 1, r, g, b); // a full turn is red again
    EXPECT_EQ(std::make_tuple(r, g, b), std::make_tuple(1.0, 0.0, 0.0));
}

TEST(ColourFunctions, ShadeAddsToEachChannelAndClamps)
{
    // Each byte gains 16: 0x10 + 16 = 0x20, and so on.
    EXPECT_EQ(ShadeColor(0x102030, 16), 0x203040);
    // 0xF0 + 40 would pass 0xFF, so it stops there. The other bytes become 0x38 and 0x58.
    EXPECT_EQ(ShadeColor(0x10F030, 40), 0x38FF58);
    // 0x10 - 40 stops at 0, while 0xF0 and 0x30 drop to 0xC8 and 0x08.
    EXPECT_EQ(ShadeColor(0x10F030, -40), 0x00C808);
    EXPECT_EQ(ShadeColor(TColor(0xFF000005), 0), 0xFFFFFF); // a system colour is resolved first
}

TEST(ColourFunctions, ThePressedBodyIsDarkerEvenForGrey)
{
    TGDIPButtonState state;
    state.Down = true;
    state.Color = 0x808080;
    // Pressing scales the HSV value by 0.8, so grey 128 becomes 102, which is 0x66. This works
    // even though a grey has no hue.
    EXPECT_EQ(TGDIPButton::BodyColor(state), 0x666666);
    state.Color = 0x0000FF; // red: value 255 -> 204
    EXPECT_EQ(TGDIPButton::BodyColor(state), 0x0000CC);
    state.DownColor = 0x00FF00;
    // Once a DownColor is set, it is used as it stands.
    EXPECT_EQ(TGDIPButton::BodyColor(state), 0x00FF00);
    state.Down = false;
    EXPECT_EQ(TGDIPButton::BodyColor(state), 0x0000FF);
}

TEST(FillPainter, PlacesPicturesByPosition)
{
    const QRect area(10, 20, 100, 50);
    struct Case {
        TFillPicturePosition position;
        std::optional<QRect> at;
    };
    // The area is 100x50 at (10,20) and the picture is 30x10. Centred x is 10 + 70/2 = 45, right
    // is 80, centred y is 20 + 40/2 = 40, and bottom is 60. A custom position takes the given
    // point as it stands. A tiled picture has no single rectangle, so it gives nullopt.
    const Case cases[] = {
        {ppTopLeft, QRect(10, 20, 30, 10)},      {ppTopCenter, QRect(45, 20, 30, 10)},
        {ppTopRight, QRect(80, 20, 30, 10)},     {ppBottomLeft, QRect(10, 60, 30, 10)},
        {ppBottomCenter, QRect(45, 60, 30, 10)}, {ppBottomRight, QRect(80, 60, 30, 10)},
        {ppCenterLeft, QRect(10, 40, 30, 10)},   {ppCenterCenter, QRect(45, 40, 30, 10)},
        {ppCenterRight, QRect(80, 40, 30, 10)},  {ppStretched, area},
        {ppCustom, QRect(3, 4, 30, 10)},         {ppTiled, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePicture(c.position, 30, 10, area, QPoint(3, 4)), c.at) << c.position;
}

TEST(FillPainter, RoundsOnlyTheChosenCorners)
{
    const QRectF r(0, 0, 100, 40);
    struct Case {
        TFillRoundingType type;
        bool tl, tr, br, bl;
    };
    const Case cases[] = {{rtNone, false, false, false, false}, {rtTop, true, true, false, false},
                          {rtBottom, false, false, true, true}, {rtBoth, true, true, true, true},
                          {rtLeft, true, false, false, true},   {rtRight, false, true, true, false}};
    for (const Case& c : cases) {
        // A rounded corner leaves out a point one pixel in, so contains is false exactly where the
        // corner is rounded. That is why the check uses EXPECT_NE.
        const QPainterPath path = TGDIPFill::CreateRoundRectPath(r, 10, c.type);
        EXPECT_NE(path.contains(QPointF(1, 1)), c.tl) << c.type;
        EXPECT_NE(path.contains(QPointF(99, 1)), c.tr) << c.type;
        EXPECT_NE(path.contains(QPointF(99, 39)), c.br) << c.type;
        EXPECT_NE(path.contains(QPointF(1, 39)), c.bl) << c.type;
        EXPECT_TRUE(path.contains(QPointF(50, 20)));
    }
}

struct FillFixture : ::testing::Test {
    TGDIPFill fill;
    QRectF content;
    // The rectangle that Fill returns is kept in content for the checks.
    QImage Paint(int w = 100, int h = 60)
    {
        return mqtest::Painted(w, h, [&](QPainter& p) { content = fill.Fill(p, QRectF(0, 0, w, h)); });
    }
};

TEST_F(FillFixture, GradientsRunTheirWay)
{
    fill.SetColor(0x0000FF);   // red
    fill.SetColorTo(0xFF0000); // blue
    struct Case {
        TGradientType type;
        QPoint red, blue;
    };
    const Case cases[] = {{gtVertical, {50, 1}, {50, 58}},
                          {gtHorizontal, {1, 30}, {98, 30}},
                          {gtForwardDiagonal, {1, 1}, {98, 58}},
                          {gtBackwardDiagonal, {98, 1}, {1, 58}},
                          {gtAngle, {1, 30}, {98, 30}}};
    for (const Case& c : cases) {
        fill.SetGradientType(c.type);
        const QImage image = Paint();
        EXPECT_GT(image.pixelColor(c.red).red(), 200) << c.type;
        EXPECT_LT(image.pixelColor(c.red).blue(), 60) << c.type;
        EXPECT_GT(image.pixelColor(c.blue).blue(), 200) << c.type;
        EXPECT_LT(image.pixelColor(c.blue).red(), 60) << c.type;
    }
}

TEST_F(FillFixture, TheMirrorPairFillsTheLowerHalf)
{
    fill.SetGradientType(gtSolid);
    fill.SetColor(0x0000FF);
    QImage image = Paint();
    // Row 55 is in the lower half, where the mirror fill would go.
    EXPECT_TRUE(Near(image.pixelColor(50, 55), Qt::red)); // no mirror: one fill over all

    fill.SetColorMirror(0x00FF00);
    fill.SetGradientMirrorType(gtSolid);
    image = Paint();
    EXPECT_TRUE(Near(image.pixelColor(50, 5), Qt::red));
    EXPECT_TRUE(Near(image.pixelColor(50, 55), Qt::green));
    // The halves overlap by two rows: the lower one, painted last, owns them.
    EXPECT_TRUE(Near(image.pixelColor(50, 29), Qt::green));
    EXPECT_TRUE(Near(image.pixelColor(50, 28), Qt::red));
}

TEST_F(FillFixture, BorderRoundingAndShadow)
{
    fill.SetGradientType(gtSolid);
    fill.SetColor(0x0000FF);
    fill.SetBorderColor(0x000000);
    fill.SetBorderWidth(2);
    QImage image = Paint();
    EXPECT_TRUE(Near(image.pixelColor(50, 0), Qt::black, 40));
    EXPECT_TRUE(Near(image.pixelColor(50, 30), Qt::red));
    // The content rectangle loses the border width of 2 on each side: 100 - 4 = 96 and 60 - 4 =
    // 56.
    EXPECT_EQ(fill.ContentRect(), QRectF(2, 2, 96, 56));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255); // square corners

    fill.SetRounding(12);
    image = Paint();
    // A rounding of 12 clears both the top-left and the bottom-right corner pixels.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(99, 59).alpha(), 0);

    fill.SetRounding(0);
    fill.SetBorderColor(clNone);
    fill.SetShadowColor(0x000000);
    image = Paint();
    EXPECT_EQ(content, QRectF(0, 0, 100, 60)); // offset 0: no shadow, nothing taken
    fill.SetShadowOffset(6);
    image = Paint();
    // An offset of 6 takes 6 pixels from the right and the bottom to make room for the shadow.
    EXPECT_EQ(content, QRectF(0, 0, 94, 54));
    const QColor shadow = image.pixelColor(96, 30); // on the right, fading out towards the edge
    EXPECT_GT(shadow.alpha(), 60);
    EXPECT_LT(shadow.lightness(), 30);
    EXPECT_TRUE(Near(image.pixelColor(50, 30), Qt::red));
}

TEST_F(FillFixture, EdgeShapes)
{
    fill.SetBorderColor(0x0000FF);
    // A rectangle of zero height still gets its border line at y 10, and nothing is drawn above
    // it.
    const QImage flat = mqtest::Painted(100, 20, [&](QPainter& p) { fill.Fill(p, QRectF(0, 10, 100, 0)); });
    EXPECT_GT(flat.pixelColor(50, 10).alpha(), 0); // the border line alone
    EXPECT_EQ(flat.pixelColor(50, 5).alpha(), 0);

    fill.SetBorderColor(clNone);
    fill.SetGradientType(gtRadial);
    fill.SetColor(clNone);
    // A radial fill whose colour is clNone paints nothing.
    EXPECT_EQ(Paint().pixelColor(50, 30).alpha(), 0);
    fill.SetColor(0x0000FF);
    fill.SetColorTo(0xFF0000);
    const QImage radial = Paint();
    EXPECT_TRUE(Near(radial.pixelColor(2, 2), Qt::red));        // the ground
    EXPECT_TRUE(Near(radial.pixelColor(50, 30), Qt::blue, 30)); // the centre of the ellipse

    fill.SetGradientType(gtHatch);
    fill.SetHatchStyle(HatchStyleLargeCheckerBoard);
    const QImage hatch = Paint();
    EXPECT_TRUE(Near(hatch.pixelColor(0, 0), Qt::blue)); // foreground: the second colour
    EXPECT_TRUE(Near(hatch.pixelColor(4, 0), Qt::red));  // background: the first
}

TEST_F(FillFixture, ChangesAreToldOnceAndOnlyForNewValues)
{
    int changes = 0;
    fill.OnChange = [&] { ++changes; };
    // Setting the value it already has raises no change.
    fill.SetColor(fill.Color());
    EXPECT_EQ(changes, 0);
    fill.SetColor(0x123456);
    fill.SetAngle(45);
    EXPECT_EQ(changes, 2);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    // Assigning a picture through Picture() counts as a change of the fill too.
    fill.Picture().Assign(image);
    EXPECT_EQ(changes, 3);

    TGDIPFill copy;
    int copied = 0;
    copy.OnChange = [&] { ++copied; };
    copy.Assign(fill);
    // Copying many properties raises a single change.
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(copy.Color(), 0x123456);
    EXPECT_EQ(copy.Angle(), 45);
    EXPECT_EQ(copy.Picture().Data(), fill.Picture().Data());
}

TEST_F(FillFixture, PicturesArePlacedAndAnEmptyOneSkipped)
{
    fill.SetGradientType(gtNone);
    // gtNone paints no ground, so only a picture can show.
    EXPECT_EQ(Paint().pixelColor(5, 5).alpha(), 0);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    fill.Picture().Assign(image);
    fill.SetPicturePosition(ppBottomRight);
    const QImage placed = Paint();
    // Placed bottom-right, the 10x10 picture covers x 90 to 99 and y 50 to 59.
    EXPECT_TRUE(Near(placed.pixelColor(95, 55), Qt::green));
    EXPECT_EQ(placed.pixelColor(5, 5).alpha(), 0);
    fill.SetPictureSize(psCustom);
    fill.SetPictureWidth(30);
    fill.SetPictureHeight(30);
    // At a custom 30x30, bottom-right covers x 70 to 99 and y 30 to 59, and (72,32) lies inside.
    EXPECT_TRUE(Near(Paint().pixelColor(72, 32), Qt::green));
}

TEST(StatusBadge, IsNeverNarrowerThanHighAndHoldsItsChanges)
{
    TGDIPStatus status;
    int changes = 0;
    status.OnChange = [&] { ++changes; };
    QImage canvas = mqtest::Canvas(200, 60);
    QPainter p(&canvas);
    status.Calculate(p, QStringLiteral("1"));
    EXPECT_EQ(status.CalculatedWidth(), status.CalculatedHeight());
    status.Calculate(p, QStringLiteral("12345678"));
    EXPECT_GT(status.CalculatedWidth(), status.CalculatedHeight());
    const int plain = status.CalculatedWidth();
    status.SetSpacing(3);
    status.Calculate(p, QStringLiteral("12345678"));
    // A spacing of 3 is added on both sides, so the width grows by 6.
    EXPECT_EQ(status.CalculatedWidth(), plain + 6);

    changes = 0;
    status.Fill().SetColor(0x0000FF);
    status.Fill().SetGradientType(gtSolid);
    EXPECT_EQ(changes, 2);
    status.Draw(p, 10, 10, QStringLiteral("12345678")); // sets the pill's rounding quietly
    EXPECT_EQ(changes, 2);
    p.end();
    // A pixel near the bottom in the middle of the badge shows the red fill.
    EXPECT_GT(canvas.pixelColor(10 + plain / 2, 10 + status.CalculatedHeight() - 3).red(), 200);
    EXPECT_EQ(canvas.pixelColor(11, 11).alpha(), 0); // a pill: the corner stays clear
}

struct ButtonPainter : ::testing::Test {
    TGDIPButton button;
    TGDIPButtonState state;
    QImage Paint(const QString& caption = {}, TGDIPPicture* picture = nullptr)
    {
        return mqtest::Painted(120, 40,
                               [&](QPainter& p) { button.Draw(p, caption, QRectF(0, 0, 120, 40), state, picture); });
    }
};

TEST_F(ButtonPainter, AGlossyTwoToneBodyThatDarkensWhenDown)
{
    state.Color = 0x808080;
    state.Bevel = false;
    const QImage up = Paint();
    EXPECT_EQ(up.pixelColor(0, 0).alpha(), 0); // rounded corners show what lies behind
    // The body is lightest in the middle and darker at the top and the bottom, each by more than
    // 40 lightness.
    const QColor top = up.pixelColor(60, 3), middle = up.pixelColor(60, 19), bottom = up.pixelColor(60, 37);
    EXPECT_GT(middle.lightness(), top.lightness() + 40);
    EXPECT_GT(middle.lightness(), bottom.lightness() + 40);
    state.Down = true;
    const QImage down = Paint();
    EXPECT_LT(down.pixelColor(60, 37).lightness(), bottom.lightness());

    state.Down = false;
    state.Bevel = true;
    state.BevelColor = 0x0000FF;
    // A red bevel raises the red of the top edge over the plain body.
    EXPECT_GT(Paint().pixelColor(60, 0).red(), up.pixelColor(60, 0).red() + 40);
}

TEST_F(ButtonPainter, BadgeSpacingAndPictureLayout)
{
    state.VerticalSpacing = 5;
    state.HorizontalSpacing = 5;
    const QImage spaced = Paint();
    // A spacing of 5 leaves the rows at the top and the columns at the right clear, while the
    // centre is painted.
    EXPECT_EQ(spaced.pixelColor(60, 2).alpha(), 0);
    EXPECT_EQ(spaced.pixelColor(117, 20).alpha(), 0);
    EXPECT_EQ(spaced.pixelColor(60, 20).alpha(), 255);

    // The state is reset so the spacing from the first half does not shift the layout.
    state = {};
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    TGDIPPicture picture;
    picture.Assign(green);
    button.SetSpacing(4);
    TFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    button.SetFont(font);
    button.SetLayout(blPictureLeft);
    QImage left = Paint(QStringLiteral("Save"), &picture);
    button.SetLayout(blPictureRight);
    QImage right = Paint(QStringLiteral("Save"), &picture);
    // Finds the first column on row 20 that is nearly green, the picture's left edge, or -1 when
    // there is none.
    auto greenColumn = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixelColor(x, 20), Qt::green, 4))
                return x;
        return -1;
    };
    EXPECT_GT(greenColumn(left), 0);
    EXPECT_GT(greenColumn(right), greenColumn(left) + 20);
    EXPECT_LT(greenColumn(left), 60);
    EXPECT_GT(greenColumn(right), 60);
}

} // namespace
