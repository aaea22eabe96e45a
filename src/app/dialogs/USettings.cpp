/*
 * Builds the drill options dialog with its two check boxes and an Ok button.
 */
#include "app/dialogs/USettings.h"

#include "store/uloc.h"

#include <QCheckBox>
#include <QPushButton>

TFSettings::TFSettings() : TDialogForm({480, 120, 245, false, false, false})
{
    setObjectName(QStringLiteral("FSettings"));
    setWindowTitle(UiTexts::DrillOptionsCaption);
    CKontrolniObr = new QCheckBox(UiTexts::DrillContinueSelfGraded, this);
    CKontrolniObr->setObjectName(QStringLiteral("CKontrolniObr"));
    CKontrolniObr->setGeometry(16, 12, 448, 24);
    CKontrolniObrPis = new QCheckBox(UiTexts::DrillContinueWritten, this);
    CKontrolniObrPis->setObjectName(QStringLiteral("CKontrolniObrPis"));
    CKontrolniObrPis->setGeometry(16, 42, 448, 24);
    Ok = MakeDialogButton(UiTexts::BtnOk, this, "Ok");
    Ok->setGeometry(190, 80, 100, 28);
    Ok->setDefault(true);
    // Ok ends the dialog with result 1, and the caller then reads the two boxes' states.
    connect(Ok, &QPushButton::clicked, this, [this] { done(1); });
}
