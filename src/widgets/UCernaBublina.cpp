#include "widgets/UCernaBublina.h"

#include "common/Arith.h"
#include "common/Exceptions.h"
#include "common/Paths.h"
#include "widgets/ALabel.h"
#include "widgets/GDIPicture.h"
#include "widgets/MainWindow.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>

TCernaBublina* BalloonDailyTraining = nullptr;
TCernaBublina* BalloonStudy = nullptr;
TCernaBublina* BalloonKey1 = nullptr;
TCernaBublina* BalloonKey2 = nullptr;
TCernaBublina* BalloonKey3 = nullptr;
TCernaBublina* BalloonFirstTime = nullptr;

mq::Hook<int()> TCernaBublina::LayoutMode{"TCernaBublina.LayoutMode"};
mq::Hook<void()> TCernaBublina::ShowTestOptions{"TCernaBublina.ShowTestOptions"};

namespace mq {

QImage StretchBorder(const QImage& source, int column, int rows, int columns, int row)
{
    if (source.isNull() || source.depth() != 32)
        return {};
    const int width = source.width() + columns;
    const int height = source.height() + rows;
    if (width <= 0 || height <= 0)
        return {};
    const int extraRows = std::max(rows, 0);
    const int extraColumns = std::max(columns, 0);
    const QImage from = source.convertToFormat(QImage::Format_ARGB32);
    QImage target(width, height, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    const bool widen = column >= 0 && column < from.width() && extraColumns >= 1;
    for (int y = 0; y < height; ++y) {
        int sourceRow = y;
        if (y >= row && y < row + extraRows)
            sourceRow = row;
        else if (y >= row + extraRows)
            sourceRow = y - extraRows;
        sourceRow = std::clamp(sourceRow, 0, from.height() - 1);
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(sourceRow));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        int x = 0;
        auto put = [&](QRgb pixel) {
            if (x < width)
                out[x++] = pixel;
        };
        if (widen) {
            for (int i = 0; i < column; ++i)
                put(in[i]);
            for (int i = 0; i < extraColumns; ++i)
                put(in[column]);
            for (int i = column; i < from.width(); ++i)
                put(in[i]);
        } else {
            for (int i = 0; i < from.width(); ++i)
                put(in[i]);
        }
    }
    return target;
}

} // namespace mq

namespace {

// Where a balloon may stand: on the screen, and over the main window, whose
// parts it speaks of; a small window must not send it off past its edge.
QRect BalloonArea(QPoint at)
{
    QRect area;
    if (const QScreen* screen = QGuiApplication::screenAt(at))
        area = screen->availableGeometry();
    if (const QWidget* main = mq::MainWindow(); main && main->isVisible())
        area = area.isEmpty() ? main->frameGeometry() : area.intersected(main->frameGeometry());
    return area;
}

} // namespace

