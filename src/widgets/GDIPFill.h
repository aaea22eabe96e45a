#pragma once

#include "common/Exceptions.h"
#include "widgets/GDIPicture.h"
#include "widgets/GDIPlus.h"
#include "widgets/Graphics.h"
#include "widgets/Property.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <functional>
#include <limits>

class QPainter;

namespace mq {

enum TGradientType {
    gtSolid,
    gtRadial,
    gtVertical,
    gtHorizontal,
    gtForwardDiagonal,
    gtBackwardDiagonal,
    gtAngle,
    gtHatch,
    gtPath,
    gtTexture,
    gtNone
};
enum TFillPicturePosition {
    ppTopLeft,
    ppTopCenter,
    ppTopRight,
    ppBottomLeft,
    ppBottomCenter,
    ppBottomRight,
    ppTiled,
    ppStretched,
    ppCenterLeft,
    ppCenterCenter,
    ppCenterRight,
    ppCustom
};
enum TFillPictureSize { psOriginal, psCustom };
enum TFillRoundingType { rtNone, rtTop, rtBottom, rtBoth, rtLeft, rtRight };
enum TGDIPButtonLayout { blPictureLeft, blPictureRight, blPictureBottom, blPictureTop };

// A wrong use of the colour functions.
class EColorError : public Exception {
public:
    using Exception::Exception;
};

// A grey has no hue; RGBtoHSV gives this for it and HSVtoRGB accepts it.
constexpr double kUndefinedHue = std::numeric_limits<double>::quiet_NaN();
bool HueDefined(double h);

// r, g, b, s and v in 0..1, h in degrees 0..360.
void RGBtoHSV(double r, double g, double b, double& h, double& s, double& v);
// EColorError when s is 0 and the hue is defined.
void HSVtoRGB(double h, double s, double v, double& r, double& g, double& b);
// Adds delta to each of red, green and blue (system colours resolved first),
// each kept in 0..255.
TColor ShadeColor(TColor color, int delta);

// Where a w x h picture goes inside a rectangle; nothing for ppTiled, which
// the brush itself lays.
std::optional<QRect> PlacePicture(TFillPicturePosition position, int w, int h, const QRect& area, QPoint custom);

// The look of a glossy control's background: colours with a mirror pair for the
// lower half, gradient kinds, hatch, two pictures, opacities, border, rounding,
// shadow and angle; and the painter that fills a rectangle with it.
class TGDIPFill {
public:
    TGDIPFill();
    TGDIPFill(const TGDIPFill&) = delete;
    TGDIPFill& operator=(const TGDIPFill&) = delete;

    // Copies every published property, then tells of one change.
    void Assign(const TGDIPFill& source);

    // Paints the rectangle; an opacity of 255 or more stands for the property's
    // own. Gives the rectangle left once the shadow has taken its share.
    QRectF Fill(QPainter& graphics, const QRectF& rect, int opacity = 255, int opacityTo = 255, int opacityMirror = 255,
                int opacityMirrorTo = 255, int borderOpacity = 255);
    static QPainterPath CreateRoundRectPath(const QRectF& rect, int rounding, TFillRoundingType roundingType);

    // Change notices are held back while an update is open.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate()
    {
        if (updateCount_ > 0)
            --updateCount_;
    }

