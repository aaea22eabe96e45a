/*
 * Presents the folder tree, kept as a flat list of nodes in display order with a level each, as a
 * Qt tree model, plus a proxy that shows a pick box in place of each folder's picture.
 * TFolderTreeModel builds an index of parents, rows and child lists from that list and hands out
 * indexes whose internal id is the node's position in the list. It follows the tree through the
 * OnChanged callback it installs, sending data changes when only names changed and a reset
 * otherwise. TPickTreeModel keeps picks by branch table entry and reaches the nodes through the
 * source model's tree.
 */
#include "app/tree/FolderTreeModel.h"

#include <QPainter>
#include <QPixmap>

namespace {

// The tree's small pictures, drawn here so that the tree needs no picture file.
QIcon FolderIcon()
{
    // A folder outline on a transparent 16-pixel square: a narrow tab on top of a wider body.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0x9C, 0x7A, 0x1E));
    g.setBrush(QColor(0xF2, 0xC9, 0x4C));
    g.drawRect(1, 3, 6, 2);
    g.drawRect(1, 5, 13, 8);
    return QIcon(p);
}

QIcon PickIcon(bool picked)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(2.5, 2.5, 11, 11));
    // Only the picked box gets the green tick; the unpicked one is the empty box.
    if (picked) {
        g.setPen(QPen(QColor(0x1E, 0x8C, 0x2D), 2));
        g.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
    }
    return QIcon(p);
}

} // namespace

TFolderTreeModel::TFolderTreeModel(TFolderTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), folderIcon_(FolderIcon())
{
    Rebuild();
    // Installed after the first Rebuild, so the index exists before any change can call Refresh;
    // the destructor clears it again, so the tree never calls into a deleted model.
    tree_.OnChanged = [this] { Refresh(); };
}

TFolderTreeModel::~TFolderTreeModel() { tree_.OnChanged = nullptr; }

void TFolderTreeModel::Rebuild()
{
    const std::vector<TTreeNode>& nodes = tree_.Nodes();
    const std::size_t n = nodes.size();
    parent_.resize(n);
    row_.resize(n);
    level_.resize(n);
    data_.resize(n);
    // Two slots more than nodes: slot p + 2 counts the children of parent p, so the top level (-1)
    // counts in slot 1, and slot 0 stays 0 as the top level's start after the running sum.
    first_.assign(n + 2, 0);
    // First pass: each node's parent and row, counting the children of each parent.
    int open[kMaxBranchLevel + 2];
    // Each node is a child of the nearest earlier node one level up; open[level] holds the last
    // node seen at each level, so a node's level can be at most one more than the one before it,
    // and the first node must be at level 0.
    for (std::size_t i = 0; i < n; ++i) {
        const int level = nodes[i].Level;
        const int parent = level == 0 ? -1 : open[level - 1];
        parent_[i] = parent;
        // The row is the parent's child count so far, taken before it grows. Example: top-level A,
        // its children B and C, then top-level D give rows 0, 0, 1, 1, and first_ becomes [0, 2,
        // 2, 0, 0, 0].
        row_[i] = first_[static_cast<std::size_t>(parent + 2)]++;
        level_[i] = level;
        data_[i] = nodes[i].Data;
        open[level] = static_cast<int>(i);
    }
    // The counts become where each parent's children start; a node's place is
    // its parent's start plus its row.
    for (std::size_t p = 1; p < first_.size(); ++p)
        first_[p] += first_[p - 1];
    // In that example first_ is now [0, 2, 4, 4, 4, 4]: the top level fills children_[0..2) with A
    // and D, and A's children fill children_[2..4) with B and C.
    children_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        children_[static_cast<std::size_t>(first_[static_cast<std::size_t>(parent_[i] + 1)] + row_[i])] =
            static_cast<int>(i);
}

const int* TFolderTreeModel::ChildrenOf(int parent) const
{
    // Parent -1 gives the top level, since the slots are shifted by one.
    return children_.data() + first_[static_cast<std::size_t>(parent + 1)];
}

int TFolderTreeModel::ChildCountOf(int parent) const
{
    return first_[static_cast<std::size_t>(parent + 2)] - first_[static_cast<std::size_t>(parent + 1)];
}

void TFolderTreeModel::Refresh()
{
    const std::vector<TTreeNode>& nodes = tree_.Nodes();
    // Same shape means the same count and, per node, the same level and branch entry; then only
    // names can differ, and the views keep their indexes.
    bool sameShape = nodes.size() == level_.size();
    for (std::size_t i = 0; sameShape && i < nodes.size(); ++i)
        sameShape = nodes[i].Level == level_[i] && nodes[i].Data == data_[i];
    if (sameShape) {
        // One change spans the first to the last node; an empty tree sends none.
        if (!nodes.empty())
            emit dataChanged(IndexOfNode(0), IndexOfNode(static_cast<int>(nodes.size()) - 1));
        return;
    }
    // Until endResetModel the views still see the old shape, which the index
    // keeps; names are read with a bounds check meanwhile.
    beginResetModel();
    Rebuild();
    endResetModel();
}

