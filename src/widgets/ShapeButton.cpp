/*
 * Draws a push button in a chosen shape, which may be turned, with bevels, a gradient, glyph
 * frames, a three-dimensional caption and optional animations. The unturned outline size
 * (buttonWidth_, buttonHeight_), the angle in tenths of a degree and the shape settings feed
 * RebuildRegions, which builds regions_ and sets the widget mask so that only the shape takes
 * clicks. Render paints face_ (fill, gradient, glyph, caption, bevels), and paintEvent draws that
 * image, an animation frame and the OnPaint hook. Relayout moves and resizes the widget so that
 * the rotation point stays put in the parent, and laying_ keeps resizeEvent from reading those
 * resizes as user scaling. Two timers drive the rotation and the frame animations.
 */
#include "widgets/ShapeButton.h"

#include "common/Arith.h"

#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

using namespace mq;

namespace mq {

// Adds 32 to each channel, capped at 255 (100 gives 132, 230 gives 255); the result is opaque.
QColor Lighter32(const QColor& color)
{
    auto up = [](int v) { return v >= 224 ? 255 : v + 32; };
    return QColor(up(color.red()), up(color.green()), up(color.blue()));
}

// Takes 32 from each channel, floored at 0 (100 gives 68, 20 gives 0).
QColor Darker32(const QColor& color)
{
    auto down = [](int v) { return v < 32 ? 0 : v - 32; };
    return QColor(down(color.red()), down(color.green()), down(color.blue()));
}

// Grey 120,120,120 sums to 360 and counts as dark; 121 each sums to 363 and does not.
bool IsDark(const QColor& color) { return color.red() + color.green() + color.blue() < 361; }

// Splits a caption at accelerator marks. parts(1) holds the text before any '&', each single '&'
// opens a part marked accelerated, and "&&" is a literal '&'. "&File && Exit" gives an empty
// leading part and an accelerated "File & Exit"; a trailing '&' leaves an empty accelerated part,
// which DrawCaption draws as nothing.
std::vector<TCaptionPart> CaptionParts(const QString& caption)
{
    std::vector<TCaptionPart> parts(1);
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            parts.back().text += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            parts.back().text += QLatin1Char('&');
            ++i;
        } else {
            parts.push_back({QString(), true});
        }
    }
    return parts;
}

} // namespace mq

namespace {

constexpr double kPi = std::numbers::pi;

// Brings an angle into -1799 .. 1800 by whole turns.
int NormalizeAngle(std::int64_t angle)
{
    // C++ % keeps the sign of the dividend, hence the correction. 1800 stays 1800, 1801 becomes
    // -1799, and -1800 gives -1 % 3600 = -1, then 3599, then 1800.
    std::int64_t a = (angle + 1799) % 3600;
    if (a < 0)
        a += 3600;
    return int(a - 1799);
}

} // namespace

// The widget's starting size becomes the unturned outline, since the angle starts at 0;
// RebuildRegions runs at once so the mask exists before the first show.
TShapeButton::TShapeButton(QWidget* parent) : QPushButton(parent), buttonColor_(clBtnFace), buttonColor1_(clBtnShadow)
{
    QFont f = font();
    f.setFamily(QStringLiteral("Times New Roman"));
    setFont(f);
    buttonWidth_ = width();
    buttonHeight_ = height();
    rotateTimer_ = new QTimer(this);
    rotateTimer_->setInterval(rotatedTime_);
    connect(rotateTimer_, &QTimer::timeout, this, &TShapeButton::RotateStep);
    animationTimer_ = new QTimer(this);
    connect(animationTimer_, &QTimer::timeout, this, &TShapeButton::AnimationTick);
    // A ModalResult of 0 leaves the click to the usual signal; otherwise, when the top-level
    // window is a QDialog, the click ends it with that code.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (ModalResult == 0)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->done(ModalResult);
    });
    RebuildRegions();
}

// Both timers are children of the button; stopping them first keeps them from firing while the
// button is being torn down.
TShapeButton::~TShapeButton()
{
    rotateTimer_->stop();
    animationTimer_->stop();
}

// --- property writes -------------------------------------------------------

template <class T> void TShapeButton::SetRendered(T& field, const T& value)
{
    // Used by settings that change only the look: an equal value is ignored, any other value
    // repaints.
    if (field == value)
        return;
    field = value;
    update();
}

// Used by settings that change the outline, so the regions and mask are rebuilt before the
// repaint.
template <class T> void TShapeButton::SetShaped(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    RebuildRegions();
    update();
}

