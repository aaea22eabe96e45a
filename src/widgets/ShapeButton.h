#pragma once

#include "widgets/ButtonOutline.h"
#include "widgets/Graphics.h"

#include <QImage>
#include <QPushButton>
#include <QRegion>
#include <climits>
#include <functional>
#include <vector>

class QPainter;
class QTimer;

namespace mq {

enum TIAGradientKind { gkNone, gkLinear, gkCircular };
enum TIACaption3dKind { ckSimple, ckEmbossed, ckPressed };
enum TIAHAlign { haLeft, haCenter, haRight, haNone };
enum TIAVAlign { vaTop, vaCenter, vaBottom, vaNone };

// The colour steps of the button's drawing: 32 per channel, clamped.
QColor Lighter32(const QColor& color);
QColor Darker32(const QColor& color);
// A colour whose channels add up to less than 361 counts as dark.
bool IsDark(const QColor& color);

// A caption is cut at each single "&"; the part after one has its first
// character underlined (the accelerator). "&&" is a literal "&".
struct TCaptionPart {
    QString text;
    bool accelerated = false;
    bool operator==(const TCaptionPart&) const = default;
};
std::vector<TCaptionPart> CaptionParts(const QString& caption);

} // namespace mq

class TShapeButton;
using TMouseInOutEvent = std::function<void(TShapeButton* sender)>;

// The push button of the dialogs and work screens, drawn entirely by itself: a
// gradient face, a bevel of ButtonDepth around a shaped outline, frames and the
// caption, shown through a window mask cut to the outline so that clicks
// outside the shape reach what lies behind. It may be turned, spin on a timer
// and play glyph animations. Clicking, the space key, default and ModalResult
// behave as for any push button.
class TShapeButton : public QPushButton {
    Q_OBJECT
public:
    explicit TShapeButton(QWidget* parent = nullptr);
    ~TShapeButton() override;

    // Angles are in tenths of a degree, counter-clockwise on the screen.
    int ButtonAngle() const { return buttonAngle_; }
    void setButtonAngle(int angle);
    int ButtonWidth() const { return buttonWidth_; }
    void setButtonWidth(int width);
    int ButtonHeight() const { return buttonHeight_; }
    void setButtonHeight(int height);
    int CaptionTop() const { return captionTop_; }
    void setCaptionTop(int top);
    int CaptionLeft() const { return captionLeft_; }
    void setCaptionLeft(int left);
    int CaptionAngle() const { return captionAngle_; }
    void setCaptionAngle(int angle);
    mq::TColor ButtonColor() const { return buttonColor_; }
    void setButtonColor(mq::TColor color);
    mq::TIAButtonKind ButtonKind() const { return kind_; }
    void setButtonKind(mq::TIAButtonKind kind);
    mq::TIA3DKind Button3DKind() const { return kind3d_; }
    void setButton3DKind(mq::TIA3DKind kind);
    int ButtonDepth() const { return depth_; }
    void setButtonDepth(int depth);
    mq::TIAHAlign CaptionHAlign() const { return captionHAlign_; }
    void setCaptionHAlign(mq::TIAHAlign align);
    mq::TIAVAlign CaptionVAlign() const { return captionVAlign_; }
    void setCaptionVAlign(mq::TIAVAlign align);