QModelIndex TFolderTreeModel::IndexOfNode(int node) const
{
    // -1 and any node outside the index give the invalid index, which Qt takes for the root.
    if (node < 0 || node >= static_cast<int>(row_.size()))
        return {};
    // The row and the node number are all an index carries; parent() and data() go back to the
    // index through the node number.
    return createIndex(row_[static_cast<std::size_t>(node)], 0, static_cast<quintptr>(node));
}

int TFolderTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const int p = NodeOf(parent);
    // NodeOf gives -1 for the root, so the top level is read through ChildrenOf(-1).
    if (p >= static_cast<int>(row_.size()) || row >= ChildCountOf(p))
        return {};
    return createIndex(row, 0, static_cast<quintptr>(ChildrenOf(p)[row]));
}

QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const
{
    const int node = NodeOf(child);
    if (node < 0 || node >= static_cast<int>(parent_.size()))
        return {};
    // A top-level node has parent -1, which IndexOfNode turns into the root.
    return IndexOfNode(parent_[static_cast<std::size_t>(node)]);
}

int TFolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children; an invalid parent has column -1 and passes.
    if (parent.column() > 0)
        return 0;
    const int p = NodeOf(parent);
    if (p >= static_cast<int>(row_.size()))
        return 0;
    return ChildCountOf(p);
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const
{
    const int node = NodeOf(index);
    // Checked against the live tree rather than the index, since during a reset the index can be
    // older than the tree.
    if (node < 0 || node >= tree_.Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return tree_.Node(node).Name;
    case Qt::DecorationRole:
        return folderIcon_;
    default:
        return {};
    }
}

bool TFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int node = NodeOf(index);
    if (role != Qt::EditRole || node < 0 || node >= tree_.Count())
        return false;
    tree_.Rename(node, value.toString());
    return true;
}

Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The editable flag is what lets QAbstractItemView::edit open an editor, so SetEditable(false)
    // blocks renaming in place.
    if (editable_)
        f |= Qt::ItemIsEditable;
    return f;
}

// --- the pick tree

TPickTreeModel::TPickTreeModel(TFolderTreeModel* source, QObject* parent)
    : QIdentityProxyModel(parent), tree_(source), pickedIcon_(PickIcon(true)), notPickedIcon_(PickIcon(false))
{
    // The identity proxy keeps the source's rows and parents, so source and proxy indexes map one
    // to one.
    setSourceModel(source);
}

int TPickTreeModel::Pick(int node) const
{
    if (node < 0 || node >= tree_->Tree().Count())
        return 0;
    // An entry past the stored picks reads as 0, as does a negative one, which turns huge as a
    // size_t.
    const auto entry = static_cast<std::size_t>(tree_->Tree().Node(node).Data);
    return entry < picks_.size() ? picks_[entry] : 0;
}

void TPickTreeModel::SetPick(int node, int image)
{
    if (node < 0 || node >= tree_->Tree().Count())
        return;
    const int entry = tree_->Tree().Node(node).Data;
    // A node with a negative entry has no pick slot and is left alone.
    if (entry < 0)
        return;
    if (static_cast<std::size_t>(entry) >= picks_.size())
        picks_.resize(static_cast<std::size_t>(entry) + 1, 0);
    picks_[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(image);
    const QModelIndex at = mapFromSource(tree_->IndexOfNode(node));
    emit dataChanged(at, at, {Qt::DecorationRole});
}

void TPickTreeModel::SetAllPicks(int image)
{
    // Sized by the branch table, so every entry, shown or not, gets the same image.
    picks_.assign(tree_->Tree().BranchTable.size(), static_cast<std::uint8_t>(image));
    const int n = tree_->Tree().Count();
    if (n > 0)
        emit dataChanged(mapFromSource(tree_->IndexOfNode(0)), mapFromSource(tree_->IndexOfNode(n - 1)),
                         {Qt::DecorationRole});
}

void TPickTreeModel::TogglePick(int node, bool onlyThisNode)
{
    if (node < 0 || node >= tree_->Tree().Count())
        return;
    // The new state comes from the clicked node: picked becomes not picked, and 2 or 0 becomes
    // picked. Example: a picked node with two sub-branches, toggled without Ctrl, sets all three
    // to 2.
    const int image = Pick(node) == 1 ? 2 : 1;
    // Nodes node .. SubtreeEnd(node) are taken as the node and its sub-branches.
    const int end = onlyThisNode ? node + 1 : tree_->Tree().SubtreeEnd(node);
    for (int i = node; i < end; ++i)
        SetPick(i, image);
}

std::vector<int> TPickTreeModel::PickedNodes() const
{
    std::vector<int> out;
    for (int i = 0, n = tree_->Tree().Count(); i < n; ++i)
        if (Pick(i) == 1)
            out.push_back(i);
    return out;
}

QVariant TPickTreeModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DecorationRole)
        return QIdentityProxyModel::data(index, role);
    // Only images 1 and 2 replace the picture; 0 keeps the source's folder icon.
    switch (Pick(TFolderTreeModel::NodeOf(mapToSource(index)))) {
    case 1:
        return pickedIcon_;
    case 2:
        return notPickedIcon_;
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

Qt::ItemFlags TPickTreeModel::flags(const QModelIndex& index) const
{
    // The pick tree is never renamed in place, even while the branch tree is editable.
    return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
}
