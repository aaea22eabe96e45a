/*
 * Tests the shared helpers under mq: day numbers and the clock, wrapping 32-bit arithmetic,
 * scripted random draws, little-endian field reading and writing, case-blind paths and wildcards,
 * atomic file writes and guarded reads, prepared answers to messages and dialogs, named hooks and
 * the re-entry guard. Several helpers have scoped test doubles (ScopedClock, ScriptedRandom,
 * ScopedWriteFailure, ScopedReadFailure, PreparedAnswers) that take effect while the object lives
 * and stop when it goes out of scope, so each test sets its double up before the calls it checks.
 * File tests work in a fresh TempWorkDir and check both the error raised and what is left on disk.
 */
#include "common/Arith.h"
#include "common/Days.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Hooks.h"
#include "common/LeFields.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "common/Random.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using namespace mq;

namespace {
// Room for every file these tests write.
constexpr qint64 kAnySize = 1024 * 1024;
} // namespace

// Day 0 is 1899-12-30, so 2000-01-01 is 36526 days later, and DateOfDay turns that number back
// into the same date.
TEST(Days, DayNumbersCountFromTheLastDaysOf1899)
{
    EXPECT_EQ(DayNumber(QDate(2000, 1, 1)), 36526);
    EXPECT_EQ(DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DateOfDay(36526), QDate(2000, 1, 1));
    EXPECT_EQ(DayNumber(QDate(2026, 12, 12)), 46368);
}

TEST(Days, TodayIsTheWholePartOfTheClock)
{
    // The clock holds a fractional day number: 36526.99 is late on day 36526, and Today drops the
    // fraction instead of rounding up.
    ScopedClock clock(36526.99);
    EXPECT_EQ(Today(), 36526);
    clock.set(36527.0);
    EXPECT_EQ(Today(), 36527);
    EXPECT_DOUBLE_EQ(Now(), 36527.0);
}

TEST(Days, DateTimeRoundTripsThroughLocalTime)
{
    const QDateTime t(QDate(2024, 2, 29), QTime(18, 0));
    // 18:00 is three quarters of a day, so the value is the day number plus 0.75; the round trip
    // back must give the same local time.
    EXPECT_DOUBLE_EQ(ToDateTime(t), DayNumber(QDate(2024, 2, 29)) + 0.75);
    EXPECT_EQ(FromDateTime(ToDateTime(t)), t);
}

