/*
 * Draws a horizontal menu whose items share its width equally, each with a glow that follows its
 * state, and a triangle indicator on a line that glides to the hovered or selected caption while
 * that item's picture and notes fade in below. Change notices pass from pictures and items through
 * the item list and item appearance to Changed, which re-lays out, asks for new geometry and
 * repaints; fill changes only repaint. A 10 ms timer drives glide and fade, a 5 s timer moves the
 * hover along when rotation is on. Layout must precede CaptionCentre, whose centres come from the
 * laid-out caption rectangles.
 */
#include "widgets/SmoothMenu.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace mq;

TSmoothMenuItem::TSmoothMenuItem()
{
    // A change of the item's picture counts as a change of the item.
    picture_.OnChange = [this] { Changed(); };
}

void TSmoothMenuItem::Assign(const TSmoothMenuItem& s)
{
    // The fields are copied without notices; the single notice comes from the picture's Assign at
    // the end.
    fCaption_ = s.fCaption_;
    fNotes_ = s.fNotes_;
    fNotesLocation_ = s.fNotesLocation_;
    fNotesLeft_ = s.fNotesLeft_;
    fNotesTop_ = s.fNotesTop_;
    fPicturePosition_ = s.fPicturePosition_;
    fPictureLeft_ = s.fPictureLeft_;
    fPictureTop_ = s.fPictureTop_;
    fPictureSize_ = s.fPictureSize_;
    fPictureWidth_ = s.fPictureWidth_;
    fPictureHeight_ = s.fPictureHeight_;
    fTag_ = s.fTag_;
    fEnabled_ = s.fEnabled_;
    picture_.Assign(&s.picture_); // tells of the change
}

void TSmoothMenuItems::Assign(const TSmoothMenuItems& source)
{
    if (&source == this)
        return;
    // The items are copied, not shared: each Add notifies, and one more notice follows the whole
    // copy.
    items_.clear();
    for (const auto& item : source.items_)
        Add().Assign(*item);
    Changed();
}

TSmoothMenuItem& TSmoothMenuItems::Add()
{
    items_.push_back(std::make_unique<TSmoothMenuItem>());
    // The item's notice runs the list's Changed, and the list notifies before the new item is
    // returned, so the menu lays out once with a default item before the caller fills it in.
    items_.back()->OnChange = [this] { Changed(); };
    Changed();
    return *items_.back();
}

void TSmoothMenuItems::Delete(int index)
{
    // An index out of range is ignored without a notice.
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
    Changed();
}

void TSmoothMenuItems::Clear()
{
    // Notifies even when the list was already empty.
    items_.clear();
    Changed();
}

void TSmoothMenuSplitter::Assign(const TSmoothMenuSplitter& s)
{
    fColor_ = s.fColor_;
    fColorTo_ = s.fColorTo_;
    fOpacity_ = s.fOpacity_;
    fOpacityTo_ = s.fOpacityTo_;
    fVisible_ = s.fVisible_;
    fHeight_ = s.fHeight_;
    // One notice after all fields, whether or not any differed.
    Changed();
}

TSmoothMenuItemAppearance::TSmoothMenuItemAppearance()
{
    // Splitter changes reach the item appearance's listener, which passes them on to the menu.
    splitter_.OnChange = [this] { Changed(); };
}

void TSmoothMenuItemAppearance::Assign(const TSmoothMenuItemAppearance& s)
{
    if (&s == this)
        return;
    fHoverFont_ = s.fHoverFont_;
    fSelectedFont_ = s.fSelectedFont_;
    fFont_ = s.fFont_;
    fNotesFont_ = s.fNotesFont_;
    fGlowShape_ = s.fGlowShape_;
    fGlowColor_ = s.fGlowColor_;
    fGlowOpacity_ = s.fGlowOpacity_;
    fGlowColorSelected_ = s.fGlowColorSelected_;
    fGlowColorDisabled_ = s.fGlowColorDisabled_;
    fGlowOpacityDisabled_ = s.fGlowOpacityDisabled_;
    fGlowOpacitySelected_ = s.fGlowOpacitySelected_;
    fGlowColorHover_ = s.fGlowColorHover_;
    fGlowOpacityHover_ = s.fGlowOpacityHover_;
    // As in the other Assign methods, the notice comes only once, from this last step.
    splitter_.Assign(s.splitter_); // tells of the change
}

