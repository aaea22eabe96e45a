// Draws every picture of Memoquill's skin into a folder (assets/ in the
// repository): slide and box frames, start buttons, navigation icons, speaker
// icons, switches, tiles and boards. All of it is drawn here from shapes, so the
// whole look can be changed in one place and drawn again with scripts/draw-skin.
//
// The look: a deep blue-violet ground (the dialogs' colour), light panels on it,
// white cards inside the panels, one green and one amber accent, white glyphs on
// dark ground and dark glyphs on light ground.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Colours of the skin.
const QColor kNavy(0x3C, 0x3C, 0x64); // dialogs and the ground
// The three navy shades build the dark ground: the deep shade is the bottom of the background
// gradient and the darker fill of an unticked check box, and the light shade is the hover plate,
// the pop-up border and the row highlight.
const QColor kNavyDeep(0x26, 0x26, 0x42);
const QColor kNavyLight(0x5A, 0x5A, 0x8C);
// The panel pair forms the slide gradient, with the top colour fading into kPanel, while kPanel
// also fills the corners of every Card so that they blend into a slide.
const QColor kPanel(0xEC, 0xEC, 0xF4); // slides
const QColor kPanelTop(0xD6, 0xD6, 0xE8);
const QColor kPanelBorder(0x9A, 0x9A, 0xC0);
const QColor kCardBorder(0xB4, 0xB4, 0xCC);
const QColor kCardHeader(0xE4, 0xE4, 0xF0);
// Green marks a chosen or switched-on state: selected bar icons, the on switch track, ticked
// boxes, the highlighted menu row and the green start buttons.
const QColor kGreen(0x5D, 0xB3, 0x5D);
const QColor kGreenLight(0x9B, 0xD8, 0x9B);
// Amber marks the first-use bar icon, the hint arrow and the yellow start buttons; on amber the
// glyph turns kNavyDeep instead of white.
const QColor kAmber(0xF2, 0xB8, 0x4B);
const QColor kAmberLight(0xF9, 0xDA, 0x94);
// Glyph colour for disabled states, both in BarIcon state 0 and in the disabled navigation arrow.
const QColor kGreyGlyph(0x8C, 0x8C, 0xA0);

// Output folder from the command line; every Save joins it with a relative path that uses forward
// slashes.
QString g_root;
// Counts each picture that Save wrote, for the summary that main prints.
int g_count = 0;

