#pragma once

#include "widgets/Graphics.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

// The handler of a clicked link: gets the link's address ("3xSeno", a web address...).
using TLabelAddress = std::function<void(const QString& adr)>;

// A label whose caption may hold inline links written "[shown text]address]".
// "[[" outside a link is a literal "[", "]]" inside one a literal "]"; a line
// feed is ignored and a carriage return ends a line. The label wraps its text
// itself, draws link text in AdrFont and reports a left click on a link through
// OnAddress.
class TALabel : public QWidget {
public:
    explicit TALabel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    // Plain text font; the QWidget font follows it.
    mq::TFont Font() const { return font_; }
    void setFont(const mq::TFont& font);
    mq::TFont AdrFont() const { return adrFont_; }
    void setAdrFont(const mq::TFont& font);

    mq::TColor Color() const { return color_; }
    void setColor(mq::TColor color);

    bool HCentered() const { return hCentered_; }
    void setHCentered(bool on);
    bool VCentered() const { return vCentered_; }
    void setVCentered(bool on);

    // Cursor over link text, and the label's own cursor elsewhere.
    Qt::CursorShape AdrCursor = Qt::PointingHandCursor;
    Qt::CursorShape Cursor = Qt::ArrowCursor;

    TLabelAddress OnAddress;

    // Height of the caption laid out at the given width.
    int TextHeight(int width);
    // The x reached after the last segment laid out on one endless line; with
    // HCentered the centring offset of the last line is included.
    int TextWidth();
    // The width the caption needs on one line, centring left out: what an
    // automatically sized label takes.
    int FitWidth();

    // The address of the link under a point of the label, empty when none.
    QString AddressAt(QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum SegmentFlags : int { LinkText = 1, LineEnd = 2, Address = 4 };
    struct Segment {
        QString text;
        int flags = 0;
    };
    struct Options {
        int wrapWidth = 0;
        QPainter* painter = nullptr;
        bool hit = false;
        QPoint hitPoint;
        bool centring = true;
    };

    int Layout(const Options& options);
    Segment NextSegment(int available, const QFont& measuring, bool& lineEnded);
    int SegmentWidth(const Segment& segment) const;
    QString HitTest(QPoint point, bool& hit);
    void UpdateCursor(QPoint point);

    QString caption_;
    mq::TFont font_;
    mq::TFont adrFont_;
    mq::TColor color_ = mq::clNone;
    bool hCentered_ = false;
    bool vCentered_ = false;

    // Layout state, rebuilt by every paint, measurement and hit test.
    int x_ = 0;
    int y_ = 0;
    int pos_ = 1;
    int state_ = 0;
    QString hitAddress_;
    bool endedAtBracket_ = false;
    int widest_ = 0;
    std::vector<Segment> segments_;
};
