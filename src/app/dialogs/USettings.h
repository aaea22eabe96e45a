#pragma once

#include "app/dialogs/DialogLook.h"

class QCheckBox;
class QPushButton;

// Two switches the editor reads; they last while the program runs.
class TFSettings : public TDialogForm {
public:
    TFSettings();
    QCheckBox* CKontrolniObrPis;
    QCheckBox* CKontrolniObr;
    QPushButton* Ok;
};

extern TFSettings* FSettings;
