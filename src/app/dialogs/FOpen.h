#pragma once

#include "app/dialogs/DialogLook.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// The open dialog: the databases of DATA/VCL/, opened, created, renamed or
// deleted from here.
class TFOtevriD : public TDialogForm {
public:
    TFOtevriD();
    void FormCreate() override;
    // fromButton: the open button (not a double click), which may start the Daily training.
    void OKClick(bool fromButton = true);
    void NovaDatabazeClick();
    void PrejmenujDatabaziClick();
    void smazDatabaziClick();

    QTreeWidget* ListView1;
    QLabel* Label1; // the selected database's name
    QLabel* Label2; // its file name
    QPushButton* OK;
    QPushButton* NovaDatabaze;
    QPushButton* PrejmenujDatabazi;
    QPushButton* smazDatabazi;

private:
    void Selected();
    QString name_;
    QString base_;
};

extern TFOtevriD* FOtevriD;
