#pragma once

#include "app/dialogs/DialogLook.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Closing the database: 1 save, 2 don't save, 3 cancel or closed. Save stores
// the check box in the settings' UzavreniDatab (checked: do not ask again).
class TDialog_NavratNaDatabazi : public TDialogForm {
public:
    explicit TDialog_NavratNaDatabazi(QWidget* parent = nullptr);

    QLabel* Label1;
    QCheckBox* CheckBox1;
    QLabel* Label2; // beside the check box; a click toggles it
    QPushButton* Ulozit;
    QPushButton* Neukladat;
    QPushButton* Storno;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TDialog_NavratNaDatabazi* Dialog_NavratNaDatabazi;

// How the user wants the open database closed: 1 save, 2 don't save, 3 cancel.
// The dialog (owned by the work form) asks only while UzavreniDatab says so;
// otherwise the answer is save.
int AskHowToCloseDatabase();
