#pragma once

// The records of a .TRE tree file as the folder tree holds them. Shared by the
// tree file's reader and writer (TreFile) and the folder tree (TFolderTree),
// so that neither includes the other.

#include <QString>

#include <cstdint>

// One entry of the branch table.
struct TBranchRecord {
    std::int32_t Id = 0;
    std::uint8_t Renamed = 0; // 1 once the user renamed the branch
    std::uint16_t Value = 0;  // carried through files unchanged
};

// One node of the tree.
struct TTreeNode {
    int Level = 0; // 0 = top level, at most kMaxBranchLevel
    QString Name;
    int Data = 0; // index of the branch's entry in BranchTable
};

constexpr int kMaxBranchLevel = 7;      // eight levels
constexpr int kMaxBranchChildren = 125; // branches in one folder (top level too) that edits and the merge make
// A card's path holds a folder's position in one byte per level, so a file may
// hold up to 255 branches in one folder (a phone's or an older file does).
constexpr int kMaxPathPosition = 255;
constexpr int kMaxBranchNameLength = 31;
constexpr int kTreNameUnits = 32; // the name field of a node entry
constexpr int kTreHeaderSize = 89;
constexpr std::int32_t kTreClimbMarker = 0x7FFFFFFF;
// The largest tree file a database can have: 65,535 folders (never more
// folders than cards), each entry as long as it can be (seven climb markers,
// the index, the name, the branch record). A larger file is neither read nor
// copied.
constexpr qint64 kMaxTreFileBytes = kTreHeaderSize + qint64(65535) * (7 * 4 + 4 + 2 * kTreNameUnits + 7);