TSmoothMenuAppearance::TSmoothMenuAppearance()
{
    fill_.OnChange = [this] { Changed(); };
}

void TSmoothMenuAppearance::Assign(const TSmoothMenuAppearance& s)
{
    if (&s == this)
        return;
    fLineColor_ = s.fLineColor_;
    fLineOpacity_ = s.fLineOpacity_;
    fLineVisible_ = s.fLineVisible_;
    fIndicatorColor_ = s.fIndicatorColor_;
    fIndicatorOpacity_ = s.fIndicatorOpacity_;
    fIndicatorVisible_ = s.fIndicatorVisible_;
    fIndicatorSize_ = s.fIndicatorSize_;
    fill_.Assign(s.fill_); // tells of the change
}

// The item list calls Changed on each change; fill changes only repaint, as they do not alter item
// sizes, while item appearance changes fonts and so re-lays out.
TSmoothMenu::TSmoothMenu(QWidget* parent) : QWidget(parent), items_([this] { Changed(); })
{
    appearance_.OnChange = [this] { update(); };
    itemAppearance_.OnChange = [this] { Changed(); };
    // Mouse tracking lets the hover follow the pointer with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    resize(500, 60);
    animationTimer_.setInterval(10);
    QObject::connect(&animationTimer_, &QTimer::timeout, this, [this] { AnimationStep(); });
    rotationTimer_.setInterval(5000);
    QObject::connect(&rotationTimer_, &QTimer::timeout, this, [this] { RotationStep(); });
    // The rotation timer runs from the start; RotationStep returns at once while rotation is off.
    rotationTimer_.start();
}

TSmoothMenu::~TSmoothMenu()
{
    // The items' notices call back into the menu: none may run while it goes.
    appearance_.OnChange = nullptr;
    itemAppearance_.OnChange = nullptr;
    items_.Clear();
}

void TSmoothMenu::Changed()
{
    Layout();
    updateGeometry(); // a longer caption asks the layout for more width
    update();
}

namespace {

// A caption too long for its item goes on to a second line.
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The narrowest width that holds a caption on at most two lines.
double TwoLineWidth(const QFontMetricsF& metrics, const QString& caption)
{
    // A width fits when the wrapped text is no wider than it and shorter than 2.5 lines, that is
    // on one or two lines.
    const auto fits = [&](double width) {
        const QRectF laid = metrics.boundingRect(QRectF(0, 0, width, 1e6), kCaptionFlags, caption);
        return laid.width() <= width && laid.height() < 2.5 * metrics.height();
    };
    // Bisection on whole pixels: high starts at the one-line width, where the caption fits, and
    // only ever moves to widths that fit. For an advance of 100 the first try is 50; if the
    // caption fits there high becomes 50, otherwise low does.
    double low = 0;
    double high = std::ceil(metrics.horizontalAdvance(caption));
    while (high - low > 1) {
        const double middle = std::floor((low + high) / 2);
        (fits(middle) ? high : low) = middle;
    }
    return high;
}

} // namespace

QSize TSmoothMenu::minimumSizeHint() const
{
    // The items share the width equally: each must hold the widest caption,
    // on two lines at most, with a little room on both sides, or that caption
    // is cut.
    const int count = items_.Count();
    double widest = 0;
    for (int i = 0; i < count; ++i) {
        const QFontMetricsF metrics(StateFont(i).toQFont());
        widest = std::max(widest, TwoLineWidth(metrics, items_[i].Caption()));
    }
    // ShadowAllowance is not const but only reads, hence the cast.
    const double shadow = const_cast<TSmoothMenu*>(this)->ShadowAllowance();
    // The 16 and 1 match what Layout takes away, so each item gets at least the widest caption's
    // width: 3 items, a widest of 60 and a shadow of 4 give 3·76+1+4 = 233. The height comes from
    // QWidget.
    return {static_cast<int>(std::ceil(count * (widest + 16) + 1 + shadow)), QWidget::minimumSizeHint().height()};
}

void TSmoothMenu::SetAnimationType(TSmoothMenuAnimationType type)
{
    if (animationType_ == type)
        return;
    animationType_ = type;
    update();
}

