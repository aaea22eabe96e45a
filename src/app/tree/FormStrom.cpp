/*
 * Runs the database's folder-tree form: the branch tree under its header (database label and close
 * button), a pick tree for choosing folders for a test, a download link, an overlay text and a
 * count label. The two tree views pass their mouse, key and drag events to TFstrom, which selects
 * folders and lists their cards through Session, edits the tree through Tree and DMan, and drives
 * branch drags with a drop line probed by Timer1. On the pick screen the pick view takes
 * PickModel, clicks toggle picks, and Timer_Zkouseni builds the test from the picked folders
 * whenever TestSelectionChanged is set. Expanded and selected folders are remembered by branch
 * table entry across model resets.
 */
#include "app/tree/FormStrom.h"
#include "app/session/DatabaseSession.h"

#include "app/editor/CardListModel.h"
#include "app/editor/MainWindowParts.h"
#include "app/editor/UEditor.h"
#include "app/editor/URightClick_Sipka.h"
#include "app/layout/Upaint.h"
#include "app/tree/TreeDrag.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ApplicationInfo.h"
#include "widgets/HelpBar.h"
#include "widgets/UCernaBublina.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

TFstrom* Fstrom = nullptr;

namespace {

// The header of the branch tree: the database label and the close button.
constexpr int kTreeHeaderHeight = 20;
// The header's height plus this gap is how far FormResize lifts the panel above the tree's place.
constexpr int kTreeHeaderGap = 4;

// An information box with only an OK button.
void Info(const QString& text) { mq::MessageBox(text, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Information); }

// True only when the user answers Yes.
bool Ask(const QString& text)
{
    return mq::MessageBox(text, Application.Title, mq::Buttons::YesNo, mq::Icon::Question) == mq::IdYes;
}

// The action starts with no text; Localise gives it its words.
QAction* Item(QMenu* menu, const char* name)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Draws the drop-target highlight of the branch tree during its own drag.
class TBranchItemDelegate : public QStyledItemDelegate {
public:
    TBranchItemDelegate(TFstrom* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}

    // The selected look is faked per row: when TreeDrag::PlainItemBrush says so for this node
    // (given whether a drag runs, whether the drop line shows and the line's node), the selection
    // state is taken off; otherwise during a drag the node under the pointer (DropTarget) is drawn
    // as selected, marking where the branch would go.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        const int node = TFolderTreeModel::NodeOf(index);
        const bool dragging = form_->Tree_View1->Dragging();
        if (TreeDrag::PlainItemBrush(dragging, form_->DropLineShown == 1, form_->DropLineIndex, node)) {
            o.state &= ~QStyle::State_Selected;
        } else if (dragging && node == form_->DropTarget) {
            o.state |= QStyle::State_Selected;
        }
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    TFstrom* form_;
};

} // namespace

// --- the branch tree

TBranchTreeView::TBranchTreeView(TFstrom* form, QWidget* parent) : QTreeView(parent), form_(form)
{
    setObjectName(QStringLiteral("Tree_View1"));
    setHeaderHidden(true);
    // No click or key opens an editor; renaming starts only through StartEdit, which calls edit()
    // directly.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false); // branches are dragged by the tree itself
    setAcceptDrops(true);  // cards come from the card list
    setDropIndicatorShown(false);
    setExpandsOnDoubleClick(true);
    // Every row is one line beside a small picture: measuring one row is enough.
    setUniformRowHeights(true);
    // Moves arrive only while a button is held, which is all the drag needs.
    setMouseTracking(false);
}

// A y outside the viewport gives -1; x is pulled into the viewport so a point beside the rows
// still finds the row at that height. Example: in a 200-pixel-wide viewport, x = 250 is read as
// 199 and x = -5 as 0.
int TBranchTreeView::NodeAt(int x, int y) const
{
    if (y < 0 || y >= viewport()->height())
        return -1;
    return TFolderTreeModel::NodeOf(indexAt(QPoint(std::clamp(x, 0, std::max(0, viewport()->width() - 1)), y)));
}

void TBranchTreeView::CancelDrag()
{
    // Without a drag nothing is undone; with one, pressed_ is cleared too, so a following move
    // does not start a new drag from the old press.
    if (!dragging_)
        return;
    dragging_ = false;
    pressed_ = false;
    form_->Tree_View1EndDrag();
}

void TBranchTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A drag whose release never came (the window lost the pointer) ends here.
    CancelDrag();
    const bool leftCard = EditorScreenIsEdit();
    // If the user stays with the unsaved card, the press is swallowed whole: no selection change
    // and no drag.
    if (leftCard && !form_->LeaveUnsavedCard())
        return;
    // The base press moves the current index first, so Tree_View1MouseDown sees the pressed folder
    // as selected.
    QTreeView::mousePressEvent(event);
    form_->Tree_View1MouseDown(p.x(), p.y(), event->button(), event->globalPosition().toPoint());
    // A question about the card takes the button's release, which would list
    // the folder: the press lists the folder it selected itself.
    if (leftCard) {
        // Returning before pressed_ is set means this press cannot start a drag.
        form_->ListSelectedFolder();
        return;
    }
    // Only a left press arms a drag; pressAt_ is where the drag distance is measured from.
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = p;
}

void TBranchTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (!dragging_) {
        // A drag starts only after a left press, while the left button stays down, when the form
        // allows it, and once the pointer has moved the platform's drag distance by Manhattan
        // measure: from (10, 10) to (14, 13) counts as 7.
        if (!pressed_ || !(event->buttons() & Qt::LeftButton) || !form_->CanStartDrag()
            || (p - pressAt_).manhattanLength() < QApplication::startDragDistance()) {
            QTreeView::mouseMoveEvent(event);
            return;
        }
        dragging_ = true;
        // From here on the base class sees no moves, so the view's own move handling stays out of
        // the drag.
        form_->Tree_View1StartDrag();
    }
    // Over the database label the tree's own drop logic is skipped.
    if (form_->OverDatabaseLabel(event->globalPosition().toPoint())) {
        form_->DatabaseLabelDragOver();
        return;
    }
    bool accept = true;
    form_->Tree_View1DragOver(this, p.x(), p.y(), accept);
    // Tree_View1DragOver sets its own cursor on most paths; this adds the forbidden cursor only
    // when it refuses.
    if (!accept)
        viewport()->setCursor(Qt::ForbiddenCursor);
}

void TBranchTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        // Taken before Tree_View1EndDrag, which resets the cursor and repaints.
        const bool overLabel = form_->OverDatabaseLabel(event->globalPosition().toPoint());
        // The drag ends before the drop, so that the drop's own refusals and
        // selections see the tree at rest.
        form_->Tree_View1EndDrag();
        form_->Tree_View1DragDrop(this, p.x(), p.y(), overLabel);
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    // Both buttons list the folder on release; when the pop-up menu takes the right button's
    // release, Tree_View1ContextPopup lists it instead.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        form_->Tree_View1MouseUp(p.x(), p.y());
}

void TBranchTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // While a card is being written, a double click neither expands nor collapses.
    if (EditorScreenIsEdit())
        return;
    QTreeView::mouseDoubleClickEvent(event);
}

