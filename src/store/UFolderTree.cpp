/*
 * Keeps a folder tree as one flat vector of nodes in display order, each holding only its level,
 * so parent, siblings, subtree and path are all found by scanning levels around a node. Edits
 * insert or erase whole subtrees as blocks and re-address the cards of the TDMan they are given
 * through its folder calls, since a card knows its folder only by position path. The two move
 * operations save nodes and card paths in a MoveUndo first and put both back if the store throws.
 * Changed bumps the generation and runs OnChanged after the edits, and the drivers at the end open
 * and save the .TRE and .VCB pair together.
 */
#include "store/UFolderTree.h"

#include "common/Arith.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/format/TreFile.h"
#include "store/uloc.h"

#include <QDir>

#include <algorithm>
#include <array>

// Set to 1 by the open before anything is read, and back to 0 when the open fails.
std::uint8_t DatabaseOpen = 0;
QString DatabasePath;

namespace {

// Every refusal of an edit is shown this way, with an OK button only.
void Refuse(const QString& text) { mq::MessageBox(text, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Information); }

QString BranchName(const QString& given)
{
    if (given.isEmpty())
        return UiTexts::NewFolderName;
    // A name longer than the limit is cut, with no message, unlike Rename.
    return given.left(kMaxBranchNameLength);
}

// What a move may change, so that a move that fails half-way leaves the tree and
// the cards as they were.
class MoveUndo {
public:
    // Copies the nodes and every card's path at construction, so it must be made before the first
    // change it is to undo.
    MoveUndo(std::vector<TTreeNode>& nodes, TDMan& store)
        : nodes_(nodes), saved_(nodes), store_(store), paths_(store.CardPaths())
    {
    }
    // Swapping hands the saved nodes back and keeps the changed ones in saved_, so a second call
    // would bring the changed tree back.
    void Restore() noexcept
    {
        nodes_.swap(saved_);
        store_.RestoreCardPaths(paths_);
    }

private:
    std::vector<TTreeNode>& nodes_;
    std::vector<TTreeNode> saved_;
    TDMan& store_;
    std::vector<TBranchPath> paths_;
};

} // namespace

// --- queries

const TTreeNode& TFolderTree::Node(int node) const
{
    if (node < 0 || node >= Count())
        throw Exception(UiTexts::ListIndexOutOfBounds.arg(node));
    return Nodes_[static_cast<std::size_t>(node)];
}

const TBranchRecord& TFolderTree::Record(int node) const
{
    // Goes through Node first, so a bad node index and a bad Data index raise the same kind of
    // exception.
    const int data = Node(node).Data;
    if (data < 0 || data > BranchTableLastIndex())
        throw Exception(UiTexts::ListIndexOutOfBounds.arg(data));
    return BranchTable[static_cast<std::size_t>(data)];
}

// The nearest earlier node with a lower level; levels 0,1,2,1 give node 3 the parent 0, since node
// 2 is deeper and node 1 equal.
int TFolderTree::Parent(int node) const
{
    const int level = Node(node).Level;
    for (int i = node - 1; i >= 0; --i) {
        if (Nodes_[static_cast<std::size_t>(i)].Level < level)
            return i;
    }
    return -1;
}

// Deeper nodes are skipped and equal ones counted until a lower level ends the scan; levels
// 0,1,1,2,1 give node 4 the index 2.
int TFolderTree::SiblingIndex(int node) const
{
    const int level = Node(node).Level;
    int position = 0;
    for (int i = node - 1; i >= 0; --i) {
        const int l = Nodes_[static_cast<std::size_t>(i)].Level;
        if (l < level)
            break;
        if (l == level)
            ++position;
    }
    return position;
}

std::vector<int> TFolderTree::Children(int parent) const
{
    std::vector<int> out;
    // For the top level the whole list is scanned for level 0; otherwise only the parent's
    // subtree, for its level plus one.
    const int from = parent < 0 ? 0 : parent + 1;
    const int to = parent < 0 ? Count() : SubtreeEnd(parent);
    const int level = parent < 0 ? 0 : Nodes_[static_cast<std::size_t>(parent)].Level + 1;
    for (int i = from; i < to; ++i) {
        if (Nodes_[static_cast<std::size_t>(i)].Level == level)
            out.push_back(i);
    }
    return out;
}

