// The start board's database list and the commands on a database it offers:
// open, create, rename, delete and its restore points.
#include "app/editor/DatabaseListScreen.h"

#include "app/dialogs/DatabaseFiles.h"
#include "app/dialogs/DialogLook.h"
#include "app/dialogs/UNew.h"
#include "app/dialogs/UPrejmenuj.h"
#include "app/dialogs/uBackUpDialog.h"
#include "app/editor/ScreenControls.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/UHardDiskSync.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"
#include "widgets/SmoothButton.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QSize>
#include <algorithm>
#include <vector>

using namespace screen_controls;

namespace {

void NoDatabaseSelected()
{
    mq::MessageBox(UiTexts::NoDatabaseSelected, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
}

} // namespace

// Each control is looked up on `form` by its object name. The menu items are made on `menu_`, so
// `menu_` must stay declared before them in the header, because members are initialised in
// declaration order. All commands start disabled.
TDatabaseListScreen::TDatabaseListScreen(QWidget* form)
    : form_(form), heading_(Make<QLabel>(form, "LZ_VsechnyDatabaze")), list_(MakeList(form, "LDatabaze", 3, true)),
      open_(Make<TSmoothButton>(form, "ButOpen", true)), new_(Make<TSmoothButton>(form, "ButNew", true)),
      rename_(Make<TSmoothButton>(form, "ButReNam", true)), delete_(Make<TSmoothButton>(form, "ButDel", true)),
      menu_(new QMenu(form)), openItem_(MakeAction(menu_, "Otevt1")), newItem_(MakeAction(menu_, "Vytvoit1")),
      renameItem_(MakeAction(menu_, "Pejmenovat1")), deleteItem_(MakeAction(menu_, "Smazat1")),
      backupItem_(MakeAction(menu_, "backUpDatabaze")), feedback_(Make<QLabel>(form, "pisteRediteli"))
{
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    list_->setHeaderHidden(true);
    // Column 0 shows the caption and column 1 repeats it. Column 2 holds the base (the file name's
    // first four characters), which every command passes to the session, so it must stay in the
    // row even though it is hidden.
    list_->hideColumn(1);
    list_->hideColumn(2);
    for (QWidget* button : {open_, new_, rename_, delete_})
        button->setEnabled(false);
    for (QAction* item : {openItem_, newItem_, renameItem_, deleteItem_, backupItem_})
        item->setEnabled(false);
}

void TDatabaseListScreen::Connect()
{
    for (QWidget* button : {open_, new_, rename_, delete_})
        button->setEnabled(true);
    for (QAction* item : {openItem_, newItem_, renameItem_, deleteItem_, backupItem_})
        item->setEnabled(true);
    // Each button and its menu item share one handler, so both behave identically and both are
    // enabled here together.
    connect(open_, &TSmoothButton::clicked, this, [this] { ButOpenClick(); });
    connect(new_, &TSmoothButton::clicked, this, [this] { ButNewClick(); });
    connect(rename_, &TSmoothButton::clicked, this, [this] { ButReNamClick(); });
    connect(delete_, &TSmoothButton::clicked, this, [this] { ButDelClick(); });
    connect(openItem_, &QAction::triggered, this, [this] { ButOpenClick(); });
    connect(newItem_, &QAction::triggered, this, [this] { ButNewClick(); });
    connect(renameItem_, &QAction::triggered, this, [this] { ButReNamClick(); });
    connect(deleteItem_, &QAction::triggered, this, [this] { ButDelClick(); });
    connect(backupItem_, &QAction::triggered, this, [this] { backUpDatabazeClick(); });
    // A double click on a row that is not selected does nothing.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (SelectedRow())
            ButOpenClick();
    });
    // Routes the list's key presses through eventFilter (Enter opens, Delete deletes).
    list_->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pop-up menu opens where the user right-clicked, so the widget-relative point is mapped
    // to screen coordinates.
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(list_->mapToGlobal(at)); });
    // Every change the session reports refills the list through ListDatabases.
    connect(Session, &TDatabaseSession::DatabaseListChanged, this, &TDatabaseListScreen::ListDatabases);
}

