/*
 * Paints the program's fills with QPainter. TGDIPFill fills a rectangle with a solid, gradient,
 * hatch, texture or radial colour, optionally split into an upper part and a mirrored lower part;
 * it then adds shadow, border, focus outline and pictures, and returns the body it painted.
 * TGDIPStatus paints a pill-shaped badge with centred text through its own fill, and TGDIPButton
 * paints a glossy rounded button with picture and caption centred as one block. The colour helpers
 * convert between RGB and HSV and shade packed colours, and OnChange hooks pass a fill's picture
 * changes, or a status's fill changes, to the owner's Changed.
 */
#include "widgets/GDIPFill.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace mq {

bool HueDefined(double h) { return !std::isnan(h); }

void RGBtoHSV(double r, double g, double b, double& h, double& s, double& v)
{
    // Channels run 0..1 and hue 0..360 degrees: (1, 0.5, 0) gives v = 1, s = 1 and h = 60 × 0.5 =
    // 30.
    v = std::max({r, g, b});
    const double delta = v - std::min({r, g, b});
    s = v == 0 ? 0 : delta / v;
    // Greys, black included, have no saturation and so no hue.
    if (s == 0) {
        h = kUndefinedHue;
        return;
    }
    if (r == v)
        h = 60 * (g - b) / delta;
    else if (g == v)
        h = 120 + 60 * (b - r) / delta;
    else
        h = 240 + 60 * (r - g) / delta;
    // Magenta (1, 0, 1) gives -60 here, which wraps to 300.
    if (h < 0)
        h += 360;
}

void HSVtoRGB(double h, double s, double v, double& r, double& g, double& b)
{
    // Zero saturation requires an undefined hue, or EColorError is thrown; the colour is then the
    // grey v.
    if (s == 0) {
        if (HueDefined(h))
            throw EColorError(QStringLiteral("HSVtoRGB: S = 0 and H has a value"));
        r = g = b = v;
        return;
    }
    // With saturation, an undefined hue counts as 0, and 360 wraps to 0.
    if (!HueDefined(h))
        h = 0;
    if (h >= 360)
        h = 0;
    // The hue's sixth of the circle and the fraction into it: h = 30 gives sector 0 and f = 0.5,
    // so s = v = 1 returns (1, 0.5, 0).
    const int sector = int(std::trunc(h / 60));
    const double f = h / 60 - sector;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
}

TColor ShadeColor(TColor color, int delta)
{
    const QColor c = ColorToQColor(color);
    auto shade = [delta](int channel) { return std::clamp(channel + delta, 0, 255); };
    // Each channel moves by delta within 0..255 and is packed with red in the low byte: (200, 100,
    // 50) with delta 100 gives (255, 200, 150).
    return TColor(shade(c.red()) | shade(c.green()) << 8 | shade(c.blue()) << 16);
}

std::optional<QRect> PlacePicture(TFillPicturePosition position, int w, int h, const QRect& area, QPoint custom)
{
    // right and bottom lie one past the area, so a right-aligned picture ends flush with the edge;
    // centring uses integer division.
    const int left = area.x(), top = area.y(), right = area.x() + area.width(), bottom = area.y() + area.height();
    const int centreX = left + (right - left - w) / 2;
    const int middleY = top + (bottom - top - h) / 2;
    switch (position) {
    case ppTopLeft:
        return QRect(left, top, w, h);
    case ppTopCenter:
        return QRect(centreX, top, w, h);
    case ppTopRight:
        return QRect(right - w, top, w, h);
    case ppBottomLeft:
        return QRect(left, bottom - h, w, h);
    case ppBottomCenter:
        return QRect(centreX, bottom - h, w, h);
    case ppBottomRight:
        return QRect(right - w, bottom - h, w, h);
    case ppCenterLeft:
        return QRect(left, middleY, w, h);
    case ppCenterCenter:
        // Area (0, 0, 100, 50) with a 30 x 20 picture gives (35, 15, 30, 20).
        return QRect(centreX, middleY, w, h);
    case ppCenterRight:
        return QRect(right - w, middleY, w, h);
    case ppStretched:
        return area;
    case ppCustom:
        return QRect(custom, QSize(w, h));
    // Tiled has no single place: a tiled background is painted by the texture brush in
    // GradientFill.
    case ppTiled:
        break;
    }
    return std::nullopt;
}

