/*
 * Lists the database card files of the session folder in a three-column view (caption,
 * description, base name) and keeps the selected row's caption and base in name_ and base_.
 * Selected() runs after every refill and selection change, so the labels, the enabled buttons and
 * those two fields always match the view. The four buttons open, create, rename or delete the
 * chosen database. Opening closes the dialog with 1 before the session opens the database, and
 * deleting refills the list.
 */
#include "app/dialogs/FOpen.h"
#include "app/session/DatabaseSession.h"

#include "app/dialogs/DatabaseFiles.h"
#include "app/dialogs/UNew.h"
#include "app/dialogs/UPrejmenuj.h"
#include "app/editor/UEditor.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

// Set by the constructor and cleared by the destroyed handler, so it is null whenever no open
// dialog exists.
TFOtevriD* FOtevriD = nullptr;

// A 460 by 320 client, alpha 245 of 255, framed, not on top, on the dark background.
TFOtevriD::TFOtevriD() : TDialogForm({460, 320, 245, false, false, false})
{
    setObjectName(QStringLiteral("FOtevriD"));
    FOtevriD = this;
    connect(this, &QObject::destroyed, [] { FOtevriD = nullptr; });
    setWindowTitle(UiTexts::BtnOpen);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(3);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderHidden(true);
    ListView1->setGeometry(10, 10, 300, 260);
    Label1 = MakeDialogLabel(QString(), this, "Label1");
    Label1->setGeometry(10, 280, 220, 22);
    Label2 = MakeDialogLabel(QString(), this, "Label2");
    Label2->setGeometry(240, 280, 70, 22);
    OK = MakeDialogButton(UiTexts::BtnOpen, this, "OK");
    NovaDatabaze = MakeDialogButton(UiTexts::BtnCreateNew, this, "NovaDatabaze");
    PrejmenujDatabazi = MakeDialogButton(UiTexts::BtnRename, this, "PrejmenujDatabazi");
    smazDatabazi = MakeDialogButton(UiTexts::BtnDelete, this, "smazDatabazi");
    int top = 10;
    // The four buttons stack in one column at x 320, with tops at 10, 46, 82 and 118 (28 high plus
    // an 8 pixel gap).
    for (QPushButton* button : {OK, NovaDatabaze, PrejmenujDatabazi, smazDatabazi}) {
        button->setGeometry(320, top, 130, 28);
        top += 36;
    }
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(true); });
    connect(NovaDatabaze, &QPushButton::clicked, this, [this] { NovaDatabazeClick(); });
    connect(PrejmenujDatabazi, &QPushButton::clicked, this, [this] { PrejmenujDatabaziClick(); });
    connect(smazDatabazi, &QPushButton::clicked, this, [this] { smazDatabaziClick(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { Selected(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { OKClick(false); });
}

void TFOtevriD::FormCreate()
{
    ListView1->clear();
    const QString folder = TDatabaseSession::Folder();
    // Column 0 is the header's name, or the base name with a reason; column 2 is the file name's
    // first four characters (for example "V001.VCB" gives "V001"), the base that open, rename and
    // delete receive.
    for (const QString& file : DatabaseCardFiles(folder))
        new QTreeWidgetItem(ListView1,
                            {ListedDatabaseCaption(folder + QLatin1Char('/') + file, file.left(4)),
                             UiTexts::DatabaseDescription, file.left(4)});
    // After clear() no item is current, so this empties name_ and base_ and disables rename and
    // delete; no base of a removed row survives a refill.
    Selected();
}

void TFOtevriD::Selected()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    // A current item that has been deselected counts as no choice.
    const bool chosen = item && item->isSelected();
    PrejmenujDatabazi->setEnabled(chosen);
    smazDatabazi->setEnabled(chosen);
    name_ = chosen ? item->text(0) : QString();
    base_ = chosen ? item->text(2) : QString();
    Label1->setText(name_);
    Label2->setText(base_);
}

void TFOtevriD::OKClick(bool fromButton)
{
    // The open button is never disabled, so an empty base (nothing chosen) must make it a no-op
    // here.
    if (base_.isEmpty())
        return;
    BringMainWindowForward();
    Session->MarkChosen();
    // Copied into locals before done(1), so the open that follows works from its own values rather
    // than from the dialog's members.
    const QString name = name_;
    const QString base = base_;
    done(1);
    if (!Session->Open(base, name))
        return;
    // Practice starts only after a successful open from the button with ZDenniProcStart equal to
    // 1; a double click opens without it.
    if (fromButton && EditorSettings.ZDenniProcStart == 1)
        Zkouseni->StartDailyPractice(2, 2, 1, 0, 0);
}

void TFOtevriD::NovaDatabazeClick()
{
    // Closes this dialog with 0 first, so the new-database dialog does not stand beside it.
    done(0);
    ShowNewDatabaseDialog(1);
}

void TFOtevriD::PrejmenujDatabaziClick()
{
    if (base_.isEmpty())
        return;
    // The list is not refilled here.
    ShowRenameDatabaseDialog(base_, name_);
}

void TFOtevriD::smazDatabaziClick()
{
    if (base_.isEmpty())
        return;
    // Any answer but yes leaves the database untouched.
    if (mq::MessageBox(UiTexts::OpenDeleteAsk, UiTexts::CaptionInfo, mq::Buttons::YesNo, mq::Icon::Question)
        != mq::IdYes)
        return;
    Session->Delete(base_, name_);
    // Refilled so the deleted row disappears and the selection resets through Selected().
    FormCreate();
}
