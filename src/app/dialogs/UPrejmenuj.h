#pragma once

#include "app/dialogs/DialogLook.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Renames a database in its card file's header.
class TFPrejmenuj : public TDialogForm {
public:
    TFPrejmenuj();
    // The database to rename: its base name ("V001") and its present name.
    void SetDatabase(const QString& base, const QString& name);
    void OKClick();
    void CancelClick();

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OK;
    QPushButton* Cancel;

protected:
    void reject() override;

private:
    QString base_;
    QString name_; // the name it had: kept, it is asked about no more
};

extern TFPrejmenuj* FPrejmenuj;

// Writes a new name into a card file's header: the 19 bytes before it and
// every byte after its 40-byte field stay as they are. The name must fit the
// field (20 UTF-16 units); a file too short to hold the field is refused.
void RenameCardFile(const QString& path, const QString& name);

// The rename dialog for a database of the list, made anew.
void ShowRenameDatabaseDialog(const QString& base, const QString& name);
