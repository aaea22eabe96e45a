// The collection import's scan on arbitrary bytes: it must end, never crash,
// and leave a well-formed tree whose every new card lies in one of its folders.
#include "store/CollectionImport.h"
#include "store/ImportText.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fromRawData wraps the fuzzer's bytes without copying them; they stay alive for the whole
    // call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TFolderTree tree;
    tree.NewRootBranch(QStringLiteral("Selected"));
    TDMan store;
    // Value-initialised, so only the first level of the path is set to top folder 1 and the deeper
    // levels stay zero.
    TBranchPath selected{};
    selected[0] = 1;
    // Starts at -1, so the check below also fails when the progress callback is never called.
    int last = -1;
    const TCollectionImportResult r =
        ImportSuperMemoXML2004(DecodeImportText(bytes), tree, store, selected, [&](int p) {
            Check(p >= 0 && p <= 100);
            last = p;
        });
    Check(last == 100);
    Check(r.Cards == static_cast<int>(store.CardTable.size()));
    // The tree holds the one preset root plus every folder the import reports, and its last branch
    // index is Count - 1.
    Check(tree.Count() == 1 + r.Folders && tree.BranchTableLastIndex() + 1 == tree.Count());
    for (int i = 0; i < tree.Count(); ++i) {
        const TTreeNode& n = tree.Node(i);
        Check(n.Level >= 0 && n.Level <= kMaxBranchLevel);
        // Nodes are kept in depth-first order: the first sits at level 0 and each later node is at
        // most one level deeper than the node before it.
        Check(i == 0 ? n.Level == 0 : n.Level <= tree.Node(i - 1).Level + 1);
        Check(tree.SiblingIndex(i) < kMaxBranchChildren);
        Check(!n.Name.isEmpty() && n.Name.size() <= kMaxBranchNameLength);
        Check(tree.NodeOfPath(tree.PathOf(i)) == i);
    }
    for (const TVocabulary& c : store.CardTable)
        Check(tree.NodeOfPath(c.BranchPath) >= 0);
    return 0;
}
