// The package of database files exchanged with the phone: its bytes as packed,
// and what unpacking makes of good, short and hostile packages.
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "store/UHardDiskSync.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using mqtest::Hex;
using mqtest::TempWorkDir;

namespace {

// Only plain files directly in the folder, sorted by name, so tests can compare listings and read
// each file back.
QStringList FilesIn(const TempWorkDir& w, const QString& relative)
{
    return QDir(w.file(relative)).entryList(QDir::Files, QDir::Name);
}

// Everything below the working folder, folders included, relative and sorted.
QStringList Tree(const TempWorkDir& w)
{
    QStringList all;
    QDir root(w.path());
    // The walk is a std::function so the lambda can call itself for each subfolder; Hidden is
    // included so dotfiles are not missed.
    std::function<void(const QString&)> walk = [&](const QString& dir) {
        for (const QFileInfo& i : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            all << root.relativeFilePath(i.filePath());
            if (i.isDir())
                walk(i.filePath());
        }
    };
    walk(w.path());
    all.sort();
    return all;
}

TEST(HardDiskSyncPack, NoDatabaseGivesCountAndEndAndLengthZero)
{
    TempWorkDir w;
    w.write("DATA/VCL/notes.txt", "x");
    THardDiskSync sync;
    qint64 length = -1;
    QByteArray buffer("old");
    sync.Pack(length, buffer);
    EXPECT_EQ(buffer, Hex("00 7F"));
    // The reported length stays 0 here, even though the buffer holds two bytes.
    EXPECT_EQ(length, 0);
}

TEST(HardDiskSyncPack, OneDatabase)
{
    TempWorkDir w;
    w.write("DATA/VCL/V001.VCB", Hex("AB CD"));
    w.write("DATA/VCL/V001.TRE", Hex("01 02 03"));
    THardDiskSync sync;
    qint64 length = 0;
    QByteArray buffer;
    sync.Pack(length, buffer);
    // Each entry is the 0x7E marker, eight name bytes, a four-byte little-endian length and the
    // data. The count byte is 2 because each database sends its .VCB entry and then its .TRE
    // entry.
    EXPECT_EQ(buffer,
              Hex("02"
                  "7E 56 30 30 31 2E 56 43 42  02 00 00 00  AB CD"
                  "7E 56 30 30 31 2E 54 52 45  03 00 00 00  01 02 03"
                  "7F"));
    // 1 count byte + (13 + 2) + (13 + 3) + 1 end byte = 33, the whole buffer.
    EXPECT_EQ(length, 33);
}

TEST(HardDiskSyncPack, TwoDatabasesInNameOrderEachCardsThenTree)
{
    TempWorkDir w;
    w.write("DATA/VCL/v002.vcb", Hex("22 33"));
    w.write("DATA/VCL/v002.tre", Hex("44"));
    w.write("DATA/VCL/V001.VCB", Hex("11"));
    w.write("DATA/VCL/V001.TRE", QByteArray());
    // Not databases of the V???.VCB kind.
    w.write("DATA/VCL/N001.VCB", "n");
    w.write("DATA/VCL/V1234.VCB", "n");
    THardDiskSync sync;
    qint64 length = 0;
    QByteArray buffer;
    sync.Pack(length, buffer);
    // Lower-case names on disk are sent in capitals, and V001 comes before V002. N001.VCB and
    // V1234.VCB add no entries.
    EXPECT_EQ(buffer,
              Hex("04"
                  "7E 56 30 30 31 2E 56 43 42  01 00 00 00  11"
                  "7E 56 30 30 31 2E 54 52 45  00 00 00 00"
                  "7E 56 30 30 32 2E 56 43 42  02 00 00 00  22 33"
                  "7E 56 30 30 32 2E 54 52 45  01 00 00 00  44"
                  "7F"));
    // 1 + (13 + 1) + 13 + (13 + 2) + (13 + 1) + 1 = 58. An empty .TRE still costs its 13 header
    // bytes.
    EXPECT_EQ(length, 58);
}

// The names of a package's entries, in order.
QList<QByteArray> EntryNames(const QByteArray& package)
{
    QList<QByteArray> names;
    qsizetype at = 1;
    // Starts past the count byte and reads an entry only while its 13 header bytes (marker, name,
    // length) fit. It stops at the end byte or at a short tail.
    while (at + 13 <= package.size() && static_cast<unsigned char>(package[at]) == 0x7E) {
        names << package.mid(at + 1, 8);
        const auto* l = reinterpret_cast<const unsigned char*>(package.constData() + at + 9);
        // Skips the header and the data, using the length read as little-endian bytes.
        at += 13 + (l[0] | l[1] << 8 | l[2] << 16 | l[3] << 24);
    }
    return names;
}

TEST(HardDiskSyncPack, NamesGoOutInTheirOwnEightBitCharacters)
{
    const struct {
        const char16_t* file; // on disk, with its .TRE beside it
        const char* sent;     // the .VCB entry's name; null: left out
    } cases[] = {
        {u"V00\u00ff.VCB", "V00\xff.VCB"}, // its capital is not 8-bit
        {u"V0\u00df1.VCB",
         "V0\xdf"
         "1.VCB"}, // no capital of one character
        {u"V 01.VCB", "V 01.VCB"},
        {u"v00\u00e9.vcb", "V00\xc9.VCB"}, // a capital in 8 bits
        {u"V0\u20ac1.VCB", nullptr},
        {u"V0\u01611.VCB", nullptr},
        {u"V002.VCB", "V002.VCB"},
    };
    TempWorkDir w;
    for (const auto& c : cases) {
        const QString vcb = QString::fromUtf16(c.file);
        w.write("DATA/VCL/" + vcb, "c");
        // Each .VCB gets a tree file whose extension matches its case, so a lower-case database is
        // still complete.
        w.write("DATA/VCL/" + vcb.chopped(3) + (vcb.endsWith("VCB") ? "TRE" : "tre"), "t");
    }
    QList<QByteArray> expected;
    // Cases 4 and 5 have characters with no 8-bit form, so they are expected to be left out of the
    // package.
    for (const int k : {2, 6, 3, 0, 1}) // listing order: blank, digits, letters
        expected << QByteArray(cases[k].sent) << QByteArray(cases[k].sent).replace("VCB", "TRE");
    mq::PreparedAnswers answers;
    THardDiskSync sync;
    qint64 length = 0;
    QByteArray buffer;
    sync.Pack(length, buffer);
    // Five databases are sent, two entries each, so the count is 10.
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 10);
    EXPECT_EQ(EntryNames(buffer), expected);
    // Exactly one message is expected, and it names both left-out files together, not one message
    // per file.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.contains(QString::fromUtf16(u"V0\u01611, V0\u20ac1")))
        << answers.asked()[0].text.toStdString();
}