// A fixed caption or gradient turns with the button by the same step. Going from 0 to 900 with a
// fixed caption angle of 100 makes it 1000.
void TShapeButton::setButtonAngle(int angle)
{
    if (angle == buttonAngle_)
        return;
    // Taken in 64 bits, so the difference of two extreme ints cannot overflow.
    const std::int64_t change = std::int64_t(angle) - buttonAngle_;
    if (captionFixed_)
        captionAngle_ = NormalizeAngle(captionAngle_ + change);
    if (gradientFixed_)
        gradientAngle_ = NormalizeAngle(gradientAngle_ + change);
    const int old = buttonAngle_;
    buttonAngle_ = angle;
    // The old angle goes in so Relayout can find where the rotation point stood in the previous
    // layout.
    Relayout(buttonWidth_, buttonHeight_, old);
}

void TShapeButton::setButtonWidth(int width)
{
    // Negative sizes are refused; the old width is handed on for the same anchor lookup as a turn.
    if (width < 0 || width == buttonWidth_)
        return;
    const int old = buttonWidth_;
    buttonWidth_ = width;
    Relayout(old, buttonHeight_, buttonAngle_);
}

void TShapeButton::setButtonHeight(int height)
{
    if (height < 0 || height == buttonHeight_)
        return;
    const int old = buttonHeight_;
    buttonHeight_ = height;
    Relayout(buttonWidth_, old, buttonAngle_);
}

void TShapeButton::setCaptionTop(int top)
{
    // An explicit top only counts with vaNone, so the vertical alignment is dropped after it is
    // stored.
    SetRendered(captionTop_, top);
    setCaptionVAlign(vaNone);
}

void TShapeButton::setCaptionLeft(int left)
{
    // Likewise an explicit left switches the horizontal alignment to haNone.
    SetRendered(captionLeft_, left);
    setCaptionHAlign(haNone);
}

void TShapeButton::setCaptionAngle(int angle) { SetRendered(captionAngle_, angle); }
void TShapeButton::setButtonColor(TColor color) { SetRendered(buttonColor_, color); }
void TShapeButton::setButtonColor1(TColor color) { SetRendered(buttonColor1_, color); }
void TShapeButton::setButtonKind(TIAButtonKind kind) { SetShaped(kind_, kind); }
void TShapeButton::setButton3DKind(TIA3DKind kind) { SetShaped(kind3d_, kind); }
// Depth is at least 0, a star needs at least 3 peaks, and the radius ratio is kept within 0..1.
void TShapeButton::setButtonDepth(int depth) { SetShaped(depth_, std::max(depth, 0)); }
void TShapeButton::setCaptionHAlign(TIAHAlign align) { SetRendered(captionHAlign_, align); }
void TShapeButton::setCaptionVAlign(TIAVAlign align) { SetRendered(captionVAlign_, align); }
void TShapeButton::setTransparent(bool on) { SetRendered(transparent_, on); }
void TShapeButton::setPeaksNumber(int peaks) { SetShaped(peaks_, std::max(peaks, 3)); }
void TShapeButton::setBitmapTop(int top) { SetRendered(bitmapTop_, top); }
void TShapeButton::setBitmapLeft(int left) { SetRendered(bitmapLeft_, left); }
void TShapeButton::setBitmapHAlign(TIAHAlign align) { SetRendered(bitmapHAlign_, align); }
void TShapeButton::setBitmapVAlign(TIAVAlign align) { SetRendered(bitmapVAlign_, align); }
void TShapeButton::setUserRGNAUTO(bool on) { SetShaped(userAuto_, on); }
void TShapeButton::setGradientKind(TIAGradientKind kind) { SetRendered(gradientKind_, kind); }
void TShapeButton::setGradientAngle(int angle) { SetRendered(gradientAngle_, angle); }
void TShapeButton::setCaption3dKind(TIACaption3dKind kind) { SetRendered(caption3d_, kind); }
void TShapeButton::setRadiusRatio(double ratio) { SetShaped(radiusRatio_, std::clamp(ratio, 0.0, 1.0)); }
void TShapeButton::setArcAngle(double angle) { SetShaped(arcAngle_, angle); }
void TShapeButton::setCustomDraw(bool on) { SetRendered(customDraw_, on); }
void TShapeButton::setShowFocusRGN(bool on) { SetRendered(showFocusRgn_, on); }
void TShapeButton::setFontColor(TColor color) { SetRendered(fontColor_, color); }
void TShapeButton::setCaptionFixed(bool on) { SetRendered(captionFixed_, on); }

void TShapeButton::setMainBitmap(const QImage& bitmap)
{
    glyphs_.bitmap = bitmap;
    update();
}

void TShapeButton::setMainBitmapGlyphs(int frames)
{
    // Render picks frames for up to four states (normal, disabled, hot, down), so other counts are
    // refused.
    if (frames < 1 || frames > 4)
        return;
    SetRendered(glyphs_.frames, frames);
}

void TShapeButton::setAnimationBitmap(AnimationKind kind, const QImage& bitmap)
{
    // Animation settings are only stored and are read when StartAnimation runs that kind, so
    // nothing is repainted; the NoAnimation slot is never written.
    if (kind != NoAnimation)
        animations_[kind].bitmap = bitmap;
}

