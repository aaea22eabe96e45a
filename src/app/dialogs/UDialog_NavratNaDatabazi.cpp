/*
 * Builds the close-database question, whose Save, Don't save and Cancel buttons end it with 1, 2
 * or 3, and the close box with 3. The check box starts checked when UzavreniDatab is 0, and only
 * Save writes it back. AskHowToCloseDatabase shows the dialog only when UzavreniDatab is 1;
 * otherwise it answers save.
 */
#include "app/dialogs/UDialog_NavratNaDatabazi.h"

#include "app/editor/UEditor.h"
#include "store/uloc.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

TDialog_NavratNaDatabazi* Dialog_NavratNaDatabazi = nullptr;

TDialog_NavratNaDatabazi::TDialog_NavratNaDatabazi(QWidget* parent)
    : TDialogForm({379, 121, 242, true, false, false}, parent)
{
    setObjectName(QStringLiteral("Dialog_NavratNaDatabazi"));
    setWindowTitle(UiTexts::CloseTheDatabase);
    CloseCode = 3;
    Label1 = MakeDialogLabel(UiTexts::CloseDatabaseDialog, this, "Label1");
    Label1->setGeometry(16, 10, 347, 24);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(16, 44, 20, 20);
    // Checked for 0 and unchecked for any other value.
    CheckBox1->setChecked(EditorSettings.UzavreniDatab == 0);
    Label2 = MakeDialogLabel(UiTexts::DontAskSaveAutomatically, this, "Label2");
    Label2->setGeometry(38, 44, 325, 20);
    Label2->installEventFilter(this);
    Ulozit = MakeDialogButton(UiTexts::BtnSave, this, "Ulozit");
    Ulozit->setGeometry(40, 82, 95, 28);
    Ulozit->setDefault(true);
    Neukladat = MakeDialogButton(UiTexts::BtnDontSave, this, "Neukladat");
    Neukladat->setGeometry(142, 82, 95, 28);
    Storno = MakeDialogButton(UiTexts::BtnCancel, this, "Storno");
    Storno->setGeometry(244, 82, 95, 28);
    connect(Ulozit, &QPushButton::clicked, this, [this] {
        // Only Save stores the box: checked gives 0 and unchecked 1, and Don't save or Cancel
        // leave the setting as it was. After a checked save, later calls to AskHowToCloseDatabase
        // return 1 without asking.
        EditorSettings.UzavreniDatab = CheckBox1->isChecked() ? 0 : 1;
        done(1);
    });
    connect(Neukladat, &QPushButton::clicked, this, [this] { done(2); });
    connect(Storno, &QPushButton::clicked, this, [this] { done(3); });
}

bool TDialog_NavratNaDatabazi::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the words toggles the box; the event is still passed on.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease)
        CheckBox1->toggle();
    return TDialogForm::eventFilter(watched, event);
}

int AskHowToCloseDatabase()
{
    // Any value other than 1, for example 0, returns save at once with no dialog.
    if (EditorSettings.UzavreniDatab != 1)
        return 1;
    // Lives on the stack with the work form as parent and is destroyed when the function returns.
    TDialog_NavratNaDatabazi dialog(FEditor);
    const int answer = dialog.ShowModal();
    // Any result other than 1 or 2 becomes 3, the cancel.
    return answer == 1 || answer == 2 ? answer : 3;
}