void TBranchTreeView::keyPressEvent(QKeyEvent* event)
{
    // During a drag every key is swallowed; only Escape acts, ending the drag without a drop.
    if (dragging_) {
        if (event->key() == Qt::Key_Escape)
            CancelDrag();
        return;
    }
    const bool leftCard = EditorScreenIsEdit();
    if (leftCard && !form_->LeaveUnsavedCard())
        return;
    // Delete and F2 go to the form's commands; arrows and other keys keep the view's own handling.
    switch (event->key()) {
    case Qt::Key_Delete:
        form_->DeleteKey();
        break;
    case Qt::Key_F2:
        form_->StartRename();
        break;
    default:
        QTreeView::keyPressEvent(event);
    }
    // A question about the card takes the key's release, which would list
    // the folder: the key lists the folder it moved to itself.
    if (leftCard)
        form_->RefreshCardList();
}

void TBranchTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeView::keyReleaseEvent(event);
    // Auto-repeat releases are skipped, so holding an arrow lists the folder once, at the real
    // release; a key released while Renaming() is true leaves the list alone.
    if (!event->isAutoRepeat() && !Renaming())
        form_->Tree_View1KeyUp();
}

void TBranchTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The position goes on to NodeAt, which reads it as a viewport point.
    form_->Tree_View1ContextPopup(event->pos().x(), event->pos().y(), event->globalPos());
}

void TBranchTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags from outside the tree are accepted or refused by the form on every enter and move,
    // judged by the drag's source.
    bool accept = true;
    const QPoint p = event->position().toPoint();
    form_->Tree_View1DragOver(event->source(), p.x(), p.y(), accept);
    event->setAccepted(accept);
}

void TBranchTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    bool accept = true;
    const QPoint p = event->position().toPoint();
    form_->Tree_View1DragOver(event->source(), p.x(), p.y(), accept);
    event->setAccepted(accept);
}

void TBranchTreeView::dropEvent(QDropEvent* event)
{
    const QPoint p = event->position().toPoint();
    form_->Tree_View1DragDrop(event->source(), p.x(), p.y());
    // Whatever the form did with the drop, the proposed action is accepted.
    event->acceptProposedAction();
}

void TBranchTreeView::paintEvent(QPaintEvent* event)
{
    // Runs before the rows are painted, so any expanding queued after a drop is done before they
    // are drawn.
    form_->Tree_View1CustomDraw();
    QTreeView::paintEvent(event);
    QPainter painter(viewport());
    // The drop line goes on top of the painted rows.
    form_->PaintDropLine(painter);
}

void TBranchTreeView::enterEvent(QEnterEvent* event)
{
    QTreeView::enterEvent(event);
    // The help bar is used only with a main window.
    if (MainWindowParts.Window)
        mq::HelpBar(UiTexts::TreeHint);
}

void TBranchTreeView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    if (MainWindowParts.Window)
        mq::HelpBar(QString());
}

void TBranchTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // Every change of current folder, by mouse, key or code, reaches the form here.
    form_->Tree_View1Change(TFolderTreeModel::NodeOf(current));
}

// True on the screens where a card is being written.
bool TBranchTreeView::EditorScreenIsEdit() const { return IsCardEditing(ScreenOwner->Screen()); }

// --- the pick tree

TPickTreeView::TPickTreeView(TFstrom* form, QWidget* parent) : QTreeView(parent), form_(form)
{
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No selection: the pick images show the state, not a highlight.
    setSelectionMode(QAbstractItemView::NoSelection);
    // A double click is turned into a second pick, not an expand.
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
}

void TPickTreeView::mousePressEvent(QMouseEvent* event)
{
    // The busy state and a test build session start before the press is handled; the selection the
    // base press makes is cleared right after.
    form_->PickMouseDown();
    // The expand arrows still work; the pick itself is taken at mouse-up.
    QTreeView::mousePressEvent(event);
    clearSelection();
}

void TPickTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    const QModelIndex at = indexAt(p);
    // A click on the expand arrow beside a folder picks nothing.
    const bool onNode = at.isValid() && visualRect(at).contains(p);
    // The proxy index is mapped to the source to get the node number; -1 tells PickMouseUp the
    // release was off any folder.
    form_->PickMouseUp(onNode ? TFolderTreeModel::NodeOf(form_->PickModel->mapToSource(at)) : -1, event->modifiers());
}

void TPickTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second quick click picks again, as a click does.
    mousePressEvent(event);
}

void TPickTreeView::enterEvent(QEnterEvent* event)
{
    QTreeView::enterEvent(event);
    if (MainWindowParts.Window)
        mq::HelpBar(UiTexts::PickTreeHint);
}

void TPickTreeView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    if (MainWindowParts.Window)
        mq::HelpBar(QString());
}

// --- the form

namespace {

// Shows a help text while the pointer is over a control.
// A click on a caption runs a command of the form.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, QAction* command) : QObject(parent), command_(command) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A left release anywhere on the watched widget runs the command and is eaten, so the
        // widget itself never sees it.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            command_->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAction* command_;
};

class HintFilter : public QObject {
public:
    HintFilter(QObject* parent, QString text) : QObject(parent), text_(std::move(text)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Enter shows the text, leave clears it; the event always goes on to the widget.
        if (MainWindowParts.Window && event->type() == QEvent::Enter)
            mq::HelpBar(text_);
        else if (MainWindowParts.Window && event->type() == QEvent::Leave)
            mq::HelpBar(QString());
        return QObject::eventFilter(watched, event);
    }

private:
    QString text_;
};

} // namespace

