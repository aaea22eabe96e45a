#pragma once

// The folder tree of one database: its branches in display order, the branch
// table that gives each branch its identity, the .TRE tree file, and the open
// and save drivers of a database (tree and cards together). Every change of the
// tree's shape re-addresses the cards of the card store it is given, since cards
// know their folder only by its TBranchPath.
//
// QtCore only. The tree form mirrors this model into its tree view; the sync
// merge builds trees with it too. Nodes are named by their absolute index: the
// position among all nodes in display order, from 0 (each branch is followed by
// all its sub-branches).

#include "store/UDman.h"
#include "store/format/TreRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The two temporary folders a synchronisation adds for cards whose place is unclear.
constexpr std::int32_t kSyncBranchId1 = 2000000000;
constexpr std::int32_t kSyncBranchId2 = 2000000001;

class TFolderTree {
public:
    // Entries of deleted branches stay until the next open; nodes point into it.
    std::vector<TBranchRecord> BranchTable;
    std::int32_t MaxBranchId = 0;       // the highest branch id given so far
    std::uint32_t LastSyncBranchId = 0; // kept for the synchronisation
    // The cards of the open database whose folder the tree file did not hold
    // (a file cut short or damaged), counted by the open. While above 0 the
    // next save asks before it writes this tree over the file. A tree read or
    // built anew starts at 0.
    int CardsWithoutFolder = 0;

    // --- queries for views and callers
    int Count() const { return static_cast<int>(Nodes_.size()); }
    const TTreeNode& Node(int node) const;
    const std::vector<TTreeNode>& Nodes() const { return Nodes_; }
    int BranchTableLastIndex() const { return static_cast<int>(BranchTable.size()) - 1; }
    const TBranchRecord& Record(int node) const;
    // -1 for a top-level branch.
    int Parent(int node) const;
    // 0-based position among its siblings.
    int SiblingIndex(int node) const;
    // Sub-branches of `parent` (-1: the top-level branches), as absolute indices.
    std::vector<int> Children(int parent) const;
    int ChildCount(int parent) const;
    // One past the last node of the branch's subtree.
    int SubtreeEnd(int node) const;
    // True when `node` is `branch` or lies inside it.
    bool IsInside(int node, int branch) const;
    // 1 + the greatest level difference between a sub-branch and the branch (1 without any).
    int SubtreeHeight(int node) const;
    bool IsSyncBranch(int node) const;
    // The node holding that branch path, -1 when there is none.
    int NodeOfPath(const TBranchPath& path) const;
    // Paths of all nodes, in display order, in one pass.
    std::vector<TBranchPath> AllPaths() const;
    // The cards whose path names no folder of this tree.
    int CountCardsWithoutFolder(const TDMan& store) const;

    // Path of a node: byte k is the 1-based position of its ancestor at level k.
    void rekonstrukceVrstvyZadanehoNodu(int node, TBranchPath& path) const;
    TBranchPath PathOf(int node) const;

    // Bumped by every change; OnChanged (when set) runs after it, so a view can
    // mirror the tree again.
    std::uint64_t Generation() const { return Generation_; }
    std::function<void()> OnChanged;

    // --- editing. Refusals are told in an "Info" message box and change nothing.
    // A new last top-level branch; the node's absolute index, -1 when refused.
    // An empty name gives "new"; a name is kept to its first 31 characters.
    // New branches get MaxBranchId + 1, stepping over the two synchronisation ids.
    int NewRootBranch(const QString& name = QString());
    // A new last sub-branch of `parent`; -1 when refused.
    int NewSubBranch(int parent, const QString& name = QString());
    // The end of an in-place rename; returns the name the branch now has.
    QString Rename(int node, const QString& text);
    // Removes the branch with its sub-branches and their cards; the later
    // siblings' cards move up. The branch table entries stay.
    void Delete(int node, TDMan& store);
    // Makes `dragged` the last sub-branch of `target`, re-addressing the cards of
    // each moved node. Returns the moved branch's new absolute index (its
    // sub-branches follow it in the same order as before), -1 when refused.
    int MoveOntoBranch(int dragged, int target, TDMan& store);
    // Moves `node` with its sub-branches into `newParent` (-1: top level), just
    // before its child `before`, or as the last one when `before` is -1. Returns
    // the new absolute index (the old one when it stays where it is), -1 when refused.
    int MoveToPosition(int node, int newParent, int before, TDMan& store);
    // Deletes every synchronisation branch with its cards; an empty tree then
    // gets one top-level branch.
    void RemoveSyncBranches(TDMan& store);
    // A new database: counters, the branch table and the nodes start again.
    void Null(TDMan& store);
    // Empties the nodes and the branch table (the counters stay).
    void Clear();
    // Replaces nodes and table with a tree built elsewhere (the sync merge); each
    // node's Data must index the table. The counters stay.
    void Assign(std::vector<TTreeNode> nodes, std::vector<TBranchRecord> table);

    // --- the .TRE file
    // The file's bytes: the card store gives the database id and, while its
    // new-database flag is 1, makes every renamed flag 0.
    QByteArray SaveToBytes(const TDMan& store) const;
    // Replaces nodes and table from the bytes; MaxBranchId rises to the highest
    // id read, never falls. Returns the header's highest id. EInOutError for a
    // header cut short or nodes nested deeper than eight levels or more than 255
    // in one folder (what a card's path cannot address); then the tree is as it was.
    std::int32_t LoadFromBytes(const QByteArray& bytes);
    std::int32_t LoadFromFile(const QString& path);

private:
    void Changed();
    bool CheckRoomFor(int parent, int height) const;
    int AppendBranch(int parent, const QString& name);
    int MoveBlock(int node, int newParent, int before);

    std::vector<TTreeNode> Nodes_;
    std::uint64_t Generation_ = 0;
};

// 1 while a database is open; the open database's folder and base name
// ("DATA/VCL/V001"), without extension.
extern std::uint8_t DatabaseOpen;
extern QString DatabasePath;

// Opens a database: finishes a save of the pair that was cut off, then reads
// the tree from basePath + ".TRE" and the cards from basePath + ".VCB", and
// counts the cards the tree has no folder for. Returns 1. On failure the exception goes to the caller and
// nothing is left half open: DatabaseOpen is 0, the tree empty and the store a
// fresh empty one, so no later save can overwrite the files with an empty database.
int KliknutiNaOtevriDatabazi(TFolderTree& tree, TDMan& store, const QString& basePath);

// Saves a database: the cards to basePath + ".VCB" and the tree to
// basePath + ".TRE", atomically as a pair (DatabasePair.h). A card file that
// was not read whole, or a tree that lacked the folders of some cards, is
// written over only when the user agrees; else Exception and nothing is written.
void KliknutiNaUlozStrom2(TFolderTree& tree, TDMan& store, const QString& basePath);

// What the user is told after opening a database whose card file was not
// read whole (cut short, or holding bytes that are no cards); empty when it was.
QString CardFileNotWholeMessage(const TDMan& store, const QString& basePath);
// The same for a tree file that does not hold the folders of some cards.
QString TreeFileNotWholeMessage(const TFolderTree& tree, const TDMan& store, const QString& basePath);