TEST(Arith, RoundGoesHalfToEven)
{
    // Halves go to the even neighbour (0.5 to 0, 1.5 and 2.5 to 2, -1.5 to -2), while values just
    // off the half, such as 2.4999 and 2.5001, round normally.
    const struct {
        double in;
        std::int64_t out;
    } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {7.0, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    // Trunc cuts toward zero, so -2.7 gives -2, not -3.
    EXPECT_EQ(Trunc(-2.7), -2);
}

TEST(Arith, ThirtyTwoBitValuesWrapAround)
{
    EXPECT_EQ(Add32(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(Sub32(INT32_MIN, 1), INT32_MAX);
    // 65536 * 65536 is exactly 2^32, which wraps to 0; 100000 * 30000 is 3,000,000,000, which is
    // 3,000,000,000 - 4,294,967,296 = -1,294,967,296 once it wraps.
    EXPECT_EQ(Mul32(65536, 65536), 0);
    EXPECT_EQ(Mul32(100000, 30000), -1294967296);
    // Only the low 32 bits are kept: 0x1'0000'0005 loses its bit 32 and leaves 5.
    EXPECT_EQ(Wrap32(0x1'0000'0005LL), 5);
}

TEST(RandomDraws, ScriptedDrawsComeInOrderAndRecordTheirRanges)
{
    {
        // While the script lives, each Random(n) returns the next scripted value in order and
        // records n, so the test can see which ranges the code drew from.
        ScriptedRandom script({0, 1, 2});
        EXPECT_EQ(Random(1), 0);
        EXPECT_EQ(Random(2), 1);
        EXPECT_EQ(Random(3), 2);
        EXPECT_EQ(script.ranges(), (std::vector<int>{1, 2, 3}));
        // The script has run out after three draws, so a fourth draw is a logic error, not a
        // silent fallback to real randomness.
        EXPECT_THROW(Random(5), std::logic_error);
    }
    {
        ScriptedRandom script({4});
        // A scripted value of 4 cannot come from Random(4), whose range is 0 to 3, so the script
        // is refused at the draw.
        EXPECT_THROW(Random(4), std::logic_error) << "a draw out of range is a broken script";
    }
    // With the script gone, draws are real again and must stay within 0 to n-1.
    for (int i = 0; i < 1000; ++i) {
        const int v = Random(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
    }
    // A range of zero gives 0.
    EXPECT_EQ(Random(0), 0);
}

TEST(LeFields, ReaderReadsLittleEndianAndRefusesToRunPastTheEnd)
{
    // The bytes are read low byte first: 02 AA gives 0xAA02, 78 56 34 12 gives 0x12345678, FF 41
    // gives 0x41FF as a signed 16-bit value, and 00 0C 01 is left over.
    const QByteArray b = mqtest::Hex("02 AA  78 56 34 12  FF  41 00 0C 01");
    LeReader r(b);
    EXPECT_EQ(r.u16(), 0xAA02);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.i16(), static_cast<std::int16_t>(0x41FF));
    EXPECT_EQ(r.remaining(), 3);
    // Only 3 bytes remain, so a 4-byte read throws, and the position stays at 8 (2 + 4 + 2).
    EXPECT_THROW(r.u32(), EReadPastEnd);
    EXPECT_EQ(r.pos(), 8) << "a refused read consumes nothing";
    EXPECT_EQ(r.u8(), 0x00);
    // Two UTF-16 units need 4 bytes but only 2 remain; one unit takes 0C 01, which is U+010C.
    EXPECT_THROW(r.utf16(2), EReadPastEnd);
    EXPECT_EQ(r.utf16(1), QString(QChar(0x010C)));
    EXPECT_TRUE(r.atEnd());
    // A negative skip is refused like a read past the end.
    EXPECT_THROW(r.skip(-1), EReadPastEnd);
}

TEST(LeFields, WriterProducesTheSameBytesTheReaderTakes)
{
    LeWriter w;
    // The writer's calls chain; utf16 writes each unit low byte first (Č is 0C 01, x is 78 00),
    // and fill(3, '-') writes three 0x2D bytes.
    w.u16(0xAA02).i32(-2).u64(0x0102030405060708ULL).utf16(QStringLiteral("Čx")).fill(3, '-').u8(7);
    EXPECT_EQ(w.data(), mqtest::Hex("02AA FEFFFFFF 0807060504030201 0C01 7800 2D2D2D 07"));
    LeReader r(w.data());
    EXPECT_EQ(r.u16(), 0xAA02);
    EXPECT_EQ(r.i32(), -2);
    EXPECT_EQ(r.u64(), 0x0102030405060708ULL);
    EXPECT_EQ(r.utf16(2), QStringLiteral("Čx"));
}

TEST(Paths, ReadingFindsAnyLetterCaseAndWritingUsesTheCanonicalSpelling)
{
    mqtest::TempWorkDir work;
    work.write(QStringLiteral("Data/Vcl/v001.vcb"), "x");

    // Each existing folder and file is matched whatever its letter case, and the path comes back
    // in the spelling found on disk; backslashes are taken as separators too.
    EXPECT_EQ(ResolvePath(QStringLiteral("DATA/VCL/V001.VCB")), work.file(QStringLiteral("Data/Vcl/v001.vcb")));
    EXPECT_EQ(ResolvePath(QStringLiteral("\\DATA\\VCL\\V002.VCB")), work.file(QStringLiteral("Data/Vcl/V002.VCB")))
        << "a new file in an existing folder keeps its own spelling";
    // Only the existing part takes the disk's spelling: DATA becomes Data, while the missing
    // BackUpPc/a keeps the spelling asked for.
    EXPECT_EQ(ResolvePath(QStringLiteral("DATA/BackUpPc/a")), work.file(QStringLiteral("Data/BackUpPc/a")));

    // EnsureDir creates the folder under the existing Data, so the check below finds no DATA
    // folder beside it.
    const QString made = EnsureDir(QStringLiteral("DATA/DatabaseBackUp/V001"));
    EXPECT_EQ(made, work.file(QStringLiteral("Data/DatabaseBackUp/V001")));
    EXPECT_TRUE(QDir(made).exists());
    EXPECT_FALSE(QDir(work.file(QStringLiteral("DATA"))).exists()) << "no second folder differing only in case";
}

TEST(Paths, OnDiskFindsAFileInAnyLetterCaseFromAnAbsoluteOrRelativePath)
{
    mqtest::TempWorkDir work;
    work.write(QStringLiteral("Data/Vcl/v001.vcb"), "x");
    const QString onDisk = work.file(QStringLiteral("Data/Vcl/v001.vcb"));
    // A relative path and an absolute one both resolve to the file's real spelling; a file that
    // does not exist keeps its own name inside the resolved folders.
    EXPECT_EQ(OnDisk(QStringLiteral("DATA/VCL/V001.VCB")), onDisk);
    EXPECT_EQ(OnDisk(work.file(QStringLiteral("DATA/VCL/V001.VCB"))), onDisk);
    EXPECT_EQ(OnDisk(work.file(QStringLiteral("DATA/VCL/V002.VCB"))), work.file(QStringLiteral("Data/Vcl/V002.VCB")));
}

TEST(Paths, ListingsAreSortedWithoutRegardToCase)
{
    mqtest::TempWorkDir work;
    for (const char* n : {"v003.VCB", "V001.VCB", "V002.vcb", "V010.TRE", "Vx.VCB", "notes.txt"})
        work.write(QString::fromLatin1(n), "");
    // Each ? stands for exactly one character, so Vx.VCB is left out; the three matches come back
    // ordered as if all were one case, not upper before lower.
    EXPECT_EQ(ListFiles(work.path(), QStringLiteral("V???.VCB")),
              (QStringList{QStringLiteral("V001.VCB"), QStringLiteral("V002.vcb"), QStringLiteral("v003.VCB")}));
    EXPECT_EQ(ListFiles(work.path(), QStringLiteral("*.tre")), QStringList{QStringLiteral("V010.TRE")});
}

TEST(Paths, WildcardsMatchLikeTheFileDialogs)
{
    // ? matches one character only (V1000 fails), matching ignores case, * may match nothing (the
    // empty name matches *), and an empty pattern matches no name.
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"V001.VCB", "V???.VCB", true},
        {"V1000.VCB", "V???.VCB", false},
        {"v001.vcb", "V???.VCB", true},
        {"a.b.c", "*.c", true},
        {"abc", "a*c*", true},
        {"ab", "a*c", false},
        {"", "*", true},
        {"x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.match)
            << c.name << " " << c.pattern;
}

TEST(FileIo, AFailedWriteLeavesTheOldFileAsItWas)
{
    mqtest::TempWorkDir work;
    const QString path = work.file(QStringLiteral("settings.dat"));
    WriteFileAtomic(path, "old contents");
    {
        // While this lives, writes fail once 4 bytes are written, much as a full disk would.
        const ScopedWriteFailure diskFull(4);
        EXPECT_THROW(WriteFileAtomic(path, "new contents that do not fit"), EInOutError);
    }
    EXPECT_EQ(ReadWholeFile(path, kAnySize), QByteArray("old contents"));
    // The failed write must clean up its temporary, so the folder holds only the original file.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.dat")})
        << "no temporary left behind";
    WriteFileAtomic(path, "new");
    EXPECT_EQ(ReadWholeFile(path, kAnySize), QByteArray("new"));
    // A missing file and a write into a folder that does not exist both raise EInOutError.
    EXPECT_THROW(ReadWholeFile(work.file(QStringLiteral("missing")), kAnySize), EInOutError);
    EXPECT_THROW(WriteFileAtomic(work.file(QStringLiteral("no/such/folder/f")), "x"), EInOutError);
}

// Every step of a write can fail: the data, its flush to the disk, the close.
// Each failure names the system's reason, leaves the old file and no temporary.
TEST(FileIo, AWriteThatFailsInAnyStepLeavesTheOldFileAndSaysWhy)
{
    // An empty step stands for the byte-count fault; every other case makes the given step fail
    // with the given errno, and reason is the system text expected in the message.
    const struct {
        const char* what;
        std::optional<WriteStep> step;
        int error;
        const char* reason;
    } cases[] = {
        {"disk full after 4 bytes", std::nullopt, 0, "No space left on device"},
        {"data refused", WriteStep::Write, EACCES, "Permission denied"},
        {"sync fails", WriteStep::Sync, EIO, "Input/output error"},
        {"close reports a late error", WriteStep::Close, ENOSPC, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mqtest::TempWorkDir work;
        const QString path = work.file(QStringLiteral("V001.VCB"));
        WriteFileAtomic(path, "old contents");
        try {
            // The fault lives inside the try block, so it is gone before the catch and the checks
            // below read the file without any fault.
            const auto fault = c.step ? std::make_unique<ScopedWriteFailure>(*c.step, c.error)
                                      : std::make_unique<ScopedWriteFailure>(4);
            WriteFileAtomic(path, "new contents that do not fit");
            ADD_FAILURE() << "the write did not fail";
        } catch (const EInOutError& e) {
            // The message must carry both the system's reason and the file's name.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.reason))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("V001.VCB"))) << e.message().toStdString();
        }
        EXPECT_EQ(ReadWholeFile(path, kAnySize), QByteArray("old contents"));
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("V001.VCB")});
    }
}

// The same on a real file system that is full: the system's own refusal is
// seen, however the bytes were buffered on their way.
TEST(FileIo, AFullDiskFailsTheWriteAndKeepsTheOldFile)
{
    // A small file system of 256 KB is mounted for the test; where that cannot be done the test is
    // skipped with the reason.
    mqtest::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.work().file(QStringLiteral("V001.TRE"));
    const QByteArray old(3000, 'o');
    WriteFileAtomic(path, old);
    // Fill takes the remaining space, so the 6000-byte write below runs out of room while the
    // 3000-byte old file stays.
    disk.Fill();
    try {
        WriteFileAtomic(path, QByteArray(6000, 'n'));
        ADD_FAILURE() << "the write did not fail";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("No space left on device"))) << e.message().toStdString();
    }
    EXPECT_EQ(ReadWholeFile(path, kAnySize), old);
    // The folder keeps only the filler and the old file, so the temporary of the failed write was
    // removed.
    EXPECT_EQ(QDir(disk.work().path()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              (QStringList{QStringLiteral("filler"), QStringLiteral("V001.TRE")}));
    // With the filler gone there is room again, and the same path can be written.
    QFile::remove(disk.work().file(QStringLiteral("filler")));
    WriteFileAtomic(path, "room again");
    EXPECT_EQ(ReadWholeFile(path, kAnySize), QByteArray("room again"));
}

TEST(FileIo, ReadingAFolderOrAFileWithoutRightsSaysSo)
{
    mqtest::TempWorkDir work;
    // A folder named like a data file stands where the file should be.
    QDir(work.path()).mkdir(QStringLiteral("V001.VCB"));
    try {
        ReadWholeFile(work.file(QStringLiteral("V001.VCB")), kAnySize);
        ADD_FAILURE() << "a folder was read as a file";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Is a directory"))) << e.message().toStdString();
    }
    EXPECT_THROW(FileSizeOf(work.file(QStringLiteral("V001.VCB"))), EInOutError);
    // Writing over a folder fails and leaves the folder in place.
    EXPECT_THROW(WriteFileAtomic(work.file(QStringLiteral("V001.VCB")), "x"), EInOutError);
    EXPECT_TRUE(QFileInfo(work.file(QStringLiteral("V001.VCB"))).isDir());
    work.write(QStringLiteral("V002.VCB"), "12345");
    EXPECT_EQ(FileSizeOf(work.file(QStringLiteral("V002.VCB"))), 5);
}

// Whatever stands in a file's place that is no regular file is refused with
// its reason by every way of reading, and nothing waits on it: a named pipe
// would hold its reader until somebody writes.
TEST(FileIo, OnlyRegularFilesAreReadAndNothingWaitsOnAnother)
{
    mqtest::TempWorkDir work;
    const QString path = work.file(QStringLiteral("settings.dat"));
    // The socket's descriptor and the pipe are kept outside the cases so each can be closed once
    // its case ends.
    int socketFd = -1;
    std::unique_ptr<mqtest::NamedPipe> pipe;
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a named pipe", [&] { pipe = std::make_unique<mqtest::NamedPipe>(path); }, "Is a named pipe"},
        {"a folder", [&] { QDir().mkdir(path); }, "Is a directory"},
        {"a device", [&] { QFile::link(QStringLiteral("/dev/zero"), path); }, "Is a device"},
        {"a socket",
         [&] {
             socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address was zeroed and at most sizeof sun_path - 1 bytes are copied, so the
             // path stays terminated.
             std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         },
         "Is a socket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case creates its special file at the same path, and every reader is then tried on
        // it in turn.
        c.make();
        const std::function<void()> readers[] = {
            [&] { ReadWholeFile(path, kAnySize); },
            [&] { OpenForReading(path, kAnySize); },
            [&] { FileSizeOf(path); },
        };
        for (const auto& read : readers) {
            try {
                read();
                ADD_FAILURE() << "read as a file";
            } catch (const EFileUnusable& e) {
                // The refusal is EFileUnusable and names both the kind of file and its path.
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.reason))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            }
        }
        if (pipe) {
            // No reader opened the pipe, which is how nothing was left waiting for a writer.
            EXPECT_FALSE(pipe->opened());
            pipe.reset();
        }
        if (socketFd >= 0)
            ::close(std::exchange(socketFd, -1));
        // Cleanup covers every case: rmdir removes the folder, remove removes the pipe, the link
        // and the socket's file.
        QDir().rmdir(path);
        QFile::remove(path);
    }
}