TFstrom::TFstrom(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Fstrom"));
    // The model reads Tree, a member, so it is built here before any view.
    TreeModel = new TFolderTreeModel(Tree, this);
    PickModel = new TPickTreeModel(TreeModel, this);
    // Saved before the views forget their state, restored after they reset.
    connect(TreeModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { SaveViewState(); });

    // The branch tree stands under its header: the database label, where a
    // dropped branch goes to the top level, and the button that closes the
    // form, which closes the database. Wherever the tree is shown, its
    // header goes along.
    TreePanel = new QWidget(this);
    TreePanel->setObjectName(QStringLiteral("TreePanel"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    KlikaciPopisekStromu = new QLabel(TreePanel);
    KlikaciPopisekStromu->setObjectName(QStringLiteral("KlikaciPopisekStromu"));
    KlikaciPopisekStromu->setFixedHeight(kTreeHeaderHeight);
    KlikaciPopisekStromu->installEventFilter(new HintFilter(this, UiTexts::DatabaseLabelHint));
    CloseButton = new QToolButton(TreePanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("\u00D7"));
    CloseButton->setAutoRaise(true);
    CloseButton->setFixedSize(kTreeHeaderHeight, kTreeHeaderHeight);
    CloseButton->installEventFilter(new HintFilter(this, UiTexts::MenuCloseDatabase));
    header->addWidget(KlikaciPopisekStromu, 1);
    header->addWidget(CloseButton);
    // The branch view lives in TreePanel with its header; the layouts move the panel, not the
    // view.
    Tree_View1 = new TBranchTreeView(this, TreePanel);
    auto* column = new QVBoxLayout(TreePanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kTreeHeaderGap);
    column->addLayout(header);
    column->addWidget(Tree_View1, 1);
    Tree_View1->setModel(TreeModel);
    Tree_View1->setItemDelegate(new TBranchItemDelegate(this, Tree_View1));
    // Parented to the form, not the panel, so it can stand in the tree's place while the panel is
    // hidden.
    TreeView1 = new TPickTreeView(this, this);
    // The pick tree takes its model while the pick screen shows it, so that
    // an open fills only the tree on screen.
    TreeView1->hide();
    // Connected after setModel tied the branch view to the model's resets, so at a reset the view
    // rebuilds first and the expands and selection restored here land on the new rows.
    connect(TreeModel, &QAbstractItemModel::modelReset, this, [this] { RestoreViewState(); });

    StahnoutKarticky = new QLabel(this);
    StahnoutKarticky->setObjectName(QStringLiteral("StahnoutKarticky"));
    StahnoutKarticky->setCursor(Qt::PointingHandCursor);
    StahnoutKarticky->installEventFilter(new HintFilter(this, UiTexts::DownloadBoxHint));
    Prekryti = new QTextEdit(this);
    Prekryti->setObjectName(QStringLiteral("Prekryti"));
    Prekryti->setReadOnly(true);
    Prekryti->setFrameShape(QFrame::NoFrame);
    // Its starting size is what FormResize hands to ResizeLayout until a layout gives it another.
    Prekryti->resize(20, 20);
    PocetVybranychSlovicek = new QLabel(this);
    PocetVybranychSlovicek->setObjectName(QStringLiteral("PocetVybranychSlovicek"));
    // Shown only when a test build ends, in PickUnchanged or Timer_ZkouseniTimer.
    PocetVybranychSlovicek->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PidejRootDirectory1 = Item(PopupMenu1, "PidejRootDirectory1");
    AddSubDirectory = Item(PopupMenu1, "AddSubDirectory");
    Prejmenujvetev = Item(PopupMenu1, "Prejmenujvetev");
    Smaz1 = Item(PopupMenu1, "Smaz1");
    PopupMenu1->addSeparator();
    Upload1 = Item(PopupMenu1, "Upload1");
    Download1 = Item(PopupMenu1, "Download1");
    Pokrocile = PopupMenu1->addMenu(QString());
    Pokrocile->setObjectName(QStringLiteral("Pokrocile"));
    ImportTextExport1 = Item(Pokrocile, "ImportTextExport1");
    Hromadnvkldnpropokroil1 = Item(Pokrocile, "Hromadnvkldnpropokroil1");
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Vytvodalhlavnvtev1 = Item(PopupMenu2, "Vytvodalhlavnvtev1");
    // The download box opens the web catalogue, as the pop-up's download item.
    StahnoutKarticky->installEventFilter(new ClickFilter(this, Download1));

    connect(PidejRootDirectory1, &QAction::triggered, this, [this] { KliknutiNaPridejRoot(); });
    connect(Vytvodalhlavnvtev1, &QAction::triggered, this, [this] { KliknutiNaPridejRoot(); });
    connect(AddSubDirectory, &QAction::triggered, this, [this] { KliknutiNaPridejSubDirectory(); });
    connect(Prejmenujvetev, &QAction::triggered, this, [this] { StartRename(); });
    connect(Smaz1, &QAction::triggered, this, [this] { Smaz1Click(); });
    // close() goes through closeEvent and FormClose, which asks before closing the database.
    connect(CloseButton, &QToolButton::clicked, this, [this] {
        // A card being typed is kept or let go first, as on a click in the tree.
        if (IsCardEditing(EditorScreen()) && !LeaveUnsavedCard())
            return;
        close();
    });
    connect(ImportTextExport1, &QAction::triggered, this, [this] { ImportForeignTextExport(); });

    Timer1 = new QTimer(this);
    // The drop-line probe: Timer1Timer probes on its second tick, about 30 ms after the pointer
    // last moved.
    Timer1->setInterval(15);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(25);
    Timer_Zkouseni = new QTimer(this);
    // Test builds are looked for four times a second; Timer_ZkouseniTimer does nothing unless a
    // pick change is waiting.
    Timer_Zkouseni->setInterval(250);
    connect(Timer_Zkouseni, &QTimer::timeout, this, [this] { Timer_ZkouseniTimer(); });
}

TFstrom::~TFstrom()
{
    // The views go before the models they show, and the models before the
    // tree they read, which is a member and goes before the form's children.
    delete Tree_View1;
    delete TreeView1;
    delete PickModel;
    delete TreeModel;
}

void TFstrom::FormCreate()
{
    Localise();
    // A newly opened database re-enables the form and its folder commands; a close only updates
    // the commands.
    connect(Session, &TDatabaseSession::Opened, this, [this] {
        setEnabled(true);
        EnableFolderCommands();
    });
    connect(Session, &TDatabaseSession::Closed, this, [this] { EnableFolderCommands(); });
    ConnectMenus();
    EnableFolderCommands();
    // Started once here; SetPickMode starts it again after StopTestBuilder has stopped it.
    Timer_Zkouseni->start();
}

void TFstrom::JoinLayout(TPaint* paint)
{
    if (!paint)
        return;
    TPaintControls& parts = paint->Controls();
    // The layout gets the panel, so the header goes wherever the tree goes.
    parts.Tree_View1 = TreePanel;
    parts.TreeView1 = TreeView1;
    parts.DropProbeTimer = Timer1;
    // A count label the layout already has is kept.
    if (!parts.PocetVybranychSlovicek)
        parts.PocetVybranychSlovicek = PocetVybranychSlovicek;
    // The board's caption is a label of its own: the database label stays
    // in the form, where branches are dropped on it.
    auto* caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("HeaderCaption"));
    paint->RegisterForm(this, this, caption,
                        tumisteni::Make(0, 0, 0, 0, 1, 100, 100, 0, 0, 0, 0, 0, UiTexts::DatabaseContent));
}

void TFstrom::Localise()
{
    KlikaciPopisekStromu->setText(UiTexts::DatabaseContent);
    StahnoutKarticky->setText(UiTexts::DownloadMore);
    PidejRootDirectory1->setText(UiTexts::MenuNewRootFolder);
    Vytvodalhlavnvtev1->setText(UiTexts::MenuNewRootFolder);
    AddSubDirectory->setText(UiTexts::MenuNewSubfolder);
    Prejmenujvetev->setText(UiTexts::MenuRenameFolder);
    Smaz1->setText(UiTexts::MenuDeleteFolder);
    Upload1->setText(UiTexts::MenuShareWithOthersTo + UiTexts::WebSiteName);
    Download1->setText(UiTexts::MenuDownloadFlashcardsFrom + UiTexts::WebSiteName);
    Pokrocile->setTitle(UiTexts::MenuAdvanced);
    ImportTextExport1->setText(UiTexts::MenuImportTextExport);
    Hromadnvkldnpropokroil1->setText(UiTexts::MenuImportFromElsewhere);
}

void TFstrom::ConnectMenus()
{
    // Without a main window there are no menu actions to connect.
    if (!MainWindowParts.Window)
        return;
    connect(MainWindowParts.Pridejhlavnivetev1, &QAction::triggered, this, [this] { KliknutiNaPridejRoot(); });
    connect(MainWindowParts.Pridejvetev1, &QAction::triggered, this, [this] { KliknutiNaPridejSubDirectory(); });
    connect(MainWindowParts.PrejmenujVetev1, &QAction::triggered, this, [this] {
        // A caption being edited in the card list keeps its own edit.
        const QWidget* focus = QApplication::focusWidget();
        // The walk starts at the focus widget's parent: an editor inside the card list has the
        // list as an ancestor, while the list itself having focus does not stop the rename.
        for (const QWidget* w = focus ? focus->parentWidget() : nullptr; w; w = w->parentWidget())
            if (dynamic_cast<const TCardListView*>(w))
                return;
        StartRename();
    });
    connect(MainWindowParts.OdstranVetev1, &QAction::triggered, this, [this] { klikNaSmaz(); });
}

void TFstrom::EnableFolderCommands()
{
    // The same test as Editable(): an open database, not read-only, not picking; upload and
    // download follow it too.
    const bool on = Session->IsOpen() && !readOnly_ && !pickMode_;
    if (MainWindowParts.Window) {
        for (QAction* a : {MainWindowParts.Pridejhlavnivetev1, MainWindowParts.Pridejvetev1,
                           MainWindowParts.PrejmenujVetev1, MainWindowParts.OdstranVetev1})
            a->setEnabled(on);
    }
    for (QAction* a : {PidejRootDirectory1, AddSubDirectory, Prejmenujvetev, Smaz1, ImportTextExport1,
                       Vytvodalhlavnvtev1, Upload1, Download1, Hromadnvkldnpropokroil1})
        a->setEnabled(on);
    // A merge under review is confirmed or dropped by the sync, never closed here.
    CloseButton->setEnabled(Session->IsOpen() && EditorScreen() != TEditorScreen::SyncReview);
}

TEditorScreen TFstrom::EditorScreen() const { return ScreenOwner->Screen(); }

bool TFstrom::Editable() const { return Session->IsOpen() && !readOnly_ && !pickMode_; }

bool TFstrom::CanStartDrag() const { return Editable() && SelectedNode() >= 0 && !BuildRunning(); }

// --- view state across resets

void TFstrom::SaveViewState()
{
    expanded_.clear();
    pickExpanded_.clear();
    // The pick view's expands are saved only while it shows PickModel.
    const bool picking = TreeView1->model() == PickModel;
    // Runs before the reset, while the views and TreeModel still hold the old shape, so nodes are
    // walked by CachedCount and recorded by their cached branch entries, which survive moves while
    // node numbers do not.
    for (int i = 0, n = TreeModel->CachedCount(); i < n; ++i) {
        const QModelIndex at = TreeModel->IndexOfNode(i);
        if (Tree_View1->isExpanded(at))
            expanded_.push_back(TreeModel->CachedEntry(i));
        if (picking && TreeView1->isExpanded(PickModel->mapFromSource(at)))
            pickExpanded_.push_back(TreeModel->CachedEntry(i));
    }
}

void TFstrom::RestoreViewState()
{
    // Nothing saved and nothing selected: the views keep their fresh state.
    if (expanded_.empty() && pickExpanded_.empty() && selectedEntry_ < 0)
        return;
    // Built from the live tree after the reset, mapping each branch entry to its present node;
    // entries outside the table, a negative one included since it turns huge as a size_t, map to
    // nothing.
    std::vector<int> nodeOfEntry(Tree.BranchTable.size(), -1);
    for (int i = 0; i < Tree.Count(); ++i)
        if (const auto entry = static_cast<std::size_t>(Tree.Node(i).Data); entry < nodeOfEntry.size())
            nodeOfEntry[entry] = i;
    const auto nodeOf = [&](int entry) {
        return entry >= 0 && static_cast<std::size_t>(entry) < nodeOfEntry.size()
            ? nodeOfEntry[static_cast<std::size_t>(entry)]
            : -1;
    };
    // Example: entry 7, expanded at node 3 before a move and found at node 5 after it, gets node 5
    // expanded.
    for (int entry : expanded_)
        if (const int node = nodeOf(entry); node >= 0)
            Tree_View1->expand(TreeModel->IndexOfNode(node));
    for (int entry : pickExpanded_)
        if (const int node = nodeOf(entry); node >= 0)
            TreeView1->expand(PickModel->mapFromSource(TreeModel->IndexOfNode(node)));
    expanded_.clear();
    pickExpanded_.clear();
    // The selection follows its entry too; a branch that is gone clears selectedEntry_ and leaves
    // the current index as the reset left it.
    const int selected = nodeOf(selectedEntry_);
    if (selected >= 0)
        SelectNode(selected);
    else
        selectedEntry_ = -1;
}

// --- the database drivers

int TFstrom::KliknutiNaOtevriDatabazi(const QString& basePath)
{
    // The old selection and picks are forgotten before the new tree loads, so none of them carries
    // over to another database.
    Session->SelectFolder({});
    selectedEntry_ = -1;
    PickModel->SetAllPicks(0);
    // The guard re-enables the commands on every way out, a thrown exception included.
    struct Enable {
        TFstrom* form;
        ~Enable() { form->EnableFolderCommands(); }
    } enable{this};
    return ::KliknutiNaOtevriDatabazi(Tree, *DMan, basePath);
}

void TFstrom::KliknutiNaUlozStrom2(const QString& basePath) { ::KliknutiNaUlozStrom2(Tree, *DMan, basePath); }

void TFstrom::RemoveSyncBranches()
{
    Tree.RemoveSyncBranches(*DMan);
    // If the removed branches held the selection, the first node takes it.
    if (SelectedNode() < 0 && Tree.Count() > 0)
        SelectNode(0);
}

void TFstrom::Null() { Tree.Null(*DMan); }

void TFstrom::rekonstrukceVrstvyZadanehoNodu(int node, TBranchPath& path) const
{
    Tree.rekonstrukceVrstvyZadanehoNodu(node, path);
}

void TFstrom::ClearTree()
{
    // Selection, picks, the session's folder and the remembered node all go with the tree.
    selectedEntry_ = -1;
    Tree.Clear();
    PickModel->SetAllPicks(0);
    Session->SelectFolder({});
    RememberedNode = -1;
}

// --- selection

int TFstrom::SelectedNode() const
{
    const int node = TFolderTreeModel::NodeOf(Tree_View1->currentIndex());
    // A current index whose node lies past the live tree's end reads as none.
    return node < Tree.Count() ? node : -1;
}

void TFstrom::SelectNode(int node)
{
    const QModelIndex at = TreeModel->IndexOfNode(node);
    // -1 or a node the index does not know changes nothing, so SelectRememberedNode does nothing
    // without a remembered node.
    if (!at.isValid())
        return;
    Tree_View1->setCurrentIndex(at);
    Tree_View1->scrollTo(at);
}

void TFstrom::SelectAndExpand(int node)
{
    SelectNode(node);
    Tree_View1->expand(TreeModel->IndexOfNode(node));
}

TBranchPath TFstrom::SelectedOrFirstBranch() const
{
    TBranchPath path = Session->CurrentBranchPath();
    if (path[0] == 0 && Tree.Count() > 0)
        path[0] = 1;
    return path;
}

bool TFstrom::HasBranch(const TBranchPath& path) const
{
    // A path needs a valid level and a matching node.
    return TDMan::PathLevel(path) >= 0 && Tree.NodeOfPath(path) >= 0;
}

// True while a build runs or a pick change still waits for one.
bool TFstrom::TestBuilding() const { return BuildRunning() || TestSelectionChanged == 1; }

void TFstrom::RefreshCardList() { NaplnBunky(Session->CurrentBranchPath()); }

void TFstrom::ListSelectedFolder()
{
    // Nothing is listed while a card is being written or the tree is empty.
    if (EditorScreen() == TEditorScreen::NewCard || EditorScreen() == TEditorScreen::EditCard || Tree.Count() == 0)
        return;
    RefreshCardList();
}

void TFstrom::Tree_View1Change(int node)
{
    if (node < 0 || node >= Tree.Count())
        return;
    // The session's folder, the remembered node and the selected entry all follow the current
    // folder; the entry is what RestoreViewState reselects after a reset.
    Session->SelectFolder(Tree.PathOf(node));
    RememberedNode = node;
    selectedEntry_ = Tree.Node(node).Data;
}

void TFstrom::Tree_View1MouseDown(int x, int y, Qt::MouseButton button, const QPoint& global)
{
    // On the card-writing screens the press does nothing more here.
    if (EditorScreen() == TEditorScreen::NewCard || EditorScreen() == TEditorScreen::EditCard)
        return;
    if (Reklama)
        ++Reklama->Counter7;
    const int node = Tree_View1->NodeAt(x, y);
    // If the view's own press did not select it, the folder under the pointer is selected here.
    if (node >= 0 && node != SelectedNode())
        SelectNode(node);
    // Until the user first opens the pop-up menu, a picture points at the right button.
    if (FRightClick_Sipka) {
        // Value1 becomes 1 at the first pop-up, in Tree_View1ContextPopup; from then on each press
        // hides the picture.
        if (Reklama && Reklama->Value1 == 0) {
            FRightClick_Sipka->move(global.x() - 65, global.y() - 72);
            FRightClick_Sipka->ShowHint();
        } else {
            FRightClick_Sipka->hide();
        }
    }
    Q_UNUSED(button);
    Tree_View1->setFocus();
}

void TFstrom::Tree_View1MouseUp(int x, int y)
{
    if (EditorScreen() == TEditorScreen::NewCard || EditorScreen() == TEditorScreen::EditCard || Tree.Count() == 0)
        return;
    const int node = Tree_View1->NodeAt(x, y);
    // The selection is cleared first, so the view holds only the released-on folder.
    if (node >= 0 && node != SelectedNode()) {
        Tree_View1->clearSelection();
        SelectNode(node);
    }
    Tree_View1->setFocus();
    ListSelectedFolder();
}

void TFstrom::Tree_View1KeyUp() { RefreshCardList(); }

void TFstrom::Tree_View1ContextPopup(int x, int y, const QPoint& global)
{
    // Opening the menu marks it as found, which ends the pointing picture.
    if (Reklama)
        Reklama->Value1 = 1;
    if (FRightClick_Sipka)
        FRightClick_Sipka->hide();
    // The menu opens as the right button goes down and takes its release, so
    // no mouse-up lists the folder the press selected: the list follows here.
    ListSelectedFolder();
    const int node = Tree_View1->NodeAt(x, y);
    // Empty space offers only the new-top-folder menu.
    if (node < 0) {
        PopupMenu2->popup(global);
        return;
    }
    const int selected = SelectedNode();
    // Kept as a branch entry, not a node number, so Smaz1Click finds the same branch even if nodes
    // shift before the item is chosen.
    PopupTarget = selected >= 0 ? Tree.Node(selected).Data : -1;
    // The menu still opens, but disabled, without a selection, on the sync review screen or when
    // the tree cannot be edited.
    const bool on = selected >= 0 && EditorScreen() != TEditorScreen::SyncReview && Editable();
    PopupMenu1->setEnabled(on);
    PopupMenu1->popup(global);
}

// --- commands

void TFstrom::StartEdit(int node)
{
    const QModelIndex at = TreeModel->IndexOfNode(node);
    if (!at.isValid())
        return;
    SelectNode(node);
    // edit() opens an editor only when the model's flags allow editing, so in read-only mode
    // nothing opens.
    Tree_View1->edit(at);
}

void TFstrom::SelectNewBranch(int node)
{
    // The new folder is the selected one: the list shows it (empty), so that
    // a card made next is listed where it goes.
    SelectNode(node);
    ListSelectedFolder();
    StartEdit(node);
}

void TFstrom::KliknutiNaPridejRoot()
{
    if (!Editable())
        return;
    const int node = Tree.NewRootBranch();
    // A negative result means no branch was made, and nothing is selected.
    if (node >= 0)
        SelectNewBranch(node);
}

void TFstrom::KliknutiNaPridejSubDirectory()
{
    if (!Editable())
        return;
    const int parent = SelectedNode();
    if (parent < 0) {
        Info(UiTexts::NoFolderSelected);
        return;
    }
    const int node = Tree.NewSubBranch(parent);
    if (node < 0)
        return;
    // The parent opens so the new child is visible for its rename.
    Tree_View1->expand(TreeModel->IndexOfNode(parent));
    SelectNewBranch(node);
}

int TFstrom::KliknutiNaPridejRootName(const QString& name)
{
    // Unlike the menu command, no Editable check comes first; the new branch is selected, listed
    // and opened for editing.
    const int node = Tree.NewRootBranch(name);
    if (node >= 0)
        SelectNewBranch(node);
    return node;
}

bool TFstrom::KliknutiNaPridejSubDirectoryRozsirene(int parentIndex, const QString& name, int& node)
{
    // node is -1 on every failure, set before any check.
    node = -1;
    if (parentIndex < 0 || parentIndex >= Tree.Count())
        return false;
    node = Tree.NewSubBranch(parentIndex, name);
    // The new branch is made but not selected.
    return node >= 0;
}

void TFstrom::StartRename()
{
    if (!Editable())
        return;
    const int node = SelectedNode();
    if (node < 0) {
        Info(UiTexts::NoFolderSelected);
        return;
    }
    StartEdit(node);
}

void TFstrom::DeleteKey()
{
    // A Delete while a name is being edited is left to the name.
    if (!Editable() || Tree_View1->Renaming())
        return;
    // This key never takes the tree below one folder.
    if (Tree.Count() < 2) {
        Info(UiTexts::AtLeastOneFolder);
        return;
    }
    klikNaSmaz();
}

void TFstrom::Smaz1Click()
{
    if (!Editable())
        return;
    if (Tree.Count() < 2) {
        Info(UiTexts::AtLeastOneFolder);
        return;
    }
    int target = -1;
    // The pop-up's entry is looked up by a scan; no match leaves -1, which DeleteNode reports as
    // no folder selected.
    for (int i = 0; i < Tree.Count() && PopupTarget >= 0; ++i)
        if (Tree.Node(i).Data == PopupTarget)
            target = i;
    DeleteNode(target);
}

void TFstrom::klikNaSmaz() { DeleteNode(SelectedNode()); }

void TFstrom::DeleteNode(int node)
{
    // A test build that is pumping events holds the tree as it found it.
    if (!Editable() || BuildRunning())
        return;
    if (node < 0) {
        Info(UiTexts::NoFolderSelected);
        return;
    }
    if (!Ask(UiTexts::DeleteFolderQuestion))
        return;
    Tree.Delete(node, *DMan);
    // Deleting the last folder leaves a fresh top-level one, so the tree is never empty after a
    // delete.
    if (Tree.Count() == 0)
        Tree.NewRootBranch();
    // The selection stays at the same position, or moves to the new last node: deleting node 4 of
    // 5 childless nodes leaves 4 nodes and selects node 3.
    SelectNode(std::min(node, Tree.Count() - 1));
    RefreshCardList();
}

void TFstrom::ImportForeignTextExport()
{
    if (!Editable())
        return;
    const QString file =
        mq::Choose(mq::Choice::OpenFile, QString(), [this] { return QFileDialog::getOpenFileName(this); });
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    // The text goes into the current folder, and the database file is saved at once under the base
    // path with ".vbl" added.
    DMan->ImportTextFile(Session->CurrentBranchPath(), file);
    DMan->SaveToFile(Session->BasePath() + QStringLiteral(".vbl"));
    RefreshCardList();
}

void TFstrom::TestSelectedBranch()
{
    const int node = SelectedNode();
    if (node < 0) {
        Info(UiTexts::NoFolderSelected);
        return;
    }
    // The pick is started afresh, with an empty name and -1, before the selected branch is added.
    PickBranchForTest(QString(), -1);
    AppendSelectedBranchToTest();
}

void TFstrom::AppendSelectedBranchToTest()
{
    const int node = SelectedNode();
    if (node < 0) {
        Info(UiTexts::NoFolderSelected);
        return;
    }
    // The branch goes in under its name and node number.
    PickBranchForTest(Tree.Node(node).Name, node);
}

void TFstrom::closeEvent(QCloseEvent* event)
{
    // The window never closes by itself; FormClose decides, and a close means closing the database
    // through Session.
    event->ignore();
    FormClose();
}

void TFstrom::FormClose()
{
    if (BuildRunning()) {
        // The build stops at its next look; the close can be asked again then.
        TestSelectionChanged = 1;
        return;
    }
    if (!Ask(UiTexts::CloseDatabaseQuestion)) {
        // On No the database stays open and the screen owner is refreshed.
        ScreenOwner->Refresh();
        return;
    }
    CloseDatabase(true);
}

void TFstrom::CloseDatabase(bool save)
{
    // During a build neither a close nor a save happens; the call simply returns.
    if (BuildRunning())
        return;
    Session->Close(save);
}

// --- the modes

void TFstrom::FollowScreen(TEditorScreen screen)
{
    // The pick screen shows the pick tree in place of the branch tree, which is
    // editable only where the card list is shown; the layouts place them.
    // Entering the pick screen starts a new pick; staying on it keeps the user's.
    if (PickMode() != (screen == TEditorScreen::TestPick))
        SetPickMode(screen == TEditorScreen::TestPick);
    // Without a database the tree is hidden; its mode waits for the next one.
    if (screen != TEditorScreen::DatabaseList)
        SetReadOnly(!IsCardListing(screen));
    // The branch tree is disabled on the new-card screen.
    Tree_View1->setEnabled(screen != TEditorScreen::NewCard);
}

void TFstrom::ApplyListLook(const QFont& font, const QColor& text, const QColor& background)
{
    // Both trees get the same font and colours.
    for (QTreeView* view : {static_cast<QTreeView*>(Tree_View1), static_cast<QTreeView*>(TreeView1)}) {
        view->setFont(font);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Base, background);
        view->setPalette(palette);
    }
}

