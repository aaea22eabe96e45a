/*
 * Paints a glossy button through its appearance object and runs its clicks from the mouse, the
 * keyboard and a caption mnemonic, with a small corner badge whose settings live in a separate
 * status object. Every badge change goes through the status's Changed, which runs its listener and
 * then repaints the owning button. The button's own setters repaint only when a value differs.
 * Click is the single place that emits clicked, so mouse release, Enter or Space on a tab stop,
 * and the accelerator all end there.
 */
#include "widgets/SmoothButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QThread>

using namespace mq;

TSmoothButtonStatus::TSmoothButtonStatus(TSmoothButton* owner) : owner_(owner)
{
    // Edits made directly on the badge's appearance repaint the button just as the status setters
    // do.
    appearance_.OnChange = [this] { Changed(); };
}

void TSmoothButtonStatus::Assign(const TSmoothButtonStatus& source)
{
    // Self-assignment returns at once, so no needless notice is sent.
    if (&source == this)
        return;
    appearance_.Assign(source.appearance_);
    offsetLeft_ = source.offsetLeft_;
    offsetTop_ = source.offsetTop_;
    visible_ = source.visible_;
    caption_ = source.caption_;
    // The fields are written directly, not through Store, so one notice covers the whole copy even
    // if nothing differed.
    Changed();
}

void TSmoothButtonStatus::Changed()
{
    if (OnChange)
        OnChange();
    // The listener runs before the repaint request; owner_ must outlive this object, which holds
    // while the status is a member of its owner.
    owner_->update();
}

TSmoothButton::TSmoothButton(QWidget* parent) : QWidget(parent), status_(this)
{
    appearance_.OnChange = [this] { update(); };
    picture_.OnChange = [this] { update(); };
    // Without a tab stop the button takes no keyboard focus; SetTabStop changes this.
    setFocusPolicy(Qt::NoFocus);
    resize(75, 25);
}

TSmoothButton::~TSmoothButton() = default;

void TSmoothButton::SetCaption(const QString& caption)
{
    // An unchanged caption returns here, so the shortcut is not released and grabbed again.
    if (caption_ == caption)
        return;
    caption_ = caption;
    // The old mnemonic is given back before a new one is taken; 0 means none is held.
    if (shortcutId_)
        releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    // For a caption such as "&Save" this yields Alt+S; a caption without a single "&" yields an
    // empty sequence and so no shortcut.
    const QKeySequence accelerator = QKeySequence::mnemonic(caption_);
    if (!accelerator.isEmpty())
        shortcutId_ = grabShortcut(accelerator);
    update();
}

void TSmoothButton::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TSmoothButton::SetComponentStyle(int preset)
{
    static constexpr TColor kPresets[] = {0xE3B28D, 0x927476, 0x447A63, 0xC9D1D5, 0xFDEADA,
                                          0x6E6E6D, 0xB9D8DC, 0x828F92, clNone,   0xE7DCD5};
    // Indices outside the table and the clNone entry return without touching the colour.
    if (preset < 0 || preset >= int(std::size(kPresets)) || kPresets[preset] == clNone)
        return;
    SetColor(kPresets[preset]);
}

void TSmoothButton::Click() { emit clicked(); }

bool TSmoothButton::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == shortcutId_) {
        // A matching shortcut on a disabled, hidden or non-tab-stop button is reported as not
        // handled rather than passed on to QWidget.
        if (isEnabled() && isVisible() && tabStop_) {
            PressAccelerator();
            return true;
        }
        return false;
    }
    return QWidget::event(event);
}

void TSmoothButton::PressAccelerator()
{
    // The pressed look stays on screen while the click runs and a moment after.
    down_ = true;
    // repaint, not update, draws the pressed face at once, before the handlers of Click run and
    // before the thread sleeps.
    repaint();
    Click();
    // The GUI thread is blocked for these 150 ms, so no other event is handled until the button
    // looks released again.
    QThread::msleep(150);
    down_ = false;
    repaint();
}

void TSmoothButton::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Paint(g);
}

void TSmoothButton::Paint(QPainter& g)
{
    SetSmoothingMode(g, SmoothingModeAntiAlias);
    SetTextRenderingHint(g, TextRenderingHintAntiAlias);
    // The badge counts only when it is visible and has text; without it the spacings reach the
    // appearance as 0.
    const bool badge = status_.Visible() && !status_.Caption().isEmpty();
    TGDIPButtonState state;
    state.Color = color_;
    state.BevelColor = bevelColor_;
    state.Shadow = shadow_;
    state.Down = down_;
    state.Bevel = bevel_;
    state.Enabled = isEnabled();
    state.VerticalSpacing = badge ? verticalSpacing_ : 0;
    state.HorizontalSpacing = badge ? horizontalSpacing_ : 0;
    appearance_.Draw(g, caption_, QRectF(0, 0, width(), height()), state, &picture_);
    if (tabStop_ && focused_) {
        g.save();
        g.setPen(QPen(Qt::black, 1, Qt::DotLine));
        g.setBrush(Qt::NoBrush);
        // The outline lies one pixel inside the widget so the 1-pixel pen is not clipped at the
        // right and bottom edges.
        g.drawPath(TGDIPFill::CreateRoundRectPath(QRectF(0, 0, width() - 1, height() - 1), 8, rtBoth));
        g.restore();
    }
    if (badge) {
        TGDIPStatus& look = status_.Appearance();
        // Calculate must run before CalculatedWidth is read; the badge's right edge then meets the
        // button's, shifted by OffsetLeft: width 75 and a badge 20 wide give x = 55.
        look.Calculate(g, status_.Caption());
        look.Draw(g, width() - look.CalculatedWidth() + status_.OffsetLeft(), status_.OffsetTop(), status_.Caption());
    }
}

void TSmoothButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Only the left button presses; other buttons still get QWidget's handling first.
    if (event->button() != Qt::LeftButton)
        return;
    down_ = true;
    setFocus(Qt::MouseFocusReason);
    update();
}

void TSmoothButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasDown = down_;
    down_ = false;
    update();
    // Releasing outside the button, after dragging off it, clears the pressed look without a
    // click.
    if (wasDown && rect().contains(event->position().toPoint()))
        Click();
}

void TSmoothButton::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    const int key = event->key();
    // Only a tab stop answers these keys, and the click comes without the pressed look.
    if (tabStop_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        Click();
    }
}

void TSmoothButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // focused_ decides whether Paint draws the dotted focus outline.
    focused_ = true;
    update();
}

void TSmoothButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    focused_ = false;
    update();
}