// Pictures are drawn in premultiplied ARGB32 and converted only when saved; with the default fill
// the corners outside a rounded shape stay fully transparent.
QImage Canvas(int w, int h, QColor fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// The text after the last slash is the file name, so mkpath creates only the folders above it,
// including nested ones such as images/border.
void Save(const QImage& img, const QString& relative)
{
    const QString path = g_root + QLatin1Char('/') + relative;
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    // The extension alone picks the format, so the name passed in decides whether alpha is kept.
    const bool bmp = relative.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
    // BMP pictures go to RGB32 and lose their alpha, which is why every .bmp picture is drawn on
    // an opaque fill. PNG pictures go to straight, non-premultiplied ARGB32.
    const QImage out = bmp ? img.convertToFormat(QImage::Format_RGB32) : img.convertToFormat(QImage::Format_ARGB32);
    // The first write that fails ends the whole run with exit code 1, so a partly written folder
    // is never reported as complete.
    if (!out.save(path, bmp ? "BMP" : "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++g_count;
}

// Every drawing step sets these hints. Without antialiasing the fractional coordinates of the
// glyphs and the half-pixel frame edges would turn into jagged steps.
void Smooth(QPainter& p)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

// With round caps and joins, drawPoint with this pen draws a round dot whose diameter is the pen
// width. GlyphList and GlyphCalendar draw their bullets this way.
QPen Stroke(QColor c, double w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// --- glyphs, drawn in a square box ------------------------------------------

using GlyphFn = std::function<void(QPainter&, const QRectF&, QColor)>;

// All glyphs scale with the box they get. For example, BarIcon at size 32 passes a 25.6 px box, so
// this pen is about 2.3 px wide. The three rows sit at 28%, 50% and 72% of the height, each with a
// dot at 22% and a line from 36% to 80% of the width.
void GlyphList(QPainter& p, const QRectF& r, QColor c)
{
    p.setPen(Stroke(c, r.width() * 0.09));
    for (int i = 0; i < 3; ++i) {
        const double y = r.top() + r.height() * (0.28 + 0.22 * i);
        p.drawPoint(QPointF(r.left() + r.width() * 0.22, y));
        p.drawLine(QPointF(r.left() + r.width() * 0.36, y), QPointF(r.right() - r.width() * 0.2, y));
    }
}

// The painter is moved to the centre and turned by -45 degrees, so the pencil is drawn along the
// local x axis with its tip pointing up and to the right. save() and restore() keep that transform
// from reaching later drawing.
void GlyphPencil(QPainter& p, const QRectF& r, QColor c)
{
    p.save();
    p.translate(r.center());
    p.rotate(-45);
    const double s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The body runs from -0.28s to 0.18s along the axis, and the triangular tip starts at 0.2s,
    // which leaves a thin gap of 0.02s between them.
    p.drawRoundedRect(QRectF(-s * 0.28, -s * 0.08, s * 0.46, s * 0.16), s * 0.03, s * 0.03);
    QPainterPath tip;
    tip.moveTo(s * 0.2, -s * 0.08);
    tip.lineTo(s * 0.34, 0);
    tip.lineTo(s * 0.2, s * 0.08);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

// The outline is one closed path: a tab rising from 16% to 40% of the width, a slope down to the
// body top at 38%, and the body down to 24% above the bottom. A short line across the middle
// finishes the glyph.
void GlyphFolders(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    QPainterPath f;
    f.moveTo(r.left() + s * 0.16, r.top() + s * 0.3);
    f.lineTo(r.left() + s * 0.4, r.top() + s * 0.3);
    f.lineTo(r.left() + s * 0.47, r.top() + s * 0.38);
    f.lineTo(r.right() - s * 0.16, r.top() + s * 0.38);
    f.lineTo(r.right() - s * 0.16, r.bottom() - s * 0.24);
    f.lineTo(r.left() + s * 0.16, r.bottom() - s * 0.24);
    f.closeSubpath();
    p.setPen(Stroke(c, s * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawPath(f);
    p.drawLine(QPointF(r.left() + s * 0.36, r.top() + s * 0.56), QPointF(r.right() - s * 0.36, r.top() + s * 0.56));
}

// The glyph is a rounded sheet drawn with a tick inside it, both stroked with the same pen and
// with no fill.
void GlyphTest(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    p.setPen(Stroke(c, s * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r.left() + s * 0.2, r.top() + s * 0.18, s * 0.6, s * 0.64), s * 0.06, s * 0.06);
    QPainterPath tick;
    tick.moveTo(r.left() + s * 0.33, r.top() + s * 0.5);
    tick.lineTo(r.left() + s * 0.45, r.top() + s * 0.62);
    tick.lineTo(r.left() + s * 0.67, r.top() + s * 0.38);
    p.drawPath(tick);
}

// Two short strokes stand over the top edge as rings, a line cuts off the header, and the thicker
// pen then draws three round dots as days.
void GlyphCalendar(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    p.setPen(Stroke(c, s * 0.07));
    p.setBrush(Qt::NoBrush);
    const QRectF page(r.left() + s * 0.18, r.top() + s * 0.24, s * 0.64, s * 0.56);
    p.drawRoundedRect(page, s * 0.06, s * 0.06);
    p.drawLine(QPointF(page.left(), page.top() + s * 0.16), QPointF(page.right(), page.top() + s * 0.16));
    p.drawLine(QPointF(page.left() + s * 0.16, page.top() - s * 0.08),
               QPointF(page.left() + s * 0.16, page.top() + s * 0.06));
    p.drawLine(QPointF(page.right() - s * 0.16, page.top() - s * 0.08),
               QPointF(page.right() - s * 0.16, page.top() + s * 0.06));
    p.setPen(Stroke(c, s * 0.09));
    for (int i = 0; i < 3; ++i)
        p.drawPoint(QPointF(page.left() + s * (0.16 + 0.16 * i), page.top() + s * 0.34));
}

// The two diagonals run corner to corner, each inset 30% of the box, so the cross stays at the
// centre at any size.
void GlyphCross(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    p.setPen(Stroke(c, s * 0.09));
    p.drawLine(QPointF(r.left() + s * 0.3, r.top() + s * 0.3), QPointF(r.right() - s * 0.3, r.bottom() - s * 0.3));
    p.drawLine(QPointF(r.right() - s * 0.3, r.top() + s * 0.3), QPointF(r.left() + s * 0.3, r.bottom() - s * 0.3));
}

// d flips the drawing horizontally. When left is true the point of the arrow is 0.22s left of
// centre and the shaft ends 0.24s right of it; when left is false the same numbers apply mirrored,
// so the arrow points right.
void GlyphArrow(QPainter& p, const QRectF& r, QColor c, bool left)
{
    const double s = r.width();
    const double d = left ? 1 : -1;
    const QPointF mid = r.center();
    p.setPen(Stroke(c, s * 0.09));
    p.drawLine(QPointF(mid.x() - d * s * 0.22, mid.y()), QPointF(mid.x() + d * s * 0.24, mid.y()));
    p.drawLine(QPointF(mid.x() - d * s * 0.22, mid.y()), QPointF(mid.x() - d * s * 0.04, mid.y() - s * 0.18));
    p.drawLine(QPointF(mid.x() - d * s * 0.22, mid.y()), QPointF(mid.x() - d * s * 0.04, mid.y() + s * 0.18));
}

void GlyphGear(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    const QPointF m = r.center();
    QPainterPath gear;
    const int teeth = 8;
    // The loop takes 16 steps of 22.5 degrees, switching between radius 0.3s and 0.23s. Each step
    // adds both of its end points at one radius, so the change of radius between steps makes
    // radial edges and square teeth rather than a zigzag.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = M_PI * 2 * i / (teeth * 2);
        const double a1 = M_PI * 2 * (i + 1) / (teeth * 2);
        const double rad = (i % 2 == 0) ? s * 0.3 : s * 0.23;
        const QPointF p0(m.x() + rad * std::cos(a0), m.y() + rad * std::sin(a0));
        const QPointF p1(m.x() + rad * std::cos(a1), m.y() + rad * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    // The odd-even rule turns the added circle of radius 0.1s into a hole, so the hub shows the
    // ground through it.
    gear.addEllipse(m, s * 0.1, s * 0.1);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear);
}

void GlyphBluetooth(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    const double x = r.center().x();
    const double t = r.top() + s * 0.2, b = r.bottom() - s * 0.2;
    const double w = s * 0.14;
    QPainterPath rune;
    // One open stroke traces the rune: from the lower-left arm across to the right, down to the
    // bottom of the stem, up to its top, back out to the right and across to the upper-left arm.
    rune.moveTo(x - w, r.top() + s * 0.36);
    rune.lineTo(x + w, r.top() + s * 0.62);
    rune.lineTo(x, b);
    rune.lineTo(x, t);
    rune.lineTo(x + w, r.top() + s * 0.38);
    rune.lineTo(x - w, r.top() + s * 0.64);
    p.setPen(Stroke(c, s * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rune);
}

// The handle starts 0.13s right and 0.13s down from the lens centre, which puts it just outside
// the 0.17s ring. Its pen is thicker than the ring's.
void GlyphSearch(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    p.setPen(Stroke(c, s * 0.08));
    p.setBrush(Qt::NoBrush);
    const QPointF m(r.left() + s * 0.44, r.top() + s * 0.44);
    p.drawEllipse(m, s * 0.17, s * 0.17);
    p.setPen(Stroke(c, s * 0.11));
    p.drawLine(QPointF(m.x() + s * 0.13, m.y() + s * 0.13), QPointF(r.right() - s * 0.24, r.bottom() - s * 0.24));
}

// The glyph is a vertical shaft ending in a downward head at 60% of the height, with a separate
// base line near the bottom.
void GlyphDownload(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    const double x = r.center().x();
    p.setPen(Stroke(c, s * 0.09));
    p.drawLine(QPointF(x, r.top() + s * 0.22), QPointF(x, r.top() + s * 0.6));
    p.drawLine(QPointF(x, r.top() + s * 0.6), QPointF(x - s * 0.16, r.top() + s * 0.44));
    p.drawLine(QPointF(x, r.top() + s * 0.6), QPointF(x + s * 0.16, r.top() + s * 0.44));
    p.drawLine(QPointF(r.left() + s * 0.24, r.bottom() - s * 0.22),
               QPointF(r.right() - s * 0.24, r.bottom() - s * 0.22));
}

// The cone is filled. Its right edge at 52% of the width runs from 20% below the top to 20% above
// the bottom, and the rest of the body takes the middle 24% of the height.
void GlyphSpeaker(QPainter& p, const QRectF& r, QColor c, bool waves)
{
    const double s = r.width();
    QPainterPath body;
    body.moveTo(r.left() + s * 0.14, r.top() + s * 0.38);
    body.lineTo(r.left() + s * 0.32, r.top() + s * 0.38);
    body.lineTo(r.left() + s * 0.52, r.top() + s * 0.2);
    body.lineTo(r.left() + s * 0.52, r.bottom() - s * 0.2);
    body.lineTo(r.left() + s * 0.32, r.bottom() - s * 0.38);
    body.lineTo(r.left() + s * 0.14, r.bottom() - s * 0.38);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(c, s * 0.07));
    // drawArc takes angles in sixteenths of a degree, so -50*16 with a span of 100*16 draws the
    // right side of each ellipse, from -50 to +50 degrees. The two arcs are the sound waves.
    // Without waves, an X to the right of the cone stands for muted sound.
    if (waves) {
        p.drawArc(QRectF(r.left() + s * 0.42, r.top() + s * 0.32, s * 0.24, s * 0.36), -50 * 16, 100 * 16);
        p.drawArc(QRectF(r.left() + s * 0.4, r.top() + s * 0.2, s * 0.42, s * 0.6), -50 * 16, 100 * 16);
    } else {
        p.drawLine(QPointF(r.left() + s * 0.62, r.top() + s * 0.38),
                   QPointF(r.left() + s * 0.84, r.bottom() - s * 0.38));
        p.drawLine(QPointF(r.left() + s * 0.84, r.top() + s * 0.38),
                   QPointF(r.left() + s * 0.62, r.bottom() - s * 0.38));
    }
}

void GlyphStar(QPainter& p, const QRectF& r, QColor c)
{
    QPainterPath star;
    const QPointF m = r.center();
    // There are ten points, each 36 degrees apart, starting at -90 degrees, which is straight up
    // because y grows downward. Even points lie on the outer radius of 0.36w and odd points on the
    // inner radius of 0.15w, which gives a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + M_PI * i / 5;
        const double rad = (i % 2 == 0 ? 0.36 : 0.15) * r.width();
        const QPointF pt(m.x() + rad * std::cos(a), m.y() + rad * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(star);
}

void GlyphStack(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    p.setPen(Stroke(c, s * 0.05));
    // The loop draws from the back card (i = 2, offset 0.12s right and 0.16s up) to the front card
    // (i = 0). Only the front card is filled with c, and it is drawn last, so it covers the two
    // white cards behind it.
    for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? c : QColor(Qt::white));
        p.drawRoundedRect(QRectF(r.left() + s * (0.2 + 0.06 * i), r.top() + s * (0.36 - 0.08 * i), s * 0.5, s * 0.34),
                          s * 0.04, s * 0.04);
    }
}

void GlyphTarget(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    p.setPen(Stroke(c, s * 0.06));
    p.setBrush(Qt::NoBrush);
    // Three rings with radii of 0.32s, 0.21s and 0.1s share the centre. A thicker line from the
    // centre to the top-right corner, inset 0.12s, forms the dart.
    for (double k : {0.32, 0.21, 0.1})
        p.drawEllipse(r.center(), s * k, s * k);
    p.setPen(Stroke(c, s * 0.08));
    p.drawLine(r.center(), QPointF(r.right() - s * 0.12, r.top() + s * 0.12));
}

void GlyphThumb(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    p.setPen(Stroke(c, s * 0.07));
    p.setBrush(Qt::NoBrush);
    // A small rounded cuff at the left forms the wrist. The closed outline beside it rises to a
    // raised thumb at 20% of the height and then runs along a flat top back to the palm.
    p.drawRoundedRect(QRectF(r.left() + s * 0.18, r.top() + s * 0.46, s * 0.14, s * 0.34), s * 0.03, s * 0.03);
    QPainterPath hand;
    hand.moveTo(r.left() + s * 0.38, r.top() + s * 0.48);
    hand.lineTo(r.left() + s * 0.52, r.top() + s * 0.2);
    hand.lineTo(r.left() + s * 0.58, r.top() + s * 0.24);
    hand.lineTo(r.left() + s * 0.56, r.top() + s * 0.42);
    hand.lineTo(r.right() - s * 0.18, r.top() + s * 0.42);
    hand.lineTo(r.right() - s * 0.22, r.bottom() - s * 0.2);
    hand.lineTo(r.left() + s * 0.38, r.bottom() - s * 0.2);
    hand.closeSubpath();
    p.drawPath(hand);
}

void GlyphCheck(QPainter& p, const QRectF& r, QColor c)
{
    const double s = r.width();
    QPainterPath tick;
    tick.moveTo(r.left() + s * 0.22, r.top() + s * 0.52);
    tick.lineTo(r.left() + s * 0.42, r.top() + s * 0.72);
    tick.lineTo(r.right() - s * 0.2, r.top() + s * 0.28);
    // The pen is the widest used by any glyph here, 14% of the box, so the tick stays readable in
    // the 14 px check boxes.
    p.setPen(Stroke(c, s * 0.14));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// --- frames -----------------------------------------------------------------

// A light slide panel: rounded, a soft top band down to the row where it is
// stretched, transparent outside the corners.
QImage SlidePanel(int w, int h, int bandRows)
{
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Smooth(p);
    // The gradient runs from y 0 to bandRows. Below that the pad spread keeps plain kPanel, so the
    // rows from which the panel is stretched are flat and stretching them shows no banding.
    QLinearGradient g(0, 0, 0, bandRows);
    g.setColorAt(0, kPanelTop);
    g.setColorAt(1, kPanel);
    p.setPen(QPen(kPanelBorder, 1));
    p.setBrush(g);
    // Half-pixel offsets put the 1 px border on pixel centres, so it stays sharp. For example, at
    // w 60 the rect covers 0.5 to 59.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 10, 10);
    return img;
}

// A white card on the panel colour (so that no dark corners show inside a slide).
QImage Card(int w, int h, double radius)
{
    // The canvas is filled with kPanel instead of being transparent, so the area outside the
    // rounded corners matches the slide the card sits on.
    QImage img = Canvas(w, h, kPanel);
    QPainter p(&img);
    Smooth(p);
    p.setPen(QPen(kCardBorder, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    return img;
}

void DrawFrames()
{
    // Style 1: slides; rows 27 (tall) and 39 (collapsed, 66 high) repeat, column 15.
    Save(SlidePanel(60, 100, 27), QStringLiteral("images/border/programdesign-10.png"));
    Save(SlidePanel(60, 66, 39), QStringLiteral("images/border/programdesign-12.png"));

    // Style 2: memo boxes; a header band above row 28, a gutter for the speaker,
    // column 160 repeats.
    {
        // The clip follows the inner edge of the card's border (radius 7.5 inside the 8 px frame).
        // Because of it the header band and the gutter fill keep the round corners.
        QImage img = Card(200, 60, 8);
        QPainter p(&img);
        Smooth(p);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(1, 1, 198, 58), 7.5, 7.5);
        p.setClipPath(clip);
        p.fillRect(QRectF(1, 1, 198, 26), kCardHeader);
        // This is the speaker gutter: 39 columns from row 27 to the bottom, in a shade between
        // white and the header colour.
        p.fillRect(QRectF(1, 27, 39, 33), QColor(0xF4, 0xF4, 0xFA));
        p.setClipping(false);
        p.setPen(QPen(kCardBorder, 1));
        // Clipping is switched off first so that the divider reaches the border. At y 27.5 the
        // line covers exactly pixel row 27, the last row of the header band.
        p.drawLine(QPointF(1, 27.5), QPointF(199, 27.5));
        Save(img, QStringLiteral("images/border/programdesign-05.png"));
    }
    // Styles 3 and 4: the plain white box; row 20, column 10 repeat.
    Save(Card(40, 44, 8), QStringLiteral("images/border/programDesign-white.png"));
    // Style 5: the tree box with its "Download more" band at the bottom; row 20, column 35.
    {
        QImage img = Card(80, 60, 8);
        QPainter p(&img);
        Smooth(p);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(1, 1, 78, 58), 7.5, 7.5);
        p.setClipPath(clip);
        // Here the band is at the bottom, from row 28, and the divider again sits on row 27.
        p.fillRect(QRectF(1, 28, 78, 31), kCardHeader);
        p.setClipping(false);
        p.setPen(QPen(kCardBorder, 1));
        p.drawLine(QPointF(1, 27.5), QPointF(79, 27.5));
        Save(img, QStringLiteral("images/border/programdesign-10_tree.png"));
    }
    // The dictionary pop-up's border, its row highlight and the language label ground.
    {
        QImage img = Canvas(60, 60);
        QPainter p(&img);
        Smooth(p);
        p.setPen(QPen(kNavyLight, 1));
        QColor fill = kNavy;
        // An alpha of 240 lets a little of what lies behind the pop-up show through its navy fill.
        fill.setAlpha(240);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 59), 10, 10);
        Save(img, QStringLiteral("images/border/programdesign-13.png"));
    }
    {
        QImage img = Canvas(300, 22);
        QPainter p(&img);
        Smooth(p);
        QColor fill = kNavyLight;
        // The highlight is half see-through, so the text of the row stays readable over it.
        fill.setAlpha(150);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0, 0, 300, 22), 5, 5);
        Save(img, QStringLiteral("images/border/zvyrazneniRadku.png"));
    }
    {
        QImage img = Canvas(60, 22);
        QPainter p(&img);
        Smooth(p);
        p.setPen(QPen(kCardBorder, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 21), 5, 5);
        Save(img, QStringLiteral("images/border/programDesign-white_small.png"));
    }
    // The hint balloon: dark grey like its label, the arrow between columns 15
    // and width - 12. The plain balloon stands above the point it shows, arrow
    // down; the turned one hangs below it, arrow up. Row 20 and the two columns
    // stay plain border so that the balloon can stretch on them, and the picture
    // is no taller than a one-line balloon, which cuts rather than stretches.
    for (bool turned : {false, true}) {
        const int w = 64, h = 40, arrow = 9;
        QImage img = Canvas(w, h);
        QPainter p(&img);
        Smooth(p);
        QPainterPath shape;
        // The body is 30 px tall (h - arrow - 1). For the turned balloon it moves down by the
        // arrow height, which leaves the top 9 rows for the upward tip.
        const QRectF body(0.5, turned ? arrow + 0.5 : 0.5, w - 1, h - arrow - 1);
        shape.addRoundedRect(body, 7, 7);
        QPainterPath tip;
        // The tip is centred at x 32, and its base spans 23 to 41. That keeps it between column 15
        // and column 52 (w - 12), the columns the balloon is stretched on.
        const double x = w / 2.0;
        if (turned) {
            // The base of the tip lies at row 10, or at row 30 for the plain balloon, so it
            // slightly overlaps the body's edge. united() then merges the two shapes into one
            // outline, and the border is not drawn across the join.
            tip.moveTo(x - arrow, arrow + 1);
            tip.lineTo(x, 0.5);
            tip.lineTo(x + arrow, arrow + 1);
        } else {
            tip.moveTo(x - arrow, h - arrow - 1);
            tip.lineTo(x, h - 0.5);
            tip.lineTo(x + arrow, h - arrow - 1);
        }
        tip.closeSubpath();
        shape = shape.united(tip);
        p.setPen(QPen(QColor(0x5A, 0x5A, 0x5A), 1));
        p.setBrush(QColor(0x1F, 0x1F, 0x1F));
        p.drawPath(shape);
        Save(img,
             turned ? QStringLiteral("images/border/formSipka180.png") : QStringLiteral("images/border/formSipka.png"));
    }
}

// --- the ground behind the slides -------------------------------------------

void DrawBackground()
{
    QImage img = Canvas(1024, 768);
    QPainter p(&img);
    Smooth(p);
    // A vertical navy gradient forms the ground. Its 1024 x 768 size is drawn here as a fixed
    // size.
    QLinearGradient g(0, 0, 0, 768);
    g.setColorAt(0, kNavy);
    g.setColorAt(1, kNavyDeep);
    p.fillRect(img.rect(), g);
    // A faint white radial light centred at (300, 120) with radius 700 fades from alpha 28 to
    // nothing. It brightens the upper left of the ground.
    QRadialGradient light(QPointF(300, 120), 700);
    light.setColorAt(0, QColor(255, 255, 255, 28));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), light);
    Save(img, QStringLiteral("images/border/backGround.png"));
}

// --- start buttons ----------------------------------------------------------

QImage Disc(QColor top, QColor bottom, QColor ring, double inset)
{
    QImage img = Canvas(66, 66);
    QPainter p(&img);
    Smooth(p);
    // The disc is 60 px with a 3 px margin on the 66 px canvas, leaving room for the shadow. Each
    // unit of inset shrinks the diameter by 2, so the pushed disc at inset 1 is 58 px and looks
    // pressed in.
    const QRectF r(3 + inset, 3 + inset, 60 - 2 * inset, 60 - 2 * inset);
    QColor shadow(0, 0, 0, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    // The shadow is drawn first, 1.5 px lower and at alpha 40, so only its lower rim shows below
    // the disc.
    p.drawEllipse(r.translated(0, 1.5));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(g);
    p.drawEllipse(r);
    return img;
}

void DrawStartButtons()
{
    // The ring is 30% darker than the accent. The pushed state swaps the gradient, putting the
    // darker colour on top, and the mouse state lightens the top colour.
    const QColor greenRing = kGreen.darker(130);
    Save(Disc(kGreenLight, kGreen, greenRing, 0), QStringLiteral("images/border/programdesign_green_release.png"));
    Save(Disc(kGreen, kGreenLight, greenRing, 1), QStringLiteral("images/border/programdesign_green_push.png"));
    Save(Disc(kGreenLight.lighter(110), kGreenLight, greenRing, 0),
         QStringLiteral("images/border/programdesign_green_mouse.png"));
    // Only the green button gets a grey disabled picture; the amber set has release, push and
    // mouse pictures only.
    Save(Disc(QColor(0xD8, 0xD8, 0xDE), QColor(0xB4, 0xB4, 0xBC), QColor(0x96, 0x96, 0xA0), 0),
         QStringLiteral("images/border/programdesign_green_disabled.png"));
    const QColor amberRing = kAmber.darker(130);
    Save(Disc(kAmberLight, kAmber, amberRing, 0), QStringLiteral("images/border/programdesign_yellow_release.png"));
    Save(Disc(kAmber, kAmberLight, amberRing, 1), QStringLiteral("images/border/programdesign_yellow_push.png"));
    Save(Disc(kAmberLight.lighter(108), kAmberLight, amberRing, 0),
         QStringLiteral("images/border/programdesign_yellow_mouse.png"));
}

// --- the navigation icons on the ground (40 x 40, with alpha) ---------------

void DrawNavigationIcons()
{
    struct Icon {
        const char* name;
        GlyphFn glyph;
    };
    const Icon icons[] = {
        {"arrow_left", [](QPainter& p, const QRectF& r, QColor c) { GlyphArrow(p, r, c, true); }},
        {"setup", GlyphGear},
        {"bt", GlyphBluetooth},
        {"search", GlyphSearch},
        {"ico_none", nullptr},
    };
    struct State {
        const char* suffix;
        int ringAlpha;
        int fillAlpha;
        QColor glyph;
    };
    const State states[] = {
        {"_release", 90, 0, Qt::white},
        {"_push", 160, 90, Qt::white},
        {"_mouse", 200, 40, Qt::white},
        {"_disabled", 40, 0, kGreyGlyph},
    };
    // Four icons with three states each, plus the disabled arrow, make 16 pictures. The _disabled
    // state is skipped for every icon except arrow_left.
    for (const auto& icon : icons) {
        for (const auto& st : states) {
            const bool disabledArrow = QLatin1String(st.suffix) == QLatin1String("_disabled");
            if (disabledArrow && QLatin1String(icon.name) != QLatin1String("arrow_left"))
                continue;
            QImage img = Canvas(40, 40);
            QPainter p(&img);
            Smooth(p);
            // ico_none has no glyph, so its three pictures are fully transparent 40 x 40 images
            // with no ring.
            if (icon.glyph) {
                // The states differ only in the alpha of the white ring and the white fill. For
                // example, the push state has ring alpha 160 and fill alpha 90, and release has
                // ring alpha 90 and no fill.
                p.setPen(QPen(QColor(255, 255, 255, st.ringAlpha), 1.5));
                p.setBrush(QColor(255, 255, 255, st.fillAlpha));
                p.drawEllipse(QRectF(2, 2, 36, 36));
                icon.glyph(p, QRectF(4, 4, 32, 32), st.glyph);
            }
            // Painting on img ends before the picture is converted and saved.
            p.end();
            Save(img,
                 QStringLiteral("images/border/") + QLatin1String(icon.name) + QLatin1String(st.suffix)
                     + QStringLiteral(".png"));
        }
    }
}

// --- bitmaps (no alpha): icons of the bars, switches, tiles -----------------

// A 32 x 32 (or other) icon on the dark ground, in one of four states.
QImage BarIcon(int size, const GlyphFn& glyph, int state)
{
    // States: 0 draws a grey glyph; 1, and any value not listed here, draws a plain white glyph; 2
    // adds a lighter plate for hover; 3 fills the square green; 4 fills it amber and draws the
    // glyph dark. The glyph box is inset by 10%, so size 32 gives a 25.6 px box at 3.2.
    QImage img = Canvas(size, size, kNavy);
    QPainter p(&img);
    Smooth(p);
    QColor c = Qt::white;
    if (state == 0)
        c = kGreyGlyph;
    if (state == 2) {
        p.setPen(QPen(QColor(255, 255, 255, 120), 1));
        p.setBrush(kNavyLight);
        // The plate is inset 1.5 px, so its 1 px half-white border lands on pixel centres.
        p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 6, 6);
    }
    if (state == 3) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 6, 6);
    }
    if (state == 4) { // first-use highlight
        p.setPen(Qt::NoPen);
        p.setBrush(kAmber);
        p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 6, 6);
        c = kNavyDeep;
    }
    glyph(p, QRectF(size * 0.1, size * 0.1, size * 0.8, size * 0.8), c);
    return img;
}