TEST(HardDiskSyncPack, MissingTreeFileRaises)
{
    TempWorkDir w;
    w.write("DATA/VCL/V001.VCB", "c");
    THardDiskSync sync;
    qint64 length = 0;
    QByteArray buffer;
    EXPECT_THROW(sync.Pack(length, buffer), EInOutError);
}

TEST(HardDiskSyncPack, CountByteLimitsThePackage)
{
    TempWorkDir w;
    THardDiskSync sync;
    qint64 length = 0;
    QByteArray buffer;
    // 127 databases give 254 entries, the most that still fit in the one count byte.
    for (int n = 1; n <= 127; ++n) {
        const QString base = QStringLiteral("DATA/VCL/V%1").arg(n, 3, 10, QLatin1Char('0'));
        w.write(base + ".VCB", QByteArray());
        w.write(base + ".TRE", QByteArray());
    }
    sync.Pack(length, buffer);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 254);
    // Every file is empty, so each entry is only its 13-byte header: 1 + 3302 + 1 = 3304.
    EXPECT_EQ(length, 1 + 254 * 13 + 1);

    w.write("DATA/VCL/V128.VCB", QByteArray());
    w.write("DATA/VCL/V128.TRE", QByteArray());
    buffer = "kept";
    // A 128th database would need a count of 256, which does not fit in one byte. Pack must throw
    // and leave the caller's buffer untouched.
    EXPECT_THROW(sync.Pack(length, buffer), Exception);
    EXPECT_EQ(buffer, "kept");
}

// One entry as the phone sends it: marker, 8 name bytes, length, data.
QByteArray Entry(const QByteArray& name, const QByteArray& data, qint64 length = -1)
{
    // A given length overrides the real data size without changing the data, so tests can declare
    // more bytes than follow.
    const quint32 l = static_cast<quint32>(length < 0 ? data.size() : length);
    QByteArray e(1, char(0x7E));
    e.append(name);
    for (int i = 0; i < 4; ++i)
        e.append(static_cast<char>((l >> (8 * i)) & 0xFF));
    e.append(data);
    return e;
}

// Only the low eight bits of n are kept.
QByteArray Count(int n) { return QByteArray(1, static_cast<char>(n)); }
const QByteArray kEnd(1, char(0x7F));