void TShapeButton::setAnimationGlyphs(AnimationKind kind, int frames)
{
    if (kind != NoAnimation && frames >= 1)
        animations_[kind].frames = frames;
}

void TShapeButton::setAnimationInterval(AnimationKind kind, int interval)
{
    if (kind != NoAnimation && interval >= 0)
        animations_[kind].interval = interval;
}

void TShapeButton::setGradientBitmap(const QImage& bitmap)
{
    gradientBitmap_ = bitmap;
    update();
}

void TShapeButton::setGradientBitmapLine(int line)
{
    if (line >= 0)
        SetRendered(gradientBitmapLine_, line);
}

void TShapeButton::setStringButtonRegion(const QString& text)
{
    stringRegionText_ = text;
    // An empty text stands for the whole unturned rectangle; this stores the region even when the
    // kind is not bkUser.
    userRegion_ = text.isEmpty() ? QRegion(0, 0, buttonWidth_, buttonHeight_) : RegionFromString(text);
    RebuildRegions();
    update();
}

void TShapeButton::setUserRegion(const QRegion& region)
{
    // Unlike the string form, a region is taken only while the button kind is bkUser.
    if (kind_ != bkUser)
        return;
    userRegion_ = region;
    RebuildRegions();
    update();
}

// A new rotation point is taken where it lies now, not where the old one was.
void TShapeButton::setRotationPointX(int x)
{
    rotationPoint_.setX(x);
    // Relayout recomputes anchor_ only when pos() differs from anchoredAt_; INT_MIN coordinates
    // make it take the point afresh from the present geometry.
    anchoredAt_ = QPoint(INT_MIN, INT_MIN);
}

void TShapeButton::setRotationPointY(int y)
{
    rotationPoint_.setY(y);
    anchoredAt_ = QPoint(INT_MIN, INT_MIN);
}

void TShapeButton::setRotationCenterFixed(bool on)
{
    rotationCenterFixed_ = on;
    anchoredAt_ = QPoint(INT_MIN, INT_MIN);
}

void TShapeButton::setRotated(bool on)
{
    // The timer also depends on visibility, so the decision stays in UpdateRotationTimer.
    rotated_ = on;
    UpdateRotationTimer();
}

void TShapeButton::setRotatedTime(int ms)
{
    if (ms < 0)
        return;
    rotatedTime_ = ms;
    // The new interval goes straight to the timer, whether or not it is running.
    rotateTimer_->setInterval(ms);
}

void TShapeButton::setRotatedAngle(int angle)
{
    // Each rotation tick adds this step to the button angle; values outside -1799..1799 are
    // ignored.
    if (angle >= -1799 && angle <= 1799)
        rotatedAngle_ = angle;
}

// --- geometry ----------------------------------------------------------------

void TShapeButton::RebuildRegions()
{
    if (kind_ == bkUser) {
        // An empty user region falls back to the full unturned rectangle.
        const QRegion user = userRegion_.isEmpty() ? QRegion(0, 0, buttonWidth_, buttonHeight_) : userRegion_;
        if (!userAuto_) {
            // Without automatic 3D parts the user region alone is the window and the other regions
            // stay empty, so no bevels are drawn.
            regions_ = {};
            regions_.window = user;
        } else {
            const QRect box = user.boundingRect();
            // The region is moved so its box starts at 0,0, and its box size serves as the outline
            // size.
            const TOutline outline = TraceRegion(user.translated(-box.topLeft()), depth_);
            regions_ = BuildRegions(outline, box.width(), box.height(), depth_, kind3d_, buttonAngle_, size());
        }
    } else {
        // Every other kind comes from MakeOutline using the current outline settings.
        TOutlineParams params;
        params.kind = kind_;
        params.width = buttonWidth_;
        params.height = buttonHeight_;
        params.depth = depth_;
        params.peaks = peaks_;
        params.radiusRatio = radiusRatio_;
        params.arcAngle = arcAngle_;
        regions_ =
            BuildRegions(MakeOutline(params), buttonWidth_, buttonHeight_, depth_, kind3d_, buttonAngle_, size());
    }
    // An empty mask would mean no mask at all: keep a shapeless button unclickable.
    setMask(regions_.window.isEmpty() ? QRegion(-1, -1, 1, 1) : regions_.window);
}

// Finds the rotation point (the outline centre when fixed) turned about the outline centre and
// moved into a control of the given size with the outline centred. Unturned 100x40 in a 100x40
// control with a fixed centre gives (50,20).
QPointF TShapeButton::RotationPointInControl(int width, int height, int angle, QSize control) const
{
    const QPointF point = rotationCenterFixed_ ? QPointF(width / 2.0, height / 2.0) : QPointF(rotationPoint_);
    const QPointF turned = TurnPointF(point, QPointF(width / 2, height / 2), angle);
    return turned + QPointF((control.width() - width) / 2, (control.height() - height) / 2);
}