void TFstrom::SelectRememberedNode() { SelectNode(RememberedNode); }

void TFstrom::ClearPickSelection() { TreeView1->clearSelection(); }

void TFstrom::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // The model's editable flag is what blocks renaming in place; a running drag ends when the
    // tree turns read-only.
    TreeModel->SetEditable(!readOnly);
    if (readOnly)
        Tree_View1->CancelDrag();
    EnableFolderCommands();
}

void TFstrom::SetPickMode(bool pick)
{
    pickMode_ = pick;
    if (pick) {
        // The model is given only on entry, so the hidden pick view follows no resets.
        if (TreeView1->model() != PickModel)
            TreeView1->setModel(PickModel);
        // Every folder starts as not picked, image 2.
        NastavVetveProObrZk();
        // Nothing is picked now, so nothing is queued: a test built for an
        // earlier pick must not start from this one's Start.
        if (Zkouseni && !BuildRunning())
            Zkouseni->Clear();
        Session->ResetTestBuild();
        // The count shows 0 until a build reports one.
        PocetVybranychSlovicek->setText(QStringLiteral("0"));
        if (!Timer_Zkouseni->isActive())
            Timer_Zkouseni->start();
        // The pick tree opens at the folder selected in the branch tree.
        const int node = SelectedNode();
        if (node >= 0) {
            const QModelIndex at = PickModel->mapFromSource(TreeModel->IndexOfNode(node));
            TreeView1->setCurrentIndex(at);
            TreeView1->scrollTo(at);
        }
    } else {
        NegaceNastavVetveProObrZk();
        // Without a model the hidden pick view follows no resets; the picks are already 0 again.
        TreeView1->setModel(nullptr);
        // A pick change not built yet goes with the pick screen.
        TestSelectionChanged = 0;
    }
    // Only one of the panel and the pick view is shown.
    TreePanel->setVisible(!pick);
    TreeView1->setVisible(pick);
    EnableFolderCommands();
}