TEST(HardDiskSyncUnpack, WritesTheFilesItHolds)
{
    struct Case {
        const char* name;
        QByteArray package;
        std::map<QString, QByteArray> files;
    } cases[] = {
        {"empty entries are empty files",
         Count(3) + Entry("V001.VCB", "") + Entry("V001.TRE", "\x01\x02") + Entry("N002.TRE", "") + kEnd,
         {{"V001.VCB", ""}, {"V001.TRE", "\x01\x02"}, {"N002.TRE", ""}}},
        {"ends before the count is reached", Count(3) + Entry("V001.VCB", "ab"), {{"V001.VCB", "ab"}}},
        {"stops at the end marker",
         Count(2) + Entry("V001.VCB", "ab") + kEnd + Entry("V002.VCB", "cd"),
         {{"V001.VCB", "ab"}}},
        {"stops after the count",
         Count(1) + Entry("V001.VCB", "ab") + Entry("V002.VCB", "cd") + kEnd,
         {{"V001.VCB", "ab"}}},
        {"names in another case",
         Count(2) + Entry("v003.vcb", "x") + Entry("n004.Tre", "y"),
         {{"V003.VCB", "x"}, {"N004.TRE", "y"}}},
        {"a later copy wins", Count(2) + Entry("V001.VCB", "1") + Entry("v001.VCB", "2"), {{"V001.VCB", "2"}}},
        {"count zero", Count(0) + Entry("V001.VCB", "ab") + kEnd, {}},
        {"nothing at all", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        TempWorkDir w;
        // This file is already in the target folder, to show which entries overwrite it and that
        // others leave it alone.
        w.write("DATA/BackUpMobil/V001.VCB", "old");
        THardDiskSync sync;
        // The whole package is used as given. The second argument is how many bytes count.
        sync.SetBuffer(c.package, c.package.size());
        sync.Unpack();
        std::map<QString, QByteArray> files;
        for (const QString& f : FilesIn(w, "DATA/BackUpMobil"))
            files[f] = w.read("DATA/BackUpMobil/" + f);
        std::map<QString, QByteArray> expected = c.files;
        // The old file stays in the expected result unless the case itself writes V001.VCB.
        expected.try_emplace(QStringLiteral("V001.VCB"), "old");
        EXPECT_EQ(files, expected) << c.name;
    }
}

TEST(HardDiskSyncUnpack, HostilePackagesWriteNothing)
{
    // A valid entry placed before a hostile one checks that nothing is written until the whole
    // package has been checked.
    const QByteArray good = Entry("V001.VCB", "ok");
    struct Case {
        const char* name;
        QByteArray package;
    } cases[] = {
        {"climbs out of the folder", Count(1) + Entry("../1.VCB", "x")},
        {"absolute name", Count(1) + Entry("/tmp/x.V", "x")},
        {"folder inside the name", Count(1) + Entry("V0/1.VCB", "x")},
        {"other extension", Count(1) + Entry("V001.EXE", "x")},
        {"other first letter", Count(1) + Entry("A001.VCB", "x")},
        {"letter among the digits", Count(1) + Entry("V0a1.VCB", "x")},
        {"zero byte in the name", Count(1) + Entry(QByteArray("V001.VC\0", 8), "x")},
        {"8-bit name", Count(1) + Entry("V001.VC\xC9", "x")},
        {"hostile name after a good entry", Count(2) + good + Entry("..\\..\\x.", "x")},
        {"length past the end", Count(1) + Entry("V001.VCB", "ab", 3)},
        {"largest length", Count(2) + good + Entry("V001.TRE", "ab", 0xFFFFFFFFll)},
        {"name cut short", Count(1) + QByteArray("\x7EV001", 5)},
        {"length cut short", Count(2) + good + QByteArray("\x7EV001.TRE\x01\x00", 11)},
    };
    for (const Case& c : cases) {
        TempWorkDir w;
        THardDiskSync sync;
        sync.SetBuffer(c.package, c.package.size());
        // An empty package unpacks without error, but every one of these cases must throw.
        EXPECT_THROW(sync.Unpack(), Exception) << c.name;
        // Not even the target folder may appear, so no file is created before the failure.
        EXPECT_EQ(Tree(w), QStringList()) << c.name;
    }
}

TEST(HardDiskSyncUnpack, WhatPackSendsUnpacksToTheSameFiles)
{
    TempWorkDir w;
    // The data holds 0x7E and 0x7F bytes, so unpacking must go by the lengths and not treat these
    // bytes as markers.
    w.write("DATA/VCL/V001.VCB", Hex("00 01 7E 7F"));
    w.write("DATA/VCL/V001.TRE", Hex("7E"));
    // 5000 bytes needs more than the low length byte, which tests the multi-byte length field.
    w.write("DATA/VCL/V002.VCB", QByteArray(5000, 'c'));
    w.write("DATA/VCL/V002.TRE", QByteArray());
    THardDiskSync sender;
    qint64 length = 0;
    QByteArray buffer;
    sender.Pack(length, buffer);

    THardDiskSync receiver;
    // Bytes past the reported length stand for extra data from the transport. SetBuffer with that
    // length must cut them off before Unpack sees them.
    buffer.append("trailing bytes the transport left");
    receiver.SetBuffer(buffer, length);
    EXPECT_EQ(receiver.Buffer.size(), length);
    receiver.Unpack();
    // The four files arrive under the same capital names and with the same contents they have in
    // the sending folder.
    EXPECT_EQ(FilesIn(w, "DATA/BackUpMobil"), (QStringList{"V001.TRE", "V001.VCB", "V002.TRE", "V002.VCB"}));
    for (const QString& f : FilesIn(w, "DATA/BackUpMobil"))
        EXPECT_EQ(w.read("DATA/BackUpMobil/" + f), w.read("DATA/VCL/" + f)) << f.toStdString();
}

} // namespace