void TDatabaseListScreen::Localise()
{
    // Each button and its matching menu item get the same text.
    open_->SetCaption(UiTexts::BtnOpen);
    openItem_->setText(UiTexts::BtnOpen);
    new_->SetCaption(UiTexts::BtnCreateNew);
    newItem_->setText(UiTexts::BtnCreateNew);
    rename_->SetCaption(UiTexts::BtnRename);
    renameItem_->setText(UiTexts::BtnRename);
    delete_->SetCaption(UiTexts::BtnDelete);
    deleteItem_->setText(UiTexts::BtnDelete);
    backupItem_->setText(UiTexts::RestoreFromBackup);
    feedback_->setText(UiTexts::SendFeedback);
}

// Enter opens the selected database, Delete deletes it.
bool TDatabaseListScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects and event types go to the base filter unchanged.
    if (watched != list_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (list_->currentItem())
            ButOpenClick();
        // The key is consumed even when there is no current item, so the tree never sees Enter.
        return true;
    case Qt::Key_Delete:
        // With no selected row, ButDelClick shows the "no database selected" notice.
        ButDelClick();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

QTreeWidgetItem* TDatabaseListScreen::SelectedRow() const
{
    QTreeWidgetItem* item = list_->currentItem();
    // The current item can exist while it is unselected. Only a row that is both current and
    // selected counts, which every command relies on.
    return item && item->isSelected() ? item : nullptr;
}

void TDatabaseListScreen::prohledaniDatabazi(const QString& folder)
{
    // Clears the old rows before rescanning, so calling this again never duplicates entries.
    list_->clear();
    struct Row {
        QString name;
        QString base;
    };
    std::vector<Row> rows;
    for (const QString& file : DatabaseCardFiles(folder)) {
        // For a file such as "V012.VCB" the base is "V012". The caption is read from the file
        // itself through ListedDatabaseCaption.
        const QString name = ListedDatabaseCaption(folder + QLatin1Char('/') + file, file.left(4));
        rows.push_back({name, file.left(4)});
    }
    // The list is kept sorted by its captions, letter case aside.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    for (const Row& row : rows)
        new QTreeWidgetItem(list_, {row.name, row.name, row.base});
}

void TDatabaseListScreen::ListDatabases(const QString& selectName)
{
    prohledaniDatabazi(TDatabaseSession::Folder());
    // An empty selectName leaves no row current. Otherwise the first row whose caption matches
    // exactly, letter case included, becomes current and is scrolled into view.
    for (int i = 0; !selectName.isEmpty() && i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        if (item->text(0) == selectName) {
            list_->setCurrentItem(item);
            list_->scrollToItem(item);
            break;
        }
    }
    form_->update();
}

bool TDatabaseListScreen::IsEmpty() const { return list_->topLevelItemCount() == 0; }

void TDatabaseListScreen::Clear() { list_->clear(); }

void TDatabaseListScreen::SetShown(bool shown)
{
    for (QWidget* w : {static_cast<QWidget*>(list_), static_cast<QWidget*>(open_), static_cast<QWidget*>(new_),
                       static_cast<QWidget*>(rename_), static_cast<QWidget*>(delete_)})
        w->setVisible(shown);
}

// Until the layout engine places the start board, the list and its four
// buttons take the places the board gives them.
void TDatabaseListScreen::PlaceOnBoard(const QSize& board)
{
    const int top = 45;
    const int gap = 10;
    // Four buttons fit the board height below `top`, limited to 24–40 px. For height 300:
    // (300−30−45−20)/4 = 51, which is clamped to 40. For height 200: 105/4 = 26.
    const int buttonHeight = std::clamp((board.height() - 3 * gap - top - 20) / 4, 24, 40);
    TSmoothButton* const buttons[4] = {open_, new_, rename_, delete_};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(20, top + i * (buttonHeight + gap), 150, buttonHeight);
    // The list starts right of the buttons at x=180 and keeps at least 50×50 px. A board 800 wide
    // gives a list 595 wide.
    list_->setGeometry(180, top, std::max(50, board.width() - 180 - 25), std::max(50, board.height() - top - 19));
}

void TDatabaseListScreen::SetListLook(const QFont& font, const QColor& text, const QColor& background)
{
    list_->setFont(font);
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    list_->setPalette(palette);
}

void TDatabaseListScreen::ShowHelp()
{
    // The text is kept in Loc->HelpText so that other code can put it back on the help bar later.
    // It is non-empty only while the list has no rows.
    Loc->HelpText = IsEmpty() ? UiTexts::StartByCreatingNewDatabase : QString();
    mq::HelpBar(Loc->HelpText);
}

void TDatabaseListScreen::ButOpenClick()
{
    // An open database keeps its tree until it has been saved from it: the
    // open closes it first, and only then empties the tree.
    if (!Session->IsOpen())
        Fstrom->ClearTree();
    QTreeWidgetItem* row = SelectedRow();
    if (!row)
        return;
    // The session opens the database by its base (column 2) and caption (column 0).
    Session->Open(row->text(2), row->text(0));
}

void TDatabaseListScreen::ButNewClick() { ShowNewDatabaseDialog(1); }

void TDatabaseListScreen::ButReNamClick()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row) {
        // Rename, delete and restore share this notice when nothing is selected; open just returns
        // silently instead.
        NoDatabaseSelected();
        return;
    }
    ShowRenameDatabaseDialog(row->text(2), row->text(0));
}

