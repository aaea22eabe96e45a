#pragma once

#include "app/dialogs/DialogLook.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The progress of an import from another program's file; it stays up with
// what came in until its OK.
class TImport_Prubeh : public TDialogForm {
public:
    TImport_Prubeh();
    QLabel* Label1; // "0%"
    QLabel* Label2; // "100%"
    QProgressBar* ProgressBar1;
    QListWidget* ListBox1;
    QPushButton* OK;
};