TGDIPFill::TGDIPFill()
{
    backGroundPicture_.OnChange = [this] { Changed(); };
    picture_.OnChange = [this] { Changed(); };
}

void TGDIPFill::Assign(const TGDIPFill& s)
{
    if (&s == this)
        return;
    // Every property is set between BeginUpdate and EndUpdate, and then one Changed reports the
    // copy; Focus and FocusColor are not copied.
    BeginUpdate();
    SetColor(s.Color());
    SetColorTo(s.ColorTo());
    SetColorMirror(s.ColorMirror());
    SetColorMirrorTo(s.ColorMirrorTo());
    SetGradientType(s.GradientType());
    SetGradientMirrorType(s.GradientMirrorType());
    SetHatchStyle(s.HatchStyle());
    SetHatchStyleMirror(s.HatchStyleMirror());
    backGroundPicture_.Assign(&s.backGroundPicture_);
    SetBackGroundPicturePosition(s.BackGroundPicturePosition());
    SetBackGroundPictureLeft(s.BackGroundPictureLeft());
    SetBackGroundPictureTop(s.BackGroundPictureTop());
    picture_.Assign(&s.picture_);
    SetPicturePosition(s.PicturePosition());
    SetPictureLeft(s.PictureLeft());
    SetPictureTop(s.PictureTop());
    SetPictureSize(s.PictureSize());
    SetPictureWidth(s.PictureWidth());
    SetPictureHeight(s.PictureHeight());
    SetOpacity(s.Opacity());
    SetOpacityTo(s.OpacityTo());
    SetOpacityMirror(s.OpacityMirror());
    SetOpacityMirrorTo(s.OpacityMirrorTo());
    SetBorderColor(s.BorderColor());
    SetBorderOpacity(s.BorderOpacity());
    SetBorderWidth(s.BorderWidth());
    SetRounding(s.Rounding());
    SetRoundingType(s.RoundingType());
    SetShadowColor(s.ShadowColor());
    SetShadowOffset(s.ShadowOffset());
    SetAngle(s.Angle());
    EndUpdate();
    Changed();
}

QPainterPath TGDIPFill::CreateRoundRectPath(const QRectF& r, int rounding, TFillRoundingType type)
{
    // rtTop rounds both top corners and rtBottom both bottom ones, rtLeft and rtRight round their
    // side's pair, and rtBoth rounds all four; other types round none.
    const bool tl = type == rtTop || type == rtBoth || type == rtLeft;
    const bool tr = type == rtTop || type == rtBoth || type == rtRight;
    const bool br = type == rtBottom || type == rtBoth || type == rtRight;
    const bool bl = type == rtBottom || type == rtBoth || type == rtLeft;
    // Two round corners on one side may not overlap, or the outline folds over itself.
    const double widthLimit = (tl && tr) || (bl && br) ? r.width() / 2 : r.width();
    const double heightLimit = (tl && bl) || (tr && br) ? r.height() / 2 : r.height();
    // 40 x 20 with rounding 15 and rtBoth gives limits 20 and 10, so the radius is 10; with rtTop
    // both limits are 20 and the radius stays 15.
    const double radius = std::clamp(double(rounding), 0.0, std::max(0.0, std::min(widthLimit, heightLimit)));
    QPainterPath path;
    // A radius of 0, whether from the rounding or from an empty rectangle, gives a plain
    // rectangle.
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    const double d = radius * 2;
    // The outline starts on the top edge after the top-left corner and runs clockwise; arcTo adds
    // the straight edge up to each arc, and a negative sweep turns clockwise.
    path.moveTo(r.left() + (tl ? radius : 0), r.top());
    if (tr)
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    else
        path.lineTo(r.topRight());
    if (br)
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(r.bottomRight());
    if (bl)
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    else
        path.lineTo(r.bottomLeft());
    if (tl)
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    else
        path.lineTo(r.topLeft());
    path.closeSubpath();
    return path;
}

