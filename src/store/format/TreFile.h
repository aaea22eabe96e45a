#pragma once

// The .TRE tree file: a header, then the nodes in display order, each with
// its position among its siblings (climbs out of a folder marked), its name
// and its branch table entry. Untrusted bytes: a file that nests deeper or
// fills a folder further than the tree allows is refused.

#include "store/format/TreRecords.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace TreFile {

// What a tree file holds, nodes and branch table entries in file order (the
// node of entry k is node k).
struct TTreContent {
    std::array<std::uint8_t, 17> DatabaseId{};
    std::int32_t MaxBranchId = 0; // the header's highest branch id
    std::uint32_t LastSyncBranchId = 0;
    std::vector<TTreeNode> Nodes;
    std::vector<TBranchRecord> BranchTable;
};

// EInOutError "tree file damaged" for a header cut short or nodes nested
// deeper than eight levels or more than 125 in one folder. A node cut short
// keeps the fields read before the cut.
TTreContent Read(const QByteArray& bytes);

// The file's bytes. A new database's file carries no renamed flags.
QByteArray Write(const std::array<std::uint8_t, 17>& databaseId, bool newDatabase, std::int32_t maxBranchId,
                 std::uint32_t lastSyncBranchId, const std::vector<TTreeNode>& nodes,
                 const std::vector<TBranchRecord>& branchTable);

} // namespace TreFile
