// The smooth button in its states.
#include "Gallery.h"

#include "widgets/SmoothButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWidth = 130;
constexpr int kHeight = 44;

mq::TFont CaptionFont()
{
    mq::TFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 9;
    font.Style = mq::fsBold;
    font.Color = 0x202020;
    return font;
}

QImage Star()
{
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 215, 60));
    p.setPen(QColor(140, 100, 0));
    p.drawPolygon(QPolygonF({{9, 1}, {11.5, 6.5}, {17, 7}, {13, 11}, {14, 17}, {9, 14}, {4, 17}, {5, 11}, {1, 7}, {6.5, 6.5}}));
    return image;
}

TSmoothButton* Button(QWidget* box, int column, int row, const QString& caption, const QString& note)
{
    auto* button = new TSmoothButton(box);
    const int x = 12 + column * (kWidth + 14), y = 26 + row * (kHeight + 28);
    button->setGeometry(x, y, kWidth, kHeight);
    button->SetCaption(caption);
    button->Appearance().SetFont(CaptionFont());
    button->setObjectName(note);
    GalleryCaption(box, note, x, y + kHeight + 3, kWidth);
    return button;
}

void Build(QWidget* box)
{
    Button(box, 0, 0, QStringLiteral("&Normal"), QStringLiteral("normal"));
    Button(box, 1, 0, QStringLiteral("Pressed"), QStringLiteral("pressed"))->SetColor(0x447A63);
    TSmoothButton* focused = Button(box, 2, 0, QStringLiteral("Focused"), QStringLiteral("focused"));
    focused->SetTabStop(true);
    focused->SetColor(0xE3B28D);
    Button(box, 3, 0, QStringLiteral("Disabled"), QStringLiteral("disabled"))->setEnabled(false);
    TSmoothButton* badge = Button(box, 4, 0, QStringLiteral("Badge"), QStringLiteral("with badge"));
    badge->SetColor(0x927476);
    badge->Status().SetCaption(QStringLiteral("3"));
    badge->Status().Appearance().Fill().SetColor(0x0000FF);
    badge->Status().Appearance().Fill().SetGradientType(mq::gtSolid);
    badge->Status().Appearance().Fill().SetBorderColor(0x808080);
    mq::TFont white = CaptionFont();
    white.Size = 8;
    white.Color = mq::clWhite;
    badge->Status().Appearance().SetFont(white);
    badge->Status().SetVisible(true);

    TSmoothButton* left = Button(box, 0, 1, QStringLiteral("Picture"), QStringLiteral("picture left"));
    left->Picture().Assign(Star());
    left->SetColor(0x6E6E6D);
    TSmoothButton* bottom = Button(box, 1, 1, QStringLiteral("Picture"), QStringLiteral("picture bottom"));
    bottom->Picture().Assign(Star());
    bottom->Appearance().SetLayout(mq::blPictureBottom);
    bottom->SetColor(0x828F92);
    Button(box, 2, 1, QStringLiteral("Shadow"), QStringLiteral("shadow"))->SetShadow(true);
    TSmoothButton* flat = Button(box, 3, 1, QStringLiteral("No bevel"), QStringLiteral("no bevel"));
    flat->SetBevel(false);
    flat->SetColor(0xC9D1D5);
    TSmoothButton* grey = Button(box, 4, 1, QStringLiteral("Grey, down"), QStringLiteral("grey pressed"));
    grey->SetColor(0x808080);
}

void Press(TSmoothButton* button)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), button->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
}

void Pose(QWidget* box)
{
    Press(box->findChild<TSmoothButton*>(QStringLiteral("pressed")));
    Press(box->findChild<TSmoothButton*>(QStringLiteral("grey pressed")));
    box->findChild<TSmoothButton*>(QStringLiteral("focused"))->setFocus();
}

const bool registered = AddGalleryPage({10, QStringLiteral("Smooth buttons"), Build, Pose});

} // namespace