QRectF TGDIPFill::Fill(QPainter& g, const QRectF& rect, int opacity, int opacityTo, int opacityMirror,
                       int opacityMirrorTo, int borderOpacity)
{
    // An argument of 255 or more stands for the fill's own property: opacity 255 with Opacity()
    // 120 paints at 120.
    auto resolve = [](int argument, int property) { return argument >= 255 ? property : argument; };
    opacity = resolve(opacity, Opacity());
    opacityTo = resolve(opacityTo, OpacityTo());
    opacityMirror = resolve(opacityMirror, OpacityMirror());
    opacityMirrorTo = resolve(opacityMirrorTo, OpacityMirrorTo());
    borderOpacity = resolve(borderOpacity, BorderOpacity());
    const bool border = BorderWidth() >= 1 && BorderColor() != clNone;

    QRectF r = rect;
    // Under a pixel wide or high nothing is filled: a border only draws a line from the top-left
    // to the bottom-right corner, and the rectangle is returned unchanged.
    if (r.width() < 1 || r.height() < 1) {
        if (border) {
            g.setPen(QPen(AlphaColor(BorderColor(), borderOpacity), BorderWidth()));
            g.drawLine(r.topLeft(), QPointF(r.x() + r.width(), r.y() + r.height()));
        }
        return r;
    }

    // The shadow covers the whole rectangle; the body then shrinks by the offset at the right and
    // bottom, so the shadow shows there.
    if (ShadowOffset() >= 1 && ShadowColor() != clNone) {
        FillPathGradient(
            g, CreateRoundRectPath(r, Rounding(), RoundingType()), PathShape::Rectangle,
            {{0.0, QColor(0, 0, 0, 0)}, {0.1, AlphaColor(ShadowColor(), 180)}, {1.0, AlphaColor(ShadowColor(), 180)}});
        r.setWidth(r.width() - ShadowOffset());
        r.setHeight(r.height() - ShadowOffset());
    }

    // Hatch and texture fills are never split; other kinds with a mirror colour are painted as an
    // upper part and a lower, mirrored part.
    const bool mirror = GradientType() != gtHatch && GradientType() != gtTexture && ColorMirror() != clNone;
    if (mirror) {
        const double half = r.height() / 2;
        const TFillRoundingType rt = RoundingType();
        // Each half keeps only the corners on its own side: rtBoth gives rtTop above and rtBottom
        // below, while rtLeft and rtRight stay on both halves.
        const TFillRoundingType upperRounding = rt == rtNone || rt == rtBottom ? rtNone
            : rt == rtLeft || rt == rtRight                                    ? rt
                                                                               : rtTop;
        const TFillRoundingType lowerRounding = rt == rtNone || rt == rtTop ? rtNone
            : rt == rtLeft || rt == rtRight                                 ? rt
                                                                            : rtBottom;
        // The halves overlap by two rows: with a height of 40, half is 20, the upper part covers
        // rows 0..20 and the lower part starts at row 19.
        FillPart(g,
                 {QRectF(r.x(), r.y(), r.width(), r.height() - half + 1), Color(), ColorTo(), opacity, opacityTo,
                  GradientType(), HatchStyle(), upperRounding, false});
        // Without ColorMirrorTo the lower part runs from ColorMirror to itself, only its opacity
        // changing.
        FillPart(g,
                 {QRectF(r.x(), r.y() + half - 1, r.width(), r.height() - half + 1), ColorMirror(),
                  ColorMirrorTo() == clNone ? ColorMirror() : ColorMirrorTo(), opacityMirror, opacityMirrorTo,
                  GradientMirrorType(), HatchStyleMirror(), lowerRounding, true});
    } else {
        FillPart(g, {r, Color(), ColorTo(), opacity, opacityTo, GradientType(), HatchStyle(), RoundingType(), false});
    }

    // The border is stroked over the fill along the same rounded path.
    if (border) {
        g.save();
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(AlphaColor(BorderColor(), borderOpacity), BorderWidth()));
        g.drawPath(CreateRoundRectPath(r, Rounding(), RoundingType()));
        g.restore();
    }

    const int bw = BorderWidth();
    // The content rectangle lies inside the border; the focus outline follows it at the fill's
    // opacity, its rounding reduced by the border width.
    contentRect_ = QRectF(r.x() + bw, r.y() + bw, r.width() - 2 * bw, r.height() - 2 * bw);
    if (Focus) {
        g.save();
        SetSmoothingMode(g, SmoothingModeDefault);
        QPen pen(AlphaColor(FocusColor, opacity), 1, Qt::DotLine);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        g.drawPath(CreateRoundRectPath(contentRect_, Rounding() - bw, RoundingType()));
        g.restore();
    }

    // Pictures come last, above fill and border, placed in the body left after the shadow.
    DrawPictures(g, r);
    return r;
}