void DrawNavigationBar()
{
    struct Icon {
        const char* name;
        GlyphFn glyph;
    };
    const Icon icons[] = {
        {"seznam", GlyphList}, {"Edit", GlyphPencil}, {"VyberZ", GlyphFolders},
        {"Zk", GlyphTest},     {"DT", GlyphCalendar}, {"Krizek", GlyphCross},
    };
    const char* states[] = {"Disabled", "Enabled", "Mouse", "Selected"};
    // Six icons in four states make 24 bitmaps. Each file name is the icon name followed by the
    // state word, for example "seznamDisabled.bmp".
    for (const auto& icon : icons)
        for (int s = 0; s < 4; ++s)
            Save(BarIcon(32, icon.glyph, s),
                 QStringLiteral("images/navigacni/") + QLatin1String(icon.name) + QLatin1String(states[s])
                     + QStringLiteral(".bmp"));
    // This picture uses only state 4: the folders glyph on amber.
    Save(BarIcon(32, GlyphFolders, 4), QStringLiteral("images/navigacni/VyberZFirstAction.bmp"));

    // The catalogue browser's tool bar, 40 x 40.
    struct Tool {
        const char* name;
        GlyphFn glyph;
    };
    const Tool tools[] = {
        {"goback", [](QPainter& p, const QRectF& r, QColor c) { GlyphArrow(p, r, c, true); }},
        {"goforward", [](QPainter& p, const QRectF& r, QColor c) { GlyphArrow(p, r, c, false); }},
        {"downd", GlyphDownload},
    };
    // Each tool gets three pictures. State 1 has no suffix, state 2 gets "mouse" and state 3 gets
    // "down". Only the download tool gets a disabled picture as well.
    for (const auto& t : tools) {
        const QString base = QStringLiteral("images/navigacni/") + QLatin1String(t.name);
        Save(BarIcon(40, t.glyph, 1), base + QStringLiteral(".bmp"));
        Save(BarIcon(40, t.glyph, 2), base + QStringLiteral("mouse.bmp"));
        Save(BarIcon(40, t.glyph, 3), base + QStringLiteral("down.bmp"));
    }
    Save(BarIcon(40, GlyphDownload, 0), QStringLiteral("images/navigacni/downdDisabled.bmp"));
    Save(BarIcon(24, GlyphCheck, 3), QStringLiteral("images/navigacni/ZaviratOknoEnabled.bmp"));
    // The lambda draws nothing, so this picture is only the hover plate of state 2, with no glyph.
    Save(BarIcon(
             24, [](QPainter&, const QRectF&, QColor) {}, 2),
         QStringLiteral("images/navigacni/ZaviratOknoDisabled.bmp"));
}