void TSmoothMenu::SetRotation(bool rotation)
{
    if (rotation_ == rotation)
        return;
    rotation_ = rotation;
    update();
}

void TSmoothMenu::SetTabStop(bool tabStop)
{
    // The tab stop is kept only as the focus policy.
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TSmoothMenu::SetTransparent(bool transparent)
{
    if (transparent_ == transparent)
        return;
    transparent_ = transparent;
    // Transparency switches the shadow allowance off or on, which changes every item width, so it
    // re-lays out.
    Changed();
}

void TSmoothMenu::SetSelectedItemIndex(int index)
{
    // The same index returns early, so selecting the current item again does nothing.
    if (index == selected_)
        return;
    // A disabled item passes the selection on to the next enabled one; with items 1 and 2
    // disabled, index 1 selects 3, or nothing if there is no item 3.
    while (index >= 0 && index < items_.Count() && !items_[index].Enabled())
        ++index;
    const bool valid = index >= 0 && index < items_.Count();
    // An index out of range selects nothing.
    selected_ = valid ? index : -1;
    // No OnItemChange is sent from here; the hover follows so the notes show the new selection,
    // and Layout runs first because the selected font can change caption widths.
    hover_ = selected_;
    Layout();
    if (valid) {
        // The glide target follows too: the indicator stays where it was put.
        position_ = target_ = CaptionCentre(index);
        // The indicator jumps without a glide and the notes are not shifted.
        step_ = 0;
    }
    update();
}

void TSmoothMenu::SetComponentStyle(int preset)
{
    struct Preset {
        TColor border, color, colorTo, glow, glowHover, glowSelected, font, hoverFont, selectedFont, notesFont, line;
    };
    // Preset 0 is the designer's blue; the others follow the button presets' hues.
    static constexpr Preset kPresets[] = {
        {0xE3B28D, 0xFDEADA, 0xFADAC4, 0x933803, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0x927476, 0xE4DCDC, 0xC8B8B9, 0x5D4B4C, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0x447A63, 0xD6E8DE, 0xA9CDBB, 0x2B4D3F, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0xC9D1D5, 0xF6F7F8, 0xE3E7E9, 0x6E7479, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0xFDEADA, 0xFFF8F2, 0xFDEADA, 0x933803, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0x6E6E6D, 0xCFCFCF, 0xA9A9A8, 0x3A3A3A, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0xB9D8DC, 0xEFF7F8, 0xD9EBED, 0x5C7E83, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0x828F92, 0xDCE1E2, 0xB8C1C3, 0x434B4D, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
        {0x000000, 0x404040, 0x202020, 0x808080, 0x7AE1FE, 0x4C9FFD, clWhite, clWhite, clWhite, clWhite, clWhite},
        {0xE7DCD5, 0xFAF6F3, 0xEFE6E0, 0x7D6A5E, 0x7AE1FE, 0x4C9FFD, clWhite, clBlack, clWhite, clBlack, clBlack},
    };
    // Out-of-range presets are ignored.
    if (preset < 0 || preset >= int(std::size(kPresets)))
        return;
    const Preset& p = kPresets[preset];
    TGDIPFill& fill = appearance_.Fill();
    fill.SetBorderColor(p.border);
    fill.SetColor(p.color);
    fill.SetColorTo(p.colorTo);
    // Both mirror colours take the second colour, with a vertical mirror gradient.
    fill.SetColorMirror(p.colorTo);
    fill.SetColorMirrorTo(p.colorTo);
    fill.SetGradientMirrorType(gtVertical);
    appearance_.SetIndicatorColor(p.line);
    appearance_.SetLineColor(p.line);
    itemAppearance_.SetGlowColor(p.glow);
    itemAppearance_.SetGlowColorHover(p.glowHover);
    itemAppearance_.SetGlowColorSelected(p.glowSelected);
    // Only the font colour changes; face and size stay as they were.
    auto coloured = [](TFont font, TColor color) {
        font.Color = color;
        return font;
    };
    // Each setter may send its own notice, so the menu can re-lay out several times here.
    itemAppearance_.SetFont(coloured(itemAppearance_.Font(), p.font));
    itemAppearance_.SetHoverFont(coloured(itemAppearance_.HoverFont(), p.hoverFont));
    itemAppearance_.SetSelectedFont(coloured(itemAppearance_.SelectedFont(), p.selectedFont));
    itemAppearance_.SetNotesFont(coloured(itemAppearance_.NotesFont(), p.notesFont));
}

double TSmoothMenu::ShadowAllowance()
{
    const TGDIPFill& fill = appearance_.Fill();
    // A shadow is reserved only when the fill is painted and has a shadow colour; its size is then
    // the shadow offset.
    return !transparent_ && fill.ShadowColor() != clNone ? fill.ShadowOffset() : 0;
}

TFont TSmoothMenu::StateFont(int index) const
{
    const TSmoothMenuItem& item = items_[index];
    // A disabled item always gets the plain font, and the selected font wins over the hover font,
    // as in DrawItem, so captions are measured in the font they are drawn in.
    if (item.Enabled() && index == hover_ && index != selected_)
        return itemAppearance_.HoverFont();
    if (item.Enabled() && index == selected_)
        return itemAppearance_.SelectedFont();
    return itemAppearance_.Font();
}

void TSmoothMenu::Layout()
{
    const int count = items_.Count();
    // An empty list keeps the old rectangles and leaves the indicator unplaced.
    if (count == 0)
        return;
    // Width 500 with no shadow and 4 items gives 124.75 per item.
    const double itemWidth = (width() - 1 - ShadowAllowance()) / count;
    double x = 0;
    double tallest = 0;
    for (int i = 0; i < count; ++i) {
        TSmoothMenuItem& item = items_[i];
        const QFontMetricsF metrics(StateFont(i).toQFont());
        // At least 1, so the wrapping width given to boundingRect stays positive even for very
        // narrow items.
        const double room = std::max(1.0, itemWidth - 16);
        const QSizeF caption = metrics.boundingRect(QRectF(0, 0, room, 1e6), kCaptionFlags, item.Caption()).size();
        // Heights are set after the loop, once the tallest caption is known, so every item and
        // glow has the same height.
        item.ItemRect = QRectF(x, 5, itemWidth, 0);
        item.CaptionRect = QRectF(x + (itemWidth - caption.width()) / 2, 5, caption.width(), 0);
        tallest = std::max(tallest, caption.height());
        x += itemWidth;
    }
    for (int i = 0; i < count; ++i) {
        items_[i].ItemRect.setHeight(tallest);
        items_[i].CaptionRect.setHeight(tallest);
    }
    // The indicator is put at the first caption only once; later layouts leave its position to the
    // glide.
    if (!indicatorPlaced_) {
        indicatorPlaced_ = true;
        position_ = target_ = CaptionCentre(0);
    }
}

double TSmoothMenu::CaptionCentre(int index) const
{
    // An index out of range keeps the indicator where it is.
    if (index < 0 || index >= items_.Count())
        return position_;
    const QRectF& r = items_[index].CaptionRect;
    return r.x() + r.width() / 2;
}

int TSmoothMenu::ItemAtPoint(QPointF point) const
{
    // Disabled items cannot be hovered or clicked; the first item containing the point wins.
    for (int i = 0; i < items_.Count(); ++i)
        if (items_[i].Enabled() && items_[i].ItemRect.contains(point))
            return i;
    return -1;
}

void TSmoothMenu::StartGlide()
{
    // With no animation the timer never starts; a running timer is not restarted.
    if (animationType_ != atNone && !animationTimer_.isActive())
        animationTimer_.start();
}

void TSmoothMenu::AnimationStep()
{
    if (animationType_ == atNone) {
        animationTimer_.stop();
        return;
    }
    const double distance = target_ - position_;
    bool moved = false;
    // Under a pixel away the indicator snaps; otherwise it moves a quarter of the distance, at
    // least one pixel. From 0 to 100: 25, then 43.75, then 57.81, and so on.
    if (std::abs(distance) < 1) {
        position_ = target_;
    } else {
        const double step = std::abs(distance) / 4;
        position_ += distance > 0 ? std::max(step, 1.0) : -std::max(step, 1.0);
        // The notes area slides in from the side the indicator comes from.
        step_ = distance > 0 ? step : -step;
        moved = true;
    }
    // The notes keep fading in after the indicator has arrived, so they never
    // stay half visible.
    bool fading = false;
    if (animationType_ == atFull && notesOpacity_ != 255) {
        const double rest = 255 - notesOpacity_;
        // Each tick adds a quarter of the rest, at least 1, rounded: 0, 64, 112 and so on up to
        // 255.
        notesOpacity_ = rest < 1 ? 255 : int(std::nearbyint(notesOpacity_ + std::max(rest / 4, 1.0)));
        notesOpacity_ = std::min(notesOpacity_, 255);
        fading = true;
    }
    // The timer stops once neither the indicator moves nor the notes fade.
    if (moved || fading)
        update();
    else
        animationTimer_.stop();
}

void TSmoothMenu::RotationStep()
{
    if (!rotation_)
        return;
    const int count = items_.Count();
    int next = -1;
    for (int k = 1; k <= count; ++k) {
        // Starts after the hovered item, or at item 0 when none is hovered, and wraps: with 4
        // items, hover 3 and item 0 selected, it picks item 1. With no items the loop does not
        // run, so the modulo never sees 0.
        const int i = (std::max(hover_, -1) + k) % count;
        if (items_[i].Enabled() && i != selected_) {
            next = i;
            break;
        }
    }
    if (next < 0)
        return;
    hover_ = next;
    // Layout before CaptionCentre, since the hover font can change the caption width.
    Layout();
    target_ = CaptionCentre(next);
    if (animationType_ != atNone)
        step_ = target_ - position_;
    else
        position_ = target_;
    // Only a fading look hides the notes: without it they would never come back.
    if (animationType_ == atFull)
        notesOpacity_ = 0;
    StartGlide();
    update();
}

void TSmoothMenu::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    const int item = ItemAtPoint(event->position());
    if (item >= 0) {
        // Moving within the hovered item changes nothing.
        if (item == hover_ && overItem_)
            return;
        if (item != hover_) {
            step_ = target_ - position_;
            // A move to another item restarts the notes' fade unless the animation type keeps
            // opacity.
            if (animationType_ != atNoOpacity)
                notesOpacity_ = 0;
        }
        hover_ = item;
        Layout();
        // OnItemEnter runs only when the pointer comes onto an item from outside all items, not
        // when it passes straight from one item to the next.
        if (!overItem_ && OnItemEnter)
            OnItemEnter(hover_);
        overItem_ = true;
        // Rotation pauses while the pointer is on an item.
        rotationTimer_.stop();
        target_ = CaptionCentre(item);
        if (animationType_ == atNone) {
            position_ = target_;
            notesOpacity_ = 255;
            step_ = 0;
        }
        setCursor(Qt::PointingHandCursor);
        StartGlide();
        update();
        return;
    }
    // From here the pointer is off every item but inside the menu: hover_ is kept, so the notes
    // stay on the last hovered item.
    if (!overItem_)
        return;
    overItem_ = false;
    if (OnItemLeave)
        OnItemLeave(hover_);
    step_ = 0;
    notesOpacity_ = 255;
    if (rotation_)
        rotationTimer_.start();
    setCursor(Qt::ArrowCursor);
    update();
}

void TSmoothMenu::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    overItem_ = false;
    // Leaving the widget clears the hover, so the notes go back to the selected item; no
    // OnItemLeave is sent here.
    hover_ = -1;
    if (rotation_)
        rotationTimer_.start();
    Layout();
    update();
}