// --- test picks and the test build

void TFstrom::NastavVetveProObrZk() { PickModel->SetAllPicks(2); }

void TFstrom::NegaceNastavVetveProObrZk() { PickModel->SetAllPicks(0); }

void TFstrom::PickMouseDown()
{
    // The user found the pick tree: the first-time balloon that points at it
    // has done its work, now and at the next opens.
    if (EditorSettings.FirstTimeBalloon == 1) {
        EditorSettings.FirstTimeBalloon = 0;
        if (BalloonFirstTime)
            BalloonFirstTime->hide();
    }
    // BusyFlag stays 1 until PickUnchanged or the end of a build clears it; the count is hidden
    // meanwhile.
    BusyFlag = 1;
    Session->BeginTestBuild();
    PocetVybranychSlovicek->hide();
    TreeView1->clearSelection();
}

void TFstrom::PickBranch(int node)
{
    if (node < 0 || node >= Tree.Count())
        return;
    // The folder and all its sub-branches become picked (1), not toggled; the timer builds from
    // them.
    for (int i = node, end = Tree.SubtreeEnd(node); i < end; ++i)
        PickModel->SetPick(i, 1);
    TestSelectionChanged = 1;
    Session->BeginTestBuild();
    PocetVybranychSlovicek->hide();
}

