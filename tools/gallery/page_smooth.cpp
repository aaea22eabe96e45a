// The glossy controls: the smooth button in its states, the fill painter's
// gradient kinds with mirror pair, border, rounding and shadow, and the smooth
// menu with a selected, a pointed-at and a disabled item.
#include "Gallery.h"

#include "widgets/GDIPFill.h"
#include "widgets/SmoothButton.h"
#include "widgets/SmoothMenu.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Button uses these for both the button size and the grid step, so changing them moves every
// button and caption together.
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 44;

// A caption under a control.
void Caption(QWidget* box, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, box);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: #f0f0f0; font-size: 11px;"));
    // Captions are a fixed 16 px tall, which the grid gaps below leave room for.
    label->setGeometry(x, y, width, 16);
}

// Every section is 730 px wide at x = 10 on the 750 px page; callers stack them, for example 4 +
// 170 = 174, then 180 + 190 = 370, then 376 + 170 = 546, all inside the page's 580 px height.
QGroupBox* Section(QWidget* page, const QString& title, int y, int height)
{
    auto* box = new QGroupBox(title, page);
    box->setGeometry(10, y, 730, height);
    return box;
}

// Bold 9-point DejaVu Sans, dark unless a colour is passed; the badge passes white and shrinks it
// to 8.
mq::TFont CaptionFont(mq::TColor colour = 0x202020)
{
    mq::TFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 9;
    font.Style = mq::fsBold;
    font.Color = colour;
    return font;
}

// An 18 by 18 transparent image so only the drawn shape covers the button; the ten points
// alternate between outer tips and inner corners of a five-pointed star.
QImage Star()
{
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 215, 60));
    p.setPen(QColor(140, 100, 0));
    p.drawPolygon(
        QPolygonF({{9, 1}, {11.5, 6.5}, {17, 7}, {13, 11}, {14, 17}, {9, 14}, {4, 17}, {5, 11}, {1, 7}, {6.5, 6.5}}));
    return image;
}

TSmoothButton* Button(QWidget* box, int column, int row, const QString& caption, const QString& note)
{
    auto* button = new TSmoothButton(box);
    // Columns step 144 px (130 + 14) and rows 72 px (44 + 28); for example column 4, row 1 gives x
    // = 588, y = 98, and the caption starts at 98 + 44 + 3 = 145, ending at 161 inside the 170 px
    // section.
    const int x = 12 + column * (kButtonWidth + 14), y = 26 + row * (kButtonHeight + 28);
    button->setGeometry(x, y, kButtonWidth, kButtonHeight);
    button->SetCaption(caption);
    button->Appearance().SetFont(CaptionFont());
    // The note doubles as the object name, and PoseSmoothPage finds the "pressed", "grey pressed"
    // and "focused" buttons by these strings, so renaming a note breaks that lookup.
    button->setObjectName(note);
    Caption(box, note, x, y + kButtonHeight + 3, kButtonWidth);
    return button;
}

