// The .TRE reader on arbitrary bytes: it must end with its tree or its error,
// never crash or hang; whatever it accepts is a well-formed tree that survives a
// save and reload unchanged.
#include "common/Exceptions.h"
#include "store/UFolderTree.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

// Aborts so the fuzzer records any broken invariant as a crash.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Checks what a loaded tree must hold. The branch table covers every node, and each node's Data is
// its own row. Levels start at 0 and rise by at most one per row, so 0,1,2,1 passes and 0,2 fails.
// Each node's path resolves back to that node.
void CheckWellFormed(const TFolderTree& tree)
{
    Check(tree.BranchTableLastIndex() + 1 == tree.Count());
    for (int i = 0; i < tree.Count(); ++i) {
        const TTreeNode& n = tree.Node(i);
        Check(n.Level >= 0 && n.Level <= kMaxBranchLevel);
        Check(i == 0 ? n.Level == 0 : n.Level <= tree.Node(i - 1).Level + 1);
        Check(n.Data == i);
        Check(n.Name.size() <= kTreNameUnits && !n.Name.contains(QChar(u'\0')));
        Check(tree.SiblingIndex(i) < kMaxPathPosition);
        Check(tree.NodeOfPath(tree.PathOf(i)) == i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes are not copied, so the array borrows the fuzzer's buffer for this call only.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TFolderTree tree;
    try {
        tree.LoadFromBytes(bytes);
    } catch (const EInOutError&) {
        // A rejected input must leave no partly loaded nodes behind.
        Check(tree.Count() == 0);
        return 0;
    }
    CheckWellFormed(tree);

    TDMan store;
    TFolderTree again;
    // The reload is not inside a try, so an exception from reading back saved bytes ends the run
    // as a crash.
    again.LoadFromBytes(tree.SaveToBytes(store));
    Check(again.Count() == tree.Count() && again.MaxBranchId == tree.MaxBranchId
          && again.LastSyncBranchId == tree.LastSyncBranchId);
    for (int i = 0; i < tree.Count(); ++i) {
        const TTreeNode& a = tree.Node(i);
        const TTreeNode& b = again.Node(i);
        const TBranchRecord& ra = tree.Record(i);
        const TBranchRecord& rb = again.Record(i);
        Check(a.Level == b.Level && a.Name == b.Name);
        Check(ra.Id == rb.Id && ra.Renamed == rb.Renamed && ra.Value == rb.Value);
    }
    return 0;
}