TCernaBublina::TCernaBublina(QWidget* parent) : TForm(parent)
{
    // A tool-tip window: above the others, no frame, and the window manager
    // never hands it the focus, so typing into the card goes on undisturbed.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    resize(158, 56);
    SetAlpha(kAlphaStart);

    Obrazek = new QLabel(this);
    Obrazek->setFocusPolicy(Qt::NoFocus);
    Obrazek->installEventFilter(this);

    ALabel1 = new TALabel(this);
    mq::TFont font;
    font.Name = QStringLiteral("Tahoma");
    font.Size = 10; // 13 pixels at 96 dots per inch
    font.Color = mq::clWhite;
    ALabel1->setFont(font);
    mq::TFont link = font;
    link.Color = 0xFF8C92;
    ALabel1->setAdrFont(link);
    ALabel1->setColor(0x1F1F1F);
    ALabel1->setHCentered(true);
    ALabel1->setFocusPolicy(Qt::NoFocus);
    ALabel1->OnAddress = [this](const QString& adr) { ALabel1Address(adr); };
    ALabel1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TCernaBublina::FormCreate()
{
    hardHide_ = false;
    mouseOver_ = false;
    pinned_ = false;
    fadingIn_ = false;
    fadingOut_ = false;
    SetAlpha(kAlphaStart);
}

void TCernaBublina::Place(int X, int Y, int Width, const QString& Text, int ArrowAngle, bool HideOnClick)
{
    hardHide_ = false;
    ALabel1->setCaption(Text);
    if (Width == -1)
        Width = ALabel1->FitWidth() + kExtraWidth + kInsetLeft + kInsetRight;
    // Centred on the point where there is room; near an edge the body moves
    // inside and the arrow still points at the point.
    int left = X - Width / 2;
    if (const QRect area = BalloonArea(QPoint(X, Y)); !area.isEmpty()) {
        Width = std::min(Width, area.width());
        left = std::clamp(X - Width / 2, area.left(), area.right() + 1 - Width);
    }
    arrowX_ = X - left;
    const int labelWidth = std::max(Width - kInsetLeft - kInsetRight, 0);
    ALabel1->setGeometry(kInsetLeft, kInsetTop, labelWidth, ALabel1->TextHeight(labelWidth) + 4);
    const int height = ALabel1->height() + kInsetTop + kInsetBottom;
    const int top = ArrowAngle != 180 ? Y - height : Y - 2;
    setGeometry(left, top, Width, height);
    DrawBorder(ArrowAngle);
    hideOnClick_ = HideOnClick;
}

void TCernaBublina::DrawBorder(int arrowAngle)
{
    // Qt lays out in logical pixels: the picture needs no scaling for the screen.
    const QString name = arrowAngle == 180 ? QStringLiteral("images/border/formSipka180.png")
                                           : QStringLiteral("images/border/formSipka.png");
    const QString path = mq::ResolvePath(name);
    const QImage picture = mq::ReadPictureFile(path).convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        throw EInOutError(QStringLiteral("Cannot open file ") + path);
    Obrazek->setGeometry(rect());
    // The columns left of the arrow grow until it stands at its point, those
    // right of it take the rest: the part between them, with the arrow, keeps
    // its shape.
    const int extra = std::max(width() - picture.width(), 0);
    const int before = std::clamp(arrowX_ - picture.width() / 2, 0, extra);
    const QImage first = mq::StretchBorder(picture, 15, height() - picture.height(), before, 20);
    const QImage second = mq::StretchBorder(first, first.width() - 12, 0, extra - before, 0);
    Obrazek->setPixmap(QPixmap::fromImage(second));
    // The see-through parts of the border are cut away, so that the balloon
    // has its shape also where no compositor blends the window.
    const QImage shape = second.createAlphaMask(Qt::ThresholdAlphaDither);
    if (!shape.isNull())
        setMask(QBitmap::fromImage(shape));
    Obrazek->lower();
    arrowAngle_ = arrowAngle;
}

void TCernaBublina::Appear()
{
    pinned_ = true;
    Timer1->start();
    ShowWithoutActivating();
}

void TCernaBublina::Release()
{
    pinned_ = false;
    Timer1->start();
}

void TCernaBublina::Hard_Show()
{
    delayCountdown_ = kDelayTicks;
    delayedArmed_ = true;
    Timer1->start();
}

void TCernaBublina::Hard_Hide()
{
    hardHide_ = true;
    Timer1->start();
}

void TCernaBublina::Timer1Timer()
{
    if (!hardHide_) {
        fadingIn_ = pinned_ || mouseOver_;
        fadingOut_ = !fadingIn_;
        if (delayedArmed_ && LayoutMode && LayoutMode() == 2) {
            --delayCountdown_;
            if (delayCountdown_ == 0) {
                delayedFadingIn_ = true;
                ShowWithoutActivating();
            }
            if (delayedFadingIn_) {
                if (alpha_ + kAlphaStep < kAlphaMax) {
                    SetAlpha(alpha_ + kAlphaStep);
                } else {
                    SetAlpha(kAlphaMax);
                    delayedFadingIn_ = false;
                }
                return;
            }
            if (delayCountdown_ > kDelayEnd)
                return;
            delayedFadingIn_ = false;
        }
        delayedArmed_ = false;
        if (fadingIn_) {
            if (alpha_ + kAlphaStep < kAlphaMax) {
                SetAlpha(alpha_ + kAlphaStep);
            } else {
                SetAlpha(kAlphaMax);
                fadingIn_ = false;
                Timer1->stop();
            }
            return;
        }
        if (!fadingOut_) {
            Timer1->stop();
            return;
        }
    }
    if (alpha_ - kAlphaStep > kAlphaMin) {
        SetAlpha(alpha_ - kAlphaStep);
        return;
    }
    SetAlpha(kAlphaMin);
    fadingOut_ = false;
    Timer1->stop();
    hide();
}

void TCernaBublina::ALabel1Address(const QString& adr)
{
    if (adr != QLatin1String("Akce1"))
        return;
    Hard_Hide();
    if (ShowTestOptions)
        ShowTestOptions();
}

void TCernaBublina::SetAlpha(int alpha)
{
    alpha_ = alpha;
    setWindowOpacity(alpha / 255.0);
}

void TCernaBublina::ShowWithoutActivating()
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    raise();
}

void TCernaBublina::FormMouseActivate()
{
    if (hideOnClick_)
        Hard_Hide();
}

void TCernaBublina::FormMouseEnter()
{
    mouseOver_ = true;
    Timer1->start();
}

void TCernaBublina::FormMouseLeave()
{
    mouseOver_ = false;
    Timer1->start();
}

void TCernaBublina::enterEvent(QEnterEvent* event)
{
    TForm::enterEvent(event);
    FormMouseEnter();
}

void TCernaBublina::leaveEvent(QEvent* event)
{
    TForm::leaveEvent(event);
    FormMouseLeave();
}

void TCernaBublina::mousePressEvent(QMouseEvent* event)
{
    FormMouseActivate();
    event->accept();
}

bool TCernaBublina::eventFilter(QObject* watched, QEvent* event)
{
    // The label and the picture cover the balloon: a click on them is a click
    // on the balloon (the label still follows its links on release). Hiding
    // twice when the press also reaches the form does no harm.
    if ((watched == ALabel1 || watched == Obrazek) && event->type() == QEvent::MouseButtonPress)
        FormMouseActivate();
    return TForm::eventFilter(watched, event);
}
