#pragma once

#include "app/dialogs/DialogLook.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Creating a database, or the open database's name and languages.
class TNew : public TDialogForm {
public:
    // Mode 1 creates a database, 0 shows the open one's properties.
    explicit TNew(quint8 mode = 1);
    void FormCreate() override;
    void OKClick();
    void CancelClick();

    QLabel* Label1; // "Database properties"
    QLabel* LName;
    QLineEdit* Edit1; // the name
    QLabel* LLanguage1;
    QLabel* LLanguage1Note;
    QComboBox* ComboBox2; // language 1, the one the user knows better
    QLabel* LLanguage2;
    QLabel* LLanguage2Note;
    QComboBox* ComboBox1; // language 2, the one learnt
    QLabel* LHint;
    QPushButton* OK;
    QPushButton* Cancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void RenameRootWhenBack();
    quint8 mode_ = 1;
};

extern TNew* FNew;

// The longest name a card file's header holds, in UTF-16 units.
constexpr int kDatabaseNameMax = 20;
// True for a name a database can take; otherwise tells the user why not.
bool AcceptDatabaseName(const QString& name);
// True when the name is the one the database has (ownName; empty for a new
// database), when no database has it, or when the user wants it anyway: the
// list shows databases by name alone.
bool AcceptNameInUse(const QString& name, const QString& ownName);

// The database dialog made anew: 1 creates a database, 0 shows the open one's properties.
void ShowNewDatabaseDialog(int mode);
