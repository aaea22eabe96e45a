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
#include <sys/stat.h>
#include <unistd.h>

namespace mq {
namespace {

// What the failure injectors let through; negative: no limit. A fault is the
// test's own thread's: a backup written on a worker meanwhile is not its disk.
thread_local qint64 g_writeBudget = -1;
thread_local qint64 g_readBudget = -1;
// The step an injected fault hits, and the system error it gives.
thread_local std::optional<WriteStep> g_failingStep;
thread_local int g_stepError = 0;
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

mode_t ModeOf(QFileDevice::Permissions p)
{
    const struct {
        QFileDevice::Permission flag;
        mode_t bit;
    } bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto& b : bits)
        mode |= p.testFlag(b.flag) ? b.bit : 0;
    return mode;
}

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
        const mode_t mode = permissions ? ModeOf(*permissions) : (old.st_mode & 07777);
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
    Changing();
    if (std::rename(QFile::encodeName(from).constData(), target.constData()) != 0)
        throw EInOutError(QStringLiteral("Cannot replace %1 by %2: %3")
                              .arg(QDir::toNativeSeparators(to), QDir::toNativeSeparators(from), SystemReason(errno)));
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

void SetFileChangeObserver(void (*observer)()) { g_fileChangeObserver = observer; }

// A file that is missing may be a damaged database's lost half; one that is
// there and still cannot be read is unusable for a reason the user can mend.
namespace {
[[noreturn]] void CannotRead(const QString& path, const QString& reason)
{
    const QString message = QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), reason);
    if (QFileInfo::exists(path))
        throw EFileUnusable(message);
    // A link whose target is gone is no lost file either: it says where it leads.
    if (const QFileInfo link(path); link.isSymLink())
        throw EFileUnusable(QStringLiteral("Cannot read file %1: it is a link to %2, which does not exist")
                                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(link.symLinkTarget())));
    throw EInOutError(message);
}
} // namespace

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        CannotRead(path, SystemReason(EISDIR));
    if (!file.open(QIODevice::ReadOnly))
        CannotRead(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        CannotRead(path, file.errorString());
    if (Spend(g_readBudget, bytes.size()) != bytes.size())
        CannotRead(path, SystemReason(EIO));
    return bytes;
}

qint64 FileSizeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        CannotRead(path, SystemReason(errno));
    if (S_ISDIR(st.st_mode))
        CannotRead(path, SystemReason(EISDIR));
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
