#pragma once

#include <QObject>
#include <QString>

class QAction;
class QEvent;
class QFont;
class QLabel;
class QMenu;
class QColor;
class QSize;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TSmoothButton;

// The start board's list of databases (screen 0): the card files of DATA/VCL
// under the names they carry, the four buttons beside the list and its pop-up
// menu. It owns these controls and carries out their commands; the open
// database and the list's changes it learns from the session.
class TDatabaseListScreen : public QObject {
public:
    // The controls are made on `form`, hidden but for the list and its buttons,
    // whose commands stay off until Connect.
    explicit TDatabaseListScreen(QWidget* form);

    // The commands turned on and joined to their handlers, the list following
    // the session's news of its files.
    void Connect();
    void Localise();

    // Refills the list from the "V???.VCB" files of a folder, sorted by caption.
    void prohledaniDatabazi(const QString& folder);
    // The list read again from DATA/VCL, the named database selected in it.
    void ListDatabases(const QString& selectName);
    bool IsEmpty() const;
    void Clear();
    // The list and its buttons belong to the start board only.
    void SetShown(bool shown);
    // Without the skin the list and its buttons take the places the board of
    // this size gives them.
    void PlaceOnBoard(const QSize& board);
    // The list in the card lists' font and colours.
    void SetListLook(const QFont& font, const QColor& text, const QColor& background);
    // The help bar on the start board: where to begin while the list is empty.
    void ShowHelp();

    // The commands on the selected database.
    void ButOpenClick();
    void ButNewClick();
    void ButReNamClick();
    void ButDelClick();
    void backUpDatabazeClick();

    // The controls, for the layout engine that places them and for tests that
    // drive them as the user would.
    QLabel* LZ_VsechnyDatabaze() const { return heading_; }
    QTreeWidget* LDatabaze() const { return list_; }
    TSmoothButton* ButOpen() const { return open_; }
    TSmoothButton* ButNew() const { return new_; }
    TSmoothButton* ButReNam() const { return rename_; }
    TSmoothButton* ButDel() const { return delete_; }
    QMenu* DatabaseMenu() const { return menu_; }
    QAction* Otevt1() const { return openItem_; }
    QAction* Vytvoit1() const { return newItem_; }
    QAction* Pejmenovat1() const { return renameItem_; }
    QAction* Smazat1() const { return deleteItem_; }
    QAction* backUpDatabaze() const { return backupItem_; }
    // The feedback link at the board's foot; the start panel answers its clicks.
    QLabel* pisteRediteli() const { return feedback_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* SelectedRow() const;
    void ShowBackupDialog(const QString& base, const QString& name);

    QWidget* const form_;
    QLabel* const heading_;
    QTreeWidget* const list_;
    TSmoothButton* const open_;
    TSmoothButton* const new_;
    TSmoothButton* const rename_;
    TSmoothButton* const delete_;
    QMenu* const menu_;
    QAction* const openItem_;
    QAction* const newItem_;
    QAction* const renameItem_;
    QAction* const deleteItem_;
    QAction* const backupItem_;
    QLabel* const feedback_;
};