int TFolderTree::ChildCount(int parent) const { return static_cast<int>(Children(parent).size()); }

int TFolderTree::SubtreeEnd(int node) const
{
    const int level = Node(node).Level;
    int i = node + 1;
    while (i < Count() && Nodes_[static_cast<std::size_t>(i)].Level > level)
        ++i;
    return i;
}

bool TFolderTree::IsInside(int node, int branch) const { return node >= branch && node < SubtreeEnd(branch); }

int TFolderTree::SubtreeHeight(int node) const
{
    const int level = Node(node).Level;
    int deepest = level;
    for (int i = node + 1, end = SubtreeEnd(node); i < end; ++i)
        deepest = std::max(deepest, Nodes_[static_cast<std::size_t>(i)].Level);
    // A branch at level 1 whose deepest descendant is at level 3 has height 1 + 3 - 1 = 3.
    return 1 + deepest - level;
}

bool TFolderTree::IsSyncBranch(int node) const
{
    const std::int32_t id = Record(node).Id;
    return id == kSyncBranchId1 || id == kSyncBranchId2;
}

// Each path byte is a 1-based position among the children of the node found so far; a 0 byte ends
// the path, and the all-zero path gives -1.
int TFolderTree::NodeOfPath(const TBranchPath& path) const
{
    int node = -1;
    for (std::uint8_t position : path) {
        if (position == 0)
            break;
        const std::vector<int> children = Children(node);
        if (position > children.size())
            return -1;
        node = children[position - 1u];
    }
    return node;
}

std::vector<TBranchPath> TFolderTree::AllPaths() const
{
    std::vector<TBranchPath> out;
    out.reserve(Nodes_.size());
    // One running path serves all nodes; levels 0,1,1,0 give the paths 1, 1.1, 1.2 and 2.
    TBranchPath current{};
    for (const TTreeNode& n : Nodes_) {
        const auto level = static_cast<std::size_t>(n.Level);
        // The bytes below the previous node's level were cleared, so a first
        // sub-branch counts from 0 and a later sibling from its predecessor.
        current[level] = static_cast<std::uint8_t>(current[level] + 1);
        for (std::size_t k = level + 1; k < current.size(); ++k)
            current[k] = 0;
        out.push_back(current);
    }
    return out;
}

// Walks back from the node, counting earlier siblings at the level being resolved; a lower level
// closes that byte and climbs to it. Levels 0,1,1,2 give node 3 the path 1.2.1.
void TFolderTree::rekonstrukceVrstvyZadanehoNodu(int node, TBranchPath& path) const
{
    path = {};
    int want = Node(node).Level;
    int earlier = 0; // siblings before the branch recorded next, at level `want`
    for (int i = node - 1; i >= 0 && want >= 0; --i) {
        const int l = Nodes_[static_cast<std::size_t>(i)].Level;
        if (l == want) {
            ++earlier;
        } else if (l < want) {
            path[static_cast<std::size_t>(want)] = static_cast<std::uint8_t>(earlier + 1);
            want = l;
            earlier = 0;
        }
    }
    path[static_cast<std::size_t>(want)] = static_cast<std::uint8_t>(earlier + 1);
}

TBranchPath TFolderTree::PathOf(int node) const
{
    TBranchPath p;
    rekonstrukceVrstvyZadanehoNodu(node, p);
    return p;
}

// --- editing

void TFolderTree::Changed()
{
    // The generation rises before OnChanged runs, so the callback already sees the new value.
    ++Generation_;
    if (OnChanged)
        OnChanged();
}

// Whether `parent` (-1: the top level) may take a branch `height` levels high
// (1 for a branch without sub-branches) as one more sub-branch; a refusal is told.
bool TFolderTree::CheckRoomFor(int parent, int height) const
{
    // Depth only matters under a parent; the top level is checked for its number of branches
    // alone.
    if (parent >= 0 && Node(parent).Level + height > kMaxBranchLevel) {
        Refuse(UiTexts::MaxDepthReached);
        return false;
    }
    if (ChildCount(parent) >= kMaxBranchChildren) {
        Refuse(UiTexts::MaxSubfoldersReached);
        return false;
    }
    return true;
}

