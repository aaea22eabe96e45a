/*
 * Writes and reads the .tre folder tree. The file is an 89-byte header, then for each node a
 * sibling position, a fixed-width UTF-16 name and a 7-byte branch record. Depth is not stored.
 * Write emits one climb marker per level a node goes up, and Read rebuilds depth from those
 * markers and from any sibling position that does not grow. Each node that Read builds has a Data
 * value indexing its own record in BranchTable.
 */
#include "store/format/TreFile.h"

#include "common/Exceptions.h"
#include "common/LeFields.h"
#include "store/uloc.h"

#include <algorithm>

namespace {

constexpr int kDatabaseIdBytes = 17;
constexpr int kTreFillerBytes = 64;
constexpr int kTreNameBytes = 2 * kTreNameUnits;
constexpr int kTreRecordBytes = 7;
static_assert(kDatabaseIdBytes + 4 + 4 + kTreFillerBytes == kTreHeaderSize);

[[noreturn]] void Damaged() { throw EInOutError(UiTexts::TreeFileDamaged); }

} // namespace

namespace TreFile {

QByteArray Write(const std::array<std::uint8_t, 17>& databaseId, bool newDatabase, std::int32_t maxBranchId,
                 std::uint32_t lastSyncBranchId, const std::vector<TTreeNode>& nodes,
                 const std::vector<TBranchRecord>& branchTable)
{
    mq::LeWriter out(kTreHeaderSize + static_cast<qsizetype>(nodes.size()) * (8 + kTreNameBytes + kTreRecordBytes));
    out.bytes(reinterpret_cast<const char*>(databaseId.data()), kDatabaseIdBytes);
    out.i32(maxBranchId);
    out.u32(lastSyncBranchId);
    // The marker byte 0x90 and 63 dashes fill the 64 filler bytes, which Read skips without
    // checking.
    out.u8(0x90).fill(kTreFillerBytes - 1, '-');

    std::array<std::int32_t, kMaxBranchLevel + 1> position{};
    int previous = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TTreeNode& n = nodes[i];
        for (int k = n.Level; k < previous; ++k)
            out.i32(kTreClimbMarker);
        const auto level = static_cast<std::size_t>(n.Level);
        // The first node, or a step deeper, restarts the count at 0; otherwise the count for that
        // level continues. Levels 0, 1, 1, 0 give positions 0, 0, 1, then one climb marker and
        // position 1.
        position[level] = (i == 0 || n.Level > previous) ? 0 : position[level] + 1;
        previous = n.Level;
        out.i32(position[level]);

        const QString name = n.Name.left(kTreNameUnits);
        // A name longer than kTreNameUnits is cut, and a shorter one is padded with zero units to
        // the fixed width.
        out.utf16(name).fill(2 * (kTreNameUnits - name.size()), '\0');

        const TBranchRecord& r = branchTable.at(static_cast<std::size_t>(n.Data));
        // A new database stores every Renamed as 0.
        out.i32(r.Id).u8(newDatabase ? 0 : r.Renamed).u16(r.Value);
    }
    return out.take();
}

TTreContent Read(const QByteArray& bytes)
{
    mq::LeReader in(bytes);
    if (!in.canRead(kTreHeaderSize))
        Damaged();
    TTreContent t;
    for (auto& b : t.DatabaseId)
        b = in.u8();
    t.MaxBranchId = in.i32();
    t.LastSyncBranchId = in.u32();
    in.skip(kTreFillerBytes);

    std::array<int, kMaxBranchLevel + 1> inFolder{}; // nodes so far in the folder open at each depth
    int depth = 0;
    std::int32_t previousIndex = 0;
    for (;;) {
        bool climbed = false;
        std::int32_t siblingIndex = kTreClimbMarker;
        // Climb markers at depth 0 are read and dropped. Fewer than 4 bytes left ends the loop,
        // just as a trailing marker does.
        while (siblingIndex == kTreClimbMarker && in.canRead(4)) {
            siblingIndex = in.i32();
            if (siblingIndex == kTreClimbMarker && depth >= 1) {
                --depth;
                climbed = true;
            }
        }
        if (siblingIndex == kTreClimbMarker || !in.canRead(kTreNameBytes))
            break;
        TTreeNode n;
        n.Name = in.utf16(kTreNameUnits);
        const qsizetype zero = n.Name.indexOf(QChar(u'\0'));
        if (zero >= 0)
            n.Name.truncate(zero);

        // A file cut inside the record keeps the fields read before the cut.
        TBranchRecord r;
        if (in.canRead(4)) {
            r.Id = in.i32();
            if (in.canRead(1)) {
                r.Renamed = in.u8();
                if (in.canRead(2))
                    r.Value = in.u16();
            }
        }

        // A position not above the previous one, with no climb before it, opens a new folder one
        // level down. Positions 0, 0, 1 are read as depths 0, 1, 1.
        if (!climbed && !t.Nodes.empty() && siblingIndex <= previousIndex) {
            if (++depth > kMaxBranchLevel)
                Damaged();
            inFolder[static_cast<std::size_t>(depth)] = 1;
        } else if (++inFolder[static_cast<std::size_t>(depth)] > kMaxPathPosition) {
            Damaged();
        }
        n.Level = depth;
        n.Data = static_cast<int>(t.BranchTable.size());
        t.Nodes.push_back(std::move(n));
        t.BranchTable.push_back(r);
        previousIndex = siblingIndex;
    }
    return t;
}

} // namespace TreFile