// The anchor is the rotation point in parent coordinates. It is recomputed from the old layout
// only when the widget has moved since the last Relayout, so repeated rotation steps keep one
// floating-point anchor and rounding does not drift. With anchor (150,70) and a new point of
// (20,50) the widget goes to (130,20).
void TShapeButton::Relayout(int oldWidth, int oldHeight, int oldAngle)
{
    const QSize newSize = TurnedSize(buttonWidth_, buttonHeight_, buttonAngle_);
    if (anchoredAt_ != pos())
        anchor_ = QPointF(pos()) + RotationPointInControl(oldWidth, oldHeight, oldAngle, size());
    const QPointF place = anchor_ - RotationPointInControl(buttonWidth_, buttonHeight_, buttonAngle_, newSize);
    const QPoint rounded(int(Round(place.x())), int(Round(place.y())));
    // laying_ marks this resize as self-made, so resizeEvent keeps the outline size just set.
    laying_ = true;
    setGeometry(QRect(rounded, newSize));
    laying_ = false;
    // Noting where the widget was put lets the next call reuse anchor_.
    anchoredAt_ = rounded;
    RebuildRegions();
    update();
}

// An angle of 1700 with a step of 200 gives 1900, which normalises to -1700.
void TShapeButton::RotateStep() { setButtonAngle(NormalizeAngle(std::int64_t(buttonAngle_) + rotatedAngle_)); }

void TShapeButton::UpdateRotationTimer()
{
    // The timer never ticks into a hidden or freed button.
    if (rotated_ && isVisible())
        rotateTimer_->start();
    else
        rotateTimer_->stop();
}

// --- events -------------------------------------------------------------------

void TShapeButton::resizeEvent(QResizeEvent* event)
{
    // A resize from outside is turned back into an outline size. At 0 or 1800 the size maps
    // directly, at 900 width and height swap, and otherwise the outline is scaled to fit. A 100x40
    // outline at 450 has a turned box near 99x99; resizing to 140x140 gives k about 1.414, an
    // outline of 141x57, and a widget resized to its turned box.
    QPushButton::resizeEvent(event);
    if (!laying_) {
        // Angles are tenths of a degree, so 1800 is pi.
        const double a = buttonAngle_ * kPi / 1800;
        const double s = std::abs(std::sin(a)), c = std::abs(std::cos(a));
        if (s <= 0.00001) {
            buttonWidth_ = width();
            buttonHeight_ = height();
        } else if (c <= 0.00001) {
            buttonWidth_ = height();
            buttonHeight_ = width();
        } else if (buttonWidth_ > 0 && buttonHeight_ > 0) {
            // Scale the outline so that its turned box fits the new size.
            const double k = std::min(width() / (s * buttonHeight_ + c * buttonWidth_),
                                      height() / (c * buttonHeight_ + s * buttonWidth_));
            buttonWidth_ = int(Round(buttonWidth_ * k));
            buttonHeight_ = int(Round(buttonHeight_ * k));
            laying_ = true;
            resize(TurnedSize(buttonWidth_, buttonHeight_, buttonAngle_));
            laying_ = false;
        }
    }
    RebuildRegions();
    update();
}

void TShapeButton::moveEvent(QMoveEvent* event)
{
    QPushButton::moveEvent(event);
    update();
}

void TShapeButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
}

// A drag with the left button held is ignored entirely. With space held the base class still sees
// the enter, but the hot look, animation and callback are skipped.
void TShapeButton::enterEvent(QEnterEvent* event)
{
    if (leftHeld_)
        return;
    QPushButton::enterEvent(event);
    if (spaceHeld_)
        return;
    hot_ = true;
    update();
    StartAnimation(EnterAnimation);
    if (onMouseEnter)
        onMouseEnter(this);
}

// While space is held the button keeps its hot look; the base class is told last.
void TShapeButton::leaveEvent(QEvent* event)
{
    if (spaceHeld_)
        return;
    hot_ = false;
    update();
    StartAnimation(ExitAnimation);
    if (onMouseExit)
        onMouseExit(this);
    QPushButton::leaveEvent(event);
}

void TShapeButton::mousePressEvent(QMouseEvent* event)
{
    // Only a press inside the shaped window region counts as held and starts the click animation.
    if (event->button() == Qt::LeftButton && hitButton(event->position().toPoint())) {
        leftHeld_ = true;
        StartAnimation(ClickAnimation);
    }
    QPushButton::mousePressEvent(event);
}

void TShapeButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        leftHeld_ = false;
    QPushButton::mouseReleaseEvent(event);
}

void TShapeButton::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeats are skipped, so holding space starts the click animation once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = true;
        StartAnimation(ClickAnimation);
    }
    QPushButton::keyPressEvent(event);
}

void TShapeButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        spaceHeld_ = false;
    QPushButton::keyReleaseEvent(event);
}

void TShapeButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    // The first focus change, in or out, runs no animation; later ones play the enter or exit
    // frames.
    if (focusSeen_)
        StartAnimation(EnterAnimation);
    focusSeen_ = true;
    update();
}

void TShapeButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    if (focusSeen_)
        StartAnimation(ExitAnimation);
    focusSeen_ = true;
    // A space key released elsewhere never reaches this button.
    spaceHeld_ = false;
    update();
}

void TShapeButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    UpdateRotationTimer();
}

void TShapeButton::hideEvent(QHideEvent* event)
{
    QPushButton::hideEvent(event);
    UpdateRotationTimer();
}

// The base button asks this for presses and releases, so clicks on the corners of the box outside
// the shape do nothing.
bool TShapeButton::hitButton(const QPoint& pos) const { return regions_.window.contains(pos); }

// --- animations ------------------------------------------------------------------

void TShapeButton::StartAnimation(AnimationKind kind)
{
    // Any running animation is cancelled first; a kind with no bitmap leaves nothing running.
    animationTimer_->stop();
    running_ = NoAnimation;
    // Starting at -1 makes the first tick show frame 0.
    animationFrame_ = -1;
    const TAnimation& animation = animations_[kind];
    if (animation.bitmap.isNull())
        return;
    running_ = kind;
    animationTimer_->start(animation.interval);
}

void TShapeButton::AnimationTick()
{
    if (running_ == NoAnimation)
        return;
    // With 3 frames the ticks show frames 0, 1 and 2, and the fourth tick stops and clears.
    if (animationFrame_ + 1 < animations_[running_].frames) {
        ++animationFrame_;
    } else {
        animationTimer_->stop();
        running_ = NoAnimation;
        animationFrame_ = -1;
    }
    update();
}

// --- drawing ---------------------------------------------------------------------

QImage TShapeButton::Face()
{
    // Renders the face as it looks now and returns it.
    Render(face_);
    return face_;
}

void TShapeButton::paintEvent(QPaintEvent*)
{
    // The face is rendered again on each paint; an animation frame goes over it unshifted, then
    // the OnPaint hook draws last.
    Render(face_);
    QPainter painter(this);
    painter.drawImage(0, 0, face_);
    if (running_ != NoAnimation && animationFrame_ >= 0) {
        const TAnimation& animation = animations_[running_];
        DrawGlyph(painter, animation.bitmap, animation.frames, animationFrame_, false, false);
    }
    if (OnPaint)
        OnPaint(this, painter);
}

void TShapeButton::Render(QImage& face)
{
    // The image is remade only when the size changes, and is at least 1x1.
    if (face.size() != size())
        face = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const QColor base = ColorToQColor(buttonColor_);
    // A disabled face is lightened; a colour that maps to no QColor (clNone or unknown) fills
    // white.
    const QColor brush = isEnabled() || !base.isValid() ? base : Lighter32(base);
    face.fill(brush.isValid() ? brush : QColor(Qt::white));
    QPainter painter(&face);
    // Custom drawing skips gradient, glyph and caption but still gets the bevels.
    if (!customDraw_) {
        if (gradientKind_ != gkNone) {
            const QColor to = ColorToQColor(buttonColor1_);
            if (isEnabled())
                FillGradient(painter, face.size(), base, to, 0);
            else
                FillGradient(painter, face.size(), Lighter32(base), Lighter32(to), 2);
        }
        if (!glyphs_.bitmap.isNull()) {
            const int frames = glyphs_.frames;
            int frame = 0;
            bool shifted = false, merge = false;
            // Frames are normal, disabled, hot and down in that order. Pressed with 2 frames uses
            // frame 0 moved by one pixel; with 4 frames it uses frame 3 unmoved. A disabled single
            // frame is merged with the face colour.
            if (!isEnabled()) {
                frame = frames >= 2 ? 1 : 0;
                merge = frames < 2;
            } else if (isDown()) {
                frame = frames == 4 ? 3 : 0;
                shifted = frames != 4;
            } else if (hot_) {
                frame = frames >= 3 ? 2 : 0;
            }
            DrawGlyph(painter, glyphs_.bitmap, frames, frame, shifted, merge);
        }
        DrawCaption(painter);
    }
    if (regions_.bevels && base.isValid())
        RenderBevels(painter);
}

