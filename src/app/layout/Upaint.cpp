/*
 * Lays out the editor's main window as framed slides over a drawn ground, and paints the skin
 * pictures for frames, navigation icons, round start buttons and grade captions. The free
 * functions in PaintGeometry only turn sizes into rectangles, file names and pictures. TPaint
 * holds the slides, a registry of controls with placements, and the controls it moves into slides
 * with PlaceIn or DockClient. Each Layout… call sets LayoutMode, builds any missing slides through
 * SetupSlides, places every slide with PlaceSlide (which redraws its frame from the ground beneath
 * it), then places controls and has BoxVocabulary draw their boxes. Relayout replays the current
 * mode after the size or the metrics change. Registration must come before BeginLayout, AddItem
 * and AddRemainingItems, and ApplyLayout does nothing until AddRemainingItems has run.
 */
#include "app/layout/Upaint.h"

#include "app/editor/CardListModel.h"
#include "app/layout/UBoxVocabulary.h"
#include "common/Arith.h"
#include "common/EventPump.h"
#include "common/Paths.h"
#include "store/uloc.h"
#include "widgets/GDIPicture.h"
#include "widgets/Graphics.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

// The three metric sets SetMetrics chooses from: kLargeMetrics when a large window is asked for,
// kCompactMetrics when the window is narrower than kCompactBelowWidth or lower than
// kCompactBelowHeight, and kSmallMetrics otherwise, which is also the set a new TPaint starts
// with.
const PaintMetrics kLargeMetrics = {82, 72, 80, 80, 20, 66, 100, 100, 200};
const PaintMetrics kSmallMetrics = {62, 42, 50, 50, 20, 66, 100, 100, 200};
const PaintMetrics kCompactMetrics = {48, 8, 12, 12, 8, 66, 100, 100, 200};

namespace {

// ParkedAt moves a slide's left edge here and keeps its top and size, so the slide is out of the
// window's sight but can be put back at the same place.
constexpr int kParkedLeft = -15000;
constexpr int kBarHeight = 44;        // both button bars
constexpr int kMethodSwitchSide = 36; // the method switch's pictures
// NotchedRegion cuts a rectangle of kNotchWidth by kNotchHeight from the top-right corner of a
// control's mask.
constexpr int kNotchWidth = 250;
constexpr int kNotchHeight = 34;
// Size of each grade caption picture; DrawButtonCaptions also caps a caption's room at this width
// minus 6.
constexpr int kGlyphWidth = 200;
constexpr int kGlyphHeight = 15;
constexpr int kStartSide = 66; // the round start buttons' pictures
// A small window too low for the open slide's folders and test types under
// collapsed slides of the usual height makes them this low instead.
constexpr int kLowCollapsed = 52;
// In a compact window, an expanded open-database slide lower than this makes ExpandSlide use
// kLowCollapsed as the collapsed height instead.
constexpr int kOpenSlideRoom = 150;

// Rounds with mq::Round and then truncates to int, so every percentage placement below rounds
// rather than cuts.
int R(double x) { return static_cast<int>(mq::Round(x)); }

// Only the left edge moves; the top, width and height stay, so a parked rectangle (-15000, 50,
// 600, 400) keeps its size for when it is unparked.
QRect ParkedAt(QRect r, bool parked)
{
    if (parked)
        r.moveLeft(kParkedLeft);
    return r;
}

// Tolerates a null widget, so callers can pass controls that a screen may not have.
void ShowIf(QWidget* w, bool show)
{
    if (w)
        w->setVisible(show);
}

// Used where a control may be missing: its size, or the fallback that stands in for it in the
// geometry.
QSize SizeOf(QWidget* w, QSize fallback) { return w ? w->size() : fallback; }

} // namespace