void TGDIPFill::FillPart(QPainter& g, const Part& part)
{
    // Radial parts take their own path and are skipped when they have no colour.
    if (part.type == gtRadial) {
        if (part.color != clNone)
            RadialFill(g, part);
        return;
    }
    // With a rounding of 0 the rectangle is filled; otherwise the fill goes through the rounded
    // path with anti-aliasing, restored afterwards. part.rounding picks the corners and Rounding()
    // the radius.
    if (Rounding() == 0) {
        GradientFill(g, part, nullptr);
        return;
    }
    const QPainterPath path = CreateRoundRectPath(part.rect, Rounding(), part.rounding);
    g.save();
    SetSmoothingMode(g, SmoothingModeAntiAlias);
    GradientFill(g, part, &path);
    g.restore();
}

void TGDIPFill::GradientFill(QPainter& g, const Part& part, const QPainterPath* path)
{
    if (part.color == clNone)
        return;
    const QColor from = AlphaColor(part.color, part.opacity);
    // Without ColorTo, the gradient and hatch kinds paint the plain colour.
    const QColor to = part.colorTo == clNone ? from : AlphaColor(part.colorTo, part.opacityTo);
    const bool solid = part.colorTo == clNone;
    // Gradients span a rectangle one pixel larger on each side than the part.
    const QRectF wide = part.rect.adjusted(-1, -1, 1, 1);
    QBrush brush;
    switch (part.type) {
    case gtSolid:
        brush = QBrush(from);
        break;
    case gtVertical:
    case gtHorizontal:
    case gtForwardDiagonal:
    case gtBackwardDiagonal: {
        // Indexed by type - gtVertical, so these four kinds must keep this order in the
        // enumeration.
        static constexpr LinearGradientMode kModes[] = {LinearGradientModeVertical, LinearGradientModeHorizontal,
                                                        LinearGradientModeForwardDiagonal,
                                                        LinearGradientModeBackwardDiagonal};
        brush = solid ? QBrush(from) : LinearGradientBrush(wide, from, to, kModes[part.type - gtVertical], true);
        break;
    }
    case gtAngle:
        brush = solid ? QBrush(from) : LinearGradientBrushWithAngle(wide, from, to, Angle(), true);
        break;
    case gtHatch:
        brush = solid ? QBrush(from) : HatchBrush(part.hatch, to, from);
        break;
    case gtTexture: {
        // A texture is used only for a tiled background that decodes to an image; otherwise
        // nothing is filled here, and DrawPictures places an untiled background.
        if (BackGroundPicturePosition() != ppTiled)
            return;
        const QImage texture = backGroundPicture_.Decode();
        if (texture.isNull())
            return;
        brush = QBrush(texture);
        break;
    }
    case gtRadial:
    case gtPath:
    case gtNone:
        return;
    }
    if (path)
        g.fillPath(*path, brush);
    else
        g.fillRect(part.rect, brush);
    // The upper half's gradient ends in its own colour; this seam line keeps
    // the lower half's start crisp where the two meet.
    if (part.lowerMirror && part.type >= gtVertical && part.type <= gtAngle)
        g.fillRect(QRectF(part.rect.x(), part.rect.y(), part.rect.width(), 1), from);
}

