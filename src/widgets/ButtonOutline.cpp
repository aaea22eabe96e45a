/*
 * Builds the shaped button's geometry. MakeOutline turns a kind and a box into polygons with
 * nesting levels, and InsetOutline moves them inward for bevels and frames. TurnOutline and
 * ShiftOutline place them in the control, and BuildRegions chains these steps into the window,
 * frame and bevel regions. TraceRegion goes the other way, from a region to an outline, and
 * RegionFromString and RegionToString keep regions as text. No state is kept between calls.
 */
#include "widgets/ButtonOutline.h"

#include "common/Arith.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace mq {

namespace {

constexpr double kPi = std::numbers::pi;

QPoint RoundPoint(double x, double y) { return {int(Round(x)), int(Round(y))}; }

// A point of the ellipse inscribed in w x h, clockwise from the top, its
// radii scaled by `scale`.
QPoint EllipsePoint(int w, int h, double angle, double scale = 1.0)
{
    // Angle 0 gives the top centre and π/2 the right middle: for 100 x 60, π/2 gives (100, 30),
    // and with scale 0.5 it gives (75, 30).
    return RoundPoint(w / 2.0 + std::sin(angle) * w / 2.0 * scale, h / 2.0 - std::cos(angle) * h / 2.0 * scale);
}

QPolygon Ellipse(int w, int h, int n, double scale = 1.0)
{
    // n points evenly spaced clockwise from the top; n = 4 gives top, right, bottom and left.
    QPolygon polygon;
    for (int k = 0; k < n; ++k)
        polygon << EllipsePoint(w, h, 2 * kPi * k / n, scale);
    return polygon;
}

// Points given as fractions of the box.
QPolygon Scaled(int w, int h, std::initializer_list<QPointF> fractions)
{
    QPolygon polygon;
    for (const QPointF& f : fractions)
        polygon << RoundPoint(f.x() * w, f.y() * h);
    return polygon;
}

QPolygon RoundRect(int w, int h, int depth)
{
    // The corner radius is twice depth, at most half the shorter side: depth 2 gives 4, and depth
    // 8 in a 50 x 20 box gives 16, clamped to 10.
    const double r = std::clamp(2.0 * depth, 0.0, std::min(w, h) / 2.0);
    // Corner centres clockwise from the top right; each corner runs a quarter
    // turn from its start, angles measured clockwise from straight up.
    const QPointF centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    QPolygon polygon;
    // The first point is where the top-left arc ends, so that corner adds only four more points, 1
    // + 3 × 5 + 4 = 20 in all; with radius 0 the points pile up on the corners.
    polygon << RoundPoint(r, 0);
    for (int corner = 0; corner < 4; ++corner) {
        const int steps = corner == 3 ? 4 : 5; // the last corner ends where the outline began
        for (int s = 0; s < steps; ++s) {
            const double angle = (corner * 90 + s * 22.5) * kPi / 180;
            polygon << RoundPoint(centres[corner].x() + r * std::sin(angle), centres[corner].y() - r * std::cos(angle));
        }
    }
    return polygon;
}

QPolygon Oval(int w, int h, int depth)
{
    const int shorter = std::min(w, h);
    // arc works out to max(m, 2): a shorter side of 40 with depth 2 gives m = 36 and arc = 36, and
    // a shorter side of 4 gives m = 1 and arc = 2.
    const int m = std::max(shorter - 2 * std::max(depth, 2), 1);
    const int arc = (std::max(2 * m + 4, 8) - 4) / 2; // inner points of each half circle
    const double r = shorter / 2.0;
    QPolygon polygon;
    // Each end is a half circle from one straight side to the other, its
    // inner points evenly spaced, angles clockwise from straight up.
    auto end = [&](QPointF centre, double from) {
        // Each end has arc + 2 points and starts and ends on a straight side; the straight sides
        // are the edges joining one end to the next.
        for (int j = 0; j <= arc + 1; ++j) {
            const double angle = from + kPi * j / (arc + 1);
            polygon << RoundPoint(centre.x() + r * std::sin(angle), centre.y() - r * std::cos(angle));
        }
    };
    if (w >= h) {
        end({w - r, r}, 0); // right end, top to bottom
        end({r, r}, kPi);   // left end, bottom to top
    } else {
        end({r, r}, -kPi / 2);    // top end, left to right
        end({r, h - r}, kPi / 2); // bottom end, right to left
    }
    return polygon;
}

QPolygon Star(int w, int h, int peaks)
{
    // The ratio cos(2π/p) / cos(π/p) puts the inner point between peaks i and i + 1 on the line
    // joining peaks i - 1 and i + 1: about 0.38 for five peaks and 0.58 for six. For three or four
    // peaks the ratio is negative or zero, so 0.25 is used.
    const double ratio = std::max(std::cos(2 * kPi / peaks) / std::cos(kPi / peaks), 0.25);
    QPolygon polygon;
    for (int i = 0; i < peaks; ++i) {
        polygon << EllipsePoint(w, h, 2 * kPi * i / peaks);
        polygon << EllipsePoint(w, h, 2 * kPi * (i + 0.5) / peaks, ratio);
    }
    return polygon;
}

QPolygon Arc(int w, int h, int n, double opening, double ratio)
{
    opening = std::clamp(opening, 0.01, 2 * kPi);
    // Steps follow the opening's share of a turn: n = 100 with a third of a turn gives ceil(33.3)
    // = 34 steps and 35 outer points, and there are never fewer than 2 steps.
    const int steps = std::max(int(std::ceil(n * opening / (2 * kPi))), 2);
    QPolygon polygon;
    for (int k = 0; k <= steps; ++k)
        polygon << EllipsePoint(w, h, -opening / 2 + opening * k / steps);
    // A ratio of 0 or less closes the arc at the box centre as a pie slice; otherwise the inner
    // arc at ratio scale runs back the other way, giving a band.
    if (ratio <= 0) {
        polygon << RoundPoint(w / 2.0, h / 2.0);
        return polygon;
    }
    for (int k = steps; k >= 0; --k)
        polygon << EllipsePoint(w, h, -opening / 2 + opening * k / steps, ratio);
    return polygon;
}

QPolygon Cross(int w, int h)
{
    // The twelve corners of a plus sign on thirds of the box, clockwise from the top-left corner
    // of the upper arm; each corner becomes two points cut back towards its neighbours by a
    // twelfth of the shorter side, 24 points in all.
    const double x1 = 1 / 3.0, x2 = 2 / 3.0;
    const QPointF corners[12] = {{x1, 0}, {x2, 0}, {x2, x1}, {1, x1}, {1, x2}, {x2, x2},
                                 {x2, 1}, {x1, 1}, {x1, x2}, {0, x2}, {0, x1}, {x1, x1}};
    const double cut = std::min(w, h) / 12.0;
    QPolygon polygon;
    for (int i = 0; i < 12; ++i) {
        const QPointF v(corners[i].x() * w, corners[i].y() * h);
        // The point towards the previous corner comes first, keeping outline order: in 120 x 120,
        // corner (40, 0) gives (40, 10) and then (50, 0).
        for (const QPointF& other : {corners[(i + 11) % 12], corners[(i + 1) % 12]}) {
            const QPointF towards = QPointF(other.x() * w, other.y() * h) - v;
            const double length = std::hypot(towards.x(), towards.y());
            const QPointF p = length > 0 ? v + towards * (cut / length) : v;
            polygon << RoundPoint(p.x(), p.y());
        }
    }
    return polygon;
}

// The z part of the cross product, positive when b turns clockwise from a on the screen: a = (1,
// 0) and b = (0, 1) give 1.
double Cross2(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

double SignedArea(const QPolygonF& polygon)
{
    // Shoelace sum, positive for a polygon running clockwise on the screen: (0,0), (10,0),
    // (10,10), (0,10) gives 100.
    double sum = 0;
    for (int i = 0; i < polygon.size(); ++i)
        sum += Cross2(polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum / 2;
}

} // namespace

QPolygon TOutline::Polygon(int index) const
{
    int start = 0;
    for (int i = 0; i < index; ++i)
        start += counts[i];
    return QPolygon(QList<QPoint>(points.begin() + start, points.begin() + start + counts[index]));
}

void TOutline::Add(const QPolygon& polygon, int level)
{
    points.insert(points.end(), polygon.begin(), polygon.end());
    counts.push_back(int(polygon.size()));
    levels.push_back(level);
}

TOutline MakeOutline(const TOutlineParams& p)
{
    // Negative sizes become 0. An ellipse gets one point per pixel of its longer side, less twice
    // the depth (taking depth as at least 2), and never fewer than 8: 100 x 60 with depth 2 gives
    // 96.
    const int w = std::max(p.width, 0);
    const int h = std::max(p.height, 0);
    const int ellipseSteps = std::max(std::max(w, h) - 2 * std::max(p.depth, 2), 8);
    const int peaks = std::max(p.peaks, 3);
    const double ratio = std::clamp(p.radiusRatio, 0.0, 1.0);
    TOutline outline;
    switch (p.kind) {
    case bkRect:
    // bkUser falls back to the whole box here.
    case bkUser:
        outline.Add(QPolygon(QList<QPoint>{{0, 0}, {w, 0}, {w, h}, {0, h}}), 0);
        break;
    case bkRoundRect:
        outline.Add(RoundRect(w, h, p.depth), 0);
        break;
    case bkElliptic:
        outline.Add(Ellipse(w, h, ellipseSteps), 0);
        break;
    case bkPoly:
        outline.Add(Ellipse(w, h, peaks), 0);
        break;
    case bkPolyStar:
        outline.Add(Star(w, h, peaks), 0);
        break;
    case bkArc:
        outline.Add(Arc(w, h, ellipseSteps, p.arcAngle, ratio), 0);
        break;
    case bkDonut: {
        // The donut's ellipses get fewer points, four depths less; the inner one, at ratio scale,
        // is a level-1 hole and runs clockwise like the outer one.
        const int n = std::max(std::max(w, h) - 4 * std::max(p.depth, 2), 8);
        outline.Add(Ellipse(w, h, n), 0);
        outline.Add(Ellipse(w, h, n, ratio), 1);
        break;
    }
    case bkArrow:
        outline.Add(Scaled(w, h, {{0, .25}, {.5, .25}, {.5, 0}, {1, .5}, {.5, 1}, {.5, .75}, {0, .75}}), 0);
        break;
    case bkArrow1: // bent upward, with a notched tail
        outline.Add(Scaled(w, h,
                           {{.75, 0},
                            {1, 1 / 3.0},
                            {.875, 1 / 3.0},
                            {.875, .875},
                            {.75, 1},
                            {0, 1},
                            {.125, .875},
                            {0, .75},
                            {.625, .75},
                            {.625, 1 / 3.0},
                            {.5, 1 / 3.0}}),
                    0);
        break;
    case bkArrow2: // swept-back barbs, blunt tip, notched tail
        outline.Add(Scaled(w, h,
                           {{0, .25},
                            {.5, .25},
                            {.375, 0},
                            {.625, 0},
                            {1, 7 / 16.0},
                            {1, 9 / 16.0},
                            {.625, 1},
                            {.375, 1},
                            {.5, .75},
                            {0, .75},
                            {.125, .5}}),
                    0);
        break;
    case bkCross:
        outline.Add(Cross(w, h), 0);
        break;
    case bkCutRect: {
        // The top-left and bottom-right corners are cut at a quarter of the shorter side: 80 x 40
        // gives 10.
        const int c = std::min(w, h) / 4;
        outline.Add(QPolygon(QList<QPoint>{{c, 0}, {w, 0}, {w, h - c}, {w - c, h}, {0, h}, {0, c}}), 0);
        break;
    }
    case bkCross1: { // arms flared at their ends, each end notched
        const double a = 1 / 3.0, b = 2 / 3.0, t = 1 / 12.0;
        outline.Add(Scaled(w, h, {{a, a}, {.25, 0}, {5 * t, t},      {7 * t, t},      {.75, 0},
                                  {b, a}, {1, .25}, {11 * t, 5 * t}, {11 * t, 7 * t}, {1, .75},
                                  {b, b}, {.75, 1}, {7 * t, 11 * t}, {5 * t, 11 * t}, {.25, 1},
                                  {a, b}, {0, .75}, {t, 7 * t},      {t, 5 * t},      {0, .25}}),
                    0);
        break;
    }
    case bkOval:
        outline.Add(Oval(w, h, p.depth), 0);
        break;
    }
    return outline;
}

TOutline InsetOutline(const TOutline& outline, double d)
{
    if (outline.points.empty())
        return outline;
    // An inset past the middle would turn the outline inside out.
    int left = outline.points[0].x(), right = left, top = outline.points[0].y(), bottom = top;
    for (const QPoint& p : outline.points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // d is also kept at 0 or more, so the outline never grows; a 40 x 20 bounding box caps d at
    // 10.
    d = std::clamp(d, 0.0, std::min(right - left, bottom - top) / 2.0);

    TOutline result = outline;
    int start = 0;
    for (int poly = 0; poly < outline.PolygonCount(); ++poly) {
        const int n = outline.counts[poly];
        // The normal (-e.y, e.x) points inward on a clockwise polygon, so a positive offset
        // shrinks a solid part; a hole, also clockwise, takes the negative offset and widens.
        const double offset = outline.levels[poly] % 2 ? -d : d; // holes grow into the solid part
        auto at = [&](int i) { return QPointF(outline.points[start + ((i % n) + n) % n]); };
        for (int i = 0; i < n; ++i) {
            const QPointF p = at(i);
            int back = i - 1, ahead = i + 1;
            // Duplicate points are passed over for at most one full turn, so a zero-length edge
            // never sets a direction; when every point coincides the vertex keeps its place.
            while (back > i - n && at(back) == p)
                --back;
            while (ahead < i + n && at(ahead) == p)
                ++ahead;
            const QPointF e1 = p - at(back);
            const QPointF e2 = at(ahead) - p;
            const double l1 = std::hypot(e1.x(), e1.y());
            const double l2 = std::hypot(e2.x(), e2.y());
            if (l1 == 0 || l2 == 0)
                continue;
            const QPointF n1(-e1.y() / l1, e1.x() / l1);
            const QPointF n2(-e2.y() / l2, e2.x() / l2);
            // Holds 1 plus the cosine between the edge normals. Moving by (n1 + n2) × offset / (1
            // + cos) puts the point offset away from both edges. At a right angle, n1 = (0, 1) and
            // n2 = (-1, 0) give a move of (-d, d); on a straight run the move is n1 × d.
            const double cosine = 1 + n1.x() * n2.x() + n1.y() * n2.y();
            // A vertex where the outline turns straight back has no bisector.
            const QPointF move = cosine < 1e-6 ? n1 * offset : (n1 + n2) * (offset / cosine);
            // Only points change, while counts and levels stay as they were, so the inset pairs
            // point for point with its source, as SplitBevel needs.
            result.points[start + i] = RoundPoint(p.x() + move.x(), p.y() + move.y());
        }
        start += n;
    }
    return result;
}

QPointF TurnPointF(QPointF point, QPointF centre, int angle)
{
    // Tenths of a degree, so 900 is a quarter turn; with it, a point 10 right of the centre lands
    // 10 above it, which is counter-clockwise on the screen.
    const double a = angle * kPi / 1800;
    const double c = std::cos(a), s = std::sin(a);
    const QPointF d = point - centre;
    return {centre.x() + d.x() * c + d.y() * s, centre.y() - d.x() * s + d.y() * c};
}

QPoint TurnPoint(QPoint point, QPointF centre, int angle)
{
    const QPointF turned = TurnPointF(QPointF(point), centre, angle);
    return RoundPoint(turned.x(), turned.y());
}

void TurnOutline(TOutline& outline, QPointF centre, int angle)
{
    if (angle % 3600 == 0)
        return;
    for (QPoint& p : outline.points)
        p = TurnPoint(p, centre, angle);
}

void ShiftOutline(TOutline& outline, int dx, int dy)
{
    for (QPoint& p : outline.points)
        p += QPoint(dx, dy);
}

QRegion OutlineRegion(const TOutline& outline)
{
    // Polygons before the first level-0 one are skipped; that one starts the region, and later
    // ones are added or cut out by level, so a solid must come before its holes. An empty outline
    // gives an empty region.
    QRegion result;
    bool started = false;
    for (int i = 0; i < outline.PolygonCount(); ++i) {
        const QRegion part(outline.Polygon(i), Qt::OddEvenFill);
        if (!started) {
            if (outline.levels[i] != 0)
                continue;
            result = part;
            started = true;
        } else if (outline.levels[i] % 2 == 0) {
            result += part;
        } else {
            result -= part;
        }
    }
    return result;
}

TBevelBands SplitBevel(const TOutline& outer, const TOutline& inner)
{
    TBevelBands bands;
    int start = 0;
    for (int poly = 0; poly < outer.PolygonCount() && poly < inner.PolygonCount(); ++poly) {
        // Outer and inner are paired polygon by polygon and point by point; each edge k to k + 1
        // gives the quad outer k, inner k, inner k + 1, outer k + 1.
        const int n = std::min(outer.counts[poly], inner.counts[poly]);
        const bool hole = outer.levels[poly] % 2 != 0;
        for (int k = 0; k < n; ++k) {
            const int a = start + k, b = start + (k + 1) % n;
            const QPoint p1 = outer.points[a], p2 = outer.points[b];
            const int dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
            // For a solid, the line dy = dx parts the edges. In a clockwise rectangle the top edge
            // (dx > 0, dy = 0) and the left edge running up go to topLeft, and the right and
            // bottom edges go to bottomRight. For a hole the test is turned round, so its top
            // edge, running right, goes to bottomRight and its bottom edge to topLeft.
            const bool topLeft = hole ? !(dx >= 0 && dy < dx) : dy < dx;
            QPolygon quad;
            quad << p1 << inner.points[a] << inner.points[b] << p2;
            (topLeft ? bands.topLeft : bands.bottomRight).push_back(quad);
        }
        start += outer.counts[poly];
    }
    return bands;
}

QRegion PolygonsRegion(const std::vector<QPolygon>& polygons)
{
    QRegion result;
    for (const QPolygon& polygon : polygons)
        result ^= QRegion(polygon, Qt::OddEvenFill);
    return result;
}

QRegion FrameOfRegion(const QRegion& region)
{
    // A pixel is inside when it and its four neighbours all belong to the region; a 3 x 3 square
    // has only its centre inside, so its frame is the other 8 pixels.
    const QRegion inside = region & region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1)
        & region.translated(0, -1);
    return region - inside;
}

QSize TurnedSize(int width, int height, int angle)
{
    const double a = angle * kPi / 1800;
    // The bounding box of the turned rectangle: 100 x 40 at 900 gives 40 x 100, and at 450 gives
    // 99 x 99.
    const double s = std::abs(std::sin(a)), c = std::abs(std::cos(a));
    return {int(Round(s * height + c * width)), int(Round(c * height + s * width))};
}

TButtonRegions BuildRegions(const TOutline& outline, int width, int height, int depth, TIA3DKind kind3d, int angle,
                            QSize controlSize)
{
    const bool bordered = kind3d == dk3dBorder || kind3d == dk3dBorderFlatten;
    TOutline p = outline;
    // q is the inner edge of the outer bevel, and r, another depth in, is that of the inner bevel;
    // all insets are taken before the turn, so they follow the unturned shape.
    TOutline q = InsetOutline(p, depth);
    TOutline f = InsetOutline(p, bordered ? 2 * depth + 4 : depth + 4);
    TOutline r = InsetOutline(q, depth);
    // Integer division: a width of 51 turns about x = 25.
    const QPointF centre(width / 2, height / 2);
    // Centres the box in the control: an outline 100 wide in a control 120 wide shifts by 10.
    const int dx = (controlSize.width() - width) / 2;
    const int dy = (controlSize.height() - height) / 2;
    for (TOutline* o : {&p, &q, &f, &r}) {
        TurnOutline(*o, centre, angle);
        ShiftOutline(*o, dx, dy);
    }
    TButtonRegions regions;
    regions.bevels = true;
    regions.window = OutlineRegion(p);
    regions.outerFrame = regions.window;
    regions.innerFrame = OutlineRegion(r);
    regions.focusFrame = OutlineRegion(f);
    const TBevelBands outerBands = SplitBevel(p, q);
    const TBevelBands innerBands = SplitBevel(q, r);
    regions.bevelTopLeft = PolygonsRegion(outerBands.topLeft);
    regions.bevelBottomRight = PolygonsRegion(outerBands.bottomRight);
    regions.innerBevelTopLeft = PolygonsRegion(innerBands.topLeft);
    regions.innerBevelBottomRight = PolygonsRegion(innerBands.bottomRight);
    return regions;
}

TOutline TraceRegion(const QRegion& region, int minGap)
{
    QPainterPath path;
    path.addRegion(region);
    // simplified merges the region's rectangles into boundary rings; each subpath comes back
    // closed, so its repeated first point is removed.
    const QList<QPolygonF> rings = path.simplified().toSubpathPolygons();
    std::vector<QPolygonF> polygons;
    for (QPolygonF ring : rings) {
        if (ring.size() > 1 && ring.first() == ring.last())
            ring.removeLast();
        // Region boundaries are axis-parallel: every point in the middle of a
        // straight run is dropped.
        if (ring.size() > 4) {
            QPolygonF thin;
            for (int i = 0; i < ring.size(); ++i) {
                const QPointF a = ring[(i + ring.size() - 1) % ring.size()], b = ring[i],
                              c = ring[(i + 1) % ring.size()];
                const double length = std::hypot(c.x() - a.x(), c.y() - a.y());
                // A point within half a pixel of the line through its neighbours lies on a
                // straight run, so (0,0), (5,0), (10,0) drops (5,0); neighbours come from the
                // unthinned ring, so a whole run goes.
                if (length > 0 && std::abs(Cross2(b - a, c - a)) / length < 0.5)
                    continue;
                thin << b;
            }
            ring = thin;
        }
        if (ring.size() >= 3)
            polygons.push_back(ring);
    }
    TOutline outline;
    for (size_t i = 0; i < polygons.size(); ++i) {
        // The level is the number of other rings that hold this ring's first point: 0 for an outer
        // boundary and 1 for a hole in it.
        int level = 0;
        for (size_t j = 0; j < polygons.size(); ++j)
            if (j != i && polygons[j].containsPoint(polygons[i].first(), Qt::OddEvenFill))
                ++level;
        QPolygonF ring = polygons[i];
        // Each ring is turned clockwise on the screen, as TOutline requires.
        if (SignedArea(ring) < 0)
            std::reverse(ring.begin(), ring.end());
        QPolygon kept;
        for (const QPointF& point : ring) {
            const QPoint rounded = point.toPoint();
            // A point is kept only when it lies at least minGap from the previous kept point; the
            // gap back to the first point is not checked.
            if (kept.isEmpty() || std::hypot(rounded.x() - kept.last().x(), rounded.y() - kept.last().y()) >= minGap)
                kept << rounded;
        }
        // If thinning leaves fewer than three points, the whole rounded ring is used.
        if (kept.size() < 3)
            kept = ring.toPolygon();
        outline.Add(kept, level);
    }
    return outline;
}

QRegion RegionFromString(const QString& text)
{
    QRegion region;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(QLatin1Char(','));
        if (fields.size() != 4)
            continue;
        int values[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            values[i] = fields[i].trimmed().toInt(&ok);
        // "0,0,10,5;10,0,5,5" gives two rectangles. Empty parts, parts without four integer fields
        // and sizes of 0 or less are left out, and spaces around fields are allowed.
        if (ok && values[2] > 0 && values[3] > 0)
            region += QRect(values[0], values[1], values[2], values[3]);
    }
    return region;
}

QString RegionToString(const QRegion& region)
{
    QStringList parts;
    // QRegion lists its own non-overlapping rectangles, so the text may differ from the text read
    // in while covering the same area; an empty region gives an empty string.
    for (const QRect& r : region)
        parts << QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return parts.join(QLatin1Char(';'));
}

} // namespace mq
