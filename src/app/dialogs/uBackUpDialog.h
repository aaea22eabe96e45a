#pragma once

#include "app/dialogs/DialogLook.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// The restore points of one database; a chosen one replaces the database.
class TBackUpDialog : public TDialogForm {
public:
    TBackUpDialog();
    // The database's name and file name ("V001").
    void Databaze(const QString& name, const QString& fileName);
    // One row: the backup's caption, its info and its stamp.
    void AddPoint(const QString& caption, const QString& info, int stamp);
    void AnoClick();
    void stornoClick();

    QTreeWidget* ListView1;
    QLabel* Label1;
    QPushButton* Ano;
    QPushButton* storno;

protected:
    void reject() override;

private:
    QString fileName_;
};

extern TBackUpDialog* BackUpDialog;