// A sliding switch on white, 48 x 24.
QImage Switch(bool on, bool hover)
{
    QImage img = Canvas(48, 24, Qt::white);
    QPainter p(&img);
    Smooth(p);
    // The track is green when on and light grey when off; hover lightens it by 12% and darkens the
    // knob's border.
    QColor track = on ? kGreen : QColor(0xC8, 0xC8, 0xD2);
    if (hover)
        track = track.lighter(112);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    // A corner radius of 9 on an 18 px high track makes both ends fully round.
    p.drawRoundedRect(QRectF(2, 3, 44, 18), 9, 9);
    p.setBrush(Qt::white);
    p.setPen(QPen(hover ? kNavyLight : kCardBorder, 1));
    // The 14 px knob sits at the left (x 4) when off and at the right (x 28) when on, inside the
    // track that spans x 2 to 46.
    p.drawEllipse(QRectF(on ? 28 : 4, 5, 14, 14));
    return img;
}

void DrawSwitchesAndTiles()
{
    Save(Switch(false, false), QStringLiteral("images/navigacni/StavDTDisable.bmp"));
    Save(Switch(false, true), QStringLiteral("images/navigacni/StavDTDisableMouse.bmp"));
    Save(Switch(true, false), QStringLiteral("images/navigacni/StavDTEnable.bmp"));
    Save(Switch(true, true), QStringLiteral("images/navigacni/StavDTEnableMouse.bmp"));

    // Test-type tiles on white (white is their see-through colour).
    const GlyphFn tiles[] = {GlyphStar, GlyphStack, GlyphTarget};
    for (int i = 0; i < 3; ++i) {
        QImage img = Canvas(64, 64, Qt::white);
        QPainter p(&img);
        Smooth(p);
        tiles[i](p, QRectF(4, 4, 56, 56), kNavy);
        p.end();
        // arg(i + 1) gives "TypZkouseni01" to "TypZkouseni03" for the star, the stack and the
        // target.
        Save(img, QStringLiteral("images/navigacni/TypZkouseni0%1.bmp").arg(i + 1));
    }

    // The method switch of the drill: a thumb (self-graded) or a pencil (written).
    struct Method {
        const char* name;
        GlyphFn glyph;
    };
    const Method methods[] = {{"prepinaciTPalice", GlyphThumb}, {"prepinaciTPis", GlyphPencil}};
    // Two methods with two hover states make four pictures. Hover changes the frame to the light
    // navy and the fill to the header colour.
    for (const auto& m : methods)
        for (bool hover : {false, true}) {
            QImage img = Canvas(36, 36, Qt::white);
            QPainter p(&img);
            Smooth(p);
            p.setPen(QPen(hover ? kNavyLight : kCardBorder, 1.5));
            p.setBrush(hover ? kCardHeader : QColor(Qt::white));
            p.drawRoundedRect(QRectF(1, 1, 34, 34), 7, 7);
            m.glyph(p, QRectF(4, 4, 28, 28), kNavy);
            p.end();
            Save(img,
                 QStringLiteral("images/navigacni/") + QLatin1String(m.name)
                     + (hover ? QStringLiteral("Mouse.bmp") : QStringLiteral(".bmp")));
        }

    // Check boxes of the test options, on the dialog colour.
    for (bool ticked : {false, true}) {
        // The box is drawn at 1.5 with size 13, so its 1 px white border is sharp. The tick is
        // drawn over it only when ticked is true.
        QImage img = Canvas(16, 16, kNavy);
        QPainter p(&img);
        Smooth(p);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(ticked ? kGreen : kNavyDeep);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        if (ticked)
            GlyphCheck(p, QRectF(1, 1, 14, 14), Qt::white);
        p.end();
        Save(img,
             ticked ? QStringLiteral("images/border/zatrhovak true.bmp")
                    : QStringLiteral("images/border/zatrhovak false.bmp"));
    }

    // Speakers of the memo boxes, on white (their see-through colour).
    for (bool enabled : {false, true}) {
        QImage img = Canvas(24, 24, Qt::white);
        QPainter p(&img);
        Smooth(p);
        // The disabled speaker is drawn in grey and without waves, so it shows the X. The enabled
        // one is drawn in navy with the two arcs.
        GlyphSpeaker(p, QRectF(0, 0, 24, 24), enabled ? kNavy : QColor(0xB4, 0xB4, 0xC0), enabled);
        p.end();
        Save(img,
             enabled ? QStringLiteral("images/border/Repro_enabled.bmp")
                     : QStringLiteral("images/border/Repro_disabled.bmp"));
    }
}

