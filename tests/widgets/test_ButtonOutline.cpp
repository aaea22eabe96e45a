/*
 * Checks the geometry that gives a button its shape. MakeOutline turns a TOutlineParams into point
 * lists, InsetOutline moves them inward, SplitBevel splits the band between an outline and its
 * inset into lit and shaded polygons, and BuildRegions turns all of this into window, focus and
 * bevel regions, also for a turned button. An outline keeps the points of all its polygons in one
 * vector, with one count per polygon, so the tests read each polygon through Polygon(i).
 * TraceRegion goes the other way, from a QRegion to polygons with nesting levels, and the string
 * helpers store a region as text.
 */
#include "widgets/ButtonOutline.h"

#include <QPolygonF>
#include <algorithm>
#include <gtest/gtest.h>

using namespace mq;

namespace {

// Shoelace signed area. Because screen y grows downward, a clockwise polygon comes out positive:
// the rectangle (0,0),(100,0),(100,40),(0,40) sums to 8000 and gives 4000.
double Area(const QPolygon& polygon)
{
    double sum = 0;
    for (int i = 0; i < polygon.size(); ++i) {
        // The modulo pairs the last vertex with the first, which closes the polygon.
        const QPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // The products are taken in double, so large coordinates cannot overflow an int.
        sum += double(a.x()) * b.y() - double(b.x()) * a.y();
    }
    return sum / 2;
}

// Only the kind, the size and the depth are set; every other parameter keeps its default. The
// depth defaults to 2.
TOutline Make(TIAButtonKind kind, int w, int h, int depth = 2)
{
    TOutlineParams params;
    params.kind = kind;
    params.width = w;
    params.height = h;
    params.depth = depth;
    return MakeOutline(params);
}

// One row of the table: the kind, its box and depth, and the expected point count of each polygon.
struct KindCase {
    TIAButtonKind kind;
    int w, h, depth;
    std::vector<int> counts; // points of each polygon
};

} // namespace

TEST(ButtonOutline, EveryKindHasItsPointCountsInsideTheBoxClockwise)
{
    // The elliptic count grows with the size, 36 points at 40x20 and 190 at 200x90. A donut has
    // two polygons of equal count, the outer edge and the hole.
    const KindCase cases[] = {
        {bkRect, 40, 20, 2, {4}},       {bkRect, 200, 90, 5, {4}},
        {bkRoundRect, 40, 20, 2, {20}}, {bkRoundRect, 200, 90, 5, {20}},
        {bkElliptic, 40, 20, 2, {36}},  {bkElliptic, 200, 90, 5, {190}},
        {bkElliptic, 10, 6, 2, {8}}, // never fewer than eight
        {bkPoly, 40, 20, 2, {6}},       {bkPolyStar, 200, 90, 5, {12}},
        {bkDonut, 40, 20, 2, {32, 32}}, {bkDonut, 200, 90, 5, {180, 180}},
        {bkArrow, 40, 20, 2, {7}},      {bkArrow1, 200, 90, 5, {11}},
        {bkArrow2, 40, 20, 2, {11}},    {bkCross, 200, 90, 5, {24}},
        {bkCutRect, 40, 20, 2, {6}},    {bkCross1, 200, 90, 5, {20}},
        {bkOval, 40, 20, 2, {36}},      {bkOval, 200, 90, 5, {164}},
        {bkOval, 30, 80, 2, {56}}, // upright: the ends are top and bottom
        {bkOval, 6, 4, 2, {8}},    // no room for a step: clamped
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.w << "x" << c.h);
        const TOutline outline = Make(c.kind, c.w, c.h, c.depth);
        // ASSERT ends the whole test on a count mismatch, before the later checks read polygons
        // through counts that are wrong.
        ASSERT_EQ(outline.counts, c.counts);
        // The box is closed, so a point may lie exactly on x = w or y = h.
        for (const QPoint& p : outline.points) {
            EXPECT_GE(p.x(), 0);
            EXPECT_LE(p.x(), c.w);
            EXPECT_GE(p.y(), 0);
            EXPECT_LE(p.y(), c.h);
        }
        // A positive area proves that each polygon, a donut's hole included, runs clockwise.
        for (int i = 0; i < outline.PolygonCount(); ++i)
            EXPECT_GT(Area(outline.Polygon(i)), 0) << "polygon " << i;
        EXPECT_FALSE(OutlineRegion(outline).isEmpty());
    }
}