void TShapeButton::RenderBevels(QPainter& painter)
{
    const bool hot = hot_;
    // dk3D gives the outer bevel and outer frame; dk3dBorder both bevels and both frames;
    // dkFlatten a bevel and outer frame only while hot; dkFlattenSimple and dkNone a bevel only
    // while hot; dk3dBorderFlatten both bevels and both frames while hot and nothing otherwise.
    const bool flatKind =
        kind3d_ == dkFlatten || kind3d_ == dkFlattenSimple || kind3d_ == dk3dBorderFlatten || kind3d_ == dkNone;
    const bool outerBevel = !(flatKind && !hot);
    const bool innerBevel = kind3d_ == dk3dBorder || (hot && kind3d_ == dk3dBorderFlatten);
    const bool outerFrame =
        kind3d_ == dk3D || kind3d_ == dk3dBorder || (hot && (kind3d_ == dkFlatten || kind3d_ == dk3dBorderFlatten));
    const bool innerFrame = innerBevel;
    const bool gradient = gradientKind_ != gkNone;
    // The focus frame shows for the focused or default button, and over a gradient only when
    // enabled.
    const bool focusFrame = (hasFocus() || isDefault()) && showFocusRgn_ && (!gradient || isEnabled());
    const bool pressed = isDown();
    const QColor c = ColorToQColor(buttonColor_);
    const QColor c1 = ColorToQColor(buttonColor1_);
    // The painter's device is the face image, so its size is used.
    const QSize size = painter.device() ? QSize(painter.device()->width(), painter.device()->height()) : this->size();

    auto fillFlat = [&](const QRegion& region, const QColor& colour) {
        for (const QRect& r : region)
            painter.fillRect(r, colour);
    };
    // A gradient bevel is the whole gradient, lightened or darkened, clipped to the bevel region.
    auto fillGradient = [&](const QRegion& region, bool light) {
        painter.save();
        painter.setClipRegion(region);
        if (light)
            FillGradient(painter, size, Lighter32(c), Lighter32(c1), 1);
        else
            FillGradient(painter, size, Darker32(c), Darker32(c1), -1);
        painter.restore();
    };

    if (gradient) {
        if (outerBevel) {
            // Pressing swaps which side is lit.
            fillGradient(regions_.bevelTopLeft, !pressed);
            fillGradient(regions_.bevelBottomRight, pressed);
        }
        if (innerBevel) {
            fillGradient(regions_.innerBevelBottomRight, true);
            fillGradient(regions_.innerBevelTopLeft, false);
        }
        const QColor frame = Darker32(Darker32(c));
        if (outerFrame)
            fillFlat(FrameOfRegion(regions_.outerFrame), frame);
        if (innerFrame)
            fillFlat(FrameOfRegion(regions_.innerFrame), frame);
        if (focusFrame)
            fillFlat(FrameOfRegion(regions_.focusFrame), Darker32(c));
        return;
    }
    // For grey 192: light 224, dark 160, and the frame 128, since the sum 576 is not dark.
    // Disabled: light 255, dark 192, frame 160.
    QColor light, dark, frame;
    if (isEnabled()) {
        light = Lighter32(c);
        dark = Darker32(c);
        frame = IsDark(c) ? Lighter32(Lighter32(c)) : Darker32(Darker32(c));
    } else {
        light = Lighter32(Lighter32(c));
        dark = Darker32(Lighter32(c));
        frame = IsDark(c) ? Lighter32(Lighter32(Lighter32(c))) : Darker32(c);
    }
    if (outerBevel) {
        fillFlat(regions_.bevelTopLeft, pressed ? dark : light);
        fillFlat(regions_.bevelBottomRight, pressed ? light : dark);
    }
    if (innerBevel) {
        fillFlat(regions_.innerBevelBottomRight, light);
        fillFlat(regions_.innerBevelTopLeft, dark);
    }
    if (outerFrame)
        fillFlat(FrameOfRegion(regions_.outerFrame), frame);
    if (innerFrame)
        fillFlat(FrameOfRegion(regions_.innerFrame), frame);
    if (focusFrame)
        fillFlat(FrameOfRegion(regions_.focusFrame), frame);
}