int TFolderTree::AppendBranch(int parent, const QString& name)
{
    TTreeNode n;
    n.Level = parent < 0 ? 0 : Node(parent).Level + 1;
    n.Name = BranchName(name);
    // The index the record pushed below will have.
    n.Data = static_cast<int>(BranchTable.size());
    // Inserting at the end of the parent's subtree makes the new node its last child.
    const int at = parent < 0 ? Count() : SubtreeEnd(parent);
    MaxBranchId = mq::Add32(MaxBranchId, 1);
    // A user's folder must never look temporary: removing the sync folders
    // would take it and its cards along.
    while (MaxBranchId == kSyncBranchId1 || MaxBranchId == kSyncBranchId2)
        MaxBranchId = mq::Add32(MaxBranchId, 1);
    BranchTable.push_back(TBranchRecord{MaxBranchId, 0, 0});
    Nodes_.insert(Nodes_.begin() + at, n);
    Changed();
    return at;
}

int TFolderTree::NewRootBranch(const QString& name)
{
    if (!CheckRoomFor(-1, 1))
        return -1;
    return AppendBranch(-1, name);
}

int TFolderTree::NewSubBranch(int parent, const QString& name)
{
    // Called for its check alone: a bad parent raises before any message box.
    Node(parent);
    if (!CheckRoomFor(parent, 1))
        return -1;
    return AppendBranch(parent, name);
}

QString TFolderTree::Rename(int node, const QString& text)
{
    // Raises for a bad node or Data before anything changes.
    Record(node);
    QString name = text.isEmpty() ? UiTexts::NewFolderName : text;
    // A name that is too long is cut and kept, but only a name within the limit sets the renamed
    // flag.
    if (name.size() > kMaxBranchNameLength) {
        Refuse(UiTexts::FolderNameTooLong);
        name.truncate(kMaxBranchNameLength);
    } else {
        BranchTable[static_cast<std::size_t>(Nodes_[static_cast<std::size_t>(node)].Data)].Renamed = 1;
    }
    Nodes_[static_cast<std::size_t>(node)].Name = name;
    Changed();
    return name;
}

void TFolderTree::Delete(int node, TDMan& store)
{
    // The path is taken before the erase, since PathOf reads the node's neighbours.
    const TBranchPath path = PathOf(node);
    const int level = Nodes_[static_cast<std::size_t>(node)].Level;
    Nodes_.erase(Nodes_.begin() + node, Nodes_.begin() + SubtreeEnd(node));
    store.DeleteBranchWords(path, level);
    store.CloseSiblingGap(path);
    Changed();
}

// Moves the subtree of `node` into `newParent` before its child `before` (-1:
// last); returns the subtree's new absolute index. The caller has checked that
// neither lies inside the subtree.
int TFolderTree::MoveBlock(int node, int newParent, int before)
{
    const int end = SubtreeEnd(node);
    // A level-2 branch moved under a level-0 parent gets shift 1 - 2 = -1 on every node of its
    // block.
    const int shift = (newParent < 0 ? 0 : Node(newParent).Level + 1) - Node(node).Level;
    int at = before >= 0 ? before : (newParent < 0 ? Count() : SubtreeEnd(newParent));
    std::vector<TTreeNode> block(Nodes_.begin() + node, Nodes_.begin() + end);
    for (TTreeNode& n : block)
        n.Level += shift;
    Nodes_.erase(Nodes_.begin() + node, Nodes_.begin() + end);
    // When the target lies after the block, the erase moved it down by the block's length: node 2,
    // end 5, target 7 gives 4.
    if (at > node)
        at -= end - node;
    Nodes_.insert(Nodes_.begin() + at, block.begin(), block.end());
    return at;
}