TEST(ButtonOutline, KnownPointsOfTheFormsKinds)
{
    const TOutline rect = Make(bkRect, 100, 40);
    EXPECT_EQ(rect.points, (std::vector<QPoint>{{0, 0}, {100, 0}, {100, 40}, {0, 40}}));
    EXPECT_EQ(OutlineRegion(rect), QRegion(0, 0, 100, 40));

    // Radius 2 x depth; arc points at 22.5, 45 and 67.5 degrees.
    const TOutline round = Make(bkRoundRect, 100, 40, 5);
    // Depth 5 gives a radius of 10, so the straight top edge runs from x 10 to x 90.
    EXPECT_EQ(round.points[0], QPoint(10, 0));
    EXPECT_EQ(round.points[1], QPoint(90, 0));
    EXPECT_EQ(round.points[2], QPoint(94, 1)); // 90 + 10 sin 22.5, 10 - 10 cos 22.5
    EXPECT_EQ(round.points[3], QPoint(97, 3)); // 45 degrees
    // Five points on: the arc has turned a full quarter and reaches the right edge at the end of
    // the radius.
    EXPECT_EQ(round.points[5], QPoint(100, 10));
    EXPECT_EQ(round.points[17], QPoint(1, 6)); // the top-left corner's arc
    EXPECT_EQ(round.points[19], QPoint(6, 1));

    // Ellipse: clockwise from the top.
    const TOutline ellipse = Make(bkElliptic, 40, 20);
    EXPECT_EQ(ellipse.points[0], QPoint(20, 0));
    // With 36 points, index 9 is a quarter turn from the top, which is the rightmost point.
    EXPECT_EQ(ellipse.points[9], QPoint(40, 10)); // a quarter of 36 points
    EXPECT_EQ(ellipse.points[18], QPoint(20, 20));

    // Stadium 100 x 40: the straight sides run from x 20 to 80.
    const TOutline oval = Make(bkOval, 100, 40);
    // The end radius is half the height, 20, so the straight sides run from x 20 to 80. Going
    // clockwise from the end of the top side, the two middle points are the bottom side from
    // (80,40) back to (20,40).
    EXPECT_EQ(oval.points.front(), QPoint(80, 0));
    const int half = int(oval.points.size()) / 2;
    EXPECT_EQ(oval.points[half - 1], QPoint(80, 40));
    EXPECT_EQ(oval.points[half], QPoint(20, 40));
    EXPECT_EQ(oval.points.back(), QPoint(20, 0));
}

TEST(ButtonOutline, RegionsCutCornersAndHoles)
{
    const QRegion round = OutlineRegion(Make(bkRoundRect, 100, 40, 5));
    // (1,1) lies in the top-left corner outside the radius-10 arc, and (98,38) lies in the
    // bottom-right one.
    EXPECT_FALSE(round.contains(QPoint(1, 1)));
    EXPECT_FALSE(round.contains(QPoint(98, 38)));
    EXPECT_TRUE(round.contains(QPoint(5, 5)));
    EXPECT_TRUE(round.contains(QPoint(50, 1)));

    const QRegion donut = OutlineRegion(Make(bkDonut, 100, 100));
    EXPECT_FALSE(donut.contains(QPoint(50, 50))); // the hole
    EXPECT_TRUE(donut.contains(QPoint(50, 10)));  // the ring
    EXPECT_FALSE(donut.contains(QPoint(2, 2)));   // outside the ellipse
}

