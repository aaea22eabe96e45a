#pragma once

// The Qt item models through which the tree form's two views show the open
// database's folder tree. They read the folder-tree model itself (names,
// levels, branch identities); what they keep is only an index of parents and
// rows, so that the views can walk the tree quickly, refreshed whenever the
// tree reports a change.

#include "store/UFolderTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QIdentityProxyModel>

#include <cstdint>
#include <vector>

class TFolderTreeModel : public QAbstractItemModel {
public:
    // The model's OnChanged is taken over; it belongs to the views from now on.
    explicit TFolderTreeModel(TFolderTree& tree, QObject* parent = nullptr);
    ~TFolderTreeModel() override;

    TFolderTree& Tree() const { return tree_; }

    // The view index of an absolute node index, and back (-1 for none).
    QModelIndex IndexOfNode(int node) const;
    static int NodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The shape the views know (until the next refresh): its node count and
    // each node's branch table entry.
    int CachedCount() const { return static_cast<int>(data_.size()); }
    int CachedEntry(int node) const { return data_.at(static_cast<std::size_t>(node)); }

    // Names may be edited in place (not while the tree is read-only).
    void SetEditable(bool editable) { editable_ = editable; }

    // Follows the tree: names alone changed -> dataChanged; a new shape -> reset.
    void Refresh();

private:
    void Rebuild();

    TFolderTree& tree_;
    bool editable_ = true;
    QIcon folderIcon_;
    const int* ChildrenOf(int parent) const;
    int ChildCountOf(int parent) const;

    // Index of the shape the views know: per node its parent, its row among
    // its siblings, its level and its branch table entry; the children of
    // parent p (-1: the top level) are children_[first_[p + 1] .. first_[p + 2]).
    std::vector<int> parent_;
    std::vector<int> row_;
    std::vector<int> level_;
    std::vector<int> data_;
    std::vector<int> first_;
    std::vector<int> children_;
};

// The pick tree: the same folders, each with its pick image, 1 picked and 2
// not picked (0 before the pick screen set them). Picks belong to branches (their
// table entries), so they follow a branch wherever it moves.
class TPickTreeModel : public QIdentityProxyModel {
public:
    explicit TPickTreeModel(TFolderTreeModel* source, QObject* parent = nullptr);

    int Pick(int node) const;
    void SetPick(int node, int image);
    // Every node's image (NastavVetveProObrZk: 2, NegaceNastavVetveProObrZk: 0).
    void SetAllPicks(int image);
    // Toggles a node: Ctrl alone flips only it; otherwise it and all of its
    // sub-branches take the new state.
    void TogglePick(int node, bool onlyThisNode);
    // Absolute indices of the picked nodes, in display order.
    std::vector<int> PickedNodes() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    TFolderTreeModel* tree_;
    std::vector<std::uint8_t> picks_; // by branch table entry
    QIcon pickedIcon_;
    QIcon notPickedIcon_;
};
