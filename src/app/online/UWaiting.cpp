/*
 * Builds the small frameless, stay-on-top tool window that shows the localized please-wait text
 * centred over its whole area; FormCreate fills in that text.
 */
#include "app/online/UWaiting.h"

#include "store/uloc.h"

#include <QLabel>

TWaiting* Waiting = nullptr;

TWaiting::TWaiting(QWidget* parent) : TForm(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("Waiting"));
    resize(241, 69);
    // 222 of 255 leaves the notice about 87% opaque.
    setWindowOpacity(222.0 / 255.0);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x3C, 0x3C, 0x64));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 0, 241, 69);
}

void TWaiting::FormCreate() { Label1->setText(UiTexts::PleaseWait); }
