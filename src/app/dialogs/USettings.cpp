#include "app/dialogs/USettings.h"

#include "store/uloc.h"

#include <QCheckBox>
#include <QPushButton>

TFSettings* FSettings = nullptr;

TFSettings::TFSettings() : TDialogForm({260, 120, 245, false, false, false})
{
    setObjectName(QStringLiteral("FSettings"));
    CKontrolniObrPis = new QCheckBox(this);
    CKontrolniObrPis->setObjectName(QStringLiteral("CKontrolniObrPis"));
    CKontrolniObrPis->setGeometry(16, 12, 228, 24);
    CKontrolniObr = new QCheckBox(this);
    CKontrolniObr->setObjectName(QStringLiteral("CKontrolniObr"));
    CKontrolniObr->setGeometry(16, 42, 228, 24);
    Ok = MakeDialogButton(UiTexts::BtnOk, this, "Ok");
    Ok->setGeometry(80, 80, 100, 28);
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, [this] { done(1); });
}