// A reader names the largest file its format can have: one larger is refused
// before a byte of it is read, however large (a sparse file of 2 GB takes no
// room here), and what the system says is a file's size does not bound it.
TEST(FileIo, AFileLargerThanItsLimitIsRefusedBeforeItIsRead)
{
    mqtest::TempWorkDir work;
    const QString path = work.file(QStringLiteral("Font.ini"));
    constexpr qint64 kLimit = 64 * 1024;
    const struct {
        qint64 size;
        const char* refusal; // empty: read
    } cases[] = {{kLimit, ""}, {kLimit + 1, "is 64.1 KB"}, {qint64(2) << 30, "is 2048 MB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // A sparse file has the given size without using that much disk.
        mqtest::MakeSparseFile(path, c.size);
        if (*c.refusal == 0) {
            // A file of exactly the limit is read whole by both readers.
            EXPECT_EQ(ReadWholeFile(path, kLimit).size(), c.size);
            EXPECT_EQ(OpenForReading(path, kLimit)->size(), c.size);
            continue;
        }
        for (const auto& read : {std::function<void()>([&] { ReadWholeFile(path, kLimit); }),
                                 std::function<void()>([&] { OpenForReading(path, kLimit); })}) {
            try {
                read();
                ADD_FAILURE() << "read whole";
            } catch (const EFileUnusable& e) {
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.refusal))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("at most 64 KB"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            }
        }
    }
    // The system's files say they are empty and are not.
    EXPECT_TRUE(ReadWholeFile(QStringLiteral("/proc/self/status"), kLimit).contains("Pid:"));
    EXPECT_THROW(ReadWholeFile(QStringLiteral("/proc/self/status"), 16), EFileUnusable);
}