void TGDIPFill::RadialFill(QPainter& g, const Part& part)
{
    // Without ColorTo both colours are the same and differ only in opacity.
    const TColor second = part.colorTo == clNone ? part.color : part.colorTo;
    const QColor first = AlphaColor(part.color, part.opacity);
    const QColor last = AlphaColor(second, part.opacityTo);
    // The upper part has the first colour as ground and the second at the gradient's other end;
    // the lower mirror swaps them.
    const QColor ground = part.lowerMirror ? last : first;
    const QColor centre = part.lowerMirror ? first : last;
    const QPainterPath path = CreateRoundRectPath(part.rect, Rounding(), part.rounding);
    g.save();
    SetSmoothingMode(g, SmoothingModeAntiAlias);
    // The ground fills the rounded body, and the gradient ellipse inscribed in the part is clipped
    // to that body so it stays inside the corners.
    g.fillPath(path, ground);
    g.setClipPath(path, Qt::IntersectClip);
    QPainterPath ellipse;
    ellipse.addEllipse(part.rect);
    FillPathGradient(g, ellipse, PathShape::Ellipse, {{0.0, ground}, {1.0, centre}});
    g.restore();
}

void TGDIPFill::DrawPictures(QPainter& g, const QRectF& r)
{
    const QRect area = r.toRect();
    // The background picture shows only with a texture fill; tiled placement yields no place, so a
    // tiled picture is not drawn here.
    if (GradientType() == gtTexture && !backGroundPicture_.Empty()) {
        backGroundPicture_.Decode();
        const auto place =
            PlacePicture(BackGroundPicturePosition(), backGroundPicture_.Width(), backGroundPicture_.Height(), area,
                         QPoint(BackGroundPictureLeft(), BackGroundPictureTop()));
        if (place)
            backGroundPicture_.Draw(g, *place);
    }
    if (picture_.Empty())
        return;
    // Decoded only while its width is still 0; psOriginal uses the picture's own size, and other
    // sizes use PictureWidth and PictureHeight.
    if (picture_.Width() == 0)
        picture_.Decode();
    const bool original = PictureSize() == psOriginal;
    const auto place =
        PlacePicture(PicturePosition(), original ? picture_.Width() : PictureWidth(),
                     original ? picture_.Height() : PictureHeight(), area, QPoint(PictureLeft(), PictureTop()));
    if (place)
        picture_.Draw(g, *place);
}

TGDIPStatus::TGDIPStatus()
{
    fill_.OnChange = [this] { Changed(); };
}

void TGDIPStatus::Assign(const TGDIPStatus& source)
{
    if (&source == this)
        return;
    // The fill copy reports through the fill's OnChange; the last Changed covers font and spacing.
    fill_.Assign(source.fill_);
    font_ = source.font_;
    spacing_ = source.spacing_;
    Changed();
}

void TGDIPStatus::SetFont(const TFont& font)
{
    if (font_ == font)
        return;
    font_ = font;
    Changed();
}

void TGDIPStatus::SetSpacing(int spacing)
{
    if (spacing_ == spacing)
        return;
    spacing_ = spacing;
    Changed();
}