void TFstrom::PickMouseUp(int node, Qt::KeyboardModifiers modifiers)
{
    // A release off any folder, or while PickBlinkCountdown is -1, counts as no change.
    if (PickBlinkCountdown == -1 || node < 0) {
        PickUnchanged();
        return;
    }
    TestSelectionChanged = 1;
    // Only Ctrl exactly flips the single folder; Ctrl with Shift, or no modifier, acts on the
    // whole subtree.
    PickModel->TogglePick(node, modifiers == Qt::ControlModifier);
}

void TFstrom::PickUnchanged()
{
    // A build under way or one still to come ends the busy notice itself.
    if (BusyFlag == 0 || BuildRunning() || TestSelectionChanged != 0)
        return;
    BusyFlag = 0;
    PocetVybranychSlovicek->show();
    Session->FinishTestBuild(Session->QueuedCards(), Session->TestCardsFound());
}

void TFstrom::Timer_ZkouseniTimer()
{
    // Picks are made on the pick screen only; a drill runs on the queue it started with.
    if (TestSelectionChanged != 1 || BuildRunning() || !pickMode_)
        return;
    // Cleared before building: a pick made while the build pumps events sets it to 1 again, which
    // makes AfterPumpStillValid fail and leaves the finish to the next tick's build.
    TestSelectionChanged = 0;
    {
        BuildRunningFlag = 1;
        TestBuildRunning = 1;
        // The flags drop even if the build throws.
        struct Done {
            TFstrom* form;
            ~Done()
            {
                form->BuildRunningFlag = 0;
                TestBuildRunning = 0;
            }
        } done{this};
        AutomatickeGenerovaniZkouseni();
    }
    // A change came during the build: the busy notice stays until the build it caused ends.
    if (TestSelectionChanged != 0)
        return;
    BusyFlag = 0;
    PocetVybranychSlovicek->show();
    // Start was pressed while this build ran: the test starts now.
    Session->FinishTestBuild(Zkouseni ? Zkouseni->QueueLength() : 0, Zkouseni && Zkouseni->CardsFound == 1);
}

