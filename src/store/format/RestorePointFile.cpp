/*
 * Turns the restore points into consecutive 4-byte fields and back again.
 */
#include "store/format/RestorePointFile.h"

#include "common/LeFields.h"

namespace RestorePointFile {

TRestorePoints Read(const QByteArray& bytes)
{
    mq::LeReader r(bytes);
    TRestorePoints points{};
    // A 10-byte file fills two slots, and the last two become -1.
    for (std::int32_t& slot : points)
        slot = r.canRead(4) ? r.i32() : -1;
    return points;
}

QByteArray Write(const TRestorePoints& points)
{
    mq::LeWriter w(kRestorePointFileSize);
    for (const std::int32_t slot : points)
        w.i32(slot);
    return w.take();
}

} // namespace RestorePointFile