int TFolderTree::MoveOntoBranch(int dragged, int target, TDMan& store)
{
    Node(dragged);
    Node(target);
    // A branch cannot be dropped onto itself or into its own subtree.
    if (IsInside(target, dragged))
        return -1;
    const int draggedParent = Parent(dragged);
    // Staying in the same parent adds no child, so only depth is checked there, and a refusal
    // shows no message.
    if (draggedParent == target) {
        // Already in that folder: it only becomes the last sub-branch.
        if (Node(target).Level + SubtreeHeight(dragged) > kMaxBranchLevel)
            return -1;
    } else if (!CheckRoomFor(target, SubtreeHeight(dragged))) {
        return -1;
    }

    // Each node of the dragged branch is copied under the target while the
    // branch is still in place: a card moves with the node whose path it holds
    // exactly. The gap the branch leaves is closed afterwards.
    const std::vector<TBranchPath> paths = AllPaths();
    const TBranchPath oldPath = paths[static_cast<std::size_t>(dragged)];
    const auto targetLevel = static_cast<std::size_t>(Node(target).Level);
    const auto draggedLevel = static_cast<std::size_t>(Node(dragged).Level);
    TBranchPath copyRoot = paths[static_cast<std::size_t>(target)];
    // The new last child's place: target 2 with three children gives 2.4.
    copyRoot[targetLevel + 1] = static_cast<std::uint8_t>(ChildCount(target) + 1);

    std::vector<std::pair<TBranchPath, TBranchPath>> moves;
    for (int k = dragged, end = SubtreeEnd(dragged); k < end; ++k) {
        const TBranchPath& source = paths[static_cast<std::size_t>(k)];
        TBranchPath copy = copyRoot;
        // Bytes below the dragged node's own level move up or down to sit below the copy root;
        // with target level 0 and dragged level 1, byte 2 of the source fills byte 2 of the copy.
        for (std::size_t j = targetLevel + 2; j < copy.size(); ++j) {
            const std::size_t from = j - targetLevel - 1 + draggedLevel;
            copy[j] = from < source.size() ? source[from] : 0;
        }
        moves.emplace_back(source, copy);
    }

    // Taken after the moves were computed but before the store or the nodes change.
    MoveUndo undo(Nodes_, store);
    int at = -1;
    try {
        // The cards move while the branch still holds its old path; only then is the block moved
        // and the gap behind it closed.
        store.MoveFolders(moves);
        at = MoveBlock(dragged, target, -1);
        store.CloseSiblingGap(oldPath);
    } catch (...) {
        undo.Restore();
        throw;
    }
    Changed();
    return at;
}

int TFolderTree::MoveToPosition(int node, int newParent, int before, TDMan& store)
{
    Node(node);
    if (newParent >= 0 && IsInside(newParent, node))
        return -1;
    if (before >= 0 && (Parent(before) != newParent || IsInside(before, node)))
        return -1;
    const bool sameFolder = Parent(node) == newParent;
    // The depth check runs even within the same folder, since the new parent may be deeper.
    if (newParent >= 0 && Node(newParent).Level + SubtreeHeight(node) > kMaxBranchLevel) {
        Refuse(UiTexts::MaxDepthReached);
        return -1;
    }
    // Moving within one folder does not add a child, so the count is not checked.
    if (!sameFolder && ChildCount(newParent) >= kMaxBranchChildren) {
        Refuse(UiTexts::MaxSubfoldersReached);
        return -1;
    }

    const TBranchPath oldPath = PathOf(node);
    MoveUndo undo(Nodes_, store);
    int at = -1;
    try {
        at = MoveBlock(node, newParent, before);
        const TBranchPath newPath = PathOf(at);
        // No card is re-addressed and Changed is not called here.
        if (newPath == oldPath)
            return at; // back where it was: nothing changed
        store.MoveBranchWords(oldPath, newPath, Nodes_[static_cast<std::size_t>(at)].Level);
    } catch (...) {
        undo.Restore();
        throw;
    }
    Changed();
    return at;
}

void TFolderTree::RemoveSyncBranches(TDMan& store)
{
    // Delete removes the whole subtree, so i is not raised after it.
    for (int i = 0; i < Count();) {
        if (IsSyncBranch(i))
            Delete(i, store); // its sub-branches go with it; the next node is now at i
        else
            ++i;
    }
    // AppendBranch skips the room check, which an empty tree cannot fail.
    if (Nodes_.empty())
        AppendBranch(-1, QString());
}

void TFolderTree::Null(TDMan& store)
{
    MaxBranchId = 0;
    LastSyncBranchId = 0;
    BranchTable.clear();
    // The nodes point into the table, so they go with it.
    Nodes_.clear();
    store.Header.HighestCardId = 0;
    store.Header.LastSyncCardId = 0;
    // Only the first 17 forecast entries are zeroed.
    std::fill_n(store.Header.Forecast.begin(), 17, std::uint16_t(0));
    Changed();
}

