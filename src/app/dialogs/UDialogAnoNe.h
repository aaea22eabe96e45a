#pragma once

#include "app/dialogs/DialogLook.h"

class QLabel;
class QPushButton;

// The yes/no question: 1 yes, 2 no (and a close, the careful answer).
class TFDialogAnoNe : public TDialogForm {
public:
    TFDialogAnoNe();
    void SetTexts(const QString& message, const QString& caption, const QString& yesText, const QString& noText);

    QLabel* Label1;
    QPushButton* Ano;
    QPushButton* Ne;
};

extern TFDialogAnoNe* FDialogAnoNe;

// Asks a question in the program's own yes/no dialog: 1 yes, 2 no. With the
// message service's handler of tests in place, the question goes there.
int AskAnoNe(const QString& message, const QString& caption, const QString& yesText, const QString& noText);
