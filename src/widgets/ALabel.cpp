/*
 * Draws a caption in which bracketed text is a link: "[" starts link text, the next "]" starts a
 * hidden address, and a further "]" returns to plain text. A doubled bracket stands for one
 * literal bracket. Layout is the single pass behind painting, measuring and hit-testing:
 * NextSegment cuts the caption into wrapped segments by advancing the shared cursor fields pos_,
 * state_, x_ and endedAtBracket_, and Layout then places those segments line by line. Mouse
 * handlers hit-test on each move to switch cursors, and a left click on a link reports its address
 * through OnAddress.
 */
#include "widgets/ALabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

bool IsBreakChar(QChar c)
{
    switch (c.unicode()) {
    case ' ':
    case '!':
    case '"':
    case '\'':
    case '(':
    case ',':
    case '.':
    case ':':
    case '?':
        return true;
    default:
        return false;
    }
}

int Advance(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }

// Returns the font's full line height, which Layout uses both for line spacing and for aligning
// the two fonts.
int XHeight(const QFont& font) { return QFontMetrics(font).height(); }

} // namespace

TALabel::TALabel(QWidget* parent) : QWidget(parent)
{
    // The link font starts as a copy of the plain font, then turns blue and underlined.
    adrFont_ = font_;
    adrFont_.Color = mq::clBlue;
    adrFont_.Style |= mq::fsUnderline;
    QWidget::setFont(font_.toQFont());
    setMouseTracking(true);
}

void TALabel::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TALabel::setFont(const mq::TFont& font)
{
    font_ = font;
    QWidget::setFont(font_.toQFont());
    update();
}

void TALabel::setAdrFont(const mq::TFont& font)
{
    adrFont_ = font;
    update();
}

void TALabel::setColor(mq::TColor color)
{
    color_ = color;
    update();
}

void TALabel::setHCentered(bool on)
{
    hCentered_ = on;
    update();
}

void TALabel::setVCentered(bool on)
{
    vCentered_ = on;
    update();
}

int TALabel::TextHeight(int width)
{
    Options options;
    options.wrapWidth = width;
    return Layout(options);
}

int TALabel::TextWidth()
{
    Options options;
    // A width this large never wraps, so x_ after layout ends up as the end of the last line,
    // which is the caption's width when it has one line.
    options.wrapWidth = 100000;
    Layout(options);
    return x_;
}

int TALabel::FitWidth()
{
    Options options;
    options.wrapWidth = 100000;
    // With centring off, lines start at x 0, so widest_ is the caption's natural width.
    options.centring = false;
    Layout(options);
    return widest_;
}

QString TALabel::AddressAt(QPoint point)
{
    bool hit = false;
    return HitTest(point, hit);
}

QString TALabel::HitTest(QPoint point, bool& hit)
{
    Options options;
    options.wrapWidth = width();
    options.hit = true;
    options.hitPoint = point;
    // Layout returns -1 only when the point lies on link text that has an address segment after
    // it.
    hit = Layout(options) == -1;
    return hit ? hitAddress_ : QString();
}

void TALabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Options options;
    options.wrapWidth = width();
    options.painter = &painter;
    Layout(options);
}

void TALabel::UpdateCursor(QPoint point)
{
    bool hit = false;
    HitTest(point, hit);
    setCursor(hit ? AdrCursor : Cursor);
}

void TALabel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    UpdateCursor(event->position().toPoint());
}

void TALabel::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    UpdateCursor(event->position().toPoint());
    bool hit = false;
    const QString address = HitTest(event->position().toPoint(), hit);
    if (hit && event->button() == Qt::LeftButton && OnAddress)
        OnAddress(address);
}

void TALabel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setCursor(Cursor);
}