// Returns a null image when the file can't be read, so callers test isNull; a read picture becomes
// ARGB32 so the scan-line code in Stretch and FitFrame can treat every pixel as a QRgb.
QImage LoadSkinPicture(const QString& relative)
{
    const QImage image = mq::ReadPictureFile(mq::ResolvePath(relative));
    if (image.isNull())
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Puts child into parent's layout so the layout sizes it; a null child or parent does nothing.
void DockClient(QWidget* child, QWidget* parent)
{
    if (!child || !parent)
        return;
    // Already inside, perhaps in a framed box of its own: leave it there.
    if (parent->isAncestorOf(child) && child->parentWidget() != parent) {
        // Shown even when left where it is, since a docked control is expected to be visible after
        // this call.
        child->show();
        return;
    }
    // A parent without a layout gets a vertical one with no margins and no spacing, so a single
    // docked child fills it.
    QLayout* layout = parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Reparenting and adding happen only when needed, so docking the same child twice neither
    // moves it nor adds it to the layout a second time.
    if (child->parentWidget() != parent)
        child->setParent(parent);
    if (layout->indexOf(child) < 0)
        layout->addWidget(child);
    // Qt hides a widget when its parent changes, so it is shown again on every path.
    child->show();
}

// A panel sized while its slide is hidden gets its resize event only when the
// slide shows, after the boxes inside it were laid out for its old size: its
// layout places its parts for the new size at once.
static void LayOutPanelNow(QWidget* panel)
{
    // A null panel or a panel without a layout is left alone.
    QLayout* layout = panel ? panel->layout() : nullptr;
    if (!layout)
        return;
    // Invalidating first makes activate recompute the geometry even when the layout believes it is
    // up to date.
    layout->invalidate();
    layout->activate();
}

// Puts child at an absolute rectangle in parent: if it was a managed item of parent's layout it is
// taken out, or the layout would move it back. Unlike DockClient it doesn't show the child, and
// after setParent the child is hidden until a caller shows it.
void PlaceIn(QWidget* child, QWidget* parent, const QRect& rect)
{
    if (!child || !parent)
        return;
    if (child->parentWidget() != parent) {
        child->setParent(parent);
    } else if (QLayout* layout = parent->layout(); layout && layout->indexOf(child) >= 0) {
        layout->removeWidget(child);
    }
    child->setGeometry(rect);
    // Raised above its siblings, among them the slide's frame picture label, which DrawFrame
    // lowers.
    child->raise();
}

namespace PaintGeometry {

// Places a registered item by percentages of the span inside the margins. Example: W 500 with
// margins 10 and 10 gives spanX 480; LeftPercent 25 gives Left 120 + 10 = 130 and WidthPercent 50
// gives Width 240. A BottomAnchor of 1 or more measures Top up from the bottom edge, a FixedHeight
// of 1 or more replaces the percentage height, and TopShift moves the top down while taking the
// same amount from the height, so the bottom edge stays put.
Box PlaceItem(const tumisteni& p, int W, int H)
{
    const int spanX = W - p.LeftMargin - p.RightMargin;
    const int spanY = H - p.TopMargin - p.BottomMargin;
    Box b;
    b.Left = R(double(spanX) * p.LeftPercent / 100.0) + p.LeftMargin;
    b.Top =
        p.BottomAnchor >= 1 ? H - p.BottomAnchor : R(double(spanY) * p.TopPercent / 100.0) + p.TopMargin + p.TopShift;
    b.Width = R(double(spanX) * p.WidthPercent / 100.0);
    b.Height = p.FixedHeight >= 1 ? p.FixedHeight : R(double(spanY) * p.HeightPercent / 100.0) - p.TopShift;
    return b;
}

// Decides the height of a centred item from the placed box, its current box and its content
// height. If the placed height is below the current height, or no taller than the content, the
// placed box stands. If it is taller than the current height, the box shrinks to the content and
// is centred: placed top 100, height 80, content 50 gives top 115, height 50. Otherwise the placed
// height equals the current one and the current top and height are kept.
Box CentredBox(const Box& placed, int currentTop, int currentHeight, int contentHeight)
{
    Box b = placed;
    if (placed.Height < currentHeight || placed.Height <= contentHeight)
        return b;
    if (placed.Height > currentHeight) {
        b.Height = contentHeight;
        b.Top = placed.Top + (placed.Height - contentHeight) / 2;
        return b;
    }
    b.Top = currentTop;
    b.Height = currentHeight;
    return b;
}

// The whole rectangle minus a kNotchWidth by kNotchHeight cut at its top right: for width 600 the
// cut runs from x 350 to 599. On a control narrower than kNotchWidth the whole top strip of
// kNotchHeight goes.
QRegion NotchedRegion(int width, int height)
{
    return QRegion(0, 0, width, height).subtracted(QRegion(width - kNotchWidth, 0, kNotchWidth, kNotchHeight));
}

// Grows a picture by dx columns and dy rows by repeating column columnSplit and row rowSplit; it
// never shrinks, as negative growth counts as zero. Example: height 10, rowSplit 4, dy 3: output
// rows 0 to 3 come from source rows 0 to 3, rows 4 to 7 all repeat source row 4, and rows 8 to 12
// come from rows 5 to 9.
QImage Stretch(const QImage& source, int dx, int dy, int rowSplit, int columnSplit)
{
    if (source.isNull())
        return QImage();
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    dx = std::max(dx, 0);
    dy = std::max(dy, 0);
    const int sw = src.width();
    const int sh = src.height();
    QImage out(sw + dx, sh + dy, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // A split outside the picture stretches nothing in that direction.
    const bool stretchRows = rowSplit >= 0 && rowSplit < sh;
    // For rows past the bottom of the source there is no source line.
    const bool stretchColumns = columnSplit >= 0 && columnSplit < sw;
    for (int y = 0; y < out.height(); ++y) {
        int sy = y;
        if (stretchRows && y >= rowSplit)
            sy = y < rowSplit + dy ? rowSplit : y - dy;
        // Such rows stay transparent from the fill, as do the dx extra columns when columns aren't
        // stretched.
        if (sy >= sh)
            continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (!stretchColumns) {
            std::copy(in, in + sw, to);
            continue;
        }
        std::copy(in, in + columnSplit, to);
        // The dx new columns all take the colour of the pixel at columnSplit, so an edge or border
        // in that column is drawn longer.
        std::fill(to + columnSplit, to + columnSplit + dx, in[columnSplit]);
        std::copy(in + columnSplit, in + sw, to + columnSplit + dx);
    }
    return out;
}

namespace {

// Which lines of `length` a target of `target` <= length keeps: the first
// `head` and the last `target - head`.
int KeptHead(int length, int target, int split)
{
    // The tail is the larger of what must follow the split and half the target (if the source has
    // that much after the split), and the head is the rest, so head never exceeds split and
    // corners on both sides survive. Example: length 100, target 60: split 30 gives head 30 and
    // tail 30; split 10 gives head 10 and tail 50; split 90 gives head 50 and tail 10.
    split = std::clamp(split, 0, length);
    const int tail = std::max(target - split, std::min(target / 2, length - split));
    return target - tail;
}

int SourceLine(int line, int length, int target, int head) { return line < head ? line : length - target + line; }

} // namespace

// Fits a frame picture to size: in each direction where it is too large, middle lines around the
// split are dropped, keeping the head and tail; where it is too small, Stretch repeats the split
// line. Example: source 300 by 200, size 200 by 400, columnSplit 27: KeptHead(300, 200, 27) keeps
// columns 0 to 26 and then 127 to 299, rows stay one to one, and Stretch adds 200 rows at
// rowSplit.
QImage FitFrame(const QImage& source, QSize size, int rowSplit, int columnSplit)
{
    if (source.isNull())
        return QImage();
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    // A target of zero or less is treated as 1, so cut is never empty; Stretch then grows only the
    // directions in which size is larger than the source.
    const int width = std::clamp(size.width(), 1, src.width());
    const int height = std::clamp(size.height(), 1, src.height());
    QImage cut = src;
    if (width < src.width() || height < src.height()) {
        const int headRows = KeptHead(src.height(), height, rowSplit);
        const int headColumns = KeptHead(src.width(), width, columnSplit);
        cut = QImage(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            const QRgb* in =
                reinterpret_cast<const QRgb*>(src.constScanLine(SourceLine(y, src.height(), height, headRows)));
            QRgb* to = reinterpret_cast<QRgb*>(cut.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = in[SourceLine(x, src.width(), width, headColumns)];
        }
    }
    return Stretch(cut, size.width() - cut.width(), size.height() - cut.height(), rowSplit, columnSplit);
}

// Picks the frame picture and its split lines by style: style 1 has one picture for clients 80
// pixels high or more and another for lower ones, styles 3 and 4 share a picture, and any other
// style returns a default-constructed choice.
FrameChoice FrameFor(int style, int clientHeight)
{
    switch (style) {
    case 1:
        if (clientHeight >= 80)
            return {QStringLiteral("images/border/programdesign-10.png"), 27, 15, true};
        return {QStringLiteral("images/border/programdesign-12.png"), 39, 15, true};
    case 2:
        return {QStringLiteral("images/border/programdesign-05.png"), 28, 160, false};
    case 3:
    case 4:
        return {QStringLiteral("images/border/programDesign-white.png"), 20, 10, false};
    case 5:
        return {QStringLiteral("images/border/programdesign-10_tree.png"), 20, 35, false};
    default:
        return {};
    }
}

namespace {

// What stands in for a frame picture that could not be read.
void PaintPlainFrame(QPainter& p, int style, QSize size)
{
    // Half-pixel inset so the antialiased one-pixel outline falls on whole pixels inside the
    // image; style 1 gets a translucent dark fill and every other style a white one, both with
    // rounded corners of 6.
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    if (style == 1) {
        p.setPen(QColor(0x8C, 0x8C, 0xB4));
        p.setBrush(QColor(0x3C, 0x3C, 0x64, 200));
    } else {
        p.setPen(QColor(0x8C, 0x8C, 0xA0));
        p.setBrush(Qt::white);
    }
    p.drawRoundedRect(r, 6, 6);
}

} // namespace

// Draws a frame image of the given size: the form colour for style 1 and the work-area colour
// otherwise, then for style 1 the cut of the ground behind the form, so the frame's transparent
// parts show the ground; then the frame fitted to the size, or a plain rounded frame when no
// picture was read. The image is at least 1 by 1, so a form without size still yields a valid
// image.
QImage ComposeFrame(int style, QSize size, const QImage& frame, const QImage& backgroundCut)
{
    QImage out(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    out.fill(mq::ColorToQColor(style == 1 ? kFormColour : kWorkAreaColour));
    QPainter p(&out);
    if (style == 1 && !backgroundCut.isNull())
        p.drawImage(0, 0, backgroundCut);
    if (frame.isNull()) {
        PaintPlainFrame(p, style, size);
        return out;
    }
    // FrameFor is asked again with the same height that chose the picture, so the split lines
    // belong to that picture.
    const FrameChoice choice = FrameFor(style, size.height());
    p.drawImage(0, 0, FitFrame(frame, size, choice.RowSplit, choice.ColumnSplit));
    return out;
}

// The client less the four margins of the metric set: a client 1000 by 700 with margins 20 on each
// side gives (20, 20, 960, 660), parked or not.
QRect FullSlide(QSize client, const PaintMetrics& m, bool parked)
{
    const QRect r(m.Left, m.Top, client.width() - m.Left - m.Right, client.height() - m.Top - m.Bottom);
    return ParkedAt(r, parked);
}

// Three slides stacked from m.Top, each m.Gap apart: two are m.Collapsed high and the expanded one
// takes the rest. Example with client height 700, Top 50, Bottom 50, Collapsed 60, Gap 20:
// available is 700 - (2 * 80 + 100) = 440, and expanding slide 2 gives tops 50, 130 and 590, the
// last ending at 650. An expanded value outside 1 to 3 leaves all three collapsed.
QVector<QRect> OpenDatabaseSlides(QSize client, const PaintMetrics& m, int expanded, bool parked)
{
    const int available = client.height() - ((3 - 1) * (m.Collapsed + m.Gap) + m.Bottom + m.Top);
    const int width = client.width() - m.Left - m.Right;
    QVector<QRect> slides;
    int top = m.Top;
    for (int k = 1; k <= 3; ++k) {
        const int height = k == expanded ? available : m.Collapsed;
        slides.append(QRect(m.Left, top, width, height));
        top += height + m.Gap;
    }
    // Only the third slide, the management one, is parked.
    slides[2] = ParkedAt(slides[2], parked);
    return slides;
}

// Places the start button, the selection count and its caption in the study slide's right column.
// Tall: Start 30 from the right and 25 from the bottom, count at y 44, caption at y 84. Example:
// slide 400 by 300, start 66 by 66, caption 120 by 17: Start's top is 209, well below the
// caption's bottom at 100, so this layout stands. At height 150 Start's top would be 59, too high,
// and the short layout below is used.
StudyColumn StudyStartColumn(QSize slide, QSize start, int countHeight, QSize caption)
{
    const int w = slide.width();
    const int h = slide.height();
    constexpr int kCountWidth = 60; // five digits and room to spare
    StudyColumn c;
    c.Start = QRect(QPoint(w - start.width() - 30, h - start.height() - 25), start);
    c.Count = QRect(w - kCountWidth - 4, 44, kCountWidth, countHeight);
    c.Caption = QRect(QPoint(w - caption.width() - 4, 84), caption);
    // Start must clear the caption's bottom by at least 6 pixels for the tall layout.
    if (c.Start.top() >= c.Caption.bottom() + 6)
        return c;
    // Short: the caption at the bottom, Start right above it nearer the edge,
    // the count left of Start between it and the panel 125 pixels from the edge.
    c.CaptionUnderStart = true;
    c.Caption.moveTop(h - caption.height() - 6);
    // Continuing the example at height 150: the caption's top is 127, Start moves to (322, 59),
    // never above y 4.
    c.Start.moveTopLeft(QPoint(w - start.width() - 12, std::max(4, c.Caption.top() - 2 - start.height())));
    const int left = w - 125 + 4;
    // The count is centred on Start's height; with Start at left 322 and the column from 279 it is
    // 37 wide, and it collapses to zero width rather than going negative when Start stands further
    // left.
    c.Count = QRect(left, c.Start.center().y() - countHeight / 2, std::max(0, c.Start.left() - 6 - left), countHeight);
    return c;
}

// Work form of the start board: 20 from the left, 45 from the top, 25 from the right and 20 from
// the bottom; a compact slide uses 10, 32, 10 and 8.
QRect StartBoardWorkForm(QSize slide, bool compact)
{
    if (compact)
        return QRect(10, 32, slide.width() - 20, slide.height() - 32 - 8);
    return QRect(20, 45, slide.width() - 20 - 25, slide.height() - 20 - 45);
}

// Four equal buttons in a column, sharing the height left after three gaps and the top and bottom
// margins. Example: a slide 500 high, not compact: (500 - 30 - 45 - 20) / 4 = 101.25 rounds to
// 101, giving tops 45, 156, 267 and 378.
QVector<QRect> StartBoardButtons(QSize slide, int buttonWidth, bool compact)
{
    const int gap = compact ? 6 : 10;
    const int top = compact ? 32 : 45;
    const int bottom = compact ? 8 : 20;
    const int left = compact ? 12 : 25;
    const int height = R((slide.height() - 3 * gap - top - bottom) / 4.0);
    QVector<QRect> buttons;
    for (int i = 0; i < 4; ++i)
        buttons.append(QRect(left, top + i * (height + gap), buttonWidth, height));
    return buttons;
}

// The learning work form ends 100 above the slide's foot (56 when compact) to leave room for the
// learning bar.
QRect LearningWorkForm(QSize slide, bool compact)
{
    if (compact)
        return QRect(10, 32, slide.width() - 20, slide.height() - 32 - 44 - 12);
    return QRect(40, 45, slide.width() - 40 - 40, slide.height() - 100 - 45);
}

// With the 44-pixel bar, the bar's top is 64 above the foot, 36 pixels below the work form; in a
// compact slide it is 52 above the foot, 4 pixels below.
QRect LearningBar(QSize slide, int barHeight, bool compact)
{
    if (compact)
        return QRect(10, slide.height() - 8 - barHeight, slide.width() - 20, barHeight);
    return QRect(40, slide.height() - 20 - barHeight, slide.width() - 40 - 40, barHeight);
}

// The card list panel: margins 25 with a 50-pixel band for the caption, or 8 with a 32-pixel band
// when compact.
QRect CardListPanel(QSize slide, bool compact)
{
    if (compact)
        return QRect(8, 32, slide.width() - 16, slide.height() - 32 - 8);
    return QRect(25, 50, slide.width() - 25 - 25, slide.height() - 50 - 25);
}

QString DayText(int days)
{
    // Days 0 to 5 have texts of their own; any other value, a negative one included, is the
    // prefix, the number and the suffix.
    switch (days) {
    case 0:
        return UiTexts::DueNow;
    case 1:
        return UiTexts::DueTomorrow;
    case 2:
        return UiTexts::DueIn2Days;
    case 3:
        return UiTexts::DueIn3Days;
    case 4:
        return UiTexts::DueIn4Days;
    case 5:
        return UiTexts::DueIn5Days;
    default:
        return UiTexts::DueInPrefix + QString::number(days) + UiTexts::DueInDaysSuffix;
    }
}

// Button 3 always reads as repeat now; buttons 1 and 2 name their interval, led by the
// daily-training prefix when the main window is 771 pixels wide or more, so passing width 0 asks
// for the short form.
QString GradeCaption(int button, int intervalDays, int mainWindowWidth)
{
    if (button == 3)
        return UiTexts::RepeatNow;
    const QString day = DayText(intervalDays);
    return mainWindowWidth >= 771 ? UiTexts::ToDailyTrainingPrefix + day : day;
}

namespace {

// Each line's ink, its baseline at 0 and its start at 0.
QVector<QRect> LineInk(const QFont& font, const QStringList& lines)
{
    // tightBoundingRect measures from the baseline origin, so each rectangle's top is negative
    // when ink rises above the baseline.
    const QFontMetrics fm(font);
    QVector<QRect> ink;
    for (const QString& line : lines)
        ink << fm.tightBoundingRect(line);
    return ink;
}

} // namespace

QVector<QPoint> CaptionInCircle(const QFont& font, const QStringList& lines, const QRect& face)
{
    // Returns one drawText origin per line, its baseline point; empty lines give an empty list.
    QVector<QPoint> at;
    if (lines.isEmpty())
        return at;
    const QVector<QRect> ink = LineInk(font, lines);
    // Lines set ink to ink with a little air, as tight as a round face needs.
    const int gap = std::max(2, QFontMetrics(font).height() / 6);
    // Each baseline follows from the last so that exactly gap pixels separate one line's ink
    // bottom from the next line's ink top.
    QVector<int> baselines{0};
    for (int i = 1; i < lines.size(); ++i)
        baselines << baselines.back() + ink[i - 1].bottom() - ink[i].top() + gap;
    // The block from the first line's ink top to the last line's ink bottom,
    // centred on the face; each line's ink centred across it.
    const QPoint centre = face.center();
    // Example for one line whose ink runs from -10 to 2: the block's middle is -4, so the baseline
    // goes at the face's centre y + 4 and the ink spans centre - 6 to centre + 6.
    const int blockTop = ink.front().top();
    const int blockBottom = baselines.back() + ink.back().bottom();
    const int first = centre.y() - (blockTop + blockBottom) / 2;
    for (int i = 0; i < lines.size(); ++i)
        at << QPoint(centre.x() - ink[i].center().x(), first + baselines[i]);
    return at;
}

QFont FitCaptionInCircle(QFont font, const QStringList& lines, const QRect& face)
{
    // The outline and a pixel of air stay clear of the ink.
    const double radius = face.width() / 2.0 - 3;
    // Each line's ink, grown half a pixel, must have all four corners inside a circle of that
    // radius around the face's centre.
    const QPointF centre = QRectF(face).center();
    const auto fits = [&](const QFont& f) {
        const QVector<QPoint> at = CaptionInCircle(f, lines, face);
        const QVector<QRect> ink = LineInk(f, lines);
        for (int i = 0; i < lines.size(); ++i) {
            const QRectF r = QRectF(ink[i]).translated(at[i]).adjusted(-0.5, -0.5, 0.5, 0.5);
            for (const QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
                const QPointF d = corner - centre;
                if (d.x() * d.x() + d.y() * d.y() > radius * radius)
                    return false;
            }
        }
        return true;
    };
    // A narrower cut of the face before a smaller size: the caption stays
    // as large as can be read. A font already narrowed stays as narrow.
    const int widest = font.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : font.stretch();
    // Each round tries the unstretched, semi-condensed and condensed cuts, skipping any wider than
    // the font's own; failing all three, it drops half a point and tries again. At 6 points or
    // less it returns the condensed font even if it doesn't fit, so the loop always ends (a font
    // sized in pixels reports a negative point size and so stops after its first round).
    for (;;) {
        for (const int stretch : {int(QFont::Unstretched), int(QFont::SemiCondensed), int(QFont::Condensed)}) {
            if (stretch > widest)
                continue;
            QFont f = font;
            f.setStretch(stretch);
            if (fits(f))
                return f;
        }
        if (font.pointSizeF() <= 6) {
            font.setStretch(QFont::Condensed);
            return font;
        }
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
}

// The smallest rectangle holding every pixel with alpha of 128 or more; a picture with none of
// them gives a null QRect.
QRect OpaqueBounds(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QRect bounds;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) >= 128)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// Buttons 1 and 2 take green pictures and 3 and 4 yellow ones; state 2 is push and 3 mouse. State
// 4 is the disabled picture for button 1 only, and every other button or state uses release, so
// (3, 4) gives the yellow release picture.
QString StartButtonFile(int button, int state)
{
    const QString colour = button <= 2 ? QStringLiteral("green") : QStringLiteral("yellow");
    QString suffix;
    switch (state) {
    case 2:
        suffix = QStringLiteral("push");
        break;
    case 3:
        suffix = QStringLiteral("mouse");
        break;
    case 4:
        suffix = button == 1 ? QStringLiteral("disabled") : QStringLiteral("release");
        break;
    default:
        suffix = QStringLiteral("release");
        break;
    }
    return QStringLiteral("images/border/programdesign_") + colour + QLatin1Char('_') + suffix + QStringLiteral(".png");
}

// Icons 1 to 3 have names of their own, icon 3 a different one in layout mode 1, and any other
// icon the blank one. States 1, 2 and 3 map to release, push and mouse, and any other state to
// release: (2, 3) gives the setup mouse picture. A disabled back arrow and a blank fourth icon
// ignore the state.
QString NavigationIconFile(int icon, int state, int layoutMode, bool backDisabled, bool fourthBlank)
{
    static const char* const suffixes[] = {"_release.png", "_push.png", "_mouse.png"};
    QString name;
    switch (icon) {
    case 1:
        name = QStringLiteral("arrow_left");
        break;
    case 2:
        name = QStringLiteral("setup");
        break;
    case 3:
        name = layoutMode == 1 ? QStringLiteral("bt") : QStringLiteral("search");
        break;
    default:
        name = QStringLiteral("ico_none");
        break;
    }
    if (icon == 1 && backDisabled)
        return QStringLiteral("images/border/arrow_left_disabled.png");
    if (icon == 4 && fourthBlank)
        return QStringLiteral("images/border/ico_none_release.png");
    const int s = state >= 1 && state <= 3 ? state - 1 : 0;
    return QStringLiteral("images/border/") + name + QLatin1String(suffixes[s]);
}

} // namespace PaintGeometry

// Counts 0 to 5 take their own word and every other count, above 5 or negative, the word for 5: 12
// gives "12 " followed by that word.
QString DueCountPhrase(int count)
{
    const QString* words[] = {&UiTexts::PaintCountWord0, &UiTexts::PaintCountWord1, &UiTexts::PaintCountWord2,
                              &UiTexts::PaintCountWord3, &UiTexts::PaintCountWord4, &UiTexts::PaintCountWord5};
    const QString& word = count >= 0 && count <= 5 ? *words[count] : UiTexts::PaintCountWord5;
    return QString::number(count) + QLatin1Char(' ') + word;
}

// Callers turn the text's carriage returns into newlines before setting it on a label.
QString DueCountText(int count) { return DueCountPhrase(count) + UiTexts::PaintPlannedToday; }

// Covers form with its frame: the picture chosen by style and form height, composed over ground,
// on a label the size of the form, lowered beneath the form's other children. A null form or label
// does nothing.
void DrawFrame(int style, QWidget* form, QLabel* image, const QImage& background)
{
    if (!form || !image)
        return;
    const QSize size = form->size();
    const PaintGeometry::FrameChoice choice = PaintGeometry::FrameFor(style, size.height());
    const QImage frame = LoadSkinPicture(choice.File);
    image->setGeometry(form->rect());
    image->setPixmap(QPixmap::fromImage(PaintGeometry::ComposeFrame(style, size, frame, background)));
    image->lower();
}

// ---------------------------------------------------------------------------

TPaint::TPaint(const TEditorScreens& screens, const QString& prefix)
    : prefix_(prefix), metrics_(&kSmallMetrics), screens_(screens)
{
    // Starts on kSmallMetrics with an empty registry and an empty layout list.
    ResetRegistration();
    BeginLayout();
}

// The show watch is parented to the busy notice label; it is deleted here in case that label
// outlives this painter.
TPaint::~TPaint() { delete busyWatch_.data(); }

void TPaint::ResetRegistration()
{
    registry_.clear();
    // registeredCount_ is always one more than the number of registered items.
    registeredCount_ = 1;
}

void TPaint::SetHost(QWidget* host) { host_ = host; }

// Appends an item for control; registering the same control twice appends a second item, and
// lookups find only the first. Mark is kept as 1 or 0. Each item gets its own centring record
// behind a shared pointer, so every copy AddItem and AddRemainingItems make shares it with the
// registry.
void TPaint::Register(QWidget* control, quint8 visible, const tumisteni& placement, qint32 mark, quint8 enabled)
{
    tVlastnostiKomponent item;
    item.Visible = visible;
    item.Enabled = enabled;
    item.Control = control;
    item.Mark = mark == 1 ? 1 : 0;
    item.Placement = placement;
    item.Centre = std::make_shared<tUmisteniPriCenter>(QStringLiteral("feditor"));
    registry_.append(item);
    registeredCount_ = registry_.size() + 1;
}

// The header widget is created hidden with an image label inside it; the caption label moves into
// the header, is made translucent and shows the placement's caption.
void TPaint::RegisterForm(QWidget* form, QWidget* parent, QLabel* captionLabel, const tumisteni& placement)
{
    formItem_.Control = form;
    formItem_.Placement = placement;
    formItem_.CaptionLabel = captionLabel;
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("HeaderForm"));
    auto* image = new QLabel(header);
    image->show();
    header->hide();
    formItem_.HeaderForm = header;
    formItem_.HeaderImage = image;
    formItem_.Created = 1;
    if (captionLabel) {
        captionLabel->setParent(header);
        captionLabel->setAttribute(Qt::WA_TranslucentBackground);
        captionLabel->setFont(QFont(QStringLiteral("Arial Unicode MS"), 10));
        captionLabel->setText(placement.Caption);
        captionLabel->show();
    }
}

// Returns the first registered item for control, or null; the pointer points into registry_ and
// holds only until the registry next changes.
const tVlastnostiKomponent* TPaint::Registered(QWidget* control) const
{
    for (const auto& item : registry_)
        if (item.Control == control)
            return &item;
    return nullptr;
}

// Changes the registered item and shows, hides, enables or disables the control at once. Copies
// already taken into layout_ keep their old state, so an ApplyLayout after AddRemainingItems still
// uses those.
void TPaint::SetItemState(QWidget* control, quint8 visible, qint32 mark, quint8 enabled)
{
    if (!control)
        return;
    for (auto& item : registry_) {
        if (item.Control != control)
            continue;
        item.Visible = visible;
        item.Mark = mark == 1 ? 1 : 0;
        item.Enabled = enabled;
        control->setVisible(visible != 0);
        control->setEnabled(enabled != 0);
        return;
    }
}

// Reads the top and height that ApplyItem last wrote for a centred item and, unless readOnly,
// stores rect, whose height ApplyItem then uses as the content height. False for an unregistered
// control.
bool TPaint::CentrePlacement(QWidget* control, int& top, bool readOnly, const QRect& rect, int& height)
{
    const tVlastnostiKomponent* item = Registered(control);
    if (!item || !control)
        return false;
    top = item->Centre->Top;
    height = item->Centre->Height;
    if (!readOnly)
        item->Centre->Rect = rect;
    return true;
}

// From here until AddRemainingItems, ApplyLayout does nothing.
void TPaint::BeginLayout()
{
    layout_.clear();
    layoutCount_ = 1;
    layoutApplied_ = 0;
}

// Copies the registered item with this call's visibility and enabling; an unregistered control is
// skipped. The order of AddItem calls is the order in which ApplyLayout places items.
void TPaint::AddItem(QWidget* control, quint8 visible, quint8 enabled)
{
    const tVlastnostiKomponent* registered = Registered(control);
    if (!registered)
        return;
    tVlastnostiKomponent item = *registered;
    item.Visible = visible;
    item.Enabled = enabled;
    layout_.append(item);
    layoutCount_ = layout_.size() + 1;
}

// Registered controls not yet added come after the chosen ones, with their registered state; only
// then is the layout marked ready for ApplyLayout.
void TPaint::AddRemainingItems()
{
    for (const auto& registered : registry_) {
        const bool present = std::any_of(layout_.begin(), layout_.end(), [&](const tVlastnostiKomponent& it) {
            return it.Control == registered.Control;
        });
        if (!present)
            layout_.append(registered);
    }
    layoutCount_ = layout_.size() + 1;
    layoutApplied_ = 1;
}

// Places every item of layout_ in order. On a self-graded or written drill it processes pending
// events after each item, asking for the screen again each time.
void TPaint::ApplyLayout()
{
    if (layoutApplied_ != 1)
        return;
    for (const auto& item : layout_) {
        ApplyItem(item);
        if (controls_.Screen) {
            const TEditorScreen screen = controls_.Screen();
            if (screen == TEditorScreen::SelfGradedDrill || screen == TEditorScreen::WrittenDrill)
                mq::ProcessMessages();
        }
    }
}

// A null control or a missing host does nothing. Mark 1 turns the control's text colours black;
// Mark 0 leaves its palette as it is.
void TPaint::ApplyItem(const tVlastnostiKomponent& item)
{
    QWidget* c = item.Control;
    if (!c || !host_)
        return;
    if (item.Mark == 1) {
        QPalette pal = c->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::ButtonText, Qt::black);
        c->setPalette(pal);
    }
    // A control that a slide has taken into a panel of its own is placed by
    // that panel; the pass still shows, hides, enables or disables it.
    if (c->parentWidget() != host_) {
        c->setVisible(item.Visible != 0);
        c->setEnabled(item.Enabled != 0);
        return;
    }
    // Placements are worked out from the size of the host's contents rectangle.
    const QRect client = host_->contentsRect();
    const PaintGeometry::Box b = PaintGeometry::PlaceItem(item.Placement, client.width(), client.height());
    switch (item.Placement.Kind) {
    case KindBox:
        c->setGeometry(b.Left, b.Top, b.Width, b.Height);
        break;
    // Only moved: the control keeps its own size.
    case KindPosition:
        c->move(b.Left, b.Top);
        break;
    case KindNotched:
        c->setGeometry(b.Left, b.Top, b.Width, b.Height);
        c->setMask(PaintGeometry::NotchedRegion(b.Width, b.Height));
        break;
    // Records the placed top and height for CentrePlacement, then lets CentredBox choose between
    // the placed box, the content height centred in it and the current geometry.
    case KindCentred: {
        item.Centre->Top = b.Top;
        item.Centre->Height = b.Height;
        const PaintGeometry::Box f = PaintGeometry::CentredBox(b, c->y(), c->height(), item.Centre->Rect.height());
        c->setGeometry(b.Left, f.Top, b.Width, f.Height);
        break;
    }
    default:
        break;
    }
    c->setVisible(item.Visible != 0);
    c->setEnabled(item.Enabled != 0);
}

// The stored placement caption and the label both get the text after six blanks.
void TPaint::SetBoardCaption(const QString& text)
{
    const QString caption = QStringLiteral("      ") + text;
    formItem_.Placement.Caption = caption;
    if (formItem_.CaptionLabel)
        formItem_.CaptionLabel->setText(caption);
}

// --- slides -----------------------------------------------------------------

void TPaint::SetupSlides()
{
    // Nothing is built without a central widget; the ground label is made once.
    QWidget* central = controls_.Central;
    if (!central)
        return;
    if (!background_) {
        background_ = new QLabel(central);
        background_->setObjectName(QStringLiteral("backGround"));
        background_->show();
    }
    // Set 0 has the start board's single slide, set 1 the three open-database slides and set 2 the
    // learning slide. A set already filled is skipped, so repeated calls add nothing; each new
    // slide starts hidden with its own frameImage label.
    const int counts[3] = {1, 3, 1};
    for (int set = 0; set < 3; ++set) {
        if (!sets_[set].Slides.isEmpty())
            continue;
        for (int i = 0; i < counts[set]; ++i) {
            auto* slide = new QWidget(central);
            slide->setObjectName(QStringLiteral("Slide%1_%2").arg(set + 1).arg(i + 1));
            slide->setAutoFillBackground(false);
            auto* image = new QLabel(slide);
            image->setObjectName(QStringLiteral("frameImage"));
            image->show();
            slide->hide();
            sets_[set].Slides.append(TZalozky{slide});
            sets_[set].Images.append(image);
        }
    }
    // The ground is drawn again only when the host changed its size.
    if (!background_->pixmap().isNull() && background_->size() == central->size())
        return;
    // The picture is read once and kept in backgroundPicture_; it is scaled over the whole central
    // area on the work-area colour, which is all that shows when the picture can't be read.
    background_->setGeometry(central->rect());
    if (backgroundPicture_.isNull())
        backgroundPicture_ = LoadSkinPicture(QStringLiteral("images/border/backGround.png"));
    QImage scaled(central->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    scaled.fill(mq::ColorToQColor(kWorkAreaColour));
    if (!backgroundPicture_.isNull()) {
        QPainter p(&scaled);
        p.drawImage(scaled.rect(), backgroundPicture_);
    }
    background_->setPixmap(QPixmap::fromImage(scaled));
    background_->lower();
}

void TPaint::SetMetrics(bool large, QSize window)
{
    // Large wins over compact; an invalid window size never counts as small.
    const bool small =
        window.isValid() && (window.width() < kCompactBelowWidth || window.height() < kCompactBelowHeight);
    const PaintMetrics* wanted = large ? &kLargeMetrics : small ? &kCompactMetrics : &kSmallMetrics;
    if (wanted == metrics_)
        return;
    // A change of set relayouts at once when there is a central widget; choosing the same set
    // again does nothing.
    metrics_ = wanted;
    // The host may have been resized before the window told us its state.
    if (controls_.Central)
        Relayout();
}

void TPaint::SetParked(bool parked)
{
    // Relayout runs at once only in modes 3, 4 and 5; in mode 2 the new state takes effect at the
    // next ExpandSlide or Relayout.
    parked_ = parked ? 1 : 0;
    if (LayoutMode == 3 || LayoutMode == 4 || LayoutMode == 5)
        Relayout();
}

// The part of the ground at the form's place and size, so a style-1 frame's translucent parts show
// the ground behind the slide. A parked form stands at kParkedLeft, so the cut is taken at the
// metric left margin, where FullSlide puts the slide when unparked.
QImage TPaint::BackgroundCut(QWidget* form, QSize size) const
{
    if (!background_ || !controls_.Central)
        return QImage();
    const QImage full = background_->pixmap().toImage();
    const int x = parked_ ? metrics_->Left : form->x();
    return full.copy(QRect(QPoint(x, form->y()), size));
}

// What is drawn behind widget, cut to its geometry: the parent slide's frame picture, which
// DrawFrame sets over the slide from its origin; the ground when the parent is the central widget;
// otherwise a plain work-area fill of the widget's size.
QImage TPaint::BackgroundUnder(QWidget* widget) const
{
    QWidget* parent = widget->parentWidget();
    if (!parent)
        return QImage();
    QLabel* frame = parent->findChild<QLabel*>(QStringLiteral("frameImage"), Qt::FindDirectChildrenOnly);
    if (frame && !frame->pixmap().isNull())
        return frame->pixmap().toImage().copy(widget->geometry());
    if (parent == controls_.Central && background_)
        return background_->pixmap().toImage().copy(widget->geometry());
    QImage plain(widget->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    plain.fill(mq::ColorToQColor(kWorkAreaColour));
    return plain;
}

// Only style 1 is drawn over a cut of the ground; other styles are drawn on their plain colour.
void TPaint::DrawFrame(int style, QWidget* form, QLabel* image)
{
    if (!form)
        return;
    ::DrawFrame(style, form, image, style == 1 ? BackgroundCut(form, form->size()) : QImage());
}

// set must be 0, 1 or 2; an index past the set's slides does nothing. The slide's frame is redrawn
// at its new size every time.
void TPaint::PlaceSlide(int set, int index, const QRect& rect)
{
    if (index >= sets_[set].Slides.size())
        return;
    QWidget* slide = sets_[set].Slides[index].Form;
    slide->setGeometry(rect);
    DrawFrame(1, slide, sets_[set].Images[index]);
}

void TPaint::ShowSlideSet(int set, bool show)
{
    for (const auto& s : sets_[set].Slides)
        s.Form->setVisible(show);
}

void TPaint::HideAllSlides()
{
    // Mode 0 makes Relayout do nothing until the next Layout… call.
    LayoutMode = 0;
    for (int set = 0; set < 3; ++set)
        ShowSlideSet(set, false);
}

void TPaint::ClosePictureHint()
{
    // The picture hint stays open while the advertisement runs.
    if (controls_.PictureHint && controls_.PictureHint->isVisible()
        && !(controls_.AdvertisementRunning && controls_.AdvertisementRunning()))
        controls_.PictureHint->hide();
}

void TPaint::Boxes(const QVector<QWidget*>& controls)
{
    // Makes exactly the controls in the list the active ones in BoxVocabulary; without one nothing
    // happens.
    if (!BoxVocabulary)
        return;
    struct PlainBox {
        QWidget* control;
        int style, left, right, top, bottom;
    };
    // Style and left, right, top and bottom margins of the plain box each listed control gets the
    // first time.
    const PlainBox plain[] = {
        {screens_.DatabaseList.LDatabaze(), 3, 180, 25, 45, 19}, {controls_.TreeView1, 4, 0, 0, 0, 0},
        {screens_.TestStart.ListView3(), 4, 0, 0, 0, 0},         {controls_.Tree_View1, 5, 0, 0, 0, 0},
        {screens_.CardList.ListView1(), 4, 0, 0, 0, 68},
    };
    // Controls framed by memo boxes, each with the side number, 0 or 1, it is given.
    const std::pair<QWidget*, int> memo[] = {
        {screens_.CardEdit.MCesky(), 0}, {screens_.CardEdit.MAnglicky(), 1}, {screens_.Drill.MZKC(), 0},
        {screens_.Drill.MZKA(), 1},      {screens_.Drill.MPisZKC(), 0},      {screens_.Drill.MPisZKA(), 1},
    };
    // All boxes go inactive first, so a control left out of this call loses its box; a null entry
    // is skipped, which lets callers pass nullptr to leave a box out.
    BoxVocabulary->DeactivateAll();
    for (QWidget* c : controls) {
        if (!c)
            continue;
        if (!BoxVocabulary->HasBox(c)) {
            for (const auto& p : plain)
                if (p.control == c)
                    BoxVocabulary->AddPlainBox(c, p.left, p.right, p.top, p.bottom, p.style);
            for (const auto& m : memo)
                if (m.first == c)
                    BoxVocabulary->AddMemoBox(c, quint8(m.second));
        }
        BoxVocabulary->Activate(c);
    }
    // Boxes are shown before they are laid out; plain boxes are laid out before memo boxes.
    BoxVocabulary->ShowBoxes();
    BoxVocabulary->LayOutPlainBoxes();
    BoxVocabulary->LayOutMemoBoxes();
}

// --- layout modes -----------------------------------------------------------

void TPaint::LayoutStartBoard()
{
    // Mode 1: the database list on the single start slide, which is never parked.
    LayoutMode = 1;
    const TDatabaseListScreen& list = screens_.DatabaseList;
    list.LZ_VsechnyDatabaze()->setText(UiTexts::MyFlashcardsDatabases);
    if (controls_.CardListMenu)
        controls_.CardListMenu->setEnabled(false);
    if (controls_.DropProbeTimer)
        controls_.DropProbeTimer->stop();
    SetupSlides();
    ShowSlideSet(1, false);
    ShowSlideSet(2, false);
    QWidget* slide = sets_[0].Slides.value(0).Form;
    if (!slide)
        return;
    // The slide is placed first, because the work form, buttons, labels and links below are all
    // placed from its size.
    PlaceSlide(0, 0, PaintGeometry::FullSlide(controls_.Central->size(), *metrics_, false));
    const QSize s = slide->size();
    PlaceIn(controls_.WorkForm, slide, PaintGeometry::StartBoardWorkForm(s, Compact()));
    ShowIf(controls_.WorkForm, true);
    Boxes({list.LDatabaze()});
    // Buttons are 150 wide, or 130 in a compact slide, in the order open, new, rename, delete.
    const QVector<QRect> buttons = PaintGeometry::StartBoardButtons(s, Compact() ? 130 : 150, Compact());
    QWidget* const order[] = {list.ButOpen(), list.ButNew(), list.ButReNam(), list.ButDel()};
    for (int i = 0; i < 4; ++i) {
        PlaceIn(order[i], slide, buttons[i]);
        ShowIf(order[i], true);
    }
    // Sized to the text just set before it is placed at (26, 11).
    list.LZ_VsechnyDatabaze()->adjustSize();
    PlaceIn(list.LZ_VsechnyDatabaze(), slide, QRect(QPoint(26, 11), list.LZ_VsechnyDatabaze()->size()));
    list.LZ_VsechnyDatabaze()->show();
    QWidget* const feedback = list.pisteRediteli();
    // The feedback link stands 34 from the slide's right and 26 from its foot at its own preferred
    // size, at least 1 by 1.
    const QSize fs = feedback->sizeHint().expandedTo(QSize(1, 1));
    PlaceIn(feedback, slide,
            QRect(s.width() - fs.width() - 34, s.height() - fs.height() - 26, fs.width(), fs.height()));
    feedback->show();
    // The search for other users' cards on the web stands left of the feedback
    // link, on the same line and clear of the buttons' column: a narrow board
    // shortens its text rather than putting it over a button.
    if (QLabel* search = controls_.SearchLink) {
        // The full text is kept in a property the first time, so every later layout elides from it
        // rather than from an already shortened text.
        if (!search->property("fullText").isValid())
            search->setProperty("fullText", search->text());
        const QString full = search->property("fullText").toString();
        // The link's room runs from 20 past the button column to 30 before the feedback link, and
        // its right edge is aligned to that room's right.
        const int left = buttons[0].right() + 20;
        const int right = feedback->x() - 30;
        const QFontMetrics metrics(search->font());
        const QString shown = metrics.elidedText(full, Qt::ElideRight, std::max(right - left, 0));
        search->setText(shown);
        const QSize ss = search->sizeHint().expandedTo(QSize(1, 1));
        PlaceIn(search, slide, QRect(right - ss.width(), feedback->y(), ss.width(), ss.height()));
        search->setVisible(shown.size() > 1); // more than the ellipsis alone
    }
    // No database is open: nothing is planned yet.
    ShowIf(controls_.DueCountLabel, false);
    // The slide is shown only after its controls are placed.
    slide->show();
    if (controls_.NavIcons[0])
        PaintNavigationIcons(1, 0, true, false);
}

void TPaint::LayoutOpenDatabase(int expandedSlide, int argument)
{
    // Mode 2 with the three open-database slides; without all three nothing is placed.
    ClosePictureHint();
    if (controls_.DropProbeTimer)
        controls_.DropProbeTimer->start();
    if (controls_.CardListMenu)
        controls_.CardListMenu->setEnabled(true);
    LayoutMode = 2;
    SetupSlides();
    ShowSlideSet(0, false);
    ShowSlideSet(2, false);
    if (sets_[1].Slides.size() < 3)
        return;
    QWidget* s1 = sets_[1].Slides[0].Form;
    QWidget* s2 = sets_[1].Slides[1].Form;
    QWidget* s3 = sets_[1].Slides[2].Form;
    // The due count is 0 when no counter is set.
    const int due = controls_.DueCount ? controls_.DueCount() : 0;
    struct Caption {
        QLabel* label;
        QWidget* slide;
        int top;
        QString text;
    };
    // Captions of the daily training, study and management slides, with the daily one showing the
    // due count in brackets.
    const Caption captions[] = {
        {controls_.LZ_DenniProcviceni, s1, 15,
         UiTexts::PaintDailyTraining + QStringLiteral("  (") + QString::number(due) + QLatin1Char(')')},
        {controls_.LZ_Uceni, s2, 11, UiTexts::PaintStudy},
        {controls_.LZ_SpravaDatabaze, s3, 15, UiTexts::PaintManageDatabase},
    };
    for (const auto& c : captions) {
        if (!c.label)
            continue;
        c.label->setText(c.text);
        c.label->adjustSize();
        PlaceIn(c.label, c.slide, QRect(QPoint(26, c.top), c.label->size()));
        c.label->show();
    }
    if (auto* line = qobject_cast<QLabel*>(controls_.DueCountLabel)) {
        line->setText(DueCountText(due).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        line->adjustSize();
        // Placed at the slide's origin only to move it into the slide; PlaceDueCountLine, called
        // from ExpandSlide, gives its real place.
        PlaceIn(line, s1, QRect(QPoint(0, 0), line->size()));
    }
    if (controls_.LabelVybranychSlovicek) {
        controls_.LabelVybranychSlovicek->setText(UiTexts::PaintFlashcardsSelected);
        controls_.LabelVybranychSlovicek->adjustSize();
    }
    // Without the side-panel form the work form stands in the slide itself.
    if (controls_.SidePanel2)
        DockClient(controls_.WorkForm, controls_.SidePanel2);
    else if (controls_.WorkForm)
        PlaceIn(controls_.WorkForm, s3, controls_.WorkForm->geometry());
    // Docked panels keep their own layout; the controls listed below move into their slides at
    // their current coordinates, and ExpandSlide then gives each its final geometry.
    if (controls_.StudyPanel1 && controls_.TreeView1)
        DockClient(controls_.TreeView1, controls_.StudyPanel1);
    const TTestStartScreen& start = screens_.TestStart;
    // Beside the pick tree: the test types (the options are the pop-up's).
    if (controls_.StudyPanel2)
        DockClient(start.panelTypuZkouseni(), controls_.StudyPanel2);
    // The study panel, the study start button, the selection caption, the count and the busy
    // notice go to the study slide.
    for (QWidget* w : {controls_.StudyPanel, static_cast<QWidget*>(start.StartUceni()),
                       static_cast<QWidget*>(controls_.LabelVybranychSlovicek), controls_.PocetVybranychSlovicek,
                       static_cast<QWidget*>(start.Label5())})
        if (w)
            PlaceIn(w, s2, w->geometry());
    ShowIf(start.Label5(), false);
    PlaceIn(start.StartDT(), s1, start.StartDT()->geometry());
    if (controls_.SidePanel1 && controls_.Tree_View1)
        DockClient(controls_.Tree_View1, controls_.SidePanel1);
    ShowIf(controls_.SidePanel1, true);
    for (QWidget* w : {controls_.SidePanel, static_cast<QWidget*>(start.StartUprava()),
                       static_cast<QWidget*>(start.StartInternet())})
        if (w)
            PlaceIn(w, s3, w->geometry());
    ShowIf(controls_.CardEditForm, false);
    ShowIf(controls_.LearningBar, false);
    ShowIf(controls_.EditBar, false);
    Boxes({start.ListView3(), controls_.TreeView1, controls_.Tree_View1});
    if (controls_.NavIcons[0])
        PaintNavigationIcons(1, 0, false, true);
    // Expanding before the set is shown lays all three slides out before they appear.
    ExpandSlide(expandedSlide, argument);
    ShowSlideSet(1, true);
}

void TPaint::ExpandSlide(int k, int argument)
{
    // 0: the slide expanded last (the study slide at first).
    if (k == 0) {
        // selectedSlide_ and selectedArgument_ keep the last expansion, for k 0 and for Relayout.
        k = selectedSlide_;
        argument = selectedArgument_;
    }
    if (k < 1 || k > 3 || sets_[1].Slides.size() < 3 || !controls_.Central)
        return;
    selectedSlide_ = k;
    selectedArgument_ = argument;
    PaintMetrics m = *metrics_;
    // The expanded height is tested without parking, which moves the slide sideways only; if it is
    // below kOpenSlideRoom the collapsed slides take kLowCollapsed and the layout is worked out
    // again.
    if (Compact()
        && PaintGeometry::OpenDatabaseSlides(controls_.Central->size(), m, k, false)[k - 1].height() < kOpenSlideRoom)
        m.Collapsed = kLowCollapsed;
    const QVector<QRect> rects = PaintGeometry::OpenDatabaseSlides(controls_.Central->size(), m, k, parked_ != 0);
    for (int i = 0; i < 3; ++i)
        PlaceSlide(1, i, rects[i]);
    const QSize s1 = rects[0].size();
    const QSize s2 = rects[1].size();
    const QSize s3 = rects[2].size();
    // A start button on a collapsed slide is no taller than the slide.
    {
        // Start buttons of slides 1, 2 and 3, the third slide having two.
        const TTestStartScreen& start = screens_.TestStart;
        const int collapsed = m.Collapsed;
        const std::pair<QLabel*, int> inSlide[] = {{start.StartDT(), 1},
                                                   {start.StartUceni(), 2},
                                                   {start.StartInternet(), 3},
                                                   {start.StartUprava(), 3}};
        for (const auto& [button, slide] : inSlide) {
            if (!button)
                continue;
            // Its own size is the one it had before it was ever made lower.
            QSize own = button->property("fullSize").toSize();
            // The size before any shrinking is kept in a property, so a button is shrunk from its
            // own size every time and never from an already shrunk one.
            if (!own.isValid()) {
                own = button->size().expandedTo(QSize(1, 1));
                button->setProperty("fullSize", own);
            }
            const int height = slide == k ? own.height() : std::min(own.height(), collapsed);
            // The width follows the height: a 66 by 66 button on a collapsed slide of height 40
            // becomes 40 by 40.
            button->resize(own.width() * height / own.height(), height);
        }
    }
    const QSize green = SizeOf(screens_.TestStart.StartUceni(), QSize(kStartSide, kStartSide));

    // Study slide: the folder panel on the left, the count and the start button on the right.
    QLabel* count = qobject_cast<QLabel*>(controls_.PocetVybranychSlovicek);
    // Without a count label a height of 20 stands in for its text.
    const int countHeight = count ? count->fontMetrics().height() + 4 : 20;
    const QSize caption = SizeOf(controls_.LabelVybranychSlovicek, QSize(120, 17));
    const PaintGeometry::StudyColumn column = PaintGeometry::StudyStartColumn(s2, green, countHeight, caption);
    if (QWidget* l = controls_.LabelVybranychSlovicek)
        l->setGeometry(column.Caption);
    // In the short layout the busy notice takes the caption's box, and FollowBusyNotice then hides
    // the caption while the notice shows.
    busyOverCaption_ = column.CaptionUnderStart;
    for (QLabel* w : {count, screens_.TestStart.Label5()}) {
        if (!w)
            continue;
        // Right-aligned in a box of its own: a longer count, or the busy
        // notice, grows to the left, never over Start.
        w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The box's left grows to fit the text: a box from 279 to 315 holding a text 60 wide gets
        // its left at min(279, 316 - 60 - 4) = 252.
        QRect box = w == count || !busyOverCaption_ ? column.Count : column.Caption;
        box.setLeft(std::min(box.left(), box.right() + 1 - w->fontMetrics().horizontalAdvance(w->text()) - 4));
        w->setGeometry(box);
    }
    if (QWidget* p = controls_.StudyPanel) {
        // A compact window gives the folders and the test types all the
        // slide's height under its caption.
        if (Compact())
            p->setGeometry(12, 30, s2.width() - 12 - 125, s2.height() - 30 - 6);
        else
            p->setGeometry(25, 50, s2.width() - 25 - 125, s2.height() - 50 - 25);
        // The 125 pixels at the panel's right are the start column of StudyStartColumn. When the
        // two inner panels leave less than 150 of the slide's width, the first is narrowed to 120.
        if (controls_.StudyPanel1 && controls_.StudyPanel2
            && s2.width() - controls_.StudyPanel1->width() - controls_.StudyPanel2->width() < 150)
            controls_.StudyPanel1->resize(120, controls_.StudyPanel1->height());
        // Laid out now, since the slide may be hidden and the panel would otherwise keep its parts
        // at the old size until it shows.
        LayOutPanelNow(p);
    }
    const bool studyOpen = k == 2;
    ShowIf(controls_.StudyPanel, studyOpen);
    ShowIf(controls_.PocetVybranychSlovicek, studyOpen);
    ShowIf(controls_.LabelVybranychSlovicek, studyOpen);
    FollowBusyNotice();
    // Closed, the study slide keeps its start button at the top, 30 from its right.
    screens_.TestStart.StartUceni()->setGeometry(studyOpen ? column.Start
                                                           : QRect(QPoint(s2.width() - green.width() - 30, 0), green));
    screens_.TestStart.StartUceni()->show();
    const QSize dt = screens_.TestStart.StartDT()->size();
    screens_.TestStart.StartDT()->setGeometry(s1.width() - dt.width() - 30, 0, dt.width(), dt.height());
    screens_.TestStart.StartDT()->show();
    // Placed after the daily start button, whose width its room depends on.
    PlaceDueCountLine(sets_[1].Slides[0].Form);

    // Management slide: the tree and the work form, or the two yellow buttons.
    const bool manageOpen = k == 3;
    if (QWidget* p = controls_.SidePanel)
        p->setGeometry(25, 50, s3.width() - 25 - 25, s3.height() - 50 - 25);
    ShowIf(controls_.SidePanel, manageOpen);
    // The work form is sized here only when it stands in the management slide itself rather than
    // in a side panel.
    if (QWidget* w = controls_.WorkForm; w && !controls_.SidePanel2 && w->parentWidget() == sets_[1].Slides[2].Form) {
        w->setGeometry(25, 50, s3.width() - 25 - 25, s3.height() - 50 - 25);
        w->setVisible(manageOpen);
    }
    QLabel* const yellow[] = {screens_.TestStart.StartUprava(), screens_.TestStart.StartInternet()};
    const int fromRight[] = {77, 227};
    // A compact slide keeps the two buttons side by side at its right, clear
    // of its caption.
    int right = s3.width() - 12;
    // Not compact, the buttons stand 77 and 227 from the right, the first given by its own width.
    // Compact: side by side from 12 before the right edge, 8 apart: a slide 400 wide with 66-wide
    // buttons puts them at 322 and 248.
    for (int i = 0; i < 2; ++i) {
        if (!yellow[i])
            continue;
        const QSize b = yellow[i]->size();
        const int left = Compact() ? right - b.width() : s3.width() - b.width() - fromRight[i];
        right = left - 8;
        yellow[i]->setGeometry(left, 0, b.width(), b.height());
        // The yellow buttons show only while the management slide is collapsed.
        yellow[i]->setVisible(!manageOpen);
    }
    if (BoxVocabulary) {
        BoxVocabulary->LayOutPlainBoxes();
        BoxVocabulary->LayOutMemoBoxes();
    }
    // Start pictures are painted after the buttons got their final sizes, since DrawStartButton
    // draws at the label's size.
    PaintStartButtons();
    if (studyOpen && controls_.NastavVzhled)
        controls_.NastavVzhled(TEditorScreen::TestPick, TTestStep::First);
}

namespace {

// Calls back whenever the watched widget is shown or hidden.
class ShowWatch : public QObject {
public:
    // Returns false, so shows and hides still reach the watched widget.
    ShowWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

void TPaint::FollowBusyNotice()
{
    QLabel* busy = screens_.TestStart.Label5();
    QWidget* caption = controls_.LabelVybranychSlovicek;
    if (!busy || !caption)
        return;
    // The watch is installed once, and every later show or hide of the notice runs this again.
    if (!busyWatch_) {
        busyWatch_ = new ShowWatch(busy, [this] { FollowBusyNotice(); });
        busy->installEventFilter(busyWatch_);
    }
    // isVisibleTo asks about visibility within the slide, so the result is right even while the
    // slide itself is still hidden.
    const bool studyOpen = controls_.StudyPanel && controls_.StudyPanel->isVisibleTo(caption->parentWidget());
    // The caption shows while the study panel shows, except when the busy notice shows in its box.
    caption->setVisible(studyOpen && !(busyOverCaption_ && busy->isVisibleTo(busy->parentWidget())));
}

void TPaint::LayoutLearning(bool answerShown, bool written)
{
    // Mode 3: the drill on the single learning slide, which can be parked.
    LayoutMode = 3;
    // The boxes keep clear of the card's figures at the form's foot (the
    // card editor's bar room is not the drill's).
    ReserveBarRoom(controls_.EditStatusBar ? controls_.EditStatusBar->sizeHint().height() : 0);
    // Kept so Relayout can lay the same drill step out again.
    answerShown_ = answerShown;
    written_ = written;
    SetupSlides();
    // The back arrow may still be drawn disabled from the sync's review.
    ReviveBackArrow();
    ShowIf(controls_.ZbyvaSlovicek, false);
    ShowIf(controls_.EditBar, false);
    ShowSlideSet(0, false);
    ShowSlideSet(1, false);
    QWidget* slide = sets_[2].Slides.value(0).Form;
    if (!slide)
        return;
    // The slide is placed first, as everything below is placed from its size.
    PlaceSlide(2, 0, PaintGeometry::FullSlide(controls_.Central->size(), *metrics_, parked_ != 0));
    const QSize s = slide->size();
    PlaceIn(controls_.WorkForm, slide, PaintGeometry::LearningWorkForm(s, Compact()));
    ShowIf(controls_.WorkForm, true);
    PlaceIn(controls_.LearningBar, slide, PaintGeometry::LearningBar(s, kBarHeight, Compact()));
    if (QWidget* z = controls_.ZbyvaSlovicek)
        PlaceIn(z, slide, QRect(s.width() - z->width() - 42, 13, z->width(), z->height()));
    // The method switch stands at the slide's top right, over the boxes,
    // as large as the band above them allows.
    if (QLabel* method = screens_.Drill.PrepinaciTlacImag()) {
        // The band above the work form is 45 high, or 32 when compact; the switch's side is the
        // band less 6, kept between 16 and kMethodSwitchSide: 36 in the usual slide and 26 in a
        // compact one, 24 from the slide's right and centred in the band.
        const int band = PaintGeometry::LearningWorkForm(s, Compact()).top();
        const int side = std::clamp(band - 6, 16, kMethodSwitchSide);
        method->setScaledContents(true);
        PlaceIn(method, slide, QRect(s.width() - side - 24, (band - side) / 2 + 1, side, side));
        method->show();
        // The drill's options beside it, in the same band.
        if (QWidget* options = screens_.TestStart.BtnEditDrill()) {
            // The options button is 10 left of the switch, 16 wider than its preferred width, and
            // as high as the band less 8, kept between 16 and 26: 26 in the usual band, 24 in a
            // compact one.
            const int width = options->sizeHint().width() + 16;
            const int height = std::clamp(band - 8, 16, 26);
            PlaceIn(options, slide, QRect(s.width() - side - 24 - 10 - width, (band - height) / 2 + 1, width, height));
            options->show();
            // The drill's end and back buttons before them: below, the boxes
            // and the card's figures take the whole width. The drill shows
            // them as its step asks.
            int right = options->x() - 8;
            // End and back go leftwards from the options button, 8 apart; their minimum height is
            // cleared so the band's height holds.
            for (QWidget* button :
                 {static_cast<QWidget*>(screens_.Drill.UkonciZk()), static_cast<QWidget*>(screens_.Drill.Zpet())}) {
                const int w = button->sizeHint().width() + 16;
                button->setMinimumHeight(0);
                PlaceIn(button, slide, QRect(right - w, (band - height) / 2 + 1, w, height));
                right -= w + 8;
            }
        }
    }
    // A written drill frames both written memos; otherwise the answer memo is framed only once the
    // answer shows.
    if (written)
        Boxes({screens_.Drill.MPisZKC(), screens_.Drill.MPisZKA()});
    else
        Boxes({screens_.Drill.MZKC(), answerShown ? screens_.Drill.MZKA() : nullptr});
    ShowIf(controls_.LearningBar, true);
    // The bar is told one state when the answer shows and, before that, another for written and
    // self-graded drills.
    if (controls_.LearningBarActualize) {
        if (answerShown)
            controls_.LearningBarActualize(2, 0);
        else
            controls_.LearningBarActualize(written ? 3 : 1, 1);
    }
    // The grade captions follow the width the bar gave their buttons.
    if (answerShown)
        DrawButtonCaptions();
    // Shown only after every control in it is placed.
    slide->show();
}

void TPaint::SizeCardListSlide()
{
    // Uses only the third slide of set 1, full size; needs all three slides and a central widget.
    if (sets_[1].Slides.size() < 3 || !controls_.Central)
        return;
    ShowSlideSet(0, false);
    ShowSlideSet(2, false);
    sets_[1].Slides[0].Form->hide();
    sets_[1].Slides[1].Form->hide();
    QWidget* slide = sets_[1].Slides[2].Form;
    PlaceSlide(1, 2, PaintGeometry::FullSlide(controls_.Central->size(), *metrics_, parked_ != 0));
    const QSize s = slide->size();
    const QRect panel = PaintGeometry::CardListPanel(s, Compact());
    // The side panel, if there is one, fills the list panel; otherwise the work form does, but
    // only in the card list mode or when there is no card-edit form.
    if (QWidget* p = controls_.SidePanel) {
        PlaceIn(p, slide, panel);
        p->show();
    } else if (controls_.WorkForm && (LayoutMode == 4 || !controls_.CardEditForm)) {
        PlaceIn(controls_.WorkForm, slide, panel);
        controls_.WorkForm->show();
    }
    // The yellow start buttons belong to the collapsed management slide and are hidden here.
    ShowIf(screens_.TestStart.StartUprava(), false);
    ShowIf(screens_.TestStart.StartInternet(), false);
    if (controls_.LZ_SpravaDatabaze) {
        controls_.LZ_SpravaDatabaze->adjustSize();
        PlaceIn(controls_.LZ_SpravaDatabaze, slide, QRect(QPoint(26, 15), controls_.LZ_SpravaDatabaze->size()));
        controls_.LZ_SpravaDatabaze->show();
    }
    slide->show();
    // The edit bar stands 2 pixels above its host's foot, one pixel narrower than the host and
    // kBarHeight high; in a side panel if there is one, otherwise in the work form.
    QWidget* barHost = controls_.SidePanel2 ? controls_.SidePanel2 : controls_.WorkForm;
    if (QWidget* bar = controls_.EditBar; bar && barHost) {
        const QSize p = barHost->size();
        PlaceIn(bar, barHost, QRect(0, p.height() - 2 - kBarHeight, p.width() - 1, kBarHeight));
    }
    if (BoxVocabulary) {
        BoxVocabulary->LayOutPlainBoxes();
        BoxVocabulary->LayOutMemoBoxes();
    }
    // Called once sizes are final, so the list's columns fit its new width.
    if (controls_.NastaveniSloupcuListView)
        controls_.NastaveniSloupcuListView();
}

// Only the bottom contents margin changes, and calling again replaces the room rather than adding
// to it.
void TPaint::ReserveBarRoom(int height)
{
    // The work form keeps its size (its registered controls are placed from
    // its edges); only the part the boxes share gets shorter.
    if (controls_.WorkForm)
        controls_.WorkForm->setContentsMargins(0, 0, 0, height);
}

void TPaint::LayoutCardList(bool syncReview)
{
    // Mode 4: the card list in the full management slide.
    LayoutMode = 4;
    syncReview_ = syncReview;
    SetupSlides();
    // The list's own box keeps clear of the edit bar.
    ReserveBarRoom(0);
    // The caption is set again since the card editor puts its own text there.
    if (controls_.LZ_SpravaDatabaze)
        controls_.LZ_SpravaDatabaze->setText(UiTexts::PaintManageDatabase);
    ShowIf(controls_.CardEditForm, false);
    ShowIf(controls_.LearningBar, false);
    if (controls_.SidePanel2)
        DockClient(controls_.WorkForm, controls_.SidePanel2);
    if (controls_.SidePanel1 && controls_.Tree_View1)
        DockClient(controls_.Tree_View1, controls_.SidePanel1);
    ShowIf(controls_.SidePanel1, true);
    // Handles 25 wide; a tree panel narrower than 70 gets 120 back and the list keeps the rest: a
    // total of 800 becomes 120 and 680.
    if (QSplitter* sp = controls_.Splitter1) {
        sp->setHandleWidth(25);
        if (controls_.SidePanel1 && controls_.SidePanel1->width() < 70) {
            QList<int> sizes = sp->sizes();
            if (sizes.size() == 2) {
                const int total = sizes[0] + sizes[1];
                sp->setSizes({120, std::max(total - 120, 0)});
            }
        }
    }
    // The slide is sized before the boxes are laid out, since they are placed from the controls'
    // geometry.
    SizeCardListSlide();
    Boxes({screens_.CardList.ListView1(), controls_.Tree_View1});
    ShowIf(controls_.EditBar, true);
    // The bar is told one state for the sync's review and another for the usual list.
    if (controls_.EditBarActualize)
        controls_.EditBarActualize(syncReview ? 4 : 3);
    // The back arrow is drawn disabled only on the sync's review.
    if (syncReview && controls_.NavIcons[0])
        PaintNavigationIcons(1, 0, true, true);
    else
        ReviveBackArrow();
    if (controls_.NastaveniSloupcuListView)
        controls_.NastaveniSloupcuListView();
}

void TPaint::SizeCardEdit()
{
    // Works on the management slide after SizeCardListSlide has placed it and the edit bar; it
    // shortens the bar from that geometry, so it must follow a SizeCardListSlide each time.
    if (sets_[1].Slides.size() < 3)
        return;
    QWidget* slide = sets_[1].Slides[2].Form;
    const QSize s = slide->size();
    // Room under the card for the edit bar: tight in a compact window. An
    // edited card's figures get a line of their own above the bar, taken from
    // the boxes: without them the user can't see how well the card is known.
    const TEditorScreen screen = controls_.Screen ? controls_.Screen() : TEditorScreen::DatabaseList;
    // The figures line exists only when the work form holds the memos.
    QWidget* const status = controls_.EditStatusBar;
    const bool figures = status && controls_.WorkForm && !controls_.CardEditForm;
    const int line = figures ? status->sizeHint().height() : 0;
    // The bar's room is 70, or kBarHeight + 8 = 52 when compact; an edited card with figures needs
    // at least the bar, 2 pixels and the line: a 20-pixel line gives max(70, 66) = 70, or 66 when
    // compact.
    const int barBase = Compact() ? kBarHeight + 8 : 70;
    const int barRoom =
        figures && screen == TEditorScreen::EditCard ? std::max(barBase, kBarHeight + 2 + line) : barBase;
    // Without a card-edit form the work form holds the memos: the edit bar at
    // the panel's foot must not stand over the answer.
    if (!controls_.CardEditForm)
        ReserveBarRoom(barRoom);
    // The edited card's figures stand between the answer box and the bar.
    if (figures) {
        // The figures fill the top of the reserved room, right under the boxes.
        if (screen == TEditorScreen::EditCard) {
            status->setGeometry(0, controls_.WorkForm->height() - barRoom, controls_.WorkForm->width(), line);
            status->raise();
        }
        status->setVisible(screen == TEditorScreen::EditCard);
    }
    // With a card-edit form, a work form in the slide keeps the slide's size less the bar's room.
    if (controls_.CardEditForm && controls_.WorkForm && controls_.WorkForm->parentWidget() == slide)
        controls_.WorkForm->setGeometry(0, 0, s.width() - 1, s.height() - barRoom - 1);
    // Which panel holds the card-edit form depends on the visibility passed to LayoutCardEdit: 0
    // means the second side panel.
    QWidget* panel = cardEditVisibility_ == 0 ? controls_.SidePanel2 : controls_.WorkPanel2;
    if (panel && controls_.CardEditForm) {
        const QSize p = panel->size();
        PlaceIn(controls_.CardEditForm, panel, QRect(0, 1, p.width() - 1, p.height() - barRoom - 1));
        controls_.CardEditForm->show();
    }
    // The Daily-practice switch leads the edit bar's row, clear of the answer
    // box and its captions: the bar's buttons share what is left of the row.
    QWidget* barHost = controls_.EditBar ? controls_.EditBar->parentWidget() : nullptr;
    // The switch is 48 by 24 at the bar's left, centred on its height; the bar then starts 60
    // further right, or 54 when compact, and loses that width, never below zero.
    if (QWidget* daily = screens_.CardEdit.PouzitVDT(); daily && barHost) {
        const QRect bar = controls_.EditBar->geometry();
        const QSize d(48, 24); // the switch picture's size
        const int room = d.width() + (Compact() ? 6 : 12);
        PlaceIn(daily, barHost, QRect(QPoint(bar.x(), bar.y() + (bar.height() - d.height()) / 2), d));
        controls_.EditBar->setGeometry(bar.x() + room, bar.y(), std::max(bar.width() - room, 0), bar.height());
    }
    // Only a new card, edited in the work form, has the two copy buttons.
    if (screen == TEditorScreen::NewCard && !controls_.CardEditForm)
        PlaceCopyButtons(barRoom);
    if (BoxVocabulary) {
        BoxVocabulary->LayOutPlainBoxes();
        BoxVocabulary->LayOutMemoBoxes();
    }
}

void TPaint::PlaceCopyButtons(int barRoom)
{
    // "Create + copy" and "Create + switch" make a row of their own over the
    // Daily-practice switch, "Create next" and "Done", as wide as those; the
    // boxes give up the room.
    QWidget* const work = controls_.WorkForm;
    // The row is placed in the work form's coordinates, so the bar must share the work form's
    // parent; otherwise nothing is placed.
    QWidget* const bar = controls_.EditBar;
    QWidget* const daily = screens_.CardEdit.PouzitVDT();
    QWidget* const buttons[2] = {screens_.CardEdit.VlozitKop(), screens_.CardEdit.VlozitRev()};
    if (!work || !bar || bar->parentWidget() != work->parentWidget())
        return;
    // Rows are 32 high, 8 above the bar, with 20 between the two buttons; compact: 26, 4 and 10.
    const int rowHeight = Compact() ? 26 : 32;
    const int gap = Compact() ? 4 : 8;
    const int between = Compact() ? 10 : 20;
    QRect at = bar->geometry();
    if (daily && daily->parentWidget() == bar->parentWidget())
        at.setLeft(std::min(at.left(), daily->x()));
    // The row spans from the bar's left, or the switch's if it stands further left, to the bar's
    // right.
    at.translate(-work->pos());
    const int top = at.top() - gap - rowHeight;
    // Each button takes half the width less the space between: 600 wide gives 290 each, at the
    // left edge and 310 to its right.
    const int half = R((at.width() - between) / 2.0);
    for (int i = 0; i < 2; ++i) {
        buttons[i]->setGeometry(at.left() + i * (half + between), top, half, rowHeight);
        buttons[i]->show();
        buttons[i]->raise();
    }
    // The boxes end above the row: the reserved room becomes the larger of the bar's and
    // everything from the row's top down, plus the gap.
    ReserveBarRoom(std::max(barRoom, work->height() - top + gap));
}

void TPaint::LayoutCardEdit(int editKind, int visibility)
{
    ClosePictureHint();
    // Mode 5: the card editor in the management slide. Kind and visibility are kept for Relayout.
    LayoutMode = 5;
    cardEditKind_ = editKind;
    cardEditVisibility_ = visibility;
    SetupSlides();
    ReviveBackArrow();
    if (controls_.LZ_SpravaDatabaze)
        controls_.LZ_SpravaDatabaze->setText(UiTexts::PaintEditFlashcard);
    // Without a card-edit form of its own the work form holds the two memos;
    // coming from a drill it still stands in the learning slide.
    if (controls_.SidePanel2 && !controls_.CardEditForm)
        DockClient(controls_.WorkForm, controls_.SidePanel2);
    // The work form shows only when there is no card-edit form to take its place.
    ShowIf(controls_.WorkForm, !controls_.CardEditForm);
    ShowIf(controls_.LearningBar, false);
    ShowIf(controls_.CardEditForm, true);
    ShowIf(controls_.WorkPanel2, true);
    if (controls_.SidePanel1 && controls_.Tree_View1)
        DockClient(controls_.Tree_View1, controls_.SidePanel1);
    // From a drill the card has the whole width: the tree panel goes (its
    // least width would otherwise leave an empty panel), and comes back with
    // its width on the other screens.
    ShowIf(controls_.SidePanel1, editKind != 3);
    // A 1-pixel handle leaves no visible gap while the tree panel is hidden.
    if (QSplitter* sp = controls_.Splitter1)
        sp->setHandleWidth(editKind == 3 ? 1 : 25);
    // The list slide is sized before the card editor, whose sizes are taken from it.
    SizeCardListSlide();
    SizeCardEdit();
    // The tree's box is left out when the tree panel is hidden.
    Boxes({editKind == 3 ? nullptr : controls_.Tree_View1, screens_.CardEdit.MCesky(), screens_.CardEdit.MAnglicky()});
    ShowIf(controls_.EditBar, true);
    if (controls_.EditBarActualize)
        controls_.EditBarActualize(editKind == 1 ? 1 : 2);
}

void TPaint::Relayout()
{
    // Replays the current mode with the arguments kept from its last call. Modes 1 and 3 run their
    // whole Layout… call again, mode 2 only ExpandSlide, modes 4 and 5 only their sizing, with no
    // docking.
    SetupSlides();
    switch (LayoutMode) {
    case 1:
        LayoutStartBoard();
        break;
    case 2:
        ExpandSlide(selectedSlide_, selectedArgument_);
        break;
    case 3:
        LayoutLearning(answerShown_, written_);
        break;
    case 4:
        SizeCardListSlide();
        break;
    case 5:
        SizeCardListSlide();
        SizeCardEdit();
        break;
    default:
        break;
    }
}

void TPaint::ReleaseSlides()
{
    QWidget* work = controls_.WorkForm;
    // The work form may stand inside a panel that is about to move into it.
    if (work) {
        // Taken out first because the slides' children are about to move into it, and a panel
        // holding it would otherwise become its own child.
        work->hide();
        work->setParent(nullptr);
    }
    for (TScreen& set : sets_) {
        for (const TZalozky& slide : set.Slides) {
            // Every direct child of every slide except its frame picture is hidden and moved into
            // the work form, so it outlives the slides.
            for (QWidget* child : slide.Form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child->objectName() == QLatin1String("frameImage"))
                    continue;
                child->hide();
                child->setParent(child == work ? nullptr : work);
            }
        }
        // The sets are emptied, so the next SetupSlides builds new slides and a new ground.
        set = TScreen();
    }
    background_ = nullptr;
    // Without a central widget SetupSlides and SetMetrics place nothing until one is set, and mode
    // 0 makes Relayout do nothing.
    controls_.Central = nullptr;
    LayoutMode = 0;
}

// --- pictures of the skin ---------------------------------------------------

void TPaint::ReviveBackArrow()
{
    // The back arrow is dead on the sync's review only, and drawn alive again
    // on the screens after it; an arrow drawn alive needs no new picture.
    if (backDrawnDead_ && controls_.NavIcons[0])
        PaintNavigationIcons(1, 0, false, true);
}

// Remembers whether the back arrow was drawn disabled, for ReviveBackArrow. Only the icon at
// iconIndex takes stateIndex and the others take state 1, so iconIndex 0 draws all four released.
void TPaint::PaintNavigationIcons(int stateIndex, int iconIndex, bool backDisabled, bool fourthBlank)
{
    backDrawnDead_ = backDisabled;
    for (int i = 1; i <= 4; ++i) {
        QLabel* icon = controls_.NavIcons[i - 1];
        if (!icon)
            continue;
        const int state = i == iconIndex ? stateIndex : 1;
        const QImage png =
            LoadSkinPicture(PaintGeometry::NavigationIconFile(i, state, LayoutMode, backDisabled, fourthBlank));
        // Each picture is drawn unscaled over what lies behind the icon; when that can't be found
        // at the icon's size, it is drawn on a transparent image instead.
        QImage bitmap = BackgroundUnder(icon);
        if (bitmap.isNull() || bitmap.size() != icon->size()) {
            bitmap = QImage(icon->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            bitmap.fill(Qt::transparent);
        }
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&bitmap);
        if (!png.isNull())
            p.drawImage(0, 0, png);
        p.end();
        icon->setPixmap(QPixmap::fromImage(bitmap));
    }
}

// Button 1 is the daily start, 2 the study start, 3 the download and 4 the make button; state 1 is
// the usual picture.
void TPaint::PaintStartButton(int button, int state) { DrawStartButton(button, state, nullptr); }

void TPaint::PaintStartButtonHighlighted(int button, const StartHighlight& look) { DrawStartButton(button, 1, &look); }

// A button outside 1 to 4 does nothing.
void TPaint::DrawStartButton(int button, int state, const StartHighlight* highlight)
{
    const TTestStartScreen& start = screens_.TestStart;
    QLabel* const buttons[] = {start.StartDT(), start.StartUceni(), start.StartInternet(), start.StartUprava()};
    if (button < 1 || button > 4)
        return;
    QLabel* target = buttons[button - 1];
    QImage bitmap = BackgroundUnder(target);
    if (bitmap.size() != target->size()) {
        bitmap = QImage(target->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
    }
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&bitmap);
    QImage png = LoadSkinPicture(PaintGeometry::StartButtonFile(button, state));
    // A button made smaller for a low slide draws its picture, and so its
    // face and caption, at its own size.
    if (!png.isNull() && png.height() != target->height())
        png = png.scaled(target->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The highlight and the caption are placed by the opaque part of the scaled picture, or by the
    // whole label when no picture was read.
    if (!png.isNull())
        p.drawImage(0, 0, png);
    if (highlight) {
        // The blink fills the face inside its outline, so that the whole
        // button changes and not its caption alone.
        const QRect face = png.isNull() ? target->rect() : PaintGeometry::OpaqueBounds(png);
        // The gradient runs from the face's top to its bottom, from the highlight's first fill to
        // its second, inset 2 pixels within the outline.
        QLinearGradient fill(face.topLeft(), face.bottomLeft());
        fill.setColorAt(0, highlight->Fill);
        fill.setColorAt(1, highlight->Fill1);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(face).adjusted(2, 2, -2, -2));
    }
    const bool disabled = state == 4;
    const bool pushed = state == 2;
    // The caption stands centred in the round face, every line inside it: the
    // two yellow buttons share one size, so that they read alike.
    const QRect face = png.isNull() ? target->rect() : PaintGeometry::OpaqueBounds(png);
    // Fitting starts from an 11-point bold font; each caption line's ink must lie inside the face.
    const QFont wanted(QStringLiteral("Tahoma"), 11, QFont::Bold);
    // Buttons 3 and 4 then fit the other button's caption starting from this font, which can only
    // make it smaller or narrower, so both yellow buttons end with the size that fits both.
    QFont font = PaintGeometry::FitCaptionInCircle(wanted, StartCaption(button), face);
    if (button >= 3)
        font = PaintGeometry::FitCaptionInCircle(font, StartCaption(button == 3 ? 4 : 3), face);
    const QStringList lines = StartCaption(button);
    const QVector<QPoint> at = PaintGeometry::CaptionInCircle(font, lines, face);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // The highlight's own font colour wins; a disabled button is drawn grey and any other black.
    p.setPen(highlight ? highlight->Font : disabled ? mq::ColorToQColor(0x303030) : QColor(Qt::black));
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(at[i] + (pushed ? QPoint(1, 1) : QPoint()), lines[i]);
    p.end();
    target->setPixmap(QPixmap::fromImage(bitmap));
}

QStringList TPaint::StartCaption(int button)
{
    // Buttons 1 and 2 have one line, button 3 the two download lines and every other button the
    // two make lines.
    const QStringList lines = button <= 2 ? QStringList{UiTexts::PaintStart}
        : button == 3                     ? QStringList{UiTexts::PaintDownload1, UiTexts::PaintDownload2}
                                          : QStringList{UiTexts::PaintMake1, UiTexts::PaintMake2};
    // The texts carry blanks that once centred them by hand.
    QStringList trimmed;
    for (const QString& line : lines)
        trimmed << line.trimmed();
    return trimmed;
}

void TPaint::PaintStartButtons()
{
    // The daily start button is drawn disabled when nothing is due; buttons 2 to 4 always get
    // their usual picture.
    const int due = controls_.DueCount ? controls_.DueCount() : 0;
    PaintStartButton(1, due >= 1 ? 1 : 4);
    for (int b = 2; b <= 4; ++b)
        PaintStartButton(b, 1);
}

void TPaint::PlaceDueCountLine(const QWidget* dailySlide)
{
    // Between the Daily training's caption and its Start: how many cards it
    // plans today, where the slide is wide enough for it.
    QWidget* line = controls_.DueCountLabel;
    // A missing count line or slide places nothing.
    if (!line || !dailySlide)
        return;
    const QSize s1 = dailySlide->size();
    // The line starts 30 past the daily caption's right edge, or at 260 without a caption; its
    // room ends 40 before the daily start button. Example: a slide 700 wide, a caption ending at
    // 200 and a start button 66 wide leave 700 - 66 - 40 - 230 = 364.
    const int left = controls_.LZ_DenniProcviceni ? controls_.LZ_DenniProcviceni->geometry().right() + 30 : 260;
    const int room = s1.width() - screens_.TestStart.StartDT()->width() - 30 - 10 - left;
    line->move(left, 12);
    // Shown only when its whole width fits that room and it ends above the slide's foot.
    line->setVisible(room >= line->width() && line->height() + 12 < s1.height());
}

void TPaint::ShowDueCount()
{
    // Only in mode 2 with all three slides; the caption, the line and the daily button are
    // refreshed for the new count.
    if (LayoutMode != 2 || sets_[1].Slides.size() < 3)
        return;
    const int due = controls_.DueCount ? controls_.DueCount() : 0;
    if (QLabel* caption = controls_.LZ_DenniProcviceni) {
        caption->setText(UiTexts::PaintDailyTraining + QStringLiteral("  (") + QString::number(due) + QLatin1Char(')'));
        caption->adjustSize();
    }
    if (auto* line = qobject_cast<QLabel*>(controls_.DueCountLabel)) {
        line->setText(DueCountText(due).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        line->adjustSize();
    }
    PlaceDueCountLine(sets_[1].Slides[0].Form);
    PaintStartButton(1, due >= 1 ? 1 : 4);
}

void TPaint::SetGradeIntervals(int interval1, int interval2)
{
    // Intervals in days for grade buttons 1 and 2; button 3 has none. They must be set before
    // DrawButtonCaptions.
    intervals_[0] = interval1;
    intervals_[1] = interval2;
}

void TPaint::DrawButtonCaptions()
{
    // Width 0, when no width is supplied, gives the short captions.
    const int width = controls_.MainWindowWidth ? controls_.MainWindowWidth() : 0;
    const TEditorScreen screen = controls_.Screen ? controls_.Screen() : TEditorScreen::DatabaseList;
    // Captions use the default widget font at 8 points.
    QFont font = QWidget().font();
    font.setPointSize(8);
    TSmoothButton* const grades[] = {screens_.Drill.BZnalost1(), screens_.Drill.BZnalost2(),
                                     screens_.Drill.BZnalost3()};
    for (int b = 1; b <= 3; ++b) {
        const bool focused = grades[b - 1]->hasFocus();
        mq::TColor fill = 0xAAAAAA;
        // A focused grade button gets a coloured fill, except on the self-graded drill, where
        // every button keeps the grey one.
        if (focused && screen != TEditorScreen::SelfGradedDrill)
            fill = b == 3 ? 0x4C4CEE : 0x4AB34A;
        QString caption = PaintGeometry::GradeCaption(b, b <= 2 ? intervals_[b - 1] : 0, width);
        // The picture stands centred on its button: a button narrower than
        // the long caption says the interval alone, never a cut sentence.
        const QFontMetrics fits(font);
        // Example: a button 150 wide leaves min(200, 150) - 6 = 144 pixels; a long caption wider
        // than that falls back to the interval alone.
        const int room = std::min(kGlyphWidth, grades[b - 1]->width()) - 6;
        if (fits.horizontalAdvance(caption) > room)
            caption = PaintGeometry::GradeCaption(b, b <= 2 ? intervals_[b - 1] : 0, 0);
        gradeCaptions_[b - 1] = caption;
        QImage glyph(kGlyphWidth, kGlyphHeight, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(mq::ColorToQColor(fill));
        QPainter p(&glyph);
        p.setFont(font);
        p.setPen(Qt::black);
        const QFontMetrics fm(font);
        // Centred across the picture's width, its baseline at the font's ascent from the top.
        p.drawText(R(kGlyphWidth / 2.0 - fm.horizontalAdvance(caption) / 2.0), fm.ascent(), caption);
        p.end();
        // The caption and its picture are kept per button as well as set on the button.
        glyphs_[b - 1] = glyph;
        grades[b - 1]->Picture().Assign(glyph);
    }
}
