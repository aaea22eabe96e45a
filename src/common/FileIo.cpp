#include "common/FileIo.h"

#include "common/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mq {
namespace {

// What the failure injectors let through; negative: no limit.
qint64 g_writeBudget = -1;
qint64 g_readBudget = -1;
// The step an injected fault hits, and the system error it gives.
std::optional<WriteStep> g_failingStep;
int g_stepError = 0;
void (*g_fileChangeObserver)() = nullptr;

// Every call that changes the disk goes past here first.
void Changing()
{
    if (g_fileChangeObserver != nullptr)
        g_fileChangeObserver();
}

// Takes up to `wanted` bytes from the budget and says how many it gave.
qint64 Spend(qint64& budget, qint64 wanted)
{
    if (budget < 0)
        return wanted;
    const qint64 allowed = std::min(wanted, budget);
    budget -= allowed;
    return allowed;
}

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason)
{
    throw EInOutError(QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), reason));
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A temporary's name: the file's own name, a marker and six random letters,
// so that a temporary left by a killed process is known as one.
const QString kTemporaryMarker = QStringLiteral(".~");
constexpr int kTemporaryLetters = 6;

QString TemporaryName(const QString& path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = path + kTemporaryMarker;
    for (int i = 0; i < kTemporaryLetters; ++i)
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// Qt's permission flags and the mode bits they stand for.
constexpr struct {
    QFileDevice::Permission flag;
    mode_t bit;
} kModeBits[] = {
    {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
    {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
    {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
};

mode_t ModeOf(QFileDevice::Permissions p)
{
    mode_t mode = 0;
    for (const auto& b : kModeBits)
        mode |= p.testFlag(b.flag) ? b.bit : 0;
    return mode;
}

QFileDevice::Permissions PermissionsOf(mode_t mode)
{
    QFileDevice::Permissions p;
    for (const auto& b : kModeBits)
        p.setFlag(b.flag, (mode & b.bit) != 0);
    return p;
}

// The mode of a file that takes another's place. A file the program wrote and
// cannot read back would keep its settings from ever loading again.
mode_t KeptMode(const struct stat& old) { return (old.st_mode & 07777) | S_IRUSR; }

// The system error an injected fault gives in this step, 0 for none.
int InjectedError(WriteStep step) { return g_failingStep == step ? g_stepError : 0; }

// Writes all of `bytes`; 0 or the system error that stopped it.
int WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    if (const int e = InjectedError(WriteStep::Write))
        return e;
    while (left > 0) {
        const qint64 allowed = Spend(g_writeBudget, left);
        if (allowed == 0)
            return ENOSPC;
        Changing();
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(allowed));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A short write leaves the rest for the next call, which says why.
        g_writeBudget = g_writeBudget < 0 ? -1 : g_writeBudget + (allowed - written);
        data += written;
        left -= written;
    }
    return 0;
}

// A rename is only lasting once the folder that holds the name is on the disk.
void SyncFolderOf(const QByteArray& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool IsAtomicWriteTemporary(const QString& fileName)
{
    const qsizetype marker = fileName.size() - kTemporaryLetters - kTemporaryMarker.size();
    if (marker <= 0 || fileName.mid(marker, kTemporaryMarker.size()) != kTemporaryMarker)
        return false;
    const QString letters = fileName.right(kTemporaryLetters);
    return std::all_of(letters.begin(), letters.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
}

void WriteFileAtomic(const QString& path, const QByteArray& bytes, std::optional<QFileDevice::Permissions> permissions)
{
    const QString what = QStringLiteral("Cannot write file");
    const QByteArray target = QFile::encodeName(path);
    // A replaced file keeps its permissions; a new one gets the usual ones (the
    // umask applies); a private file is private from its first byte on.
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        Fail(what, path, SystemReason(EISDIR));
    const mode_t createMode =
        permissions ? S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = QFile::encodeName(TemporaryName(path));
        Changing();
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && (errno != EEXIST || attempt == 100))
            Fail(what, path, SystemReason(errno));
    }
    // From here every way out that is not the rename removes the temporary.
    auto giveUp = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        Changing();
        ::unlink(temporary.constData());
        Fail(what, path, SystemReason(error));
    };
    if (permissions || replacing) {
        const mode_t mode = permissions ? ModeOf(*permissions) : KeptMode(old);
        if (::fchmod(fd, mode) != 0)
            giveUp(errno);
    }
    if (const int e = WriteAll(fd, bytes))
        giveUp(e);
    // The data must be on the disk before the name points at it: a rename that
    // lands before the data would leave an empty file after a power cut.
    if (const int e = InjectedError(WriteStep::Sync))
        giveUp(e);
    Changing();
    if (::fsync(fd) != 0)
        giveUp(errno);
    Changing();
    const int closed = ::close(fd);
    fd = -1;
    if (const int e = InjectedError(WriteStep::Close))
        giveUp(e);
    if (closed != 0)
        giveUp(errno);
    Changing();
    if (std::rename(temporary.constData(), target.constData()) != 0)
        giveUp(errno);
    SyncFolderOf(target);
}

void ReplaceFile(const QString& from, const QString& to)
{
    const QByteArray target = QFile::encodeName(to);
    const QByteArray source = QFile::encodeName(from);
    const auto fail = [&] {
        throw EInOutError(QStringLiteral("Cannot replace %1 by %2: %3")
                              .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from), SystemReason(errno)));
    };
    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)
        && ::chmod(source.constData(), KeptMode(old)) != 0)
        fail();
    Changing();
    if (std::rename(source.constData(), target.constData()) != 0)
        fail();
    SyncFolderOf(target);
}

void RemoveFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 && errno == ENOENT)
        return;
    Changing();
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        Fail(QStringLiteral("Cannot delete file"), path, SystemReason(errno));
}

std::optional<QFileDevice::Permissions> KeptPermissions(const QString& path)
{
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return std::nullopt;
    return PermissionsOf(KeptMode(old));
}

void SetFileChangeObserver(void (*observer)()) { g_fileChangeObserver = observer; }

// A file that is missing may be a damaged database's lost half; one that is
// there and still cannot be read is unusable for a reason the user can mend.
namespace {
[[noreturn]] void CannotRead(const QString& path, const QString& reason)
{
    const QString message = QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), reason);
    if (QFileInfo::exists(path))
        throw EFileUnusable(message);
    throw EInOutError(message);
}

// Why a file that is there is no file to read, or nothing when it is one.
QString NotAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return SystemReason(EISDIR);
    if (S_ISFIFO(mode))
        return QStringLiteral("Is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("Is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("Is a device, not a file");
    return QStringLiteral("Is not a regular file");
}

void CheckReadable(const QString& path, const struct stat& st, qint64 limit)
{
    const QString refusal = NotAFile(st.st_mode);
    if (!refusal.isEmpty())
        throw EFileUnusable(QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), refusal));
    if (st.st_size > limit)
        throw EFileUnusable(FileTooLargeMessage(path, st.st_size, limit));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The file is looked at before it is opened, since opening a named pipe waits
// for a writer and opening a device may set it going; and once more when it
// is open, since the name may have been given to something else meanwhile.
FileDescriptor OpenChecked(const QString& path, qint64 limit, struct stat& st)
{
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0)
        CannotRead(path, SystemReason(errno));
    CheckReadable(path, st, limit);
    FileDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0)
        CannotRead(path, SystemReason(errno));
    if (::fstat(fd.get(), &st) != 0)
        CannotRead(path, SystemReason(errno));
    CheckReadable(path, st, limit);
    return fd;
}

} // namespace

QString SizeText(qint64 bytes, bool roundUp)
{
    constexpr qint64 kKB = 1024;
    constexpr qint64 kMB = 1024 * kKB;
    if (bytes < kKB)
        return QStringLiteral("%1 bytes").arg(bytes);
    const qint64 unit = bytes < kMB ? kKB : kMB;
    // Tenths, so that a size just above a limit does not read as the limit.
    const qint64 tenths = (bytes * 10 + (roundUp ? unit - 1 : 0)) / unit;
    const QString number =
        tenths % 10 == 0 ? QString::number(tenths / 10) : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
    return number + (unit == kKB ? QStringLiteral(" KB") : QStringLiteral(" MB"));
}

QString FileTooLargeMessage(const QString& path, qint64 size, qint64 limit)
{
    return QStringLiteral("The file %1 is %2, more than a file of its kind can hold (at most %3). It was not read.")
        .arg(QDir::toNativeSeparators(path), SizeText(size, true), SizeText(limit, false));
}

QByteArray ReadWholeFile(const QString& path, qint64 limit)
{
    struct stat st {};
    const FileDescriptor fd = OpenChecked(path, limit, st);
    // The size the system gave, and room for one byte more to see whether the
    // file grew past its limit meanwhile (files of /proc and /sys say less).
    QByteArray bytes(static_cast<qsizetype>(std::min<qint64>(st.st_size, limit) + 1), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                throw EFileUnusable(FileTooLargeMessage(path, filled, limit));
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, 2 * filled)));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            CannotRead(path, SystemReason(errno));
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(static_cast<qsizetype>(filled));
    if (Spend(g_readBudget, bytes.size()) != bytes.size())
        CannotRead(path, SystemReason(EIO));
    return bytes;
}

std::optional<QByteArray> ReadFileIfThere(const QString& path, qint64 limit)
{
    try {
        return ReadWholeFile(path, limit);
    } catch (const EFileUnusable&) {
        throw;
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

std::unique_ptr<QFile> OpenForReading(const QString& path, qint64 limit)
{
    struct stat st {};
    FileDescriptor fd = OpenChecked(path, limit, st);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        CannotRead(path, file->errorString());
    fd.release();
    return file;
}

qint64 FileSizeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        CannotRead(path, SystemReason(errno));
    CheckReadable(path, st, std::numeric_limits<qint64>::max());
    return st.st_size;
}

ScopedWriteFailure::ScopedWriteFailure(qint64 bytes) { g_writeBudget = std::max<qint64>(bytes, 0); }
ScopedWriteFailure::ScopedWriteFailure(WriteStep step, int error)
{
    g_failingStep = step;
    g_stepError = error;
}
ScopedWriteFailure::~ScopedWriteFailure()
{
    g_writeBudget = -1;
    g_failingStep.reset();
}

ScopedReadFailure::ScopedReadFailure(qint64 bytes) { g_readBudget = std::max<qint64>(bytes, 0); }
ScopedReadFailure::~ScopedReadFailure() { g_readBudget = -1; }

} // namespace mq