// Mode -1, 1 or 2 darkens, lightens or lightens twice the colours read from the gradient bitmap;
// interpolated colours ignore the mode.
void TShapeButton::FillGradient(QPainter& painter, QSize size, const QColor& from, const QColor& to, int mode) const
{
    const int w = size.width(), h = size.height();
    const bool fromBitmap = !gradientBitmap_.isNull();
    auto colourAt = [&](int i, int n) -> QColor {
        if (!fromBitmap) {
            if (n == 0)
                return from;
            // Integer interpolation: red from 0 to 255 with n 10 gives 127 at step 5.
            auto step = [&](int a, int b) { return a + (b - a) * i / n; };
            return QColor(step(from.red(), to.red()), step(from.green(), to.green()), step(from.blue(), to.blue()));
        }
        const int x = n == 0 ? 0 : std::min(gradientBitmap_.width() * i / n, gradientBitmap_.width() - 1);
        // A line past the bitmap's height falls back to its top row.
        const int y = gradientBitmap_.height() > gradientBitmapLine_ ? gradientBitmapLine_ : 0;
        QColor colour = QColor::fromRgb(gradientBitmap_.pixel(x, y));
        if (mode == -1)
            colour = Darker32(colour);
        else if (mode == 1)
            colour = Lighter32(colour);
        else if (mode == 2)
            colour = Lighter32(Lighter32(colour));
        return colour;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (gradientKind_ == gkLinear) {
        const double a = gradientAngle_ * kPi / 1800;
        const double c = std::cos(a), s = std::sin(a);
        // Counts three-pixel bands across the box. At angle 0 on 100x30, n is 10 and the bands are
        // horizontal strips stepping down from y 0 to 30.
        const int n = int(Round((std::abs(h * c) + std::abs(w * s)) / 3));
        const double d = std::sqrt(double(w) * w + double(h) * h);
        double x0, y0;
        // The first band's start is picked by quadrant: angle 0 starts at the top-right corner
        // (w,0) and runs left, angle 900 at (0,0) with vertical bands stepping right.
        if (c >= 0 && s >= 0) {
            x0 = c * c * w;
            y0 = -w * s * c;
        } else if (c < 0 && s >= 0) {
            x0 = h * s * c;
            y0 = c * c * h;
        } else if (c < 0) {
            x0 = s * s * w;
            y0 = w * s * c + h;
        } else {
            x0 = w - h * s * c;
            y0 = s * s * h;
        }
        // Each step is a band three pixels wide along its line: filled as a
        // polygon, neighbouring bands meet without the gaps a tilted pen leaves.
        painter.setPen(Qt::NoPen);
        const QPointF across(1.5 * s, 1.5 * c), along(-d * c, d * s);
        for (int i = 0; i <= n; ++i) {
            const QPointF start(x0 + 3 * i * s, y0 + 3 * i * c);
            painter.setBrush(colourAt(i, n));
            const QPointF band[4] = {start - across, start + across, start + along + across, start + along - across};
            painter.drawPolygon(band, 4);
        }
    } else if (gradientKind_ == gkCircular) {
        // Rings three pixels apart reach half the diagonal (17 for 100x30); drawn from the outside
        // in, each filled ellipse covers the centre of the one before.
        const int n = int(Round(std::sqrt(double(w) * w + double(h) * h) / 2 / 3));
        painter.setBrush(from);
        for (int k = n; k >= 0; --k) {
            painter.setPen(QPen(colourAt(k, n), 3));
            painter.drawEllipse(QPointF(w / 2.0, h / 2.0), 3.0 * k, 3.0 * k);
        }
    }
    painter.restore();
}

void TShapeButton::DrawCaption(QPainter& painter)
{
    // The width is measured in the plain font, since underlining does not change the advance.
    const std::vector<TCaptionPart> parts = CaptionParts(text());
    const QFont plain = font();
    QFont underlined = plain;
    underlined.setUnderline(true);
    const QFontMetrics metrics(plain);
    int w = 0;
    for (const TCaptionPart& part : parts)
        w += metrics.horizontalAdvance(part.text);
    const int h = metrics.height();

    // A fixed caption is laid out against the unturned outline with the relative angle, then
    // turned with the button.
    const int b = captionFixed_ ? NormalizeAngle(std::int64_t(captionAngle_) - buttonAngle_) : captionAngle_;
    const double ba = b * kPi / 1800;
    // The turned text box: width w and height h at angle b.
    const int boxW = int(Round(std::abs(std::cos(ba)) * w + std::abs(std::sin(ba)) * h));
    const int boxH = int(Round(std::abs(std::sin(ba)) * w + std::abs(std::cos(ba)) * h));
    const int spanW = captionFixed_ ? buttonWidth_ : width();
    const int spanH = captionFixed_ ? buttonHeight_ : height();
    int x = captionLeft_, y = captionTop_;
    switch (captionHAlign_) {
    case haLeft:
        // Aligned text keeps a margin of the depth plus 4; centring 40 in 100 puts x at 30.
        x = depth_ + 4;
        break;
    case haCenter:
        x = (spanW - boxW) / 2;
        break;
    case haRight:
        x = spanW - depth_ - 4 - boxW;
        break;
    case haNone:
        break;
    }
    switch (captionVAlign_) {
    case vaTop:
        y = depth_ + 4;
        break;
    case vaCenter:
        y = (spanH - boxH) / 2;
        break;
    case vaBottom:
        y = spanH - depth_ - 4 - boxH;
        break;
    case vaNone:
        break;
    }
    // The text starts at the corner of its box that the turn brings it to.
    double minX = 0, minY = 0;
    for (const QPointF corner : {QPointF(w, 0), QPointF(0, h), QPointF(w, h)}) {
        const QPointF turned = TurnPointF(corner, QPointF(0, 0), b);
        minX = std::min(minX, turned.x());
        minY = std::min(minY, turned.y());
    }
    QPointF origin(x - minX, y - minY);
    int drawAngle = b;
    if (captionFixed_) {
        // The origin is turned about the outline centre and moved to where the outline sits
        // centred in the widget.
        origin = TurnPointF(origin, QPointF(buttonWidth_ / 2, buttonHeight_ / 2), buttonAngle_)
            + QPointF((width() - buttonWidth_) / 2, (height() - buttonHeight_) / 2);
        drawAngle = captionAngle_;
    }

    const QColor base = ColorToQColor(buttonColor_);
    // Disabled text takes the face colour, so it shows mainly through the 3D passes.
    const QColor normal = isEnabled() ? ColorToQColor(fontColor_) : base;
    const QColor lighter = base.isValid() ? Lighter32(base) : QColor();
    const QColor darker = base.isValid() ? Darker32(base) : QColor();
    struct Pass {
        int offset;
        QColor colour;
    };
    std::vector<Pass> passes;
    // Embossed puts a light copy up-left and a dark copy down-right; the remaining kind swaps
    // them. Passes with no valid colour are skipped.
    if (caption3d_ == ckSimple)
        passes = {{0, normal}};
    else if (caption3d_ == ckEmbossed)
        passes = {{-1, lighter}, {0, normal}, {1, darker}};
    else
        passes = {{-1, darker}, {0, normal}, {1, lighter}};
    // Pressed text moves down-right by one pixel.
    const int press = isDown() ? 1 : 0;

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Pass& pass : passes) {
        if (!pass.colour.isValid())
            continue;
        painter.save();
        painter.translate(origin + QPointF(pass.offset + press, pass.offset + press));
        // Tenths of a degree; the minus makes positive angles turn counter-clockwise on screen.
        painter.rotate(-drawAngle / 10.0);
        painter.setPen(pass.colour);
        int at = 0;
        for (const TCaptionPart& part : parts) {
            QString rest = part.text;
            // Only the first character of an accelerated part is underlined, and the baseline sits
            // at the ascent so y 0 is the top of the text.
            if (part.accelerated && !rest.isEmpty()) {
                const QString first = rest.left(1);
                painter.setFont(underlined);
                painter.drawText(QPoint(at, metrics.ascent()), first);
                at += metrics.horizontalAdvance(first);
                rest = rest.mid(1);
            }
            painter.setFont(plain);
            painter.drawText(QPoint(at, metrics.ascent()), rest);
            at += metrics.horizontalAdvance(rest);
        }
        painter.restore();
    }
    painter.restore();
}