void Buttons(QWidget* box)
{
    Button(box, 0, 0, QStringLiteral("&Normal"), QStringLiteral("normal"));
    // Only the colour is set here; the pressed look comes from the press PoseSmoothPage sends.
    Button(box, 1, 0, QStringLiteral("Pressed"), QStringLiteral("pressed"))->SetColor(0x447A63);
    TSmoothButton* focused = Button(box, 2, 0, QStringLiteral("Focused"), QStringLiteral("focused"));
    // Tab stop is set here and focus is given in PoseSmoothPage.
    focused->SetTabStop(true);
    focused->SetColor(0xE3B28D);
    Button(box, 3, 0, QStringLiteral("Disabled"), QStringLiteral("disabled"))->setEnabled(false);
    TSmoothButton* badge = Button(box, 4, 0, QStringLiteral("Badge"), QStringLiteral("with badge"));
    badge->SetColor(0x927476);
    // The badge gets caption "3", a solid fill with a grey border and a smaller white font, and
    // only shows once SetVisible(true) is called at the end.
    badge->Status().SetCaption(QStringLiteral("3"));
    badge->Status().Appearance().Fill().SetColor(0x0000FF);
    badge->Status().Appearance().Fill().SetGradientType(mq::gtSolid);
    badge->Status().Appearance().Fill().SetBorderColor(0x808080);
    mq::TFont white = CaptionFont(mq::clWhite);
    white.Size = 8;
    badge->Status().Appearance().SetFont(white);
    badge->Status().SetVisible(true);

    TSmoothButton* left = Button(box, 0, 1, QStringLiteral("Picture"), QStringLiteral("picture left"));
    left->Picture().Assign(Star());
    left->SetColor(0x6E6E6D);
    TSmoothButton* bottom = Button(box, 1, 1, QStringLiteral("Picture"), QStringLiteral("picture bottom"));
    bottom->Picture().Assign(Star());
    // The "picture left" button keeps the default layout; only this one moves its picture to the
    // bottom.
    bottom->Appearance().SetLayout(mq::blPictureBottom);
    bottom->SetColor(0x828F92);
    Button(box, 2, 1, QStringLiteral("Shadow"), QStringLiteral("shadow"))->SetShadow(true);
    TSmoothButton* flat = Button(box, 3, 1, QStringLiteral("No bevel"), QStringLiteral("no bevel"));
    flat->SetBevel(false);
    flat->SetColor(0xC9D1D5);
    // Like "Pressed", this button is given its pressed look by PoseSmoothPage.
    Button(box, 4, 1, QStringLiteral("Grey, down"), QStringLiteral("grey pressed"))->SetColor(0x808080);
}

// A patch painted by one fill.
class FillSwatch : public QWidget {
public:
    // The default colour pair is set before setUp, so setups that only choose a gradient type
    // paint with these colours.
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
        fill_.Fill(p, QRectF(0, 0, width(), height()));
    }

private:
    mq::TGDIPFill fill_;
};

// Two 6 by 6 squares on a light 12 by 12 ground, tiled by the texture swatch.
QImage Tile()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(QColor(250, 240, 200));
    QPainter p(&image);
    p.fillRect(0, 0, 6, 6, QColor(200, 120, 60));
    p.fillRect(6, 6, 6, 6, QColor(200, 120, 60));
    return image;
}

void Fills(QWidget* box)
{
    using namespace mq;
    struct Kind {
        const char* name;
        std::function<void(TGDIPFill&)> setUp;
    };
    const Kind kinds[] = {
        {"solid", [](TGDIPFill& f) { f.SetGradientType(gtSolid); }},
        {"radial", [](TGDIPFill& f) { f.SetGradientType(gtRadial); }},
        {"vertical", [](TGDIPFill& f) { f.SetGradientType(gtVertical); }},
        {"horizontal", [](TGDIPFill& f) { f.SetGradientType(gtHorizontal); }},
        {"forward diagonal", [](TGDIPFill& f) { f.SetGradientType(gtForwardDiagonal); }},
        {"backward diagonal", [](TGDIPFill& f) { f.SetGradientType(gtBackwardDiagonal); }},
        {"angle 60",
         [](TGDIPFill& f) {
             f.SetGradientType(gtAngle);
             f.SetAngle(60);
         }},
        {"hatch",
         [](TGDIPFill& f) {
             f.SetGradientType(gtHatch);
             f.SetHatchStyle(HatchStyleDiagonalBrick);
         }},
        {"texture",
         [](TGDIPFill& f) {
             f.SetGradientType(gtTexture);
             f.BackGroundPicture().Assign(Tile());
             f.SetBackGroundPicturePosition(ppTiled);
         }},
        {"mirror pair",
         [](TGDIPFill& f) {
             f.SetColor(0xFDEADA);
             f.SetColorTo(0xFADAC4);
             f.SetColorMirror(0xF5C8A8);
             f.SetColorMirrorTo(0xFDEADA);
             f.SetGradientMirrorType(gtVertical);
         }},
        {"border, rounding",
         [](TGDIPFill& f) {
             f.SetBorderColor(0xFFFFFF);
             f.SetBorderWidth(2);
             f.SetRounding(12);
         }},
        {"shadow",
         [](TGDIPFill& f) {
             f.SetShadowOffset(6);
             f.SetShadowColor(0x000000);
             f.SetRounding(8);
         }},
    };
    int i = 0;
    for (const Kind& kind : kinds) {
        // Six to a row, 118 px apart; for example i = 11 (shadow) gives column 5, row 1, so x =
        // 602, y = 112, and its 104 px width ends at 706, inside the 730 px section.
        const int x = 12 + (i % 6) * 118, y = 26 + (i / 6) * 86;
        (new FillSwatch(box, kind.setUp))->setGeometry(x, y, 104, 60);
        Caption(box, QString::fromLatin1(kind.name), x, y + 63, 104);
        ++i;
    }
}