void TSmoothMenu::Select(int index)
{
    // OnItemChange fires even when the index is unchanged, and old may be -1.
    const int old = selected_;
    selected_ = index;
    if (OnItemChange)
        OnItemChange(old, selected_);
    Layout();
}

void TSmoothMenu::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken on any press, even outside every item.
    setFocus(Qt::MouseFocusReason);
    const int item = ItemAtPoint(event->position());
    if (item < 0)
        return;
    // The glide target is left as it is.
    Select(item);
    if (OnItemClick)
        OnItemClick(selected_);
    update();
}

void TSmoothMenu::keyPressEvent(QKeyEvent* event)
{
    const int count = items_.Count();
    switch (event->key()) {
    case Qt::Key_Space:
        // Space reports the current selection, -1 if there is none.
        if (OnItemClick)
            OnItemClick(selected_);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (count == 0)
        return;
    int next = 0;
    if (event->key() == Qt::Key_Left)
        next = selected_ <= 0 ? count - 1 : selected_ - 1;
    else
        next = selected_ >= count - 1 ? 0 : selected_ + 1;
    hover_ = next;
    Select(next);
    target_ = CaptionCentre(next);
    StartGlide();
    update();
}

void TSmoothMenu::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    focused_ = true;
    update();
}

void TSmoothMenu::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    focused_ = false;
    update();
}

void TSmoothMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width changes every item width.
    Changed();
}

void TSmoothMenu::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Paint(g);
}

void TSmoothMenu::Paint(QPainter& g)
{
    SetSmoothingMode(g, SmoothingModeAntiAlias);
    TGDIPFill& fill = appearance_.Fill();
    const double shadow = ShadowAllowance();
    // A transparent menu leaves its background unpainted.
    if (!transparent_)
        fill.Fill(g, QRectF(0, 0, width() - 1, height() - 1));
    // The line sits 2 pixels below the splitter height; the indicator is drawn on the same value.
    const double lineY = itemAppearance_.Splitter().Height() + 2;
    if (appearance_.LineVisible()) {
        const double b = fill.BorderColor() != clNone ? fill.BorderWidth() : 0;
        g.setPen(QPen(AlphaColor(appearance_.LineColor(), appearance_.LineOpacity()), 0.1));
        // The line keeps inside the border on both sides and stops short of the shadow.
        g.drawLine(QPointF(b, lineY), QPointF(width() - 2 * b - shadow, lineY));
    }
    if (items_.Count() > 0) {
        for (int i = 0; i < items_.Count(); ++i)
            DrawItem(g, i);
        if (appearance_.IndicatorVisible()) {
            const double size = appearance_.IndicatorSize();
            // A triangle with its base on the line, 2·size wide, and its tip size above it,
            // centred on position_.
            g.fillPath(PolygonPath({{position_ - size, lineY}, {position_, lineY - size}, {position_ + size, lineY}}),
                       AlphaColor(appearance_.IndicatorColor(), appearance_.IndicatorOpacity()));
        }
    }
    if (TabStop() && focused_) {
        g.save();
        // Antialiasing is off so the dotted focus rectangle stays crisp.
        SetSmoothingMode(g, SmoothingModeNone);
        g.setPen(QPen(Qt::black, 1, Qt::DotLine));
        g.setBrush(Qt::NoBrush);
        g.drawRect(QRectF(0, 0, width() - 1, height() - 1));
        g.restore();
    }
}

