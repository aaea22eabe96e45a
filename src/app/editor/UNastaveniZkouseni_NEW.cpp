/*
 * Runs a frameless pop-up of three study options drawn as picture check boxes, each a byte flag
 * kept in step with TestOptions. FormCreate normalises TestOptions into the flags, draws the boxes
 * and starts a 30 ms timer. A press on a box, caught by eventFilter, flips its flag and writes all
 * three back. ShowAbove picks the place beside an anchor button, then DrawBackground stretches the
 * arrowed outline to the final size and shapes the window to it. Timer1Timer fades the window in
 * while startHovered_, selfHovered_ or held_ is set, and fades it out and hides it when none is.
 */
#include "app/editor/UNastaveniZkouseni_NEW.h"

#include "app/editor/UEditor.h"
#include "app/layout/Upaint.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"

#include <QBitmap>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>

TNastaveniZkouseni_NEW* NastaveniZkouseni_NEW = nullptr;

// Box 1 gives the random-order flag and box 2 the switch-sides flag; 3 and any other number give
// the only-new flag, so Image1..Image3 line up with Label2..Label4.
std::uint8_t* TNastaveniZkouseni_NEW::Option(int box)
{
    switch (box) {
    case 1:
        return &StudyRandomOrder;
    case 2:
        return &StudySwitchSides;
    default:
        return &StudyOnlyNew;
    }
}

