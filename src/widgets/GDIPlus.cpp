/*
 * Gives the skin's controls their drawing vocabulary on a QPainter: packed alpha colours, on/off
 * switches for antialiasing, linear gradient brushes, 8 x 8 hatch brushes, a path gradient painted
 * pixel by pixel and polygon paths. The linear brushes share one stop builder, which can mix
 * colours in linear light. Hatch brushes turn a style into a row-bit pattern and then into a tiled
 * image. The path gradient first builds a colour lookup table from the blend, then fills an image
 * clipped to the path. Every result is a new value, and painter state is changed only by the
 * setters and inside a save/restore pair.
 */
#include "widgets/GDIPlus.h"

#include <QLinearGradient>
#include <algorithm>
#include <array>
#include <cmath>

namespace mq {

ARGB MakeColor(int alpha, TColor color)
{
    // An invalid colour, such as "no colour", returns 0, which is transparent black. Otherwise an
    // alpha of 300 clamps to 255, and the low 24 bits keep the RGB.
    const QColor c = ColorToQColor(color);
    if (!c.isValid())
        return 0;
    return (ARGB(std::clamp(alpha, 0, 255)) << 24) | (c.rgb() & 0xFFFFFFu);
}

void SetSmoothingMode(QPainter& graphics, SmoothingMode mode)
{
    // Only the two antialiasing modes switch smoothing on. Default, HighSpeed and None all turn it
    // off.
    const bool smooth = mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality;
    graphics.setRenderHint(QPainter::Antialiasing, smooth);
}

SmoothingMode GetSmoothingMode(const QPainter& graphics)
{
    // Reports only AntiAlias or None, so a painter set to HighQuality reads back as AntiAlias.
    return graphics.testRenderHint(QPainter::Antialiasing) ? SmoothingModeAntiAlias : SmoothingModeNone;
}

void SetTextRenderingHint(QPainter& graphics, TextRenderingHint hint)
{
    // Every hint except the two single-bit ones turns on text antialiasing.
    const bool smooth = hint != TextRenderingHintSingleBitPerPixel && hint != TextRenderingHintSingleBitPerPixelGridFit;
    graphics.setRenderHint(QPainter::TextAntialiasing, smooth);
}

namespace {

// Gamma 2.2 in both directions. Mixing 0 and 255 at t = 0.5 gives linear 0.5, and 0.5^(1/2.2) *
// 255 rounds to 186 rather than 128.
double ToLinear(int channel) { return std::pow(channel / 255.0, 2.2); }
int FromLinear(double value) { return int(std::lround(std::pow(std::clamp(value, 0.0, 1.0), 1 / 2.2) * 255)); }

// Stops between two colours; with gamma correction the in-between stops are
// mixed in linear light.
QGradientStops TwoColourStops(const QColor& from, const QColor& to, bool gammaCorrection)
{
    QGradientStops stops{{0.0, from}, {1.0, to}};
    if (!gammaCorrection)
        return stops;
    constexpr int kSteps = 8;
    // Seven inner stops at t = 1/8 to 7/8 approximate the curved ramp, since Qt interpolates
    // linearly between stops.
    for (int i = 1; i < kSteps; ++i) {
        const double t = double(i) / kSteps;
        auto mix = [t](int a, int b) { return FromLinear(ToLinear(a) + (ToLinear(b) - ToLinear(a)) * t); };
        // Only red, green and blue go through linear light. Alpha is mixed straight along t.
        const QColor c(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                       int(std::lround(from.alpha() + (to.alpha() - from.alpha()) * t)));
        // Each stop is inserted before the final stop at 1.0, so the list stays in ascending
        // position order.
        stops.insert(stops.size() - 1, {t, c});
    }
    return stops;
}

QBrush LineBrush(QPointF start, QPointF end, const QColor& from, const QColor& to, bool gammaCorrection)
{
    // Equal end points would make a gradient with no direction, so the end is moved one unit down
    // and the ramp becomes vertical.
    if (start == end)
        end += QPointF(0, 1);
    QLinearGradient gradient(start, end);
    gradient.setStops(TwoColourStops(from, to, gammaCorrection));
    return QBrush(gradient);
}

} // namespace

QBrush LinearGradientBrush(const QRectF& r, const QColor& from, const QColor& to, LinearGradientMode mode,
                           bool gammaCorrection)
{
    switch (mode) {
    case LinearGradientModeHorizontal:
        return LineBrush(r.topLeft(), r.topRight(), from, to, gammaCorrection);
    case LinearGradientModeVertical:
        return LineBrush(r.topLeft(), r.bottomLeft(), from, to, gammaCorrection);
    case LinearGradientModeForwardDiagonal:
        return LineBrush(r.topLeft(), r.bottomRight(), from, to, gammaCorrection);
    case LinearGradientModeBackwardDiagonal:
        // Falls through to the return below, which also serves any mode value outside the four
        // named ones.
        break;
    }
    return LineBrush(r.topRight(), r.bottomLeft(), from, to, gammaCorrection);
}

QBrush LinearGradientBrushWithAngle(const QRectF& r, const QColor& from, const QColor& to, double angle,
                                    bool gammaCorrection)
{
    // The ramp runs along the angle and spans the rectangle's projection on it,
    // so both colours reach the far corners whatever the angle.
    const double radians = angle * M_PI / 180;
    // Qt's y axis points down, so a positive angle turns clockwise on screen. At 90 degrees the
    // direction is about (0, 1).
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Half the length of the rectangle's projection onto the direction. For a 100 x 50 rectangle,
    // 0 degrees gives 50, so the ramp runs from the left edge to the right edge. 90 degrees gives
    // 25, so it runs from top to bottom.
    const double half = (std::abs(r.width() * direction.x()) + std::abs(r.height() * direction.y())) / 2;
    const QPointF centre = r.center();
    return LineBrush(centre - direction * half, centre + direction * half, from, to, gammaCorrection);
}

void SetPresetBlend(QBrush& brush, std::initializer_list<BlendStop> blend)
{
    const QGradient* g = brush.gradient();
    // Any brush that is not a linear gradient, a solid colour for example, is left as it was.
    if (!g || g->type() != QGradient::LinearGradient)
        return;
    // Copying the gradient keeps its start and end points, so only the colours change.
    QLinearGradient gradient(*static_cast<const QLinearGradient*>(g));
    QGradientStops stops;
    for (const BlendStop& stop : blend)
        stops.append({std::clamp(stop.first, 0.0, 1.0), stop.second});
    gradient.setStops(stops);
    brush = QBrush(gradient);
}

namespace {

using Pattern = std::array<std::uint8_t, 8>;

std::uint8_t RotateRight(std::uint8_t v, int n)
{
    // Keeps the shift counts within 0..7 for any n, including n = 0 and n = 8. For example,
    // RotateRight(0x88, 1) gives 0x44.
    n &= 7;
    return std::uint8_t((v >> n) | (v << ((8 - n) & 7)));
}
std::uint8_t RotateLeft(std::uint8_t v, int n)
{
    n &= 7;
    return std::uint8_t((v << n) | (v >> ((8 - n) & 7)));
}

template <class F> Pattern Rows(F row)
{
    Pattern p{};
    for (int y = 0; y < 8; ++y)
        p[std::size_t(y)] = std::uint8_t(row(y));
    return p;
}

// An ordered dither that sets the given share of the 64 dots.
Pattern Percent(int dots)
{
    static constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                         {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                         {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                         {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    // A dot is set wherever its threshold in the matrix is below the count, so a larger count sets
    // a superset of the dots of a smaller one.
    return Rows([dots](int y) {
        int row = 0;
        for (int x = 0; x < 8; ++x)
            if (kBayer[y][x] < dots)
                row |= 0x80 >> x;
        return row;
    });
}

Pattern HatchPattern(HatchStyle style)
{
    switch (style) {
    case HatchStyleHorizontal:
        return Rows([](int y) { return y == 0 ? 0xFF : 0; });
    case HatchStyleVertical:
        return Rows([](int) { return 0x80; });
    case HatchStyleForwardDiagonal:
        return Rows([](int y) { return 0x80 >> y; });
    case HatchStyleBackwardDiagonal:
        return Rows([](int y) { return 0x01 << y; });
    case HatchStyleCross:
        return Rows([](int y) { return y == 0 ? 0xFF : 0x80; });
    case HatchStyleDiagonalCross:
        return Rows([](int y) { return (0x80 >> y) | (0x01 << y); });
    case HatchStyle05Percent:
        return Percent(3);
    case HatchStyle10Percent:
        return Percent(6);
    case HatchStyle20Percent:
        return Percent(13);
    case HatchStyle25Percent:
        return Percent(16);
    case HatchStyle30Percent:
        return Percent(19);
    case HatchStyle40Percent:
        return Percent(26);
    case HatchStyle50Percent:
        return Percent(32);
    case HatchStyle60Percent:
        return Percent(38);
    case HatchStyle70Percent:
        return Percent(45);
    case HatchStyle75Percent:
        return Percent(48);
    case HatchStyle80Percent:
        return Percent(51);
    case HatchStyle90Percent:
        return Percent(58);
    case HatchStyleLightDownwardDiagonal:
        // Rotating one step per row shifts the stripes one dot per row, which makes them diagonal.
        return Rows([](int y) { return RotateRight(0x88, y); });
    case HatchStyleLightUpwardDiagonal:
        return Rows([](int y) { return RotateLeft(0x11, y); });
    case HatchStyleDarkDownwardDiagonal:
        return Rows([](int y) { return RotateRight(0xCC, y); });
    case HatchStyleDarkUpwardDiagonal:
        return Rows([](int y) { return RotateLeft(0x33, y); });
    case HatchStyleWideDownwardDiagonal:
        return Rows([](int y) { return RotateRight(0xE0, y); });
    case HatchStyleWideUpwardDiagonal:
        return Rows([](int y) { return RotateLeft(0x07, y); });
    case HatchStyleLightVertical:
        return Rows([](int) { return 0x88; });
    case HatchStyleLightHorizontal:
        return Rows([](int y) { return y % 4 == 0 ? 0xFF : 0; });
    case HatchStyleNarrowVertical:
        return Rows([](int) { return 0xAA; });
    case HatchStyleNarrowHorizontal:
        return Rows([](int y) { return y % 2 == 0 ? 0xFF : 0; });
    case HatchStyleDarkVertical:
        return Rows([](int) { return 0xCC; });
    case HatchStyleDarkHorizontal:
        return Rows([](int y) { return y % 4 < 2 ? 0xFF : 0; });
    case HatchStyleDashedDownwardDiagonal:
        return Rows([](int y) { return y < 4 ? RotateRight(0x88, y) : 0; });
    case HatchStyleDashedUpwardDiagonal:
        return Rows([](int y) { return y < 4 ? RotateLeft(0x11, y) : 0; });
    case HatchStyleDashedHorizontal:
        return Rows([](int y) { return y == 0 ? 0xF0 : y == 4 ? 0x0F : 0; });
    case HatchStyleDashedVertical:
        return Rows([](int y) { return y < 4 ? 0x80 : 0x08; });
    case HatchStyleSmallConfetti:
        return {0x80, 0x08, 0x40, 0x02, 0x10, 0x01, 0x20, 0x04};
    case HatchStyleLargeConfetti:
        return {0x8D, 0x0C, 0xC0, 0xD8, 0x1B, 0x03, 0x30, 0xB1};
    case HatchStyleZigZag:
        return {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18};
    case HatchStyleWave:
        return {0x00, 0x18, 0xA4, 0x03, 0x00, 0x18, 0xA4, 0x03};
    case HatchStyleDiagonalBrick:
        return {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81};
    case HatchStyleHorizontalBrick:
        return {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
    case HatchStyleWeave:
        return {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51};
    case HatchStylePlaid:
        return {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0};
    case HatchStyleDivot:
        return {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01};
    case HatchStyleDottedGrid:
        return {0xAA, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00};
    case HatchStyleDottedDiamond:
        return {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00};
    case HatchStyleShingle:
        return {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01};
    case HatchStyleTrellis:
        return {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99};
    case HatchStyleSphere:
        return {0x77, 0x89, 0x8F, 0x8F, 0x77, 0x98, 0xF8, 0xF8};
    case HatchStyleSmallGrid:
        return {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88};
    case HatchStyleSmallCheckerBoard:
        return {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99};
    case HatchStyleLargeCheckerBoard:
        return {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    case HatchStyleOutlinedDiamond:
        return {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41, 0x80};
    case HatchStyleSolidDiamond:
        return {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00};
    case HatchStyleTotal:
        break;
    }
    // HatchStyleTotal and any value outside the enum give an all-zero pattern, so the brush shows
    // only the background.
    return {};
}

} // namespace

QBrush HatchBrush(HatchStyle style, const QColor& foreground, const QColor& background)
{
    const Pattern pattern = HatchPattern(style);
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QRgb fore = foreground.rgba(), back = background.rgba();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, qPremultiply((pattern[std::size_t(y)] & (0x80 >> x)) ? fore : back));
    // The brush tiles the 8 x 8 image across whatever it fills.
    return QBrush(tile);
}

void FillPathGradient(QPainter& graphics, const QPainterPath& path, PathShape shape,
                      const std::vector<BlendStop>& blend)
{
    const QRectF bounds = path.boundingRect();
    // An empty blend draws nothing. Zero width or height would also make the divisions by hw and
    // hh below invalid.
    if (blend.empty() || bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // One premultiplied colour per step of the position, looked up per pixel.
    constexpr int kSteps = 256;
    std::array<QRgb, kSteps + 1> table{};
    for (int i = 0; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        // Assumes the blend is sorted by position. The stop found is the first one at or after t.
        auto after = std::find_if(blend.begin(), blend.end(), [t](const BlendStop& s) { return s.first >= t; });
        QColor c;
        // Positions before the first stop take its colour, and positions past the last stop take
        // the last colour.
        if (after == blend.begin())
            c = after->second;
        else if (after == blend.end())
            c = blend.back().second;
        else {
            const BlendStop& a = *(after - 1);
            const BlendStop& b = *after;
            // Stops at the same position give f = 1, a hard step to the later colour.
            const double f = b.first > a.first ? (t - a.first) / (b.first - a.first) : 1.0;
            auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
            c = QColor(mix(a.second.red(), b.second.red()), mix(a.second.green(), b.second.green()),
                       mix(a.second.blue(), b.second.blue()), mix(a.second.alpha(), b.second.alpha()));
        }
        // Colours are mixed unpremultiplied and premultiplied once, here, because the layer's
        // pixels are premultiplied.
        table[std::size_t(i)] = qPremultiply(c.rgba());
    }
    const QRect pixels = bounds.toAlignedRect();
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    const double cx = bounds.center().x(), cy = bounds.center().y();
    const double hw = bounds.width() / 2, hh = bounds.height() / 2;
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        // The distance from the centre, measured at the pixel's middle (+0.5) and scaled so the
        // bounds' edge is 1.
        const double dy = std::abs(pixels.top() + y + 0.5 - cy) / hh;
        for (int x = 0; x < layer.width(); ++x) {
            const double dx = std::abs(pixels.left() + x + 0.5 - cx) / hw;
            double m = 0;
            switch (shape) {
            case PathShape::Ellipse:
                m = std::sqrt(dx * dx + dy * dy);
                break;
            case PathShape::Rectangle:
                m = std::max(dx, dy);
                break;
            case PathShape::Diamond:
                m = dx + dy;
                break;
            }
            // For a pixel halfway from the centre to the right edge on the centre line, dx = 0.5
            // and dy = 0, so t = 0.5 and table[128] is used. Ellipse corners reach m = sqrt(2) and
            // clamp to position 0.
            const double t = std::clamp(1 - m, 0.0, 1.0);
            line[x] = table[std::size_t(std::lround(t * kSteps))];
        }
    }
    graphics.save();
    // The square layer is cut to the path's shape. save/restore brings back the caller's clip
    // afterwards.
    graphics.setClipPath(path, Qt::IntersectClip);
    graphics.drawImage(pixels.topLeft(), layer);
    graphics.restore();
}

QPainterPath PolygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        // The first point starts the path and each later point adds a line. An empty list yields
        // an empty path.
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.closeSubpath();
    return path;
}

} // namespace mq
