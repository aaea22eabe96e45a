#pragma once

#include <QByteArray>
#include <QString>

namespace mq {

// Writes the whole file atomically: a temporary file in the same folder, flushed
// and synced, then renamed over the old one. On failure the old file is as it was
// and EInOutError is raised.
void WriteFileAtomic(const QString& path, const QByteArray& bytes);

// Reads a whole file; EInOutError when it is missing or unreadable.
QByteArray ReadWholeFile(const QString& path);

// Tests: every following atomic write fails once `bytes` more bytes would have
// been written in all (a disk that fills up); negative switches it off.
void SetWriteFailureAfter(qint64 bytes);

} // namespace mq
