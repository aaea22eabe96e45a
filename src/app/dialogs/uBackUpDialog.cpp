/*
 * Lists one database's restore points and restores the chosen one. The caller first calls Databaze
 * for the title and the file name, then AddPoint once per row. Each row keeps its integer stamp in
 * column 0's user data. AnoClick needs a selected row and a yes to the question; it then finishes
 * any cut-off save and hands the file name and the stamp, as decimal text, to HardDiskSync.
 * Cancel, Escape and the close box all end through stornoClick.
 */
#include "app/dialogs/uBackUpDialog.h"

#include "app/dialogs/UDialogAnoNe.h"
#include "app/session/DatabaseSession.h"
#include "common/Messages.h"
#include "store/DatabasePair.h"
#include "store/UHardDiskSync.h"
#include "store/uloc.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

TBackUpDialog* BackUpDialog = nullptr;

TBackUpDialog::TBackUpDialog() : TDialogForm({440, 300, 245, false, false, false})
{
    setObjectName(QStringLiteral("BackUpDialog"));
    BackUpDialog = this;
    connect(this, &QObject::destroyed, [] { BackUpDialog = nullptr; });
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({UiTexts::BackupDateAndTime, UiTexts::CaptionInfo});
    ListView1->setGeometry(10, 10, 420, 200);
    ListView1->setColumnWidth(0, 220);
    Label1 = MakeDialogLabel(UiTexts::BackupInfo, this, "Label1");
    Label1->setGeometry(10, 216, 420, 40);
    Ano = MakeDialogButton(UiTexts::BtnRestore, this, "Ano");
    Ano->setGeometry(110, 262, 100, 28);
    storno = MakeDialogButton(UiTexts::BtnCancel, this, "storno");
    storno->setGeometry(230, 262, 100, 28);
    connect(Ano, &QPushButton::clicked, this, [this] { AnoClick(); });
    connect(storno, &QPushButton::clicked, this, [this] { stornoClick(); });
    // A double-click takes the same path as the Restore button, question included.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { AnoClick(); });
}

void TBackUpDialog::Databaze(const QString& name, const QString& fileName)
{
    fileName_ = fileName;
    setWindowTitle(UiTexts::DatabaseBackups + QStringLiteral(" - \"") + name + QLatin1Char('"'));
}

void TBackUpDialog::AddPoint(const QString& caption, const QString& info, int stamp)
{
    auto* item = new QTreeWidgetItem(ListView1, {caption, info});
    // The stamp is kept out of sight in the row and read back in AnoClick.
    item->setData(0, Qt::UserRole, stamp);
}

void TBackUpDialog::AnoClick()
{
    QTreeWidgetItem* point = ListView1->currentItem();
    // A current item can exist without being selected, so both conditions are checked before
    // anything is restored.
    if (!point || !point->isSelected()) {
        mq::MessageBox(UiTexts::ChooseBackupPoint, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
        return;
    }
    // Only answer 1 (yes) goes on; any other answer leaves the database as it is.
    if (AskAnoNe(UiTexts::RestoreAskText, UiTexts::RestoreAskCaption, UiTexts::BtnYes, UiTexts::BtnNo) != 1)
        return;
    // A save cut off earlier would otherwise be finished over the restored files at the next open.
    CompletePairSave(TDatabaseSession::Folder() + QLatin1Char('/') + fileName_);
    // The stamp goes back to text as a decimal number; stamp 1234 becomes "1234".
    HardDiskSync->RestoreBackup(fileName_, QString::number(point->data(0, Qt::UserRole).toInt()));
    BringMainWindowForward();
    done(1);
}

void TBackUpDialog::stornoClick()
{
    BringMainWindowForward();
    done(0);
}

void TBackUpDialog::reject() { stornoClick(); }
