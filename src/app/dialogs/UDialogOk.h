/*
 * Declares the one-button message form, with its label and button public, and a global pointer to
 * one.
 */
#pragma once

#include "app/dialogs/DialogLook.h"

class QLabel;
class QPushButton;

// The one-button message: result 1.
class TFdialogOk : public TDialogForm {
public:
    TFdialogOk();
    void SetTexts(const QString& message, const QString& caption, const QString& buttonText);

    QLabel* Label1;
    QPushButton* BOk;
};

extern TFdialogOk* FdialogOk;
