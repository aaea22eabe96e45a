/*
 * Test helpers that change process-wide or file-system conditions for the lifetime of an object
 * and undo them in the destructor: a swapped end-of-program hook, a temporary working folder,
 * tmpfs mounts for a full or read-only disk, a FIFO with a polling writer thread, and a lowered
 * file-system identity. Objects nest as scopes do, each restoring what it found. Free functions
 * build fixture bytes, sparse files and folder copies.
 */
#include "TestSupport.h"

#include "common/EventPump.h"
#include "common/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mqtest {

// The hook that SetEndProgramHook returns is kept so the destructor can put it back. The installed
// lambda captures this, so the destructor swaps it out again before the object goes away.
ProgramEnd::ProgramEnd() : previous_(mq::SetEndProgramHook([this](int code) { code_ = code; })) {}

ProgramEnd::~ProgramEnd() { mq::SetEndProgramHook(previous_); }

TempWorkDir::TempWorkDir() : previous_(mq::WorkDir())
{
    // dir_ is built before the body runs. The throw comes before SetWorkDir, so a failed folder
    // leaves the working folder as it was.
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    mq::SetWorkDir(dir_.path());
}

TempWorkDir::~TempWorkDir() { mq::SetWorkDir(previous_); }

QString TempWorkDir::file(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

void TempWorkDir::write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = file(relative);
    // Missing parent folders of a nested path such as "a/b/c.txt" are created first, because QFile
    // does not create them.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A short write counts as a failure, just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray TempWorkDir::read(const QString& relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + relative.toStdString());
    return f.readAll();
}

bool TempWorkDir::exists(const QString& relative) const { return QFileInfo::exists(file(relative)); }

SmallDisk::SmallDisk(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // The tmpfs is mounted over the fresh working folder with a size limit, so the program's files
    // land on it. On failure the error text is kept and the object stays usable with mounted()
    // false.
    if (::mount("tmpfs", QFile::encodeName(work_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        whyNot_ = QStringLiteral("cannot mount a small file system here: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts lazily, so the mount goes even while a file on it is still open. work_'s
    // own destructor then restores the previous working folder.
    if (mounted_)
        ::umount2(QFile::encodeName(work_.path()).constData(), MNT_DETACH);
}

NamedPipe::NamedPipe(const QString& path) : path_(QFile::encodeName(path))
{
    // mkfifo fails when the path already exists, and the process umask further narrows the mode.
    if (::mkfifo(path_.constData(), 0666) != 0)
        throw std::runtime_error("cannot make a named pipe");
    watch_ = std::thread([this] {
        // Opening the writing end without waiting succeeds only while a reader
        // has the pipe open; closing it again gives that reader the end of the
        // file. (The program may have put a file of its own in the pipe's place.)
        while (!stop_) {
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                struct stat st {};
                // A plain file at the path opens too, because O_WRONLY without O_CREAT accepts an
                // existing file. Only a descriptor that still refers to a FIFO sets opened_.
                if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                    opened_ = true;
                ::close(fd);
            }
            ::usleep(5000);
        }
    });
}

NamedPipe::~NamedPipe()
{
    stop_ = true;
    // The thread reaches path_, stop_ and opened_ through this, so it is joined before the FIFO is
    // removed and the members die. The loop sees stop_ within one 5 ms pause.
    watch_.join();
    ::unlink(path_.constData());
}

void MakeSparseFile(const QString& path, qint64 bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // ftruncate grows the empty file to the requested size without writing data, which leaves a
    // hole of that size.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, bytes) != 0)
        throw std::runtime_error("cannot make a sparse file");
    ::close(fd);
}

AsOrdinaryUser::AsOrdinaryUser()
{
    constexpr int kNobody = 65534;
    // setfsgid and setfsuid each return the previous id, which is kept for the destructor. Only
    // this thread's file permission checks change.
    gid_ = ::setfsgid(kNobody);
    uid_ = ::setfsuid(kNobody);
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    ::setfsuid(static_cast<uid_t>(uid_));
    ::setfsgid(static_cast<gid_t>(gid_));
}

void SmallDisk::Fill()
{
    // The filler is opened in append mode, so repeated calls only grow it.
    const int fd = ::open(QFile::encodeName(work_.file(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create the filler");
    // Big pieces first, then single bytes for what is left of the last page.
    const QByteArray piece(64 * 1024, 'x');
    // 64 KiB writes go on until the file system refuses one, then single bytes until not even one
    // fits. A partial write still returns a positive count, so each loop ends only at 0 or -1.
    for (const qsizetype size : {piece.size(), qsizetype(1)}) {
        while (::write(fd, piece.constData(), static_cast<std::size_t>(size)) > 0) {}
    }
    ::close(fd);
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder))
{
    // The mount point must exist before mount. The read-only tmpfs then hides what the folder held
    // and shows an empty folder.
    QDir().mkpath(folder);
    if (::mount("tmpfs", folder_.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
        whyNot_ = QStringLiteral("cannot mount a read-only file system here: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (mounted_)
        ::umount2(folder_.constData(), MNT_DETACH);
}

// MQ_FIXTURES_DIR is a string literal, joined with "/" at compile time.
QString FixturePath(const QString& relative) { return QStringLiteral(MQ_FIXTURES_DIR "/") + relative; }

QByteArray ReadFixture(const QString& relative)
{
    QFile f(FixturePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + relative.toStdString());
    return f.readAll();
}

QByteArray Hex(const char* text)
{
    QByteArray compact;
    // White space is dropped byte by byte, so "02 AA ff" becomes "02AAff" and then the bytes 0x02,
    // 0xAA, 0xFF.
    for (const char* p = text; *p; ++p) {
        if (!QChar::isSpace(static_cast<unsigned char>(*p)))
            compact.append(*p);
    }
    return QByteArray::fromHex(compact);
}

namespace {

void PutDicString(QByteArray& out, const QByteArray& utf8)
{
    // The length goes first as two bytes, high byte first: a 300-byte text gets 0x01 0x2C, then
    // its 300 bytes.
    out.append(static_cast<char>(utf8.size() >> 8));
    out.append(static_cast<char>(utf8.size() & 0xFF));
    out.append(utf8);
}

} // namespace

QByteArray DicFile(const QString& alphabet, const QByteArray& groups,
                   const std::vector<std::pair<QString, QString>>& entries)
{
    QByteArray out("pocketLex v1.0PC");
    for (const char* h : {"title", "", "", "v1"})
        PutDicString(out, h);
    PutDicString(out, alphabet.toUtf8());
    // The group bytes go in raw, with no length in front, so there must be one per alphabet
    // character.
    out.append(groups);
    for (const auto& [word, translations] : entries) {
        PutDicString(out, word.toUtf8());
        PutDicString(out, translations.toUtf8());
    }
    return out;
}

void CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Subfolders are copied recursively. QFile::copy does not overwrite a target that already
    // exists.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            CopyTree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

} // namespace mqtest
