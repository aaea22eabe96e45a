// The fill painter: each gradient kind, the mirror pair, border, rounding and shadow.
#include "Gallery.h"

#include "widgets/GDIPFill.h"

#include <QPainter>
#include <functional>

namespace {

// A patch painted by one fill.
class FillSwatch : public QWidget {
public:
    // The default colour pair is set first and setUp runs after it, so a kind that only picks a
    // gradient type paints with these two colours, while a kind such as the mirror pair overrides
    // them.
    FillSwatch(QWidget* parent, const std::function<void(mq::TGDIPFill&)>& setUp) : QWidget(parent)
    {
        fill_.SetColor(0xE3B28D);
        fill_.SetColorTo(0x933803);
        setUp(fill_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The fill covers the whole widget, so the swatch's size from setGeometry is the painted
        // patch.
        fill_.Fill(p, QRectF(0, 0, width(), height()));
    }

private:
    mq::TGDIPFill fill_;
};

// A 12 by 12 checker: two 6 by 6 dark squares at the top-left and bottom-right on a light ground,
// which the texture kind repeats across its swatch by setting the picture position to tiled.
QImage Tile()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(QColor(250, 240, 200));
    QPainter p(&image);
    p.fillRect(0, 0, 6, 6, QColor(200, 120, 60));
    p.fillRect(6, 6, 6, 6, QColor(200, 120, 60));
    return image;
}

void Build(QWidget* box)
{
    using namespace mq;
    struct Kind {
        const char* name;
        std::function<void(TGDIPFill&)> setUp;
    };
    // Each entry pairs a caption with the setup run on top of the default colours; the loop below
    // lays the entries out in this order.
    const Kind kinds[] = {
        {"solid", [](TGDIPFill& f) { f.SetGradientType(gtSolid); }},
        {"radial", [](TGDIPFill& f) { f.SetGradientType(gtRadial); }},
        {"vertical", [](TGDIPFill& f) { f.SetGradientType(gtVertical); }},
        {"horizontal", [](TGDIPFill& f) { f.SetGradientType(gtHorizontal); }},
        {"forward diagonal", [](TGDIPFill& f) { f.SetGradientType(gtForwardDiagonal); }},
        {"backward diagonal", [](TGDIPFill& f) { f.SetGradientType(gtBackwardDiagonal); }},
        {"angle 60", [](TGDIPFill& f) { f.SetGradientType(gtAngle); f.SetAngle(60); }},
        {"hatch", [](TGDIPFill& f) { f.SetGradientType(gtHatch); f.SetHatchStyle(HatchStyleDiagonalBrick); }},
        {"texture", [](TGDIPFill& f) {
             f.SetGradientType(gtTexture);
             f.BackGroundPicture().Assign(Tile());
             f.SetBackGroundPicturePosition(ppTiled);
         }},
        {"mirror pair", [](TGDIPFill& f) {
             f.SetColor(0xFDEADA);
             f.SetColorTo(0xFADAC4);
             f.SetColorMirror(0xF5C8A8);
             f.SetColorMirrorTo(0xFDEADA);
             f.SetGradientMirrorType(gtVertical);
         }},
        {"border, rounding", [](TGDIPFill& f) {
             f.SetBorderColor(0xFFFFFF);
             f.SetBorderWidth(2);
             f.SetRounding(12);
         }},
        {"shadow", [](TGDIPFill& f) {
             f.SetShadowOffset(6);
             f.SetShadowColor(0x000000);
             f.SetRounding(8);
         }},
    };
    int i = 0;
    for (const Kind& kind : kinds) {
        // Six swatches to a row, 118 px apart, with rows 86 px apart; for example i = 7 (hatch)
        // gives column 1, row 1, so x = 130, y = 112, and its caption sits at y + 63 = 175, just
        // under the 60 px swatch.
        const int x = 12 + (i % 6) * 118, y = 26 + (i / 6) * 86;
        (new FillSwatch(box, kind.setUp))->setGeometry(x, y, 104, 60);
        GalleryCaption(box, QString::fromLatin1(kind.name), x, y + 63, 104);
        ++i;
    }
}

// Order 20 places this page before the menu page's 30; the last member is left empty where
// page_menu passes its Pose function.
const bool registered = AddGalleryPage({20, QStringLiteral("Fill painter"), Build, {}});

} // namespace