// One routine lays the caption out for painting, measuring and hit-testing, so
// that what is drawn and what a click finds can never disagree.
int TALabel::Layout(const Options& options)
{
    const QFont plain = font_.toQFont();
    const QFont link = adrFont_.toQFont();
    if (options.painter) {
        const QColor background = mq::ColorToQColor(color_);
        if (background.isValid())
            options.painter->fillRect(0, 0, width(), height(), background);
    }

    // The cursor fields are members shared with NextSegment, so they are reset before every pass.
    // pos_ is 1-based.
    const auto reset = [this] {
        x_ = 0;
        y_ = 0;
        pos_ = 1;
        state_ = 0;
        endedAtBracket_ = false;
    };
    reset();

    // Both fonts share one bottom line: the smaller one is shifted down.
    const int hPlain = XHeight(plain);
    const int hLink = XHeight(link);
    const int lineHeight = std::max(hPlain, hLink);
    // For example, plain 16 and link 20 give a lineHeight of 20, offPlain 4 and offLink 0.
    const int offPlain = lineHeight - hPlain;
    const int offLink = lineHeight - hLink;

    int top = 0;
    // Vertical centring needs the total height first. The nested measuring pass has no painter and
    // no hit test, so it cannot recurse again, but it leaves the cursor at the end, so it is reset
    // afterwards.
    if (vCentered_ && (options.painter || options.hit)) {
        Options measure;
        measure.wrapWidth = options.wrapWidth;
        const int total = Layout(measure);
        reset();
        if (height() > total)
            top = (height() - total) / 2;
    }

    // Cut the caption into segments.
    segments_.clear();
    const int length = int(caption_.size());
    int flags = 0;
    QFont measuring = plain;
    // pos_ is still 1 only when nothing has been consumed. After about a hundred such rounds the
    // layout gives up and returns 0.
    int guard = 100;
    while (pos_ <= length) {
        if (pos_ == 1 && --guard < 1)
            return 0;
        // After a bracket, the flags and the measuring font follow the new state; an address
        // segment uses neither of them.
        if (endedAtBracket_) {
            if (state_ == 0) {
                flags = 0;
                measuring = plain;
            } else if (state_ == 1) {
                flags = LinkText;
                measuring = link;
            }
        }
        const bool address = state_ == 2;
        bool lineEnded = false;
        Segment segment = NextSegment(options.wrapWidth, measuring, lineEnded);
        // Address segments are kept only for hit lookup; they take no width and leave x_
        // unchanged.
        if (address) {
            segment.flags = Address;
            segments_.push_back(segment);
            continue;
        }
        flags = lineEnded ? (flags | LineEnd) : (flags & ~LineEnd);
        segment.flags = flags;
        // x_ is the width already used on the current line, which NextSegment subtracts from the
        // available width.
        x_ = lineEnded ? 0 : x_ + Advance(measuring, segment.text);
        segments_.push_back(segment);
    }

    // Draw, measure or hit-test them.
    int x = 0;
    int y = top;
    int running = 0;
    bool lineStart = true;
    bool mixed = false;
    int hitSegment = -1;
    widest_ = 0;
    for (size_t i = 0; i < segments_.size(); ++i) {
        const Segment& segment = segments_[i];
        if (segment.flags == Address)
            continue;
        // At each line start, widths are summed up to the LineEnd for centring. The baseline
        // offsets are applied only when the line mixes both fonts.
        if (lineStart) {
            int sum = 0;
            bool hasLink = false;
            bool hasPlain = false;
            for (size_t k = i; k < segments_.size(); ++k) {
                const Segment& s = segments_[k];
                if (s.flags == Address)
                    continue;
                sum += SegmentWidth(s);
                if (!s.text.isEmpty())
                    ((s.flags & LinkText) ? hasLink : hasPlain) = true;
                if (s.flags & LineEnd)
                    break;
            }
            mixed = hasLink && hasPlain;
            if (options.centring && hCentered_ && width() >= sum)
                x = (width() - sum) / 2;
            lineStart = false;
        }
        const bool isLink = segment.flags & LinkText;
        const QFont& font = isLink ? link : plain;
        const int w = Advance(font, segment.text);
        if (!segment.text.isEmpty()) {
            if (options.painter) {
                const int offset = mixed ? (isLink ? offLink : offPlain) : 0;
                options.painter->setFont(font);
                options.painter->setPen(mq::ColorToQColor((isLink ? adrFont_ : font_).Color));
                options.painter->drawText(x, y + offset + QFontMetrics(font).ascent(), segment.text);
            }
            const QPoint p = options.hitPoint;
            // A hit must fall within the segment's width and between the link font's shifted top
            // and the bottom of the line.
            if (options.hit && isLink && p.x() >= x && p.x() < x + w && p.y() < y + lineHeight
                && p.y() >= y + offLink) {
                hitSegment = int(i);
                break;
            }
        }
        // A line is as tall as the tallest font used on it.
        running = std::max(running, XHeight(font));
        if (segment.flags & LineEnd) {
            widest_ = std::max(widest_, x + w);
            x = 0;
            y += running;
            running = 0;
            lineStart = true;
        } else {
            x += w;
            widest_ = std::max(widest_, x);
        }
    }
    x_ = x;
    y_ = y;

    if (hitSegment >= 0) {
        // The address of a hit link is the first Address segment after it.
        for (size_t k = size_t(hitSegment); k < segments_.size(); ++k) {
            if (segments_[k].flags == Address) {
                hitAddress_ = segments_[k].text;
                return -1;
            }
        }
        hitAddress_.clear();
        return 0;
    }
    // Otherwise, the total height is the last line's top plus that line's height.
    return y + running;
}