void TFstrom::StopTestBuilder()
{
    // No more builds start, and a waiting change is dropped.
    Timer_Zkouseni->stop();
    TestSelectionChanged = 0;
    // A build under way stops at its next look.
    if (BuildRunning() && Zkouseni)
        Zkouseni->Clear();
}

bool TFstrom::AfterPumpStillValid(std::uint64_t generation) const
{
    // A build goes on after pumping events only if no new pick came, the database is still open
    // and DMan's table generation has not moved.
    return TestSelectionChanged == 0 && Session->IsOpen() && DMan->TableGeneration() == generation;
}

void TFstrom::AutomatickeGenerovaniZkouseni()
{
    if (!Zkouseni || !Session->IsOpen())
        return;
    std::vector<TBranchPath> paths;
    const std::vector<TBranchPath> all = Tree.AllPaths();
    // AllPaths is indexed by node, so each picked node's path is read directly, in display order.
    for (int node : PickModel->PickedNodes())
        paths.push_back(all[static_cast<std::size_t>(node)]);

    BuildTest(paths);
    const std::uint64_t generation = DMan->TableGeneration();
    // Events are handled here, so picks, closes and table changes can happen mid-build; the check
    // after it catches them.
    mq::ProcessMessages();
    if (!AfterPumpStillValid(generation))
        return;

    // ListBuiltTest gets the same check to call during its own work; a negative count leaves the
    // label as it was.
    const int count = ListBuiltTest([this, generation] { return AfterPumpStillValid(generation); });
    if (count >= 0)
        PocetVybranychSlovicek->setText(QString::number(count));
}

// --- dragging

void TFstrom::Tree_View1StartDrag()
{
    // A line left from an earlier drag must not decide this one's drop.
    DropLineShown = 0;
    DropProbeTicks = 0;
    // No row is highlighted until the first move over the tree.
    DropTarget = -1;
    Timer1->stop();
}

void TFstrom::Tree_View1EndDrag()
{
    // The probe timer stops and the cursor goes, whether the drag ended in a drop or not.
    Timer1->stop();
    DropProbeTicks = 0;
    DropTarget = -1;
    Tree_View1->viewport()->unsetCursor();
    // The repaint clears the target highlight, and the drop line, which PaintDropLine draws only
    // during a drag.
    Tree_View1->viewport()->update();
}

namespace {

TreeDrag::NodeAt NodeFinder(const TBranchTreeView* view, int X)
{
    // Fixes the pointer's x, so gap finding can probe rows above and below by y alone.
    return [view, X](int y) { return view->NodeAt(X, y); };
}

} // namespace