    QImage MainBitmap() const { return glyphs_.bitmap; }
    void setMainBitmap(const QImage& bitmap);
    int MainBitmapGlyphs() const { return glyphs_.frames; }
    void setMainBitmapGlyphs(int frames);
    // The mouse-enter, mouse-leave and press animations.
    struct TAnimation {
        QImage bitmap;
        int frames = 1;
        int interval = 40;
    };
    enum AnimationKind { EnterAnimation, ExitAnimation, ClickAnimation, NoAnimation };
    const TAnimation& Animation(AnimationKind kind) const { return animations_[kind]; }
    void setAnimationBitmap(AnimationKind kind, const QImage& bitmap);
    void setAnimationGlyphs(AnimationKind kind, int frames);
    void setAnimationInterval(AnimationKind kind, int interval);

    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);
    int PeaksNumber() const { return peaks_; }
    void setPeaksNumber(int peaks);
    int BitmapTop() const { return bitmapTop_; }
    void setBitmapTop(int top);
    int BitmapLeft() const { return bitmapLeft_; }
    void setBitmapLeft(int left);
    mq::TIAHAlign BitmapHAlign() const { return bitmapHAlign_; }
    void setBitmapHAlign(mq::TIAHAlign align);
    mq::TIAVAlign BitmapVAlign() const { return bitmapVAlign_; }
    void setBitmapVAlign(mq::TIAVAlign align);

    // The user outline of bkUser as text, and set from code (the later wins).
    QString StringButtonRegion() const { return stringRegionText_; }
    void setStringButtonRegion(const QString& text);
    void setUserRegion(const QRegion& region);
    bool UserRGNAUTO() const { return userAuto_; }
    void setUserRGNAUTO(bool on);

    int RotationPointX() const { return rotationPoint_.x(); }
    void setRotationPointX(int x);
    int RotationPointY() const { return rotationPoint_.y(); }
    void setRotationPointY(int y);
    bool RotationCenterFixed() const { return rotationCenterFixed_; }
    void setRotationCenterFixed(bool on);
    bool Rotated() const { return rotated_; }
    void setRotated(bool on);
    int RotatedTime() const { return rotatedTime_; }
    void setRotatedTime(int ms);
    int RotatedAngle() const { return rotatedAngle_; }
    void setRotatedAngle(int angle);
    bool CaptionFixed() const { return captionFixed_; }
    void setCaptionFixed(bool on);

    mq::TColor ButtonColor1() const { return buttonColor1_; }
    void setButtonColor1(mq::TColor color);
    mq::TIAGradientKind GradientKind() const { return gradientKind_; }
    void setGradientKind(mq::TIAGradientKind kind);
    int GradientAngle() const { return gradientAngle_; }
    void setGradientAngle(int angle);
    bool GradientFixed() const { return gradientFixed_; }
    void setGradientFixed(bool on) { gradientFixed_ = on; }
    QImage GradientBitmap() const { return gradientBitmap_; }
    void setGradientBitmap(const QImage& bitmap);
    int GradientBitmapLine() const { return gradientBitmapLine_; }
    void setGradientBitmapLine(int line);
    mq::TIACaption3dKind Caption3dKind() const { return caption3d_; }
    void setCaption3dKind(mq::TIACaption3dKind kind);
    double RadiusRatio() const { return radiusRatio_; }
    void setRadiusRatio(double ratio);
    double ArcAngle() const { return arcAngle_; }
    void setArcAngle(double angle);
    bool CustomDraw() const { return customDraw_; }
    void setCustomDraw(bool on);
    bool ShowFocusRGN() const { return showFocusRgn_; }
    void setShowFocusRGN(bool on);

    // The text colour of the caption (the font's colour).
    mq::TColor FontColor() const { return fontColor_; }
    void setFontColor(mq::TColor color);

    // A dialog closes with this result when the button is clicked (0: stays).
    int ModalResult = 0;

    TMouseInOutEvent onMouseEnter;
    TMouseInOutEvent onMouseExit;
    // Called after every paint of the face, with the painter on the window.
    std::function<void(TShapeButton* sender, QPainter& painter)> OnPaint;

    // The face as it is drawn now, and the regions it is drawn with.
    QImage Face();
    const mq::TButtonRegions& Regions() const { return regions_; }
    bool Hot() const { return hot_; }
    // The animation frame shown now (-1 none), for the running animation.
    AnimationKind RunningAnimation() const { return running_; }
    int AnimationFrame() const { return animationFrame_; }

    // The rotation timer's step, as the timer runs it.
    void RotateStep();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    struct TGlyphs {
        QImage bitmap;
        int frames = 1;
    };

    void RebuildRegions();
    // Sizes the control for the outline at its angle and moves it so that the
    // rotation point stays where it was under the old outline and angle.
    void Relayout(int oldWidth, int oldHeight, int oldAngle);
    QPointF RotationPointInControl(int width, int height, int angle, QSize control) const;
    void Render(QImage& face);
    void RenderBevels(QPainter& painter);
    void FillGradient(QPainter& painter, QSize size, const QColor& from, const QColor& to, int mode) const;
    void DrawCaption(QPainter& painter);
    void DrawGlyph(QPainter& painter, const QImage& bitmap, int frames, int frame, bool shifted, bool merge) const;
    QPoint GlyphPlace(int frameWidth, int frameHeight) const;
    void StartAnimation(AnimationKind kind);
    void AnimationTick();
    void UpdateRotationTimer();
    template <class T> void SetRendered(T& field, const T& value);
    template <class T> void SetShaped(T& field, const T& value);

    int buttonAngle_ = 0;
    int buttonWidth_ = 0;
    int buttonHeight_ = 0;
    int captionTop_ = 5;
    int captionLeft_ = 5;
    int captionAngle_ = 0;
    mq::TColor buttonColor_;
    mq::TIAButtonKind kind_ = mq::bkRect;
    mq::TIA3DKind kind3d_ = mq::dk3D;
    int depth_ = 2;
    mq::TIAHAlign captionHAlign_ = mq::haCenter;
    mq::TIAVAlign captionVAlign_ = mq::vaCenter;
    TGlyphs glyphs_;
    TAnimation animations_[3];
    bool transparent_ = false;
    int peaks_ = 6;
    int bitmapTop_ = 5;
    int bitmapLeft_ = 5;
    mq::TIAHAlign bitmapHAlign_ = mq::haLeft;
    mq::TIAVAlign bitmapVAlign_ = mq::vaTop;
    QString stringRegionText_;
    QRegion userRegion_;
    bool userAuto_ = true;
    QPoint rotationPoint_;
    bool rotationCenterFixed_ = false;
    bool rotated_ = false;
    int rotatedTime_ = 40;
    int rotatedAngle_ = 40;
    bool captionFixed_ = false;
    mq::TColor buttonColor1_;
    mq::TIAGradientKind gradientKind_ = mq::gkNone;
    int gradientAngle_ = 450;
    bool gradientFixed_ = false;
    QImage gradientBitmap_;
    int gradientBitmapLine_ = 0;
    mq::TIACaption3dKind caption3d_ = mq::ckSimple;
    double radiusRatio_ = 0.5;
    double arcAngle_ = 2.0943951;
    bool customDraw_ = false;
    bool showFocusRgn_ = true;
    mq::TColor fontColor_ = mq::clBlack;

    QTimer* rotateTimer_ = nullptr;
    QTimer* animationTimer_ = nullptr;
    AnimationKind running_ = NoAnimation;
    int animationFrame_ = -1;
    bool focusSeen_ = false;
    QImage face_;
    mq::TButtonRegions regions_;
    bool hot_ = false;
    bool spaceHeld_ = false;
    bool leftHeld_ = false;
    bool laying_ = false;
    // Where the rotation point lies in the parent, kept in fractions so that a
    // spinning button does not wander by rounding.
    QPointF anchor_;
    QPoint anchoredAt_{INT_MIN, INT_MIN};
};
