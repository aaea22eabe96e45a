/*
 * Builds the yes/no form: a wrapped message over two buttons that end it with 1 or 2, the close
 * box also giving 2 through CloseCode. SetTexts fills its texts before it is shown. AskAnoNe does
 * not use this form; it passes the question to mq::ProgramQuestion and turns the answer into 1 or
 * 2.
 */
#include "app/dialogs/UDialogAnoNe.h"

#include "common/Messages.h"

#include <QLabel>
#include <QPushButton>

TFDialogAnoNe* FDialogAnoNe = nullptr;

TFDialogAnoNe::TFDialogAnoNe() : TDialogForm({496, 119, 243, false, false, false})
{
    setObjectName(QStringLiteral("FDialogAnoNe"));
    // A close by the close box counts as no.
    CloseCode = 2;
    Label1 = MakeDialogLabel(QString(), this, "Label1");
    Label1->setGeometry(16, 10, 464, 64);
    Ano = MakeDialogButton(QString(), this, "Ano");
    Ano->setGeometry(140, 82, 100, 28);
    Ano->setDefault(true);
    Ne = MakeDialogButton(QString(), this, "Ne");
    Ne->setGeometry(256, 82, 100, 28);
    connect(Ano, &QPushButton::clicked, this, [this] { done(1); });
    connect(Ne, &QPushButton::clicked, this, [this] { done(2); });
}

void TFDialogAnoNe::SetTexts(const QString& message, const QString& caption, const QString& yesText,
                             const QString& noText)
{
    Label1->setText(ShownText(message));
    setWindowTitle(caption);
    Ano->setText(yesText);
    Ne->setText(noText);
}

int AskAnoNe(const QString& message, const QString& caption, const QString& yesText, const QString& noText)
{
    const int answer = mq::ProgramQuestion(message, caption, yesText, noText);
    // Only IdYes gives 1; every other result, a close included, gives 2.
    return answer == mq::IdYes ? 1 : 2;
}