QPoint TShapeButton::GlyphPlace(int frameWidth, int frameHeight) const
{
    // Glyphs keep a margin of the depth only and align within the whole widget.
    int x = bitmapLeft_, y = bitmapTop_;
    switch (bitmapHAlign_) {
    case haLeft:
        x = depth_;
        break;
    case haCenter:
        x = (width() - frameWidth) / 2;
        break;
    case haRight:
        x = width() - depth_ - frameWidth;
        break;
    case haNone:
        break;
    }
    switch (bitmapVAlign_) {
    case vaTop:
        y = depth_;
        break;
    case vaCenter:
        y = (height() - frameHeight) / 2;
        break;
    case vaBottom:
        y = height() - depth_ - frameHeight;
        break;
    case vaNone:
        break;
    }
    return {x, y};
}

void TShapeButton::DrawGlyph(QPainter& painter, const QImage& bitmap, int frames, int frame, bool shifted,
                             bool merge) const
{
    if (bitmap.isNull() || frames < 1)
        return;
    // Frames are equal slices of the width; leftover columns are unused. 130 wide with 4 frames
    // gives 32 each, frame 3 at x 96.
    const int w = bitmap.width() / frames;
    if (w <= 0 || frame >= frames)
        return;
    QImage piece = bitmap.copy(frame * w, 0, w, bitmap.height()).convertToFormat(QImage::Format_ARGB32);
    if (merge) {
        // The disabled look of a single glyph: its colours masked by the face brush.
        const QColor base = ColorToQColor(buttonColor_);
        QImage masked = piece.convertToFormat(QImage::Format_RGB32);
        QPainter masking(&masked);
        // Each pixel is ANDed with the lightened face colour: 0x40,0x80,0xFF against 0xE0 grey
        // gives 0x40,0x80,0xE0.
        masking.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        masking.fillRect(masked.rect(), base.isValid() ? Lighter32(base) : QColor(Qt::white));
        masking.end();
        piece = masked.convertToFormat(QImage::Format_ARGB32);
    }
    if (transparent_) {
        // Like a bitmap's transparent colour: the colour of its bottom-left pixel.
        const QRgb key = bitmap.pixel(0, bitmap.height() - 1) | 0xFF000000u;
        for (int y = 0; y < piece.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
            for (int x = 0; x < piece.width(); ++x)
                if ((line[x] | 0xFF000000u) == key)
                    line[x] = 0;
        }
    }
    // A press without its own frame moves the glyph one pixel down-right.
    const QPoint place = GlyphPlace(w, bitmap.height()) + (shifted ? QPoint(1, 1) : QPoint());
    painter.drawImage(place, piece);
}
