#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace mq {

// Writes the whole file atomically: a temporary file in the same folder, flushed
// and synced, then renamed over the old one. On failure the old file is as it was
// and EInOutError is raised. With `permissions` the file has them from its first
// byte on (a file nobody else may read).
void WriteFileAtomic(const QString& path, const QByteArray& bytes,
                     std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Reads a whole file; EInOutError when it is missing or unreadable.
QByteArray ReadWholeFile(const QString& path);

// Tests: while one lives, atomic writes fail once `bytes` more bytes would have
// been written in all (a disk that fills up).
class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(qint64 bytes);
    ~ScopedWriteFailure();
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;
};

// Tests: while one lives, ReadWholeFile fails once `bytes` more bytes would
// have been read in all (a disk that goes bad).
class ScopedReadFailure {
public:
    explicit ScopedReadFailure(qint64 bytes);
    ~ScopedReadFailure();
    ScopedReadFailure(const ScopedReadFailure&) = delete;
    ScopedReadFailure& operator=(const ScopedReadFailure&) = delete;
};

} // namespace mq