// A file that its mode keeps from the user is there and cannot be read: it is
// named, with the system's reason, and told apart from a missing one.
TEST(FileIo, AFileWithoutTheRightToReadItSaysSo)
{
    mqtest::TempWorkDir work;
    // Others get search rights on the folder, so the file inside can be reached once it is read as
    // an ordinary user.
    QFile::setPermissions(work.path(), QFile::permissions(work.path()) | QFileDevice::ExeOther);
    const QString path = work.file(QStringLiteral("settings.dat"));
    work.write(QStringLiteral("settings.dat"), "x");
    // The file loses every permission, so only its mode keeps the reader out.
    QFile::setPermissions(path, QFileDevice::Permissions());
    // The read below runs while an ordinary user is in effect.
    const mqtest::AsOrdinaryUser user;
    try {
        ReadWholeFile(path, kAnySize);
        ADD_FAILURE() << "read without the right to";
    } catch (const EFileUnusable& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Permission denied"))) << e.message().toStdString();
    }
    // A missing file is still an EInOutError; the try below checks that it is not reported as
    // EFileUnusable.
    EXPECT_THROW(ReadWholeFile(work.file(QStringLiteral("missing")), kAnySize), EInOutError);
    try {
        ReadWholeFile(work.file(QStringLiteral("missing")), kAnySize);
    } catch (const EFileUnusable&) {
        ADD_FAILURE() << "a missing file is no unusable one";
    } catch (const EInOutError&) {
    }
}

