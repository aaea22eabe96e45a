#pragma once

#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

// The geometry of the shaped button: the outline of each kind, the regions made
// from it, insetting, bevel splitting and turning. Pure functions of their
// inputs, so that the button only composes them.
namespace mq {

enum TIAButtonKind {
    bkRect,
    bkRoundRect,
    bkElliptic,
    bkPoly,
    bkPolyStar,
    bkArc,
    bkDonut,
    bkUser,
    bkArrow,
    bkArrow1,
    bkArrow2,
    bkCross,
    bkCutRect,
    bkCross1,
    bkOval,
};
constexpr int kButtonKindCount = bkOval + 1;

enum TIA3DKind { dk3D, dkFlatten, dk3dsimple, dkFlattenSimple, dk3dBorder, dk3dBorderFlatten, dkNone };

// A set of polygons sharing one point array. Level 0 is solid, 1 a hole in it,
// 2 an island in the hole, and so on. Solid and hole polygons alike run
// clockwise on the screen (y grows downward).
struct TOutline {
    std::vector<QPoint> points;
    std::vector<int> counts;
    std::vector<int> levels;

    int PolygonCount() const { return int(counts.size()); }
    QPolygon Polygon(int index) const;
    void Add(const QPolygon& polygon, int level);
    bool operator==(const TOutline&) const = default;
};

// Everything an outline depends on.
struct TOutlineParams {
    TIAButtonKind kind = bkRect;
    int width = 0;  // ButtonWidth
    int height = 0; // ButtonHeight
    int depth = 2;  // ButtonDepth
    int peaks = 6;  // PeaksNumber
    double radiusRatio = 0.5;
    double arcAngle = 2.0943951;
};

// The outline of a kind in the box 0..width x 0..height. bkUser has no outline
// of its own: the caller traces the user region (TraceRegion).
TOutline MakeOutline(const TOutlineParams& params);

// Moves every polygon d pixels into the solid part: each vertex moves along the
// bisector of its edges so that both edges lie d further inside (holes grow).
// Coinciding neighbours are skipped when a vertex's edges are looked for.
TOutline InsetOutline(const TOutline& outline, double d);

// Turns every point about the centre by an angle in tenths of a degree;
// positive angles turn counter-clockwise on the screen.
QPoint TurnPoint(QPoint point, QPointF centre, int angle);
QPointF TurnPointF(QPointF point, QPointF centre, int angle);
void TurnOutline(TOutline& outline, QPointF centre, int angle);
void ShiftOutline(TOutline& outline, int dx, int dy);

// The region of an outline: polygons filled alternately and combined in nesting
// order (even levels added, odd levels cut out).
QRegion OutlineRegion(const TOutline& outline);

// The quadrilaterals between an outline and its inset copy, parted by which way
// their outer edge faces: up or left into one set, down or right into the other.
struct TBevelBands {
    std::vector<QPolygon> topLeft;
    std::vector<QPolygon> bottomRight;
};
TBevelBands SplitBevel(const TOutline& outer, const TOutline& inner);

// The region of many polygons, each filled alternately, overlaps cancelling.
QRegion PolygonsRegion(const std::vector<QPolygon>& polygons);

// The one-pixel band along the inside of a region's boundary.
QRegion FrameOfRegion(const QRegion& region);

// The control's size for an outline of width x height turned by angle.
QSize TurnedSize(int width, int height, int angle);

// All regions of one button, in control coordinates.
struct TButtonRegions {
    QRegion window;
    QRegion outerFrame;
    QRegion innerFrame;
    QRegion focusFrame;
    QRegion bevelTopLeft;
    QRegion bevelBottomRight;
    QRegion innerBevelTopLeft;
    QRegion innerBevelBottomRight;
    bool bevels = false; // false for a user region taken as it is
};

// Builds the regions of an outline: insets, the turn by angle about the
// outline's centre, the shift into the control of controlSize.
TButtonRegions BuildRegions(const TOutline& outline, int width, int height, int depth, TIA3DKind kind3d, int angle,
                            QSize controlSize);

// The polygons of a region's boundary with their nesting levels, thinned,
// points closer than minGap to the previous kept point dropped.
TOutline TraceRegion(const QRegion& region, int minGap);

// The text form of a user region: rectangles "x,y,w,h" separated by ";".
// Anything that does not parse is left out.
QRegion RegionFromString(const QString& text);
QString RegionToString(const QRegion& region);

} // namespace mq
