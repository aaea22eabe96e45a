#pragma once

// The .obn restore-point file: the points in order, a little-endian i32 each.

#include "store/format/RestorePointRecords.h"

#include <QByteArray>

constexpr int kRestorePointFileSize = kRestorePointSlots * 4;
// What a reader takes of one: a larger file is not a restore-point file.
constexpr qint64 kMaxRestorePointFileBytes = 4096;

namespace RestorePointFile {

// A file cut short keeps the points it holds; the others are empty.
TRestorePoints Read(const QByteArray& bytes);
QByteArray Write(const TRestorePoints& points);

} // namespace RestorePointFile