QSizeF TGDIPStatus::TextSize(QPainter& graphics, const QString& text) const
{
    const QFontMetricsF metrics(font_.toQFont(), graphics.device());
    // Measured against the painter's device, so the size fits its resolution; the 10000 box leaves
    // the text unbounded.
    return metrics.boundingRect(QRectF(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text).size();
}

void TGDIPStatus::Calculate(QPainter& graphics, const QString& text)
{
    const QSizeF measured = TextSize(graphics, text);
    // Four pixels of margin, a width at least the height so short text gives a circle, then
    // spacing on both sides: 7 x 14 text with spacing 3 gives 24 wide by 18 high.
    height_ = int(std::nearbyint(measured.height() + 4));
    width_ = std::max(height_, int(std::nearbyint(measured.width() + 4))) + 2 * spacing_;
}

void TGDIPStatus::Draw(QPainter& g, double x, double y, const QString& text, bool useCalculatedSize, int width,
                       int height)
{
    // Drawing sets the pill's rounding: that is no change of the look.
    fill_.BeginUpdate();
    const double w = useCalculatedSize ? width_ : width;
    const double h = useCalculatedSize ? height_ : height;
    // With a border colour, the pill is made narrower and lower by the border width.
    const double b = fill_.BorderColor() != clNone ? fill_.BorderWidth() / 2.0 : 0;
    const QRectF badge(x, y, w - 2 * b, h - 2 * b);
    // A rounding of half the height makes the ends half circles: a height of 18 gives 9.
    fill_.SetRounding(int(std::nearbyint(badge.height() / 2)));
    fill_.Fill(g, badge);

    const QSizeF textSize = TextSize(g, text);
    g.save();
    g.setFont(font_.toQFont());
    g.setPen(AlphaColor(font_.Color, 255));
    // The spacing terms cancel, so the text is centred in w x h at x + (w - textWidth) / 2.
    g.drawText(
        QRectF(QPointF(x + (w - 2 * spacing_ - textSize.width()) / 2 + spacing_, y + (h - textSize.height()) / 2),
               textSize),
        Qt::AlignLeft | Qt::AlignTop, text);
    g.restore();

    // The gloss is a temporary fill over the top half of the pill, white fading from opacity 170
    // to 30, drawn over the text.
    TGDIPFill gloss;
    gloss.SetColor(clWhite);
    gloss.SetColorTo(clWhite);
    gloss.SetGradientType(gtVertical);
    gloss.SetOpacity(170);
    gloss.SetOpacityTo(30);
    gloss.SetRoundingType(rtTop);
    gloss.SetRounding(fill_.Rounding());
    gloss.Fill(g, QRectF(badge.x(), badge.y(), badge.width(), badge.height() / 2));
    fill_.EndUpdate();
}

void TGDIPButton::Assign(const TGDIPButton& source)
{
    // Only font, layout and spacing are copied, with no check for self, and one Changed follows.
    font_ = source.font_;
    layout_ = source.layout_;
    spacing_ = source.spacing_;
    Changed();
}

void TGDIPButton::SetFont(const TFont& font)
{
    if (font_ == font)
        return;
    font_ = font;
    Changed();
}

void TGDIPButton::SetLayout(TGDIPButtonLayout layout)
{
    if (layout_ == layout)
        return;
    layout_ = layout;
    Changed();
}

void TGDIPButton::SetSpacing(int spacing)
{
    if (spacing_ == spacing)
        return;
    spacing_ = spacing;
    Changed();
}

TColor TGDIPButton::BodyColor(const TGDIPButtonState& state)
{
    if (!state.Down)
        return state.Color;
    if (state.DownColor != clNone)
        return state.DownColor;
    // Otherwise the colour is darkened to 80% of its value with hue and saturation kept, which
    // scales every channel by 0.8: (200, 100, 50) gives (160, 80, 40). Greys have no hue and zero
    // saturation, so HSVtoRGB does not throw.
    const QColor c = ColorToQColor(state.Color);
    double h = 0, s = 0, v = 0, r = 0, g = 0, b = 0;
    RGBtoHSV(c.redF(), c.greenF(), c.blueF(), h, s, v);
    HSVtoRGB(h, s, v * 0.8, r, g, b);
    auto channel = [](double x) { return int(std::nearbyint(std::clamp(x, 0.0, 1.0) * 255)); };
    return TColor(channel(r) | channel(g) << 8 | channel(b) << 16);
}

namespace {

constexpr int kRounding = 8;
constexpr int kShadowDepth = 3;

QColor Shade(TColor c, int delta) { return AlphaColor(ShadeColor(c, delta), 255); }

// The gloss: the top of the body down to a shallow arc a little past the middle.
QPainterPath UpperPart(const QRectF& r)
{
    const double radius = std::min<double>(kRounding, std::min(r.width(), r.height()) / 2);
    const double d = radius * 2;
    const double middle = r.top() + r.height() / 2;
    QPainterPath path;
    path.moveTo(r.left(), middle);
    path.lineTo(r.left(), r.top() + radius);
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), middle);
    // The control point lies 16% of the height below the middle, so the gloss's lower edge bows
    // down 8% at the centre: 3.2 pixels for a height of 40.
    path.quadTo(QPointF(r.center().x(), middle + r.height() * 0.16), QPointF(r.left(), middle));
    path.closeSubpath();
    return path;
}

} // namespace