void TSmoothMenu::DrawItem(QPainter& g, int index)
{
    TSmoothMenuItem& item = items_[index];
    const TSmoothMenuItemAppearance& look = itemAppearance_;
    TFont font = look.Font();
    TColor glow = look.GlowColor();
    int glowOpacity = look.GlowOpacity();
    // Disabled wins over selected, and selected over hover; a disabled item keeps the plain font,
    // drawn grey.
    if (!item.Enabled()) {
        font.Color = 0x808080;
        glow = look.GlowColorDisabled();
        glowOpacity = look.GlowOpacityDisabled();
    } else if (index == selected_) {
        font = look.SelectedFont();
        glow = look.GlowColorSelected();
        glowOpacity = look.GlowOpacitySelected();
    } else if (index == hover_) {
        font = look.HoverFont();
        glow = look.GlowColorHover();
        glowOpacity = look.GlowOpacityHover();
    }
    const QRectF& r = item.ItemRect;
    // Nothing is drawn for an invisible glow or an empty item rectangle.
    if (glowOpacity > 0 && glow != clNone && r.width() > 0 && r.height() > 0) {
        QPainterPath path;
        switch (look.GlowShape()) {
        case gsEllipse:
            path.addEllipse(r);
            break;
        case gsSquare:
            path.addRect(r);
            break;
        case gsDiamond:
            path = PolygonPath({{r.center().x(), r.top()},
                                {r.right(), r.center().y()},
                                {r.center().x(), r.bottom()},
                                {r.left(), r.center().y()}});
            break;
        }
        const PathShape shape = look.GlowShape() == gsEllipse ? PathShape::Ellipse
            : look.GlowShape() == gsSquare                    ? PathShape::Rectangle
                                                              : PathShape::Diamond;
        FillPathGradient(g, path, shape, {{0.0, QColor(255, 255, 255, 0)}, {1.0, AlphaColor(glow, glowOpacity)}});
    }
    if (!item.Caption().isEmpty()) {
        SetTextRenderingHint(g, TextRenderingHintClearTypeGridFit);
        g.setFont(font.toQFont());
        g.setPen(AlphaColor(font.Color, 255));
        g.drawText(item.CaptionRect, kCaptionFlags, item.Caption());
    }
    // Notes are shown for the hovered item, or for the selected one when none is hovered.
    const int current = hover_ >= 0 ? hover_ : selected_;
    if (index == current)
        DrawNotes(g, item);
    const TSmoothMenuSplitter& splitter = look.Splitter();
    // Every item but the last gets a splitter at its right edge, floored to a whole pixel.
    if (splitter.Visible() && items_.Count() >= 2 && index < items_.Count() - 1) {
        const double x = std::floor(r.right());
        const double half = splitter.Height() / 2.0;
        const double middle = r.center().y();
        const QColor from = AlphaColor(splitter.Color(), splitter.Opacity());
        const QColor to = AlphaColor(splitter.ColorTo(), splitter.OpacityTo());
        // The two halves mirror each other, so the splitter shades from Color at both ends to
        // ColorTo at the item's middle.
        const QRectF upper(x, middle - half, 1, half), lower(x, middle, 1, half);
        g.fillRect(upper, LinearGradientBrush(upper, from, to, LinearGradientModeVertical));
        g.fillRect(lower, LinearGradientBrush(lower, to, from, LinearGradientModeVertical));
    }
}

