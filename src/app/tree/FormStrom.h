#pragma once

#include "common/Hooks.h"

#include "app/session/DatabaseSession.h"
#include "app/session/EditorScreen.h"
#include "app/tree/FolderTreeModel.h"
#include "store/UFolderTree.h"
#include "widgets/Forms.h"

#include <QString>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class TPaint;
class QMenu;
class QTextEdit;
class QTimer;
class QToolButton;
class TFstrom;

// The branch tree "Database content": clicks, keys, the pop-up menu and the
// dragging of branches go to the form; a drag of branches is the tree's own
// (the pointer is held by the tree until the button is released), cards come
// dragged from the editor's card list.
class TBranchTreeView : public QTreeView {
public:
    TBranchTreeView(TFstrom* form, QWidget* parent);
    // Node under a point of the viewport, -1 for none.
    int NodeAt(int x, int y) const;
    bool Dragging() const { return dragging_; }
    bool Renaming() const { return state() == QAbstractItemView::EditingState; }
    // Ends the tree's own drag (Escape, focus lost): nothing moves.
    void CancelDrag();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool EditorScreenIsEdit() const;

    TFstrom* form_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressAt_;
};

// The pick tree "Folders for studying".
class TPickTreeView : public QTreeView {
public:
    TPickTreeView(TFstrom* form, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TFstrom* form_;
};

// The folder-tree form: the open database's folders and the tree that picks
// the folders of a test. It turns clicks, keys, menu commands and drags into
// the folder tree's operations, refreshes the editor's card list for the
// selected folder, builds the test list when the picks change, and closes a
// database. Its creation reads and applies the editor's settings and shows the
// database list.
class TFstrom : public TForm {
public:
    explicit TFstrom(QWidget* parent = nullptr);
    ~TFstrom() override;
    void FormCreate() override;
    // The tree's controls joined to the layout engine's board.
    void JoinLayout(TPaint* paint);
    // The tree as a screen of the work form shows it: which tree, editable or
    // not (the screen switch calls it).
    void FollowScreen(TEditorScreen screen);
    // Both trees in the lists' font and colours of the settings.
    void ApplyListLook(const QFont& font, const QColor& text, const QColor& background);
    // Back to the folder selected before a click that was refused.
    void SelectRememberedNode();
    // Nothing selected in the pick tree (a database just opened).
    void ClearPickSelection();

    // --- the database drivers
    // Opens a database: the tree from basePath + ".TRE", then the cards. A
    // failure leaves no database open and an empty tree on screen.
    int KliknutiNaOtevriDatabazi(const QString& basePath);
    // Saves the open database: cards to basePath + ".VCB", then the tree to ".TRE".
    void KliknutiNaUlozStrom2(const QString& basePath);
    void RemoveSyncBranches();
    void Null();
    void rekonstrukceVrstvyZadanehoNodu(int node, TBranchPath& path) const;
    // Empties the tree (the database went away).
    void ClearTree();

    // --- commands
    void KliknutiNaPridejRoot();
    void KliknutiNaPridejSubDirectory();
    // A new top-level branch with that name, selected and being renamed; its node or -1.
    int KliknutiNaPridejRootName(const QString& name);
    // A named sub-branch of the node at parentIndex; false when refused.
    bool KliknutiNaPridejSubDirectoryRozsirene(int parentIndex, const QString& name, int& node);
    // The in-place rename of the selected branch ("No folder selected." without one).
    void StartRename();
    void Smaz1Click();
    void DeleteKey();
    void klikNaSmaz();
    void ImportForeignTextExport();
    // Testing from the tree: the selected branch becomes the test's only
    // folder (screen 6), or is added to the folders listed there.
    void TestSelectedBranch();
    void AppendSelectedBranchToTest();
    // Asks, and closes the open database (saving it): the tree form is never
    // closed itself.
    void FormClose();
    // Saves (when asked and a database is open), shows the database list and
    // empties the store and the tree. A failed save leaves the database open.
    void CloseDatabase(bool save);

    // --- test picks
    void AutomatickeGenerovaniZkouseni();
    void NastavVetveProObrZk();
    void NegaceNastavVetveProObrZk();
    void Timer_ZkouseniTimer();
    bool BuildRunning() const { return BuildRunningFlag != 0; }
    // A build under way, or a pick not built yet.
    bool TestBuilding() const;
    // Another start (Daily practice, the card list) takes over: no build runs
    // on until the pick screen opens again.
    void StopTestBuilder();
    void PickMouseDown();
    // A release on a folder (node) toggles its pick; elsewhere (-1: the expand
    // arrow, an empty row) the busy notice of the press goes again.
    void PickMouseUp(int node, Qt::KeyboardModifiers modifiers);
    // Picks a folder with its sub-folders for the test (a study command's
    // folder); the build follows at the timer's next tick.
    void PickBranch(int node);

    // --- the modes the screen switcher asks for
    // Read-only: no rename, delete, drag or pop-up menu, and the main window's
    // folder commands off; clicks still select and list a folder.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    // The pick tree in place of the branch tree, the same node selected.
    void SetPickMode(bool pick);
    bool PickMode() const { return pickMode_; }

    // --- selection
    int SelectedNode() const;
    void SelectNode(int node);
    // Selects a node and opens it, so that its sub-folders show (after the tree changed).
    void SelectAndExpand(int node);
    // The folder selected; with none selected yet, the first top-level one
    // (where imports and new cards go).
    TBranchPath SelectedOrFirstBranch() const;
    bool HasBranch(const TBranchPath& path) const;
    void RefreshCardList();
    // The card list refilled for the selected folder, as a mouse-up in the
    // tree does; not while a card is being made or edited.
    void ListSelectedFolder();