int TALabel::SegmentWidth(const Segment& segment) const
{
    return Advance(((segment.flags & LinkText) ? adrFont_ : font_).toQFont(), segment.text);
}

TALabel::Segment TALabel::NextSegment(int available, const QFont& measuring, bool& lineEnded)
{
    const int length = int(caption_.size());
    const auto at = [this](int position) { return caption_.at(position - 1); };
    QString acc;
    int breakPos = -1;
    QString beforeBreak;
    int lastCharPos = -1;
    bool full = false;
    endedAtBracket_ = false;
    lineEnded = false;

    while (pos_ <= length) {
        const QChar c = at(pos_);
        // Newlines are skipped. A '\r' is what forces a line break, below.
        if (c == QLatin1Char('\n')) {
            ++pos_;
            continue;
        }
        const int charPos = pos_;
        // Remembers the last break character and the text before it, so that a full line can be
        // cut at that point.
        if (IsBreakChar(c)) {
            breakPos = pos_;
            beforeBreak = acc;
        }
        const bool markup = (state_ == 0 && c == QLatin1Char('[')) || (state_ != 0 && c == QLatin1Char(']'));
        if (markup) {
            // A single bracket switches the state and ends the segment. For example, "[[" in plain
            // text adds one '[' and skips the second.
            if (pos_ == length || at(pos_ + 1) != c) {
                state_ = (state_ + 1) % 3;
                endedAtBracket_ = true;
                break;
            }
            ++pos_; // a doubled bracket stands for one literal bracket
        }
        acc += c;
        ++pos_;
        lastCharPos = charPos;
        // Address text is never drawn, so it is never measured against the line.
        if (state_ != 2 && (Advance(measuring, acc) > available - x_ || c == QLatin1Char('\r'))) {
            full = true;
            break;
        }
    }

    if (full) {
        lineEnded = true;
        // The character that overflowed is removed from the segment, and pos_ is moved back below
        // so that it is read again on the next line.
        const QChar dropped = acc.back();
        acc.chop(1);
        if (dropped == QLatin1Char('\r'))
            return {acc, 0};
        // A cut at a break character that is the first on an empty line would
        // make no progress: such a line is cut at the character instead.
        const bool stuck = breakPos >= 0 && beforeBreak.isEmpty() && x_ < 1 && at(breakPos) != QLatin1Char(' ');
        if (breakPos >= 0 && !stuck) {
            // A space at the cut is consumed; any other break character starts the next line.
            pos_ = breakPos;
            if (at(pos_) == QLatin1Char(' '))
                ++pos_;
            return {beforeBreak, 0};
        }
        // A character wider than the whole line is dropped rather than looping.
        if (!(x_ < 1 && acc.isEmpty()))
            pos_ = lastCharPos;
        return {acc, 0};
    }
    // Steps past the bracket that ended the segment.
    if (endedAtBracket_)
        ++pos_;
    return {acc, 0};
}