TEST(ButtonOutline, InsetMovesEdgesInwardAndIsClamped)
{
    const TOutline rect = Make(bkRect, 100, 40);
    // Each edge moves 3 pixels inward: 100x40 becomes the box from (3,3) to (97,37).
    EXPECT_EQ(InsetOutline(rect, 3).points, (std::vector<QPoint>{{3, 3}, {97, 3}, {97, 37}, {3, 37}}));
    // Past the middle the outline would turn inside out: it stops at a line.
    for (const QPoint& p : InsetOutline(rect, 50).points)
        EXPECT_EQ(p.y(), 20);

    // The hole of a donut grows, so that the bevel lies in the solid ring.
    TOutlineParams params;
    params.kind = bkDonut;
    params.width = params.height = 100;
    const TOutline donut = MakeOutline(params);
    const TOutline inset = InsetOutline(donut, 4);
    const QPolygon hole = donut.Polygon(1), grown = inset.Polygon(1);
    // The grown hole starts higher than the original hole.
    EXPECT_LT(grown.boundingRect().top(), hole.boundingRect().top());
    // An empty difference means the inset region lies wholly inside the donut's region.
    EXPECT_TRUE((OutlineRegion(inset) - OutlineRegion(donut)).isEmpty());

    // Coinciding neighbours are skipped when a vertex's edges are found.
    TOutline doubled;
    doubled.Add(QPolygon(QList<QPoint>{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}), 0);
    // Both copies of the doubled vertex land at (8,2). The zero-length edge between them does not
    // disturb the inward direction of its neighbours.
    EXPECT_EQ(InsetOutline(doubled, 2).Polygon(0), QPolygon(QList<QPoint>{{2, 2}, {8, 2}, {8, 2}, {8, 8}, {2, 8}}));
}

TEST(ButtonOutline, BevelSplitsTopAndLeftFromBottomAndRight)
{
    const TOutline rect = Make(bkRect, 100, 40);
    // The band is the strip between the rectangle and its 2-pixel inset.
    const TBevelBands bands = SplitBevel(rect, InsetOutline(rect, 2));
    // Each side of the rectangle's band is made of two polygons.
    ASSERT_EQ(bands.topLeft.size(), 2u);
    ASSERT_EQ(bands.bottomRight.size(), 2u);
    const QRegion topLeft = PolygonsRegion(bands.topLeft);
    const QRegion bottomRight = PolygonsRegion(bands.bottomRight);
    EXPECT_TRUE(topLeft.contains(QPoint(50, 0)));
    EXPECT_TRUE(topLeft.contains(QPoint(0, 20)));
    EXPECT_TRUE(bottomRight.contains(QPoint(50, 39)));
    EXPECT_TRUE(bottomRight.contains(QPoint(99, 20)));
    // The middle of the button lies inside the inset, so it is in neither band.
    EXPECT_FALSE(topLeft.contains(QPoint(50, 20)));

    // Inside a hole the light falls on its bottom and right edges.
    TOutlineParams params;
    params.kind = bkDonut;
    params.width = params.height = 100;
    const TOutline donut = MakeOutline(params);
    // Here the band between the donut and its 4-pixel inset covers both the outer edge and the
    // edge of the hole.
    const TBevelBands ring = SplitBevel(donut, InsetOutline(donut, 4));
    const QRegion lit = PolygonsRegion(ring.topLeft);
    EXPECT_TRUE(lit.contains(QPoint(50, 2)));   // outer top
    EXPECT_TRUE(lit.contains(QPoint(50, 76)));  // the hole's bottom edge
    EXPECT_FALSE(lit.contains(QPoint(50, 24))); // the hole's top edge is in shade
}