TEST(FileIo, TemporariesOfAtomicWritesAreKnownByName)
{
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"V001.VCB.~a1B2c3", true}, {"settings.dat.~zzzzzz", true}, {"V001.VCB", false}, {"V001.VCB.new", false},
        {"V001.VCB.~a1B2c", false}, {"V001.VCB.~a1B2c-", false},    {".~abcdef", false}, {"V001.VCB.XXXXXX", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAtomicWriteTemporary(QString::fromLatin1(c.name)), c.temporary) << c.name;
}

TEST(FileIo, AFailedReadRaisesUntilTheInjectorGoesOutOfScope)
{
    mqtest::TempWorkDir work;
    const QString path = work.file(QStringLiteral("reklama.ini"));
    WriteFileAtomic(path, "0123456789");
    {
        // The fault allows 14 bytes in all: the first read takes 10, and the second needs 10 more
        // than the 4 left, so it throws.
        const ScopedReadFailure badDisk(14);
        EXPECT_EQ(ReadWholeFile(path, kAnySize), QByteArray("0123456789"));
        EXPECT_THROW(ReadWholeFile(path, kAnySize), EInOutError) << "only 4 bytes were left";
    }
    EXPECT_EQ(ReadWholeFile(path, kAnySize), QByteArray("0123456789"));
}

