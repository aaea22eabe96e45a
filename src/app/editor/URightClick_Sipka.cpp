#include "app/editor/URightClick_Sipka.h"

#include "app/editor/UEditor.h"
#include "app/layout/Upaint.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

TFRightClick_Sipka* FRightClick_Sipka = nullptr;

void TFRightClick_Sipka::FormCreate()
{
    setObjectName(QStringLiteral("FRightClick_Sipka"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowOpacity(240.0 / 255.0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->installEventFilter(this);
    if (FEditor && FEditor->PaintEngine)
        FEditor->PaintEngine->Controls().PictureHint = this;
}

void TFRightClick_Sipka::ShowHint()
{
    // The program's texts are English: its picture is the English one.
    const QImage picture = LoadSkinPicture(QStringLiteral("images/border/napovedniSipka_en.bmp"));
    // Without its picture the hint would be an empty window: it stays away.
    if (picture.isNull()) {
        hide();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
    resize(picture.size());
    show();
    // It points at the tree the user is in: once the user works anywhere
    // else it would only cover what is there.
    qApp->installEventFilter(this);
}

void TFRightClick_Sipka::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    TForm::hideEvent(event);
}

bool TFRightClick_Sipka::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        hide();
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // A press in the tree shows it again beside the pointer.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget != this && !isAncestorOf(widget))
            hide();
        break;
    default:
        break;
    }
    return TForm::eventFilter(watched, event);
}