void TFolderTree::Clear()
{
    // MaxBranchId and LastSyncBranchId stay, so new branches do not reuse ids.
    Nodes_.clear();
    BranchTable.clear();
    Changed();
}

void TFolderTree::Assign(std::vector<TTreeNode> nodes, std::vector<TBranchRecord> table)
{
    Nodes_ = std::move(nodes);
    BranchTable = std::move(table);
    Changed();
}

// --- the .TRE file

QByteArray TFolderTree::SaveToBytes(const TDMan& store) const
{
    return TreFile::Write(store.Header.DatabaseId, store.Header.NewDatabase == 1, MaxBranchId, LastSyncBranchId, Nodes_,
                          BranchTable);
}

std::int32_t TFolderTree::LoadFromBytes(const QByteArray& bytes)
{
    TreFile::TTreContent t = TreFile::Read(bytes);
    // Starting from the current MaxBranchId keeps it from ever falling.
    std::int32_t maxId = MaxBranchId;
    for (const TBranchRecord& r : t.BranchTable)
        maxId = std::max(maxId, r.Id);
    Nodes_ = std::move(t.Nodes);
    BranchTable = std::move(t.BranchTable);
    MaxBranchId = maxId;
    LastSyncBranchId = t.LastSyncBranchId;
    Changed();
    // The header's own highest id is returned apart from the table's, and the open raises
    // MaxBranchId to it.
    return t.MaxBranchId;
}

std::int32_t TFolderTree::LoadFromFile(const QString& path)
{
    return LoadFromBytes(ReadDatabaseFile(mq::OnDisk(path)));
}

// --- the database drivers

QString CardFileNotWholeMessage(const TDMan& store, const QString& basePath)
{
    const TVcbReadReport& report = store.ReadReport;
    if (report.Whole())
        return QString();
    QString what;
    if (report.Cut)
        what += UiTexts::CardFileEndsInsideACard;
    if (report.StrayBytes > 0)
        what += UiTexts::CardFileHoldsStrayBytes.arg(report.StrayBytes);
    // The message gets the card file's native path, the reasons found and the number of cards that
    // were read.
    return UiTexts::CardFileNotWhole.arg(QDir::toNativeSeparators(mq::OnDisk(basePath + QStringLiteral(".VCB"))), what,
                                         QString::number(store.CardTable.size()));
}

int KliknutiNaOtevriDatabazi(TFolderTree& tree, TDMan& store, const QString& basePath)
{
    // Cleared first, so a failing open never leaves the old database's tree behind.
    tree.Clear();
    DatabaseOpen = 1;
    DatabasePath = basePath;
    try {
        // A pair save cut off earlier is finished before either file is read.
        CompletePairSave(basePath);
        const std::int32_t headerMaxId = tree.LoadFromFile(basePath + QStringLiteral(".TRE"));
        store.LoadFromFile(basePath + QStringLiteral(".VCB"));
        tree.MaxBranchId = std::max(tree.MaxBranchId, headerMaxId);
    } catch (...) {
        tree.Clear();
        // Assigning a fresh store also renews its table generation, so copies of the old cards are
        // seen as out of date.
        store = TDMan();
        DatabaseOpen = 0;
        DatabasePath.clear();
        throw;
    }
    return 1;
}

void KliknutiNaUlozStrom2(TFolderTree& tree, TDMan& store, const QString& basePath)
{
    // A card file that was not read whole would lose for good what could not
    // be read: it is written over only when the user says so.
    if (!store.ReadReport.Whole()) {
        // Any answer but Yes leaves both files untouched and raises.
        if (mq::MessageBox(UiTexts::SaveOverCardFileNotWholeAsk, UiTexts::CaptionWarning, mq::Buttons::YesNo,
                           mq::Icon::Warning, mq::IdNo)
            != mq::IdYes)
            throw Exception(UiTexts::DatabaseNotSavedOverCardFile);
        // Once the user agreed, the store counts as whole and later saves do not ask again.
        store.ReadReport = TVcbReadReport();
    }
    DatabasePath = basePath;
    // The cards are turned into bytes first, which normalises their sync information in memory
    // before the tree is written with them.
    const QByteArray cards = store.SaveToBytes();
    SaveDatabasePair(basePath, cards, tree.SaveToBytes(store));
}
