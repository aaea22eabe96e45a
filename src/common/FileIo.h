#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <optional>

namespace mq {

// Writes the whole file atomically: a temporary file in the same folder, every
// write checked, synced to the disk and closed, then renamed over the old one.
// A temporary that was not written whole is never renamed. On failure the old
// file is as it was, the temporary is gone, and EInOutError names the file and
// the system's reason ("No space left on device", "Permission denied"). With
// `permissions` the file has them from its first byte on (a file nobody else
// may read); otherwise a replaced file keeps its own, except that its owner may
// always read it: the program reads back every file it writes.
void WriteFileAtomic(const QString& path, const QByteArray& bytes,
                     std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Renames `from` over `to` in one step (the target is never missing) and
// makes the rename last; EInOutError with the system's reason. `from` takes
// the mode of the file it replaces, as a file written in place keeps its own.
void ReplaceFile(const QString& from, const QString& to);

// The permissions a file staged to replace `path` is written with, so that it
// has them from its first byte on: the old file's, as ReplaceFile gives them;
// none when there is no old file.
std::optional<QFileDevice::Permissions> KeptPermissions(const QString& path);

// Deletes a file; a missing one is no error. EInOutError with the system's reason.
void RemoveFile(const QString& path);

// True for the name of a temporary file of WriteFileAtomic: one left behind by
// a process that was killed while writing, which nobody will ever rename.
bool IsAtomicWriteTemporary(const QString& fileName);

// Reading. Only regular files are read: a folder, a named pipe, a device or a
// socket in a file's place is refused with its reason and never waited on.
// Every reader names the largest file its format can have (`limit`, in bytes);
// a larger file is refused before a byte of it is read, so that no file takes
// the program more time or memory than its format allows. EInOutError when the
// file is missing; EFileUnusable when it is there but cannot be read (no right
// to read it, not a regular file, too large), its message naming the file and
// the reason.

// Reads a whole file.
QByteArray ReadWholeFile(const QString& path, qint64 limit);
// The same for a file that need not be there: nothing when it is missing.
std::optional<QByteArray> ReadFileIfThere(const QString& path, qint64 limit);

// Opens a file for a reader that takes it in pieces.
std::unique_ptr<QFile> OpenForReading(const QString& path, qint64 limit);

// The size of a regular file as the system tells it.
qint64 FileSizeOf(const QString& path);

// The message of a file refused for its size.
QString FileTooLargeMessage(const QString& path, qint64 size, qint64 limit);
// A file's size for the user: bytes, KB or MB, to a tenth, rounded up or down.
QString SizeText(qint64 bytes, bool roundUp);

// The step of an atomic write that a test makes fail.
enum class WriteStep {
    Write, // the data: a disk that fills up
    Sync,  // the flush of the file's data to the disk
    Close, // the close, where some file systems report a late write error
};

// Tests: while one lives, atomic writes fail once `bytes` more bytes would have
// been written in all (a disk that fills up, ENOSPC); or, with a step, every
// atomic write fails in that step with the system error `error`.
class ScopedWriteFailure {
public:
    explicit ScopedWriteFailure(qint64 bytes);
    ScopedWriteFailure(WriteStep step, int error);
    ~ScopedWriteFailure();
    ScopedWriteFailure(const ScopedWriteFailure&) = delete;
    ScopedWriteFailure& operator=(const ScopedWriteFailure&) = delete;
};

// Crash tests: `observer` is called before every system call of this unit
// that changes a file or a name on the disk (create, write, sync, close of a
// written file, rename, delete), so that a test can end the process there.
// An empty function stops the calls.
void SetFileChangeObserver(void (*observer)());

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
