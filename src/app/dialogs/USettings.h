#pragma once

#include "app/dialogs/DialogLook.h"

class QCheckBox;
class QPushButton;

// The drill's options: the continue step after a grade when the user grades
// himself (CKontrolniObr) and when he types the answers (CKontrolniObrPis).
// The editor reads them at Ok; they last while the program runs.
class TFSettings : public TDialogForm {
public:
    TFSettings();
    QCheckBox* CKontrolniObrPis;
    QCheckBox* CKontrolniObr;
    QPushButton* Ok;
};