void TDatabaseListScreen::ButDelClick()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row) {
        NoDatabaseSelected();
        return;
    }
    const QString name = row->text(0);
    // The quoted caption sits between the two halves of the question, for example: Ask1 "My words"
    // Ask2.
    const QString question = UiTexts::DeleteDatabaseAsk1 + QStringLiteral(" \"") + name + QStringLiteral("\" ")
        + UiTexts::DeleteDatabaseAsk2;
    // Any answer other than Yes cancels the delete.
    if (mq::MessageBox(question, UiTexts::CaptionInfo, mq::Buttons::YesNo, mq::Icon::Question) != mq::IdYes)
        return;
    if (!Session->Delete(row->text(2), name))
        return;
    // Runs only after a successful delete. ShowHelp checks IsEmpty, so an empty list at that point
    // brings up the hint to create a database.
    ShowHelp();
}

void TDatabaseListScreen::backUpDatabazeClick()
{
    QTreeWidgetItem* row = SelectedRow();
    if (!row) {
        NoDatabaseSelected();
        return;
    }
    ShowBackupDialog(row->text(2), row->text(0));
}

void TDatabaseListScreen::ShowBackupDialog(const QString& base, const QString& name)
{
    // The dialog is created without a parent and handed to ShowDatabaseDialog.
    auto* form = new TBackUpDialog();
    form->Databaze(name, base);
    QStringList fileNames;
    QStringList kinds;
    // ListBackups fills fileNames and kinds alongside the captions it returns, index for index.
    const QStringList captions = HardDiskSync->ListBackups(base, fileNames, kinds);
    // Newest first; each row carries the stamp its file is named by.
    for (int i = int(captions.size()) - 1; i >= 0; --i) {
        // The stamp is the file name up to its first dot; for example, "123456.bak" gives 123456.
        // A missing or non-numeric name gives 0 through value() and toInt().
        const QString stamp = fileNames.value(i).section(QLatin1Char('.'), 0, 0);
        form->AddPoint(captions[i],
                       i == captions.size() - 1 ? UiTexts::LastRestorePoint : UiTexts::AutomaticRestorePoint,
                       stamp.toInt());
    }
    ShowDatabaseDialog(form);
}
