/*
 * Builds the one-button message form, a wrapped label over a single button whose texts come from
 * SetTexts. It stands on top and is centred on the desktop, not on the main window. The button,
 * Enter through the default button and the close box all end it with 1.
 */
#include "app/dialogs/UDialogOk.h"

#include <QLabel>
#include <QPushButton>

TFdialogOk* FdialogOk = nullptr;

TFdialogOk::TFdialogOk() : TDialogForm({468, 108, 243, true, false, false})
{
    setObjectName(QStringLiteral("FdialogOk"));
    CentreOnDesktop = true;
    CloseCode = 1;
    Label1 = MakeDialogLabel(QString(), this, "Label1");
    Label1->setGeometry(16, 10, 436, 56);
    BOk = MakeDialogButton(QString(), this, "BOk");
    BOk->setGeometry(184, 72, 100, 28);
    BOk->setDefault(true);
    connect(BOk, &QPushButton::clicked, this, [this] { done(1); });
}

void TFdialogOk::SetTexts(const QString& message, const QString& caption, const QString& buttonText)
{
    Label1->setText(ShownText(message));
    setWindowTitle(caption);
    BOk->setText(buttonText);
}