void TSmoothMenu::DrawNotes(QPainter& g, TSmoothMenuItem& item)
{
    const double top = itemAppearance_.Splitter().Height() + 4;
    // The area moves sideways by step_, so the notes slide in while the indicator glides.
    const QRectF area(2 + step_, top, width() - 4, height() - top);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    double pictureWidth = 0;
    TGDIPPicture& picture = item.Picture();
    if (!picture.Empty()) {
        // The picture is decoded on first use, while its width is still 0.
        if (picture.Width() == 0)
            picture.Decode();
        const bool original = item.PictureSize() == psOriginal;
        // psOriginal uses the picture's own size; other settings use the item's width and height.
        const int w = original ? picture.Width() : item.PictureWidth();
        const int h = original ? picture.Height() : item.PictureHeight();
        if (const auto place = PlacePicture(item.PicturePosition(), w, h, area.toRect(),
                                            QPoint(item.PictureLeft(), item.PictureTop()))) {
            picture.Draw(g, *place);
            pictureWidth = place->width();
        }
    }
    if (item.Notes().isEmpty())
        return;
    // The text goes to the right of the picture's width, wherever the picture was placed.
    const QRectF space(area.x() + pictureWidth, area.y(), area.width() - pictureWidth, area.height());
    const QFont font = itemAppearance_.NotesFont().toQFont();
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QSizeF text = QFontMetricsF(font).boundingRect(QRectF(QPointF(), space.size()), kFlags, item.Notes()).size();
    const double freeX = std::max(0.0, space.width() - text.width());
    const double freeY = std::max(0.0, space.height() - text.height());
    double dx = 0, dy = 0;
    const TSmoothMenuLocation at = item.NotesLocation();
    if (at == plCustom) {
        dx = item.NotesLeft();
        dy = item.NotesTop();
    } else {
        // Other locations are read as a 3×3 grid: 5 gives column 2, row 1, that is right-aligned
        // and halfway down; with 100 pixels free across, column 1 moves the text by 50.
        const int column = at % 3, row = at / 3;
        dx = column == 0 ? 0 : column == 1 ? std::trunc(freeX / 2) : freeX;
        dy = row == 0 ? 0 : row == 1 ? std::trunc(freeY / 2) : freeY;
    }
    g.save();
    g.setFont(font);
    // The notes' alpha is the fade level, so they fade in with the animation.
    g.setPen(AlphaColor(itemAppearance_.NotesFont().Color, notesOpacity_));
    g.drawText(QRectF(space.x() + dx, space.y() + dy, text.width() + 1, text.height()), kFlags, item.Notes());
    g.restore();
}