void TFstrom::Tree_View1DragOver(QObject* source, int X, int Y, bool& accept)
{
    // Nothing can be dropped on the pick screen.
    if (EditorScreen() == TEditorScreen::TestPick) {
        accept = false;
        return;
    }
    accept = true;
    if (source != Tree_View1) {
        // Cards come from the card list only.
        accept = dynamic_cast<const TCardListView*>(source) != nullptr;
        return;
    }
    const int here = Tree_View1->NodeAt(X, Y);
    // Over empty space the state stays as the last row left it.
    if (here < 0)
        return;
    LastDragX = X;
    LastDragY = Y;
    const int S = SelectedNode();
    // Without a selection there is no dragged branch.
    if (S < 0)
        return;
    // The highlight repaints only when the target row changes.
    if (DropTarget != here) {
        DropTarget = here;
        Tree_View1->viewport()->update();
    }
    // The cursor reports whether the selected branch may go onto this row, as TreeDrag::NoDropAt
    // judges it.
    Tree_View1->viewport()->setCursor(TreeDrag::NoDropAt(Tree, S, here) ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
    // Near a gap between rows a drop line is scheduled; elsewhere a shown line is taken away at
    // once.
    if (TreeDrag::FindGap(NodeFinder(Tree_View1, X), Y, S) != TreeDrag::NoGap) {
        ScheduleDropProbe();
    } else if (DropLineShown == 1) {
        DropLineShown = 0;
        Tree_View1->viewport()->repaint();
        Timer1->stop();
        DropProbeTicks = 0;
    }
}

bool TFstrom::OverDatabaseLabel(const QPoint& global) const
{
    // Compared in the label's own coordinates, and only while it is visible.
    return KlikaciPopisekStromu->isVisible()
        && KlikaciPopisekStromu->rect().contains(KlikaciPopisekStromu->mapFromGlobal(global));
}

void TFstrom::DatabaseLabelDragOver()
{
    // Any branch may go to the top level: no branch of the tree is the target.
    if (DropTarget != -1) {
        DropTarget = -1;
        Tree_View1->viewport()->update();
    }
    Tree_View1->viewport()->setCursor(Qt::DragMoveCursor);
}

void TFstrom::ScheduleDropProbe()
{
    if (DropLineShown == 1) {
        // With a line already up, the line follows the pointer at once.
        ProbeDropPosition(LastDragX, LastDragY);
        return;
    }
    if (!Timer1->isActive())
        Timer1->start();
    // Every move restarts the count, so a new line appears only once the pointer has rested.
    DropProbeTicks = 0;
}

void TFstrom::Timer1Timer()
{
    ++DropProbeTicks;
    // The first tick after a restart only counts; the second probes, so with the 15 ms interval
    // about 30 ms of rest.
    if (DropProbeTicks <= 1)
        return;
    Timer1->stop();
    DropProbeTicks = 0;
    ProbeDropPosition(LastDragX, LastDragY);
}

void TFstrom::ProbeDropPosition(int X, int Y)
{
    // The layout engine starts the timer when a database opens: without a
    // drag of the tree there is nothing to probe.
    if (!Tree_View1->Dragging())
        return;
    const int here = Tree_View1->NodeAt(X, Y);
    const int S = SelectedNode();
    if (here < 0 || S < 0)
        return;
    Tree_View1->viewport()->setCursor(TreeDrag::NoDropAt(Tree, S, here) ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
    const TreeDrag::Gap gap = TreeDrag::FindGap(NodeFinder(Tree_View1, X), Y, S);
    if (gap == TreeDrag::NoGap)
        return;
    // The row the line belongs to, which the delegate's PlainItemBrush also reads.
    DropLineIndex = here;
    if (DropLineShown == 0) {
        DropLineShown = 1;
        // A first line repaints the rows before the line is placed.
        Tree_View1->viewport()->repaint();
    }
    // The line's row comes from the gap and the pointer's y.
    DrawDropLine(TreeDrag::LineRow(gap, Y));
    DropLineShown = 1;
}

void TFstrom::DrawDropLine(int y)
{
    DropLineRow = y;
    // repaint rather than update, so the line shows before the next move arrives.
    Tree_View1->viewport()->repaint();
}

void TFstrom::PaintDropLine(QPainter& painter)
{
    // A line left over after a drag is not drawn.
    if (DropLineShown != 1 || !Tree_View1->Dragging())
        return;
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QLine& stroke : TreeDrag::DropLineStrokes(DropLineRow, Tree_View1->viewport()->width()))
        painter.drawLine(stroke);
}

void TFstrom::Tree_View1DragDrop(QObject* source, int X, int Y, bool overLabel)
{
    // On the pick screen, without a database or during a build, drops are ignored.
    if (EditorScreen() == TEditorScreen::TestPick || !Session->IsOpen() || BuildRunning())
        return;
    // Cards dropped on a folder move there; a drop off any folder does nothing.
    if (dynamic_cast<const TCardListView*>(source)) {
        const int target = Tree_View1->NodeAt(X, Y);
        if (target < 0)
            return;
        MoveCardsTo(Tree.PathOf(target));
        return;
    }
    if (source != Tree_View1 || !Editable())
        return;
    const int S = SelectedNode();
    if (S < 0)
        return;
    // Temporary sync branches stay where they are.
    if (Tree.IsSyncBranch(S)) {
        Info(UiTexts::TemporaryFolderNoMove);
        return;
    }
    // The model undoes a move that fails half-way; a failure ends the drop.
    try {
        int moved = -1;
        int receiver = -1;
        if (overLabel) {
            // On the database label the branch goes to the top level: -1 for both parent and
            // position.
            moved = Tree.MoveToPosition(S, -1, -1, *DMan);
        } else if (DropLineShown == 0) {
            // Without a line the drop goes onto the branch under the pointer, as its sub-branch,
            // when the plan allows it.
            const TreeDrag::DropPlan plan = TreeDrag::PlanOntoDrop(Tree, S, Tree_View1->NodeAt(X, Y));
            if (plan.kind == TreeDrag::DropPlan::RefuseCount)
                Info(UiTexts::MaxSubfoldersReached);
            if (plan.kind == TreeDrag::DropPlan::RefuseDepth)
                Info(UiTexts::MaxDepthReached);
            // After a refusal message, or with no target, the drop ends without a move.
            if (plan.kind != TreeDrag::DropPlan::Onto)
                return;
            // The moved branch shows again the sub-branches that were open.
            std::vector<int> openEntries;
            // Which sub-branches were open is read from the view before the move, by branch entry.
            for (int i = S, end = Tree.SubtreeEnd(S); i < end; ++i)
                if (Tree_View1->isExpanded(TreeModel->IndexOfNode(i)))
                    openEntries.push_back(Tree.Node(i).Data);
            moved = Tree.MoveOntoBranch(S, plan.target, *DMan);
            if (moved >= 0) {
                NodesToExpand.clear();
                // After the move the branch's nodes have new numbers; those whose entry was open
                // are queued.
                for (int i = moved, end = Tree.SubtreeEnd(moved); i < end; ++i)
                    if (std::find(openEntries.begin(), openEntries.end(), Tree.Node(i).Data) != openEntries.end())
                        NodesToExpand.push_back(i);
                // The queued expanding happens at the next paint, in Tree_View1CustomDraw.
                NodesToExpandSet = NodesToExpand.empty() ? 0 : 1;
                ExpandAfterDrop = 1;
            }
        } else {
            // With a line the drop goes between rows, at the parent and position the plan gives.
            const TreeDrag::DropPlan plan = TreeDrag::PlanLineDrop(Tree, NodeFinder(Tree_View1, X), Y, S);
            if (plan.clearLine)
                DropLineShown = 0;
            if (plan.kind == TreeDrag::DropPlan::RefuseCount)
                Info(UiTexts::MaxSubfoldersReached);
            if (plan.kind == TreeDrag::DropPlan::RefuseDepth)
                Info(UiTexts::MaxDepthReached);
            if (plan.kind != TreeDrag::DropPlan::Position)
                return;
            // The receiving parent is remembered by entry, since the move can change its node
            // number.
            const int receiverEntry = plan.parent >= 0 ? Tree.Node(plan.parent).Data : -1;
            moved = Tree.MoveToPosition(S, plan.parent, plan.before, *DMan);
            for (int i = 0; i < Tree.Count() && receiverEntry >= 0; ++i)
                if (Tree.Node(i).Data == receiverEntry)
                    receiver = i;
        }
        // A failed move leaves selection and list alone.
        if (moved < 0)
            return;
        // The receiver opens so the moved branch shows inside it.
        if (receiver >= 0)
            Tree_View1->expand(TreeModel->IndexOfNode(receiver));
        // The moved branch is selected and its cards listed.
        SelectNode(moved);
        RefreshCardList();
    } catch (const std::exception&) {
    }
}

void TFstrom::Tree_View1CustomDraw()
{
    // Runs at every paint of the branch view and acts once for each drop that queued branches.
    if (ExpandAfterDrop == 1 && NodesToExpandSet == 1) {
        ExpandAfterDrop = 0;
        VratStromuExpand();
        NodesToExpandSet = 0;
    }
}

void TFstrom::VratStromuExpand()
{
    for (int node : NodesToExpand)
        Tree_View1->expand(TreeModel->IndexOfNode(node));
    NodesToExpand.clear();
}

// --- layout

void TFstrom::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    FormResize();
}

void TFstrom::FormResize()
{
    // The download link's size comes from its text in its own font.
    const QFontMetrics metrics(StahnoutKarticky->font());
    // ResizeLayout gets the form's size, the link's text width and height and the overlay's size,
    // and returns the rectangles for the tree, the link and the overlay.
    const TreeDrag::FormPlacement p = TreeDrag::ResizeLayout(
        width(), height(), metrics.horizontalAdvance(StahnoutKarticky->text()),
        std::max(StahnoutKarticky->height(), metrics.height()), Prekryti->width(), Prekryti->height());
    // The layout engine may have docked the trees into its slides. The
    // branch tree's header stands above the tree's place.
    if (TreePanel->parentWidget() == this)
        TreePanel->setGeometry(p.Tree.adjusted(0, -(kTreeHeaderHeight + kTreeHeaderGap), 0, 0));
    // Only trees still parented to the form are placed here. For the panel: a tree rectangle
    // starting at y 100 puts the panel's top at 76, 20 for the header and 4 for the gap.
    if (TreeView1->parentWidget() == this)
        TreeView1->setGeometry(p.Tree);
    StahnoutKarticky->setGeometry(p.Download);
    Prekryti->setGeometry(p.Overlay);
}