// Item 1 gets its pointed-at look from the mouse move PoseSmoothPage sends, which finds the menu
// by the name set below.
void Menu(QWidget* box)
{
    auto* menu = new TSmoothMenu(box);
    menu->setObjectName(QStringLiteral("menu"));
    menu->setGeometry(12, 26, 700, 110);
    menu->SetComponentStyle(0);
    menu->SetAnimationType(atNone);
    menu->SetRotation(false);
    // The four items are added in this order, so indices 0, 1 and 3 below mean "Selected",
    // "Pointed at" and "Disabled".
    for (const char* caption : {"Selected", "Pointed at", "Plain", "Disabled"}) {
        TSmoothMenuItem& item = menu->Items().Add();
        item.SetCaption(QString::fromLatin1(caption));
        item.SetNotes(
            QStringLiteral("The notes of the item \"%1\" show under the line.").arg(QString::fromLatin1(caption)));
    }
    menu->Items()[3].SetEnabled(false);
    menu->Appearance().Fill().SetRounding(6);
    menu->SetSelectedItemIndex(0);
    Caption(box, QStringLiteral("item 1 selected, item 2 under the pointer, item 4 disabled"), 12, 140, 700);
}

QWidget* MakeSmoothPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("smooth"));
    page->setWindowTitle(QStringLiteral("Smooth controls"));
    // The id selector paints the background of the page itself only, not of every child QWidget;
    // the group boxes' top margin leaves room for their titles.
    page->setStyleSheet(QStringLiteral("QWidget#smooth { background: #4b4a50; }"
                                       "QGroupBox { color: #f0f0f0; font-weight: bold; border: 1px solid #6a6970;"
                                       " margin-top: 14px; } QGroupBox::title { left: 8px; }"));
    page->resize(750, 580);
    // Each filler gets its group box as the parent of the controls it builds.
    Buttons(Section(page, QStringLiteral("Smooth buttons"), 4, 170));
    Fills(Section(page, QStringLiteral("Fill painter"), 180, 190));
    Menu(Section(page, QStringLiteral("Smooth menu"), 376, 170));
    return page;
}

// Sends only a left-button press at (10, 10), with no release after it.
void Press(TSmoothButton* button)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
}

// Pressed and focused buttons and a pointed-at menu item need input.
void PoseSmoothPage(QWidget* page)
{
    // Making the page the active window first lets the setFocus call below give the button focus
    // now instead of waiting for a later activation.
    QApplication::setActiveWindow(page);
    Press(page->findChild<TSmoothButton*>(QStringLiteral("pressed")));
    Press(page->findChild<TSmoothButton*>(QStringLiteral("grey pressed")));
    page->findChild<TSmoothButton*>(QStringLiteral("focused"))->setFocus();
    auto* menu = page->findChild<TSmoothMenu*>(QStringLiteral("menu"));
    // Item 1 is "Pointed at"; its ItemRect is read here, after the page is shown.
    const QPointF at = menu->Items()[1].ItemRect.center();
    QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
}

// Registered during static initialization; "widgets" is the tab title and the screenshot name, and
// PoseSmoothPage runs once the page is on screen.
const GalleryPage page(QStringLiteral("widgets"), MakeSmoothPage, PoseSmoothPage);

} // namespace