TEST(FileIo, AFileWrittenWithAModeHasItWhetherNewOrReplaced)
{
    mqtest::TempWorkDir work;
    const QString path = work.file(QStringLiteral("account.dat"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    WriteFileAtomic(path, "first", ownerOnly);
    // 0x7077 keeps the owner (0x7000), group (0x0070) and other (0x0007) bits of Qt's permissions
    // and drops the 0x0700 user bits, which follow the owner's.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, ownerOnly) << "owner, group and others";
    // The file is opened to group and others before the replace, which must narrow it back to the
    // given mode.
    QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    WriteFileAtomic(path, "second", ownerOnly);
    EXPECT_EQ(QFile::permissions(path) & 0x7077, ownerOnly) << "owner, group and others";
    EXPECT_EQ(ReadWholeFile(path, kAnySize), QByteArray("second"));
}

// A file written over an old one keeps the old one's mode, whether written in
// place or staged beside it and renamed, except that its owner may always read
// it back: settings rewritten unreadable would never load again.
TEST(FileIo, AReplacedFileKeepsItsModeAndStaysReadableByItsOwner)
{
    const struct {
        QFile::Permissions old;
        QFile::Permissions kept;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner, QFile::ReadOwner | QFile::WriteOwner},
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther,
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {QFile::ReadOwner, QFile::ReadOwner},
        {QFile::Permissions(), QFile::ReadOwner},
        {QFile::WriteOwner, QFile::ReadOwner | QFile::WriteOwner},
    };
    mqtest::TempWorkDir work;
    const QString path = work.file(QStringLiteral("V001.VCB"));
    const QString staged = path + QStringLiteral(".new");
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The three ways are a direct atomic write, a staged file renamed over the old one, and a
    // staged file written with the old file's permissions before the rename.
    const std::function<void()> ways[] = {
        [&] { WriteFileAtomic(path, "new"); },
        [&] {
            WriteFileAtomic(staged, "new");
            ReplaceFile(staged, path);
        },
        [&] {
            WriteFileAtomic(staged, "new", KeptPermissions(path));
            // The staged file already carries the old mode with ReadOwner added, before the
            // rename.
            EXPECT_EQ(QFile::permissions(staged) & everyone, (QFile::permissions(path) & everyone) | QFile::ReadOwner);
            ReplaceFile(staged, path);
        },
    };
    for (const auto& c : cases) {
        for (std::size_t way = 0; way < std::size(ways); ++way) {
            SCOPED_TRACE(testing::Message() << "old permissions 0x" << std::hex << c.old.toInt() << ", way " << way);
            QFile::remove(path);
            work.write(QStringLiteral("V001.VCB"), "old");
            ASSERT_TRUE(QFile::setPermissions(path, c.old));
            ways[way]();
            EXPECT_EQ(QFile::permissions(path) & everyone, c.kept);
        }
    }
    QFile::remove(path);
    // With the file gone there is no mode to keep, so KeptPermissions gives an empty result.
    EXPECT_FALSE(KeptPermissions(path));
}

TEST(Messages, TestsAnswerQuestionsAndSeeWhatWasAsked)
{
    // One Yes is prepared: the Yes/No question takes it, a box with only OK answers OK by itself,
    // and a second question finds nothing left and throws.
    PreparedAnswers answers({IdYes});
    EXPECT_EQ(MessageBox(QStringLiteral("Delete?"), QStringLiteral("Info"), Buttons::YesNo), IdYes);
    EXPECT_EQ(MessageBox(QStringLiteral("Done"), QStringLiteral("Info")), IdOk);
    EXPECT_THROW(MessageBox(QStringLiteral("Again?"), QStringLiteral("Info"), Buttons::YesNo), std::logic_error);
    // Every question is recorded, the one that threw included.
    ASSERT_EQ(answers.asked().size(), 3u);
    EXPECT_EQ(answers.asked()[0].text, QStringLiteral("Delete?"));
    EXPECT_EQ(answers.asked()[1].buttons, Buttons::Ok);
}

// The program's own windows and dialogs show only when no test answers them.
TEST(Messages, TestsAnswerTheProgramsWindowsAndPickInItsDialogs)
{
    int shown = 0;
    const auto window = [&] {
        ++shown;
        return int(IdNo);
    };
    const auto dialog = [&] {
        ++shown;
        return QStringLiteral("/shown");
    };
    MessageRequest server;
    server.ownWindow = true;
    server.text = QStringLiteral("Follow?");
    server.buttons = Buttons::YesNo;
    // Without prepared answers the given window and dialog functions run, which the count of shown
    // confirms.
    EXPECT_EQ(AskInWindow(server, window), IdNo);
    EXPECT_EQ(Choose(Choice::OpenFile, QStringLiteral("Import"), dialog), QStringLiteral("/shown"));
    EXPECT_EQ(shown, 2);
    {
        PreparedAnswers answers({IdYes});
        answers.pushChoice(QStringLiteral("/picked"));
        // An empty choice is a cancelled dialog.
        answers.pushChoice(QString()); // cancelled
        EXPECT_EQ(AskInWindow(server, window), IdYes);
        server.buttons = Buttons::Ok;
        EXPECT_EQ(AskInWindow(server, window), IdYes); // one button: its answer
        EXPECT_EQ(Choose(Choice::OpenFile, QStringLiteral("Import"), dialog), QStringLiteral("/picked"));
        EXPECT_EQ(Choose(Choice::Font, QStringLiteral("Font"), dialog), QString());
        // Only two choices were prepared, so a third dialog is a logic error.
        EXPECT_THROW(Choose(Choice::Colour, QStringLiteral("Colour"), dialog), std::logic_error);
        EXPECT_TRUE(answers.allUsed());
        ASSERT_EQ(answers.asked().size(), 2u);
        EXPECT_TRUE(answers.asked()[0].ownWindow);
        ASSERT_EQ(answers.chosen().size(), 3u);
        EXPECT_EQ(answers.chosen()[1].kind, Choice::Font);
        // Nothing was shown while answers were prepared.
        EXPECT_EQ(shown, 2);
    }
    // Once the answers are gone, the dialog function runs again.
    EXPECT_EQ(Choose(Choice::Colour, QStringLiteral("Colour"), dialog), QStringLiteral("/shown"));
}

// A hook is named while it lives unset, wherever it was made and however it
// was copied; one that may stay unset never is.
TEST(Hooks, AnUnsetHookIsNamedWithoutAListKeptByHand)
{
    // Hooks left unset from elsewhere are taken first, so added() lists only what this test
    // creates.
    const QStringList before = UnsetHooks();
    const auto added = [&] {
        QStringList now = UnsetHooks();
        for (const QString& name : before)
            now.removeOne(name);
        return now;
    };
    struct Seams {
        Hook<int(int)> Twice{"Seams.Twice"};
        Part<QObject> Owner{"Seams.Owner"};
        // An Optional hook never joins the list of unset hooks, which is why only two names show
        // up below.
        Hook<void()> Beep{"Seams.Beep", HookNeed::Optional};
    };
    {
        Seams seams;
        EXPECT_EQ(added(), (QStringList{"Seams.Twice", "Seams.Owner"}));
        seams.Twice = [](int n) { return 2 * n; };
        QObject owner;
        seams.Owner = &owner;
        EXPECT_EQ(seams.Twice(21), 42);
        EXPECT_EQ(seams.Owner.get(), &owner);
        EXPECT_TRUE(added().isEmpty());
        const Seams copy = seams; // a copy is set as its original was
        EXPECT_TRUE(added().isEmpty());
        // Assigning fresh Seams unsets both hooks again, while the copy keeps the function it was
        // given.
        seams = Seams{}; // forgotten again, as the wiring unit forgets
        EXPECT_EQ(added(), (QStringList{"Seams.Twice", "Seams.Owner"}));
        EXPECT_EQ(copy.Twice(1), 2);
        seams.Owner = nullptr;
    }
    // Destroyed hooks are removed from the list.
    EXPECT_TRUE(added().isEmpty()); // freed hooks leave the list
}

TEST(Messages, WithoutAHandlerQuestionsTakeTheCarefulAnswer)
{
    // With no handler, a Yes/No question answers No and one with Cancel answers Cancel.
    SetMessageHandler({});
    EXPECT_EQ(MessageBox(QStringLiteral("Overwrite?"), QString(), Buttons::YesNo), IdNo);
    EXPECT_EQ(MessageBox(QStringLiteral("Save?"), QString(), Buttons::YesNoCancel), IdCancel);
}

TEST(EventPump, AGuardKeepsWorkFromRunningInsideItself)
{
    bool running = false;
    int depth = 0, maxDepth = 0;
    // The work calls ProcessMessages, which calls the work again through the hook; the guard sees
    // running set and lets the nested call return at once.
    std::function<void()> work = [&] {
        ReentryGuard guard(running);
        if (!guard.entered())
            return;
        maxDepth = std::max(maxDepth, ++depth);
        ProcessMessages();
        --depth;
    };
    SetProcessMessagesHook(work);
    work();
    SetProcessMessagesHook({});
    // Only one level ever ran, and the guard cleared running when it went out of scope.
    EXPECT_EQ(maxDepth, 1);
    EXPECT_FALSE(running);
}