void TGDIPButton::Draw(QPainter& g, const QString& caption, const QRectF& rect, const TGDIPButtonState& state,
                       TGDIPPicture* picture) const
{
    const TColor c = BodyColor(state);
    // A visible badge sits in the top-right corner: the body makes room for it.
    QRectF area(rect.x(), rect.y() + state.VerticalSpacing, rect.width() - state.HorizontalSpacing,
                rect.height() - state.VerticalSpacing);
    // Nothing is drawn once the badge room leaves less than a pixel.
    if (area.width() < 1 || area.height() < 1)
        return;
    g.save();
    SetSmoothingMode(g, SmoothingModeAntiAlias);
    // A disabled button is faded to 55% until the caption is drawn.
    if (!state.Enabled)
        g.setOpacity(0.55);

    QRectF body = area;
    if (state.Shadow) {
        FillPathGradient(
            g, TGDIPFill::CreateRoundRectPath(area.adjusted(kShadowDepth, kShadowDepth, 0, 0), kRounding, rtBoth),
            PathShape::Rectangle,
            {{0.0, QColor(0, 0, 0, 0)}, {0.1, QColor(0, 0, 0, 180)}, {1.0, QColor(0, 0, 0, 180)}});
        // The body shrinks by kShadowDepth, so the shadow shows at the right and bottom.
        body.adjust(0, 0, -kShadowDepth, -kShadowDepth);
    }
    // This darker body remains as a one-pixel outline around the parts drawn one pixel inside it.
    g.fillPath(TGDIPFill::CreateRoundRectPath(body, kRounding, rtBoth), Shade(c, -40));

    const QRectF inner = body.adjusted(1, 1, -1, -1);
    const QRectF lower(inner.x(), inner.y() + inner.height() / 2, inner.width(), inner.height() / 2);
    QBrush lowerBrush = LinearGradientBrush(lower, Shade(c, 0), Shade(c, 180), LinearGradientModeVertical);
    // The preset blend sets the lower half's shades at 0, 0.2 and 1 of its gradient.
    SetPresetBlend(lowerBrush, {{0.0, Shade(c, 220)}, {0.2, Shade(c, 100)}, {1.0, Shade(c, 0)}});
    g.fillPath(TGDIPFill::CreateRoundRectPath(lower, kRounding, rtBottom), lowerBrush);

    // The upper gradient spans 66% of the height, and the gloss path over it ends a little below
    // the middle, covering the top of the lower half.
    const QRectF upper(inner.x(), inner.y(), inner.width(), inner.height() * 0.66);
    QBrush upperBrush = LinearGradientBrush(upper, Shade(c, 180), Shade(c, -40), LinearGradientModeVertical);
    SetPresetBlend(upperBrush, {{0.0, Shade(c, -40)}, {0.5, Shade(c, 100)}, {1.0, Shade(c, 220)}});
    g.fillPath(UpperPart(inner), upperBrush);

    if (state.Bevel) {
        // Odd-even filling of the rounded path and of one a pixel inside it gives a one-pixel ring
        // in BevelColor.
        QPainterPath ring = TGDIPFill::CreateRoundRectPath(body, kRounding, rtBoth);
        ring.addPath(TGDIPFill::CreateRoundRectPath(body.adjusted(1, 1, -1, -1), kRounding - 1, rtBoth));
        ring.setFillRule(Qt::OddEvenFill);
        g.fillPath(ring, AlphaColor(state.BevelColor, 160));
    }

    // Picture and caption as one block centred on the body.
    const QFont font = font_.toQFont();
    const QFontMetricsF metrics(font, g.device());
    constexpr int kTextFlags = Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignTop;
    // Measured with the drawing flags, so a mnemonic "&" is measured as it is drawn.
    const QSizeF text = caption.isEmpty() ? QSizeF() : metrics.size(kTextFlags, caption);
    QSizeF pic;
    if (picture && !picture->Empty()) {
        if (picture->Width() == 0)
            picture->Decode();
        pic = QSizeF(picture->Width(), picture->Height());
    }
    const double gap = !text.isEmpty() && !pic.isEmpty() ? spacing_ : 0;
    const bool across = layout_ == blPictureLeft || layout_ == blPictureRight;
    // Parts sit side by side for the left and right layouts and are stacked otherwise: a 16 x 16
    // picture, 40 x 14 text and spacing 4 with blPictureLeft give 60 x 16, the text starting 20
    // right of the picture.
    const QSizeF block = across ? QSizeF(pic.width() + gap + text.width(), std::max(pic.height(), text.height()))
                                : QSizeF(std::max(pic.width(), text.width()), pic.height() + gap + text.height());
    const QPointF origin(body.center().x() - block.width() / 2, body.center().y() - block.height() / 2);
    QPointF picAt, textAt;
    // The block is centred on the body, and along the other axis each part is centred on its own.
    switch (layout_) {
    case blPictureLeft:
        picAt = {origin.x(), body.center().y() - pic.height() / 2};
        textAt = {origin.x() + pic.width() + gap, body.center().y() - text.height() / 2};
        break;
    case blPictureRight:
        textAt = {origin.x(), body.center().y() - text.height() / 2};
        picAt = {origin.x() + text.width() + gap, body.center().y() - pic.height() / 2};
        break;
    case blPictureTop:
        picAt = {body.center().x() - pic.width() / 2, origin.y()};
        textAt = {body.center().x() - text.width() / 2, origin.y() + pic.height() + gap};
        break;
    case blPictureBottom:
        textAt = {body.center().x() - text.width() / 2, origin.y()};
        picAt = {body.center().x() - pic.width() / 2, origin.y() + text.height() + gap};
        break;
    }
    if (!pic.isEmpty())
        picture->Draw(g, QRectF(picAt, pic).toRect());
    if (!caption.isEmpty()) {
        // A faded body already tells it is disabled; the grey caption stays legible.
        g.setOpacity(1);
        SetTextRenderingHint(g, TextRenderingHintClearTypeGridFit);
        g.setFont(font);
        // A disabled caption uses a fixed grey instead of the font colour.
        g.setPen(AlphaColor(state.Enabled ? font_.Color : TColor(0x6D6D6D), 255));
        g.drawText(QRectF(textAt, text), kTextFlags, caption);
    }
    g.restore();
}

} // namespace mq