    // --- clicks and keys of the branch tree
    // False when the user stays with an unsaved card (the remembered node is
    // selected again).
    void Tree_View1MouseDown(int x, int y, Qt::MouseButton button, const QPoint& global);
    void Tree_View1MouseUp(int x, int y);
    void Tree_View1KeyUp();
    void Tree_View1Change(int node);
    void Tree_View1ContextPopup(int x, int y, const QPoint& global);

    // --- dragging (drag-over, the deferred line, the drop, the drawing)
    bool CanStartDrag() const;
    void Tree_View1StartDrag();
    void Tree_View1EndDrag();
    void Tree_View1DragOver(QObject* source, int X, int Y, bool& accept);
    // The tree's own drag over the database label: it may always drop there.
    bool OverDatabaseLabel(const QPoint& global) const;
    void DatabaseLabelDragOver();
    void ScheduleDropProbe();
    void ProbeDropPosition(int X, int Y);
    void DrawDropLine(int y);
    void Timer1Timer();
    // The drop at (X, Y) of the tree; overLabel when the pointer is on the
    // database label instead.
    void Tree_View1DragDrop(QObject* source, int X, int Y, bool overLabel = false);
    void Tree_View1CustomDraw();
    void VratStromuExpand();
    void PaintDropLine(QPainter& painter);
    void FormResize();

    // The folder selected in the tree; the editor lists its cards.
    TFolderTree Tree;
    TFolderTreeModel* TreeModel;
    TPickTreeModel* PickModel;

    QWidget* TreePanel;             // the branch tree under its header; the layout engine places it
    TBranchTreeView* Tree_View1;    // "Database content"
    TPickTreeView* TreeView1;       // "Folders for studying"
    QLabel* KlikaciPopisekStromu;   // the database label: a branch dropped on it goes to the top level
    QToolButton* CloseButton;       // closes the form, which closes the database
    QLabel* StahnoutKarticky;       // the download box
    QTextEdit* Prekryti;            // the overlay memo beside it
    QLabel* PocetVybranychSlovicek; // the count of the built test
    QMenu* PopupMenu1;
    QAction* PidejRootDirectory1;
    QAction* AddSubDirectory;
    QAction* Prejmenujvetev;
    QAction* Smaz1;
    QAction* Upload1;
    QAction* Download1;
    QMenu* Pokrocile; // the advanced submenu
    QAction* ImportTextExport1;
    QAction* Hromadnvkldnpropokroil1;
    QMenu* PopupMenu2;
    QAction* Vytvodalhlavnvtev1;
    QTimer* Timer1;         // 15 ms: the deferred drop probe
    QTimer* Timer2;         // 25 ms: the pick blink
    QTimer* Timer_Zkouseni; // 250 ms: the test build

    // Drag state.
    std::uint8_t DropLineShown = 0;
    std::int32_t DropLineIndex = 0;
    std::int32_t DropLineRow = 0; // the pixel row the line is drawn for
    std::int32_t LastDragX = 0;
    std::int32_t LastDragY = 0;
    std::int32_t DropProbeTicks = 0;
    std::int32_t DropTarget = -1; // the node under the pointer, highlighted
    std::vector<int> NodesToExpand;
    std::uint8_t NodesToExpandSet = 0;
    std::uint8_t ExpandAfterDrop = 0;

    // Form state.
    int RememberedNode = -1; // the last selected node
    std::uint8_t BuildRunningFlag = 0;
    std::uint8_t BusyFlag = 0;
    int PopupTarget = -1;                // the branch table entry selected when the pop-up opened
    std::int32_t PickBlinkCountdown = 0; // -1 blocks pick clicks

    // Hooks of the forms around the tree, joined by the wiring unit: the card
    // list refills itself for a folder.
    mq::Hook<void(const TBranchPath&)> NaplnBunky{"TFstrom.NaplnBunky"};
    // The card being typed on a card screen is kept or let go before the tree
    // takes a click; false when the user stays with it.
    mq::Hook<bool()> LeaveUnsavedCard{"TFstrom.LeaveUnsavedCard"};
    // A folder put on the pick screen's list of folders to test; an empty
    // name (node -1) starts the list afresh on the pick screen.
    mq::Hook<void(const QString& name, int node)> PickBranchForTest{"TFstrom.PickBranchForTest"};
    // The picked folders' cards built into the test queue, as the chosen test
    // type asks for them.
    mq::Hook<void(const std::vector<TBranchPath>&)> BuildTest{"TFstrom.BuildTest"};
    // The built test listed for the user, the pump between items guarded by
    // `stillValid`; the count listed, or -1 when the list was given up.
    mq::Hook<int(const std::function<bool()>& stillValid)> ListBuiltTest{"TFstrom.ListBuiltTest"};
    // Cards of the card list dropped on a folder.
    mq::Hook<void(const TBranchPath&)> MoveCardsTo{"TFstrom.MoveCardsTo"};

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void PickUnchanged();
    void Localise();
    void ConnectMenus();
    void EnableFolderCommands();
    bool AfterPumpStillValid(std::uint64_t generation) const;
    void DeleteNode(int node);
    void StartEdit(int node);
    void SelectNewBranch(int node);
    void SaveViewState();
    void RestoreViewState();
    bool Editable() const;
    TEditorScreen EditorScreen() const;

    bool readOnly_ = false;
    bool pickMode_ = false;
    // Expanded branches and the selection across a reset of the views, by
    // branch table entry, since absolute indices change with the shape.
    std::vector<int> expanded_;
    std::vector<int> pickExpanded_;
    int selectedEntry_ = -1;
};

extern TFstrom* Fstrom;

// The folder selected in the tree (shared with the editor).
