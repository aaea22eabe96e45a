#pragma once

#include "widgets/Graphics.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// The little drawing vocabulary the glossy controls were designed with, on
// QPainter: colours with an alpha byte, the gradient and hatch brushes, and the
// path gradient that Qt lacks. Brushes and paths are made per paint and
// dropped at once, as the controls expect.
namespace mq {

// 0xAARRGGBB, as the painters compute it.
using ARGB = std::uint32_t;

// A colour value with an alpha byte; "no colour" gives a transparent black.
ARGB MakeColor(int alpha, TColor color);
// A colour value, fully opaque.
inline ARGB ColorToARGB(TColor color) { return MakeColor(255, color); }
inline QColor ToQColor(ARGB argb) { return QColor::fromRgba(argb); }
// A colour value at an alpha, straight to what Qt draws with.
inline QColor AlphaColor(TColor color, int alpha) { return ToQColor(MakeColor(alpha, color)); }

enum SmoothingMode {
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};
void SetSmoothingMode(QPainter& graphics, SmoothingMode mode);
SmoothingMode GetSmoothingMode(const QPainter& graphics);

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5
};
void SetTextRenderingHint(QPainter& graphics, TextRenderingHint hint);

enum LinearGradientMode {
    LinearGradientModeHorizontal,
    LinearGradientModeVertical,
    LinearGradientModeForwardDiagonal,
    LinearGradientModeBackwardDiagonal
};

// A colour at a position of a gradient (0..1).
using BlendStop = std::pair<double, QColor>;

// A two-colour gradient across a rectangle in one of the four modes, or at an
// angle in degrees (clockwise from the x axis, stretched to the rectangle's
// corners). With gamma correction the colours mix in linear light, so the
// middle of the ramp does not sag dark.
QBrush LinearGradientBrush(const QRectF& rect, const QColor& from, const QColor& to, LinearGradientMode mode,
                           bool gammaCorrection = false);
QBrush LinearGradientBrushWithAngle(const QRectF& rect, const QColor& from, const QColor& to, double angle,
                                    bool gammaCorrection = false);
// Replaces the colours of a gradient brush by a preset blend.
void SetPresetBlend(QBrush& brush, std::initializer_list<BlendStop> blend);

// The hatch styles in their fixed order (the values are stored in streams).
enum HatchStyle {
    HatchStyleHorizontal,
    HatchStyleVertical,
    HatchStyleForwardDiagonal,
    HatchStyleBackwardDiagonal,
    HatchStyleCross,
    HatchStyleDiagonalCross,
    HatchStyle05Percent,
    HatchStyle10Percent,
    HatchStyle20Percent,
    HatchStyle25Percent,
    HatchStyle30Percent,
    HatchStyle40Percent,
    HatchStyle50Percent,
    HatchStyle60Percent,
    HatchStyle70Percent,
    HatchStyle75Percent,
    HatchStyle80Percent,
    HatchStyle90Percent,
    HatchStyleLightDownwardDiagonal,
    HatchStyleLightUpwardDiagonal,
    HatchStyleDarkDownwardDiagonal,
    HatchStyleDarkUpwardDiagonal,
    HatchStyleWideDownwardDiagonal,
    HatchStyleWideUpwardDiagonal,
    HatchStyleLightVertical,
    HatchStyleLightHorizontal,
    HatchStyleNarrowVertical,
    HatchStyleNarrowHorizontal,
    HatchStyleDarkVertical,
    HatchStyleDarkHorizontal,
    HatchStyleDashedDownwardDiagonal,
    HatchStyleDashedUpwardDiagonal,
    HatchStyleDashedHorizontal,
    HatchStyleDashedVertical,
    HatchStyleSmallConfetti,
    HatchStyleLargeConfetti,
    HatchStyleZigZag,
    HatchStyleWave,
    HatchStyleDiagonalBrick,
    HatchStyleHorizontalBrick,
    HatchStyleWeave,
    HatchStylePlaid,
    HatchStyleDivot,
    HatchStyleDottedGrid,
    HatchStyleDottedDiamond,
    HatchStyleShingle,
    HatchStyleTrellis,
    HatchStyleSphere,
    HatchStyleSmallGrid,
    HatchStyleSmallCheckerBoard,
    HatchStyleLargeCheckerBoard,
    HatchStyleOutlinedDiamond,
    HatchStyleSolidDiamond,
    HatchStyleTotal
};
// An 8 x 8 pattern: foreground where the style sets a dot, background elsewhere.
QBrush HatchBrush(HatchStyle style, const QColor& foreground, const QColor& background);

// How a path gradient's colour rings shrink towards the centre.
enum class PathShape { Ellipse, Rectangle, Diamond };
// Fills a path with a gradient running from its edge (position 0) to the
// centre of its bounds (position 1) through the blend's colours; the rings
// are ellipses, rectangles or diamonds scaled about the centre.
void FillPathGradient(QPainter& graphics, const QPainterPath& path, PathShape shape,
                      const std::vector<BlendStop>& blend);

// A closed path of straight lines through the points.
QPainterPath PolygonPath(std::initializer_list<QPointF> points);

} // namespace mq