// --- boards with words ------------------------------------------------------

void DrawHints()
{
    struct Hint {
        const char* file;
        const char* text;
    };
    // Each board pairs a file with its text. The line break inside the text splits it into two
    // lines within the text rect.
    const Hint hints[] = {
        {"images/border/napovedniSipka_en.bmp", "Right-click a folder\nfor more actions"},
        {"images/border/napovedniSipka_cz.bmp", "Klikni pravým tlačítkem\nna složku pro další akce"},
    };
    for (const auto& h : hints) {
        QImage img = Canvas(240, 80, kNavy);
        QPainter p(&img);
        Smooth(p);
        p.setPen(QPen(kNavyLight, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(0.5, 0.5, 239, 79), 8, 8);
        // The amber arrow fills x 8 to 48, and the text starts at x 54. Both are centred in the 80
        // px height.
        GlyphArrow(p, QRectF(8, 20, 40, 40), kAmber, true);
        QFont f(QStringLiteral("DejaVu Sans"), 10);
        p.setFont(f);
        p.setPen(Qt::white);
        // fromUtf8 decodes the bytes of the literal, so the non-ASCII letters of the second text
        // come out as the right characters.
        p.drawText(QRectF(54, 8, 180, 64), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(h.text));
        p.end();
        Save(img, QLatin1String(h.file));
    }

    // How a folder is shared: a small tree with its menu open.
    QImage img = Canvas(360, 180, Qt::white);
    QPainter p(&img);
    Smooth(p);
    QFont f(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(f);
    p.setPen(QPen(kCardBorder, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10.5, 10.5, 170, 159), 6, 6);
    // The leading spaces only mark the child rows here. Drawing uses i to indent child rows by 14
    // px and trims the spaces from the name.
    const char* folders[] = {"My flashcards", "  Verbs", "  Travel", "  Food"};
    for (int i = 0; i < 4; ++i) {
        // The rows are 20 px high on a 24 px pitch from y 22. The third row (i == 2) gets the
        // light highlight, which is drawn before its glyph and text so that it sits under them.
        const QRectF row(18, 22 + i * 24, 154, 20);
        if (i == 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(kCardHeader);
            p.drawRoundedRect(row, 4, 4);
        }
        GlyphFolders(p, QRectF(row.left() + (i ? 14 : 0), row.top(), 20, 20), kNavy);
        p.setPen(kNavyDeep);
        p.drawText(row.adjusted(i ? 36 : 22, 0, 0, 0), Qt::AlignVCenter, QLatin1String(folders[i]).trimmed());
    }
    // The menu is drawn after the tree and overlaps its right edge (the tree box ends at x 180.5),
    // so the menu looks as if it had opened over the tree.
    const QRectF menu(140.5, 80.5, 190, 84);
    p.setPen(QPen(kNavyLight, 1));
    p.setBrush(kNavy);
    p.drawRoundedRect(menu, 6, 6);
    const char* items[] = {"Rename", "Share on the web", "Delete"};
    for (int i = 0; i < 3; ++i) {
        // Each menu row is 22 px high on a 24 px pitch, inset 6 px. The three rows end at 76,
        // inside the menu's 84 px height. The middle row is filled green as the chosen item.
        const QRectF row(menu.left() + 6, menu.top() + 6 + i * 24, menu.width() - 12, 22);
        if (i == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawRoundedRect(row, 4, 4);
        }
        p.setPen(Qt::white);
        p.drawText(row.adjusted(8, 0, 0, 0), Qt::AlignVCenter, QLatin1String(items[i]));
    }
    p.end();
    Save(img, QStringLiteral("images/pozadi/UkazkaSdileniEnglish.bmp"));
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before QGuiApplication is created and only when the variable
    // is empty, so the tool runs without a display while a platform set by the caller still takes
    // effect.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object is needed before any text is drawn, because QFont and drawText rely
    // on the platform's font support.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawskin <output folder>\n");
        return 2;
    }
    // The folder is decoded from the local 8-bit encoding, so a name with non-ASCII characters
    // survives as the user typed it.
    g_root = QString::fromLocal8Bit(argv[1]);
    // Each Draw step writes its own files and shares only g_root and g_count. A failed write stops
    // the run at that step through Save.
    DrawBackground();
    DrawFrames();
    DrawStartButtons();
    DrawNavigationIcons();
    DrawNavigationBar();
    DrawSwitchesAndTiles();
    DrawHints();
    // g_count covers only the pictures written, which after a normal run is every picture the
    // steps above make.
    std::printf("%d pictures in %s\n", g_count, qPrintable(g_root));
    return 0;
}