TEST(ButtonOutline, TurningKnownPoints)
{
    struct Case {
        QPoint point;
        int angle;
        QPoint turned;
    } cases[] = {
        {{10, 0}, 900, {0, -10}}, // counter-clockwise on the screen
        {{10, 0}, 1800, {-10, 0}}, {{10, 0}, -900, {0, 10}}, {{10, 0}, 3600, {10, 0}}, {{10, 10}, 450, {14, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurnPoint(c.point, QPointF(0, 0), c.angle), c.turned) << c.angle;
    // Turning happens about the given centre: the offset (10,0) turns to (0,-10), and (50,20) +
    // (0,-10) = (50,10).
    EXPECT_EQ(TurnPoint(QPoint(60, 20), QPointF(50, 20), 900), QPoint(50, 10));

    EXPECT_EQ(TurnedSize(100, 40, 0), QSize(100, 40));
    EXPECT_EQ(TurnedSize(100, 40, 900), QSize(40, 100));
    EXPECT_EQ(TurnedSize(100, 40, 1800), QSize(100, 40));
    // At 45 degrees the box becomes (100 + 40) · cos 45 ≈ 98.99 on each side, which rounds to 99.
    EXPECT_EQ(TurnedSize(100, 40, 450), QSize(99, 99));
}

TEST(ButtonOutline, RegionsOfATurnedButtonFillTheTurnedBox)
{
    const TOutline rect = Make(bkRect, 100, 40);
    // The arguments are the outline, its width and height, depth 2, the frame kind, the angle and
    // the target size.
    const TButtonRegions flat = BuildRegions(rect, 100, 40, 2, dk3D, 0, QSize(100, 40));
    EXPECT_EQ(flat.window, QRegion(0, 0, 100, 40)); // no shift at angle 0
    // The dk3D focus frame sits 6 pixels inside the box, and the dk3dBorder one sits 8 pixels
    // inside.
    EXPECT_EQ(flat.focusFrame, QRegion(6, 6, 88, 28));
    EXPECT_EQ(BuildRegions(rect, 100, 40, 2, dk3dBorder, 0, QSize(100, 40)).focusFrame, QRegion(8, 8, 84, 24));

    // Turned a quarter, the 100x40 outline must fill a 40x100 box starting at the origin.
    const TButtonRegions upright = BuildRegions(rect, 100, 40, 2, dk3D, 900, QSize(40, 100));
    EXPECT_EQ(upright.window.boundingRect(), QRect(0, 0, 40, 100));
    EXPECT_EQ(upright.window, QRegion(0, 0, 40, 100));
    // The top edge of the outline is now its left edge: still lit.
    EXPECT_TRUE(upright.bevelTopLeft.contains(QPoint(0, 50)));
    EXPECT_TRUE(upright.bevelBottomRight.contains(QPoint(39, 50)));
}

TEST(ButtonOutline, TracedUserRegionsKeepCornersAndHoles)
{
    // An L shape: a 40x10 bar with a 10x30 leg below its left end. Its outline has 6 corners.
    const QRegion ell = QRegion(0, 0, 40, 10) + QRegion(0, 10, 10, 30);
    const TOutline traced = TraceRegion(ell, 1);
    ASSERT_EQ(traced.PolygonCount(), 1);
    EXPECT_EQ(traced.counts[0], 6);
    EXPECT_GT(Area(traced.Polygon(0)), 0);
    EXPECT_EQ(OutlineRegion(traced), ell);

    // A 50x50 square with a 30x30 hole traces to an outer polygon and a hole with different
    // levels. Their order is not fixed, so the levels are sorted before they are compared.
    const QRegion frame = QRegion(0, 0, 50, 50) - QRegion(10, 10, 30, 30);
    const TOutline ring = TraceRegion(frame, 1);
    ASSERT_EQ(ring.PolygonCount(), 2);
    std::vector<int> levels = ring.levels;
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<int>{0, 1}));
    EXPECT_EQ(OutlineRegion(ring), frame);

    EXPECT_EQ(RegionFromString(RegionToString(ell)), ell);
    // Parts are read as x,y,w,h and separated by semicolons. Only the first rectangle survives:
    // the text part and the part with a negative width add nothing.
    EXPECT_EQ(RegionFromString(QStringLiteral("1,2,3,4;garbage;5,5,-1,3")), QRegion(1, 2, 3, 4));
}