// The target is extraColumns wider and extraRows taller, filled row by row from a premultiplied
// copy. For a 40-pixel-wide source, column 15 and extraColumns 10, target pixels 0..14 copy source
// 0..14, pixels 15..25 all show source pixel 15, and 26..49 copy source 16..39.
QImage StretchBitmap(const QImage& source, int column, int extraRows, int extraColumns, int row)
{
    if (source.isNull() || source.depth() != 32)
        return {};
    extraRows = std::max(0, extraRows);
    extraColumns = std::max(0, extraColumns);
    const int sw = source.width();
    const int sh = source.height();
    const QImage from = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target(sw + extraColumns, sh + extraRows, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // With row outside the source, rows copy one to one and the extra rows at the bottom stay
    // transparent; with column outside, the extra pixels on the right stay transparent.
    const bool rowInside = row >= 0 && row < sh;
    const bool columnInside = column >= 0 && column < sw && extraColumns >= 1;
    for (int y = 0; y < target.height(); ++y) {
        int sy = y;
        // With row 20 and extraRows 5, target rows 20..25 all read source row 20, and target row
        // 26 reads row 21.
        if (rowInside && y >= row)
            sy = y < row + extraRows ? row : y - extraRows;
        if (sy >= sh)
            continue;
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (!columnInside) {
            std::copy(in, in + sw, out);
            continue;
        }
        std::copy(in, in + column, out);
        std::fill(out + column, out + column + extraColumns, in[column]);
        std::copy(in + column, in + sw, out + column + extraColumns);
    }
    return target;
}

TNastaveniZkouseni_NEW::TNastaveniZkouseni_NEW(QWidget* parent)
    : TForm(parent), Image1(new QLabel(this)), Image2(new QLabel(this)), Image3(new QLabel(this)),
      Label1(new QLabel(this)), Label2(new QLabel(this)), Label3(new QLabel(this)), Label4(new QLabel(this)),
      Timer1(new QTimer(this)), Background(new QLabel(this))
{
    Background->lower();
    setObjectName(QStringLiteral("NastaveniZkouseni_NEW"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    QLabel* boxes[3] = {Image1, Image2, Image3};
    QLabel* labels[3] = {Label2, Label3, Label4};
    for (int i = 0; i < 3; ++i) {
        boxes[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        boxes[i]->setFixedSize(16, 16);
        boxes[i]->installEventFilter(this);
        grid->addWidget(boxes[i], i + 1, 0);
        grid->addWidget(labels[i], i + 1, 1);
    }
    Timer1->setInterval(30);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The options belong to the pick screen: they do not stay over another.
    if (ScreenOwner)
        connect(ScreenOwner, &TScreenOwner::Changed, this, [this](TEditorScreen screen) {
            // Leaving the pick screen drops the start-button and link flags and hides the pop-up
            // at once, with no fade; selfHovered_ is left for leaveEvent to clear.
            if (screen == TEditorScreen::TestPick)
                return;
            startHovered_ = held_ = false;
            hide();
        });
}

void TNastaveniZkouseni_NEW::FormCreate()
{
    startHovered_ = selfHovered_ = fadeFinished_ = false;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, mq::ColorToQColor(0x643C3C));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    NactiNastaveniZk();
    Actualize_ChechBox();
    Label1->setText(UiTexts::StudyOptionsTitle);
    Label2->setText(UiTexts::RandomOrder);
    Label3->setText(UiTexts::SwitchQuestionAndAnswer);
    Label4->setText(UiTexts::OnlyNewCards);
    Timer1->start();
}

void TNastaveniZkouseni_NEW::NactiNastaveniZk()
{
    // A file from elsewhere may hold any byte here; only 1 means on.
    TestOptions.OnlyNew = TestOptions.OnlyNew == 1 ? 1 : 0;
    TestOptions.RandomOrder = TestOptions.RandomOrder == 1 ? 1 : 0;
    TestOptions.Switch = TestOptions.Switch == 1 ? 1 : 0;
    StudyOnlyNew = TestOptions.OnlyNew;
    StudyRandomOrder = TestOptions.RandomOrder;
    StudySwitchSides = TestOptions.Switch;
}

void TNastaveniZkouseni_NEW::UlozNastaveniZk()
{
    TestOptions.OnlyNew = StudyOnlyNew;
    TestOptions.RandomOrder = StudyRandomOrder;
    TestOptions.Switch = StudySwitchSides;
}

void TNastaveniZkouseni_NEW::Actualize_ChechBox()
{
    QLabel* boxes[3] = {Image1, Image2, Image3};
    for (int i = 0; i < 3; ++i) {
        const bool on = *Option(i + 1) == 1;
        boxes[i]->setProperty("checked", on);
        const QImage image = LoadSkinPicture(on ? QStringLiteral("images/border/zatrhovak true.bmp")
                                                : QStringLiteral("images/border/zatrhovak false.bmp"));
        if (image.isNull())
            boxes[i]->setText(on ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
        else
            boxes[i]->setPixmap(QPixmap::fromImage(image));
    }
}

void TNastaveniZkouseni_NEW::ImageMouseDown(int box)
{
    (void)box;
    // The box number plays no part: any press marks the test selection as changed, shows the start
    // screen's Label5 and hides the selected-words count.
    TestSelectionChanged = 1;
    if (FEditor) {
        FEditor->TestStart.Label5->show();
        if (FEditor->PaintEngine && FEditor->PaintEngine->Controls().PocetVybranychSlovicek)
            FEditor->PaintEngine->Controls().PocetVybranychSlovicek->hide();
    }
}

void TNastaveniZkouseni_NEW::ImageMouseActivate(int box)
{
    std::uint8_t* option = Option(box);
    *option ^= 1;
    Actualize_ChechBox();
    UlozNastaveniZk();
}

bool TNastaveniZkouseni_NEW::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return TForm::eventFilter(watched, event);
    // A press on some other watched object is left unhandled; a press on a box runs
    // ImageMouseDown, then ImageMouseActivate, and is consumed.
    const int box = watched == Image1 ? 1 : watched == Image2 ? 2 : watched == Image3 ? 3 : 0;
    if (box == 0)
        return false;
    ImageMouseDown(box);
    ImageMouseActivate(box);
    return true;
}

void TNastaveniZkouseni_NEW::enterEvent(QEnterEvent* event)
{
    selfHovered_ = true;
    TForm::enterEvent(event);
}

void TNastaveniZkouseni_NEW::leaveEvent(QEvent* event)
{
    selfHovered_ = false;
    held_ = false;
    TForm::leaveEvent(event);
}

void TNastaveniZkouseni_NEW::SetArrow(bool right)
{
    arrowRight_ = right;
    // The arrow's rows (or columns) stay clear of the check boxes.
    layout()->setContentsMargins(11, 8, right ? 11 + kArrowDepth : 11, right ? 8 : 8 + kArrowDepth);
    // adjustSize refits the form to the new margins, so the width() and height() that ShowAbove
    // reads next already include the arrow's strip.
    adjustSize();
}

void TNastaveniZkouseni_NEW::DrawBackground()
{
    QImage frame = LoadSkinPicture(QStringLiteral("images/border/formSipka.png"));
    if (frame.isNull())
        return;
    frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The repeated column (row) before the arrow grows until the arrow
    // stands at its anchor, the one after it takes the rest: the part
    // between them, with the arrow, keeps its shape.
    QImage both;
    if (!arrowRight_) {
        // Worked case: a 100-pixel frame on a 300-pixel form with arrowAt_ 150 gives extra 200 and
        // before 100. Column 15 repeats 100 times, and row 20 repeats until the form's height is
        // reached. Then the column 12 pixels from the new right edge takes the other 100. A form
        // narrower than the frame gets no extra columns.
        const int extra = std::max(width() - frame.width(), 0);
        const int before = std::clamp(arrowAt_ - frame.width() / 2, 0, extra);
        const QImage first = StretchBitmap(frame, 15, height() - frame.height(), before, 20);
        both = StretchBitmap(first, first.width() - 12, 0, extra - before, 20);
    } else {
        // Turned a quarter so that the arrow points right, the same way:
        // the rows around the arrow repeat, the body's width grows.
        frame = frame.transformed(QTransform().rotate(-90));
        const int extra = std::max(height() - frame.height(), 0);
        const int before = std::clamp(arrowAt_ - frame.height() / 2, 0, extra);
        const QImage first = StretchBitmap(frame, 15, before, width() - frame.width(), 15);
        both = StretchBitmap(first, -1, extra - before, 0, first.height() - 12);
    }
    Background->setGeometry(rect());
    Background->setPixmap(QPixmap::fromImage(both));
    Background->lower();
    // The pop-up is the outline's shape: nothing of the window shows beside
    // the arrow or round the corners.
    setMask(QBitmap::fromImage(both.createAlphaMask(Qt::MonoOnly | Qt::ThresholdDither)));
}

QRect TNastaveniZkouseni_NEW::Area(QWidget* anchor)
{
    // The screen's free area is narrowed to the anchor's top-level window frame. An anchor that is
    // itself a window is bounded by its screen alone, and an empty result means no bound for
    // either caller.
    QRect area;
    if (const QScreen* screen = anchor->screen())
        area = screen->availableGeometry();
    if (const QWidget* window = anchor->window(); window && window != anchor)
        area = area.isEmpty() ? window->frameGeometry() : area.intersected(window->frameGeometry());
    return area;
}

bool TNastaveniZkouseni_NEW::KeepsClear(const QRect& place, QWidget* anchor) const
{
    if (const QRect area = Area(anchor); !area.isEmpty() && !area.contains(place))
        return false;
    if (!FEditor)
        return true;
    // The other start buttons stay free to be reached while the pop-up shows.
    const TTestStartScreen& start = FEditor->TestStart;
    for (const QWidget* other : {static_cast<QWidget*>(start.StartDT), static_cast<QWidget*>(start.StartInternet),
                                 static_cast<QWidget*>(start.StartUprava), static_cast<QWidget*>(start.StartUceni)}) {
        if (other == anchor || !other->isVisible())
            continue;
        if (QRect(other->mapToGlobal(QPoint(0, 0)), other->size()).intersects(place))
            return false;
    }
    return true;
}

void TNastaveniZkouseni_NEW::ShowForStudy(QWidget* studyButton)
{
    if (!Zkouseni || Zkouseni->QueueLength() <= 0)
        return;
    SetStartHovered(true);
    ShowAbove(studyButton);
}

void TNastaveniZkouseni_NEW::HideForStudy()
{
    SetStartHovered(false);
    hide();
}

void TNastaveniZkouseni_NEW::ShowAbove(QWidget* anchor)
{
    const QRect area = Area(anchor);
    // Moved along its arrow's side as far as it must to stay in the area.
    const auto within = [&area](int start, int length, int from, int to) {
        // Returns start unchanged when there is no area or the pop-up is longer than it; otherwise
        // clamps start into from..to-length. Example: area 0..1919 (to 1920), width 300 and anchor
        // centre 1850 give start 1700, clamped to 1620, so arrowAt_ becomes 230.
        return area.isEmpty() || to - from < length ? start : std::clamp(start, from, to - length);
    };
    const auto above = [&] {
        SetArrow(false);
        const QPoint top = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
        const int left = within(top.x() - width() / 2, width(), area.left(), area.right() + 1);
        arrowAt_ = top.x() - left;
        return QRect(QPoint(left, top.y() - height() + 5), size());
    };
    QRect place = above();
    if (!KeepsClear(place, anchor)) {
        // A short window has another start button right above: the pop-up
        // stands left of the button instead, its arrow pointing at it.
        SetArrow(true);
        const QPoint left = anchor->mapToGlobal(QPoint(0, anchor->height() / 2));
        const int top = within(left.y() - height() / 2, height(), area.top(), area.bottom() + 1);
        const QRect beside(QPoint(left.x() - width() + 5, top), size());
        if (KeepsClear(beside, anchor)) {
            arrowAt_ = left.y() - top;
            place = beside;
        } else {
            // above() runs again rather than reusing place: SetArrow(true) changed the margins and
            // size, and above() restores the bottom arrow, its size and arrowAt_.
            place = above();
        }
    }
    DrawBackground();
    move(place.topLeft());
    show();
}

void TNastaveniZkouseni_NEW::ShowFromLink(QWidget* anchor)
{
    // held_ counts as hover in Timer1Timer, so the pop-up stays up without the start button being
    // hovered; leaveEvent, SetStartHovered(false) or leaving the pick screen clears it.
    held_ = true;
    ShowAbove(anchor);
}

void TNastaveniZkouseni_NEW::Timer1Timer()
{
    const bool visible = isVisible();
    const bool hovered = startHovered_ || selfHovered_ || held_;
    if (!wasVisible_)
        alpha_ = 50;
    if ((visible && !hovered) || (!visible && hovered))
        fadeFinished_ = false;
    if (visible && !fadeFinished_) {
        if (hovered) {
            // Fading in adds 30 a tick: from 50 it runs 80, 110, 140, 170, 200, 230, which passes
            // 212 and is set to 242. That is six ticks, about 180 ms.
            alpha_ = (alpha_ + 30) % 256;
            if (alpha_ > 212) {
                alpha_ = 242;
                fadeFinished_ = true;
            }
        } else if (alpha_ >= 30) {
            // From 242, fading out reaches 2 in eight ticks; the ninth tick finds less than 30 and
            // hides the form.
            alpha_ -= 30;
        } else {
            hide();
        }
        setWindowOpacity(alpha_ / 255.0);
    }
    wasVisible_ = isVisible();
}
