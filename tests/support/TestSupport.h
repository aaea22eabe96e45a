#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace mqtest {

// A fresh, empty working folder for the lifetime of the object; the program's
// paths resolve under it. The previous working folder comes back afterwards.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    QString path() const { return dir_.path(); }
    // Absolute path of a file below the folder.
    QString file(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// A working folder on a small file system of its own (a tmpfs mounted on a
// fresh working folder), for tests of a disk that fills up. Mounting needs the
// right to mount; where it is missing, mounted() is false and whyNot() says why.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    TempWorkDir& work() { return work_; }
    // Takes what is left of the disk with a file of its own, so that the next
    // write of any data fails with "No space left on device".
    void Fill();

private:
    TempWorkDir work_;
    bool mounted_ = false;
    QString whyNot_;
};

// An empty folder that cannot be written to, even by root: a read-only file
// system mounted on `folder` (created first) for the object's lifetime.
// Without the right to mount, mounted() is false and whyNot() says why.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool mounted() const { return mounted_; }
    QString whyNot() const { return whyNot_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    QString whyNot_;
};

// A named pipe (FIFO) in a file's place, for the object's lifetime. A reader
// that opens it would wait for a writer for ever; a watch stands in as the
// writer at once, so that such a reader gets an empty file instead of hanging
// the test, and the test can see that somebody opened the pipe.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool opened() const { return opened_; }

private:
    QByteArray path_;
    std::atomic<bool> opened_{false};
    std::atomic<bool> stop_{false};
    std::thread watch_;
};

// A file of `bytes` that takes no room on the disk: a hole of that size.
void MakeSparseFile(const QString& path, qint64 bytes);

// While one lives, this thread reaches files as an ordinary user does (nobody,
// not the administrator the tests may run as), so that a file's mode keeps it
// from being read. The files it reaches must lie in folders everybody may search.
class AsOrdinaryUser {
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    int uid_;
    int gid_;
};

// The process is the world outside the program: while one lives, the
// program's end (mq::EndProgram) is recorded here instead of ending the test
// process's event loop. Outside every recorder the test main ignores it.
class ProgramEnd {
public:
    ProgramEnd();
    ~ProgramEnd();
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    bool ended() const { return code_ >= 0; }
    int code() const { return code_; }
    void forget() { code_ = -1; }

private:
    int code_ = -1;
    std::function<void(int)> previous_;
};

// A file of tests/fixtures.
QString FixturePath(const QString& relative);
QByteArray ReadFixture(const QString& relative);

// Bytes from a hex text ("02 AA ff"), white space ignored; for hand-written fixtures.
QByteArray Hex(const char* text);

// A dictionary file: the magic, four header texts, the alphabet, one group byte
// per alphabet character, then headword and translations of each entry.
QByteArray DicFile(const QString& alphabet, const QByteArray& groups,
                   const std::vector<std::pair<QString, QString>>& entries);

// A folder copied with everything in it (the skin pictures into a working folder).
void CopyTree(const QString& from, const QString& to);

} // namespace mqtest