    MQ_PROPERTY(TColor, Color, 0xC0C0C0)
    MQ_PROPERTY(TColor, ColorTo, 0x808080)
    MQ_PROPERTY(TColor, ColorMirror, clNone)
    MQ_PROPERTY(TColor, ColorMirrorTo, clNone)
    MQ_PROPERTY(TGradientType, GradientType, gtVertical)
    MQ_PROPERTY(TGradientType, GradientMirrorType, gtSolid)
    MQ_PROPERTY(mq::HatchStyle, HatchStyle, HatchStyleHorizontal)
    MQ_PROPERTY(mq::HatchStyle, HatchStyleMirror, HatchStyleHorizontal)
    MQ_PROPERTY(TFillPicturePosition, BackGroundPicturePosition, ppTopLeft)
    MQ_PROPERTY(int, BackGroundPictureLeft, 0)
    MQ_PROPERTY(int, BackGroundPictureTop, 0)
    MQ_PROPERTY(TFillPicturePosition, PicturePosition, ppTopLeft)
    MQ_PROPERTY(int, PictureLeft, 0)
    MQ_PROPERTY(int, PictureTop, 0)
    MQ_PROPERTY(TFillPictureSize, PictureSize, psOriginal)
    MQ_PROPERTY(int, PictureWidth, 50)
    MQ_PROPERTY(int, PictureHeight, 50)
    MQ_PROPERTY(quint8, Opacity, 255)
    MQ_PROPERTY(quint8, OpacityTo, 255)
    MQ_PROPERTY(quint8, OpacityMirror, 255)
    MQ_PROPERTY(quint8, OpacityMirrorTo, 255)
    MQ_PROPERTY(TColor, BorderColor, clNone)
    MQ_PROPERTY(quint8, BorderOpacity, 255)
    MQ_PROPERTY(int, BorderWidth, 1)
    MQ_PROPERTY(int, Rounding, 0)
    MQ_PROPERTY(TFillRoundingType, RoundingType, rtBoth)
    MQ_PROPERTY(TColor, ShadowColor, 0x808080)
    MQ_PROPERTY(int, ShadowOffset, 0)
    MQ_PROPERTY(int, Angle, 0)

public:
    // Both pictures are the fill's own; a change of either is a change of the fill.
    TGDIPPicture& BackGroundPicture() { return backGroundPicture_; }
    TGDIPPicture& Picture() { return picture_; }
    void SetBackGroundPicture(const TGDIPPicture* picture) { backGroundPicture_.Assign(picture); }
    void SetPicture(const TGDIPPicture* picture) { picture_.Assign(picture); }

    // A dotted frame inside the border, drawn by Fill while it is on.
    bool Focus = false;
    TColor FocusColor = clBlack;
    // The rectangle inside the border of the last fill.
    QRectF ContentRect() const { return contentRect_; }

    std::function<void()> OnChange;

private:
    struct Part {
        QRectF rect;
        TColor color, colorTo;
        int opacity, opacityTo;
        TGradientType type;
        mq::HatchStyle hatch;
        TFillRoundingType rounding;
        bool lowerMirror;
    };

    void Changed()
    {
        if (updateCount_ == 0 && OnChange)
            OnChange();
    }
    void FillPart(QPainter& g, const Part& part);
    void GradientFill(QPainter& g, const Part& part, const QPainterPath* path);
    void RadialFill(QPainter& g, const Part& part);
    void DrawPictures(QPainter& g, const QRectF& rect);

    TGDIPPicture backGroundPicture_;
    TGDIPPicture picture_;
    QRectF contentRect_;
    int updateCount_ = 0;
};

// A status badge: a pill of its fill with a caption and a gloss on top.
class TGDIPStatus {
public:
    TGDIPStatus();
    TGDIPStatus(const TGDIPStatus&) = delete;
    TGDIPStatus& operator=(const TGDIPStatus&) = delete;
    void Assign(const TGDIPStatus& source);

    TGDIPFill& Fill() { return fill_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);
    bool Visible = true;

    // Measures the badge for a caption: never narrower than high.
    void Calculate(QPainter& graphics, const QString& text);
    int CalculatedWidth() const { return width_; }
    int CalculatedHeight() const { return height_; }
    // Paints the badge at (x, y) at the calculated size or the one given.
    void Draw(QPainter& graphics, double x, double y, const QString& text, bool useCalculatedSize = true, int width = 0,
              int height = 0);

    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    QSizeF TextSize(QPainter& graphics, const QString& text) const;

    TGDIPFill fill_;
    TFont font_;
    int spacing_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// What a glossy button looks like in one paint.
struct TGDIPButtonState {
    TColor Color = 0x808080;
    TColor DownColor = clNone; // no colour: the body colour darkened
    TColor BevelColor = clWhite;
    bool Shadow = false;
    bool Down = false;
    bool Bevel = true;
    bool Enabled = true;
    int VerticalSpacing = 0;   // room kept free above the body for a badge
    int HorizontalSpacing = 0; // and beside it
};

// The caption's font and where the picture goes beside it, and the painter of
// the glossy body.
class TGDIPButton {
public:
    void Assign(const TGDIPButton& source);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    TGDIPButtonLayout Layout() const { return layout_; }
    void SetLayout(TGDIPButtonLayout layout);
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);

    // The body colour of a paint: darker while the button is down.
    static TColor BodyColor(const TGDIPButtonState& state);
    // Paints body, bevel, picture and caption into the rectangle.
    void Draw(QPainter& graphics, const QString& caption, const QRectF& rect, const TGDIPButtonState& state,
              TGDIPPicture* picture) const;

    std::function<void()> OnChange;

private:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }

    TFont font_;
    TGDIPButtonLayout layout_ = blPictureLeft;
    int spacing_ = 3;
};

} // namespace mq
