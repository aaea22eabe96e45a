/*
 * Tests TReklama's saving and loading, and its in-memory handling of ads, polls, counters and
 * synced names. A save is one content stream, compressed with the LZRW1 classes and split in
 * 4096-byte blocks over reklama.ini and synchronization.dat. The helpers below redo that split and
 * the compression by hand, so a test can read or patch the plain content bytes. SavedContent and
 * LoadContent go through SaveTo and LoadFrom in memory, while tests with a TempWorkDir use Save
 * and Load on real files. Item and FullState build records and a state of mostly non-default and
 * edge values, and ExpectPersistedEqual compares what a save keeps.
 */
#include "store/UReklama.h"

#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Random.h"
#include "store/lzrwLib.h"
#include "store/uloc.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using mqtest::Hex;
using mqtest::TempWorkDir;

namespace {

// Builds a record whose fields follow from id, so records with different ids compare unequal. Only
// the first options entries of Options are filled; the rest keep their defaults.
rReklamaVSouboru Item(std::int64_t id, std::int32_t day, int options = 0)
{
    rReklamaVSouboru r;
    r.Id = id;
    r.DayAnswered = day;
    // For example, id 5 gives 2000005, so Value32 alone tells records apart.
    r.Value32 = 2000000 + static_cast<int>(id);
    r.AnswerValue = -7;
    r.Answer = 3;
    r.Choice = 4;
    r.Further = 5;
    r.OptionCount = static_cast<std::uint8_t>(options);
    // The middle text is empty and the last one holds unbalanced brackets, so both an empty string
    // and bracket characters go through the save and load.
    r.Texts = {QStringLiteral("first %1").arg(id), QString(), QStringLiteral(" [link]x]")};
    for (int i = 0; i < options; ++i)
        r.Options[static_cast<std::size_t>(i)] = QStringLiteral("option %1").arg(i + 1);
    return r;
}

// Sets the persisted fields to values a lost or reordered field would show. AdTimeStamp has eight
// different bytes, so a byte-order slip is caught. PollTimeStamp is negative and ServerStamp is
// above 32 bits. Text3 has non-Latin letters and Text2 is empty. NumberList holds 0xFFFFFFFF, and
// one synced name is empty.
TReklama FullState()
{
    TReklama s(QStringLiteral("data"));
    s.AdsEnabled = 1;
    s.AdFrequency = 7;
    s.AdTimeStamp = 0x0102030405060708;
    s.PollTimeStamp = -3;
    s.ServerStamp = 5000012345;
    s.Text0 = QStringLiteral("marker ¶ text");
    s.FlagA = 1;
    s.FlagB = 9;
    s.Text1 = QStringLiteral("https://example.org/friend");
    s.Text2 = QString();
    s.Text3 = QStringLiteral("Příliš žluťoučký kůň");
    s.WelcomeBoard = 1;
    s.NumberList = {1, 0xFFFFFFFF, 30, 31};
    s.Value1 = 1;
    s.Value2 = 1999999999;
    s.Value3 = 0;
    s.CatalogueLeft = 11;
    s.CatalogueTop = 12;
    s.CatalogueHeight = 980;
    s.CatalogueWidth = 1024;
    s.Counter1 = 101;
    s.Counter2 = 102;
    s.Counter3 = 103;
    s.Counter4 = 104;
    s.Counter5 = 105;
    s.Counter6 = 106;
    s.Counter7 = 107;
    s.Counter8 = 108;
    s.Counter9 = 109;
    s.Counter10 = 110;
    // 8000 units is the longest log that LongGradeLogsAreCut shows loading back whole.
    s.GradeLog = QString(8000, QLatin1Char('B'));
    s.GradeSum1 = 1;
    s.GradeSum2 = 2;
    s.GradeSum3 = 3;
    s.ByteC = 200;
    s.PictureBoard1 = 0;
    s.PictureBoard2 = 1;
    s.RunCounter = 999;
    s.Ads = {Item(5, 46000, 7), Item(6, 0)};
    s.Polls = {Item(9, 0, 2)};
    s.SyncedNames = {QStringLiteral("V001.VCB"), QStringLiteral("")};
    // PendingSyncedNames is set only so the round trip can show that it is not written: the loader
    // keeps its own value.
    s.PendingSyncedNames = {QStringLiteral("not kept")};
    return s;
}

// Compares the fields a save keeps, CheckValue included, since Save computes it.
// PendingSyncedNames is left out because it does not go through a save.
void ExpectPersistedEqual(const TReklama& a, const TReklama& b)
{
    EXPECT_EQ(a.AdsEnabled, b.AdsEnabled);
    EXPECT_EQ(a.AdFrequency, b.AdFrequency);
    EXPECT_EQ(a.AdTimeStamp, b.AdTimeStamp);
    EXPECT_EQ(a.PollTimeStamp, b.PollTimeStamp);
    EXPECT_EQ(a.ServerStamp, b.ServerStamp);
    EXPECT_EQ(a.Text0, b.Text0);
    EXPECT_EQ(a.FlagA, b.FlagA);
    EXPECT_EQ(a.FlagB, b.FlagB);
    EXPECT_EQ(a.Text1, b.Text1);
    EXPECT_EQ(a.Text2, b.Text2);
    EXPECT_EQ(a.Text3, b.Text3);
    EXPECT_EQ(a.WelcomeBoard, b.WelcomeBoard);
    EXPECT_EQ(a.NumberList, b.NumberList);
    EXPECT_EQ(a.Value1, b.Value1);
    EXPECT_EQ(a.Value2, b.Value2);
    EXPECT_EQ(a.Value3, b.Value3);
    EXPECT_EQ(a.CatalogueLeft, b.CatalogueLeft);
    EXPECT_EQ(a.CatalogueTop, b.CatalogueTop);
    EXPECT_EQ(a.CatalogueHeight, b.CatalogueHeight);
    EXPECT_EQ(a.CatalogueWidth, b.CatalogueWidth);
    // The ten counters go into one array check, so a mismatch reports the whole set rather than
    // which counter differs.
    const std::uint32_t ca[] = {a.Counter1, a.Counter2, a.Counter3, a.Counter4, a.Counter5,
                                a.Counter6, a.Counter7, a.Counter8, a.Counter9, a.Counter10};
    const std::uint32_t cb[] = {b.Counter1, b.Counter2, b.Counter3, b.Counter4, b.Counter5,
                                b.Counter6, b.Counter7, b.Counter8, b.Counter9, b.Counter10};
    EXPECT_TRUE(std::equal(std::begin(ca), std::end(ca), std::begin(cb)));
    EXPECT_EQ(a.GradeLog, b.GradeLog);
    EXPECT_EQ(a.GradeSum1, b.GradeSum1);
    EXPECT_EQ(a.GradeSum2, b.GradeSum2);
    EXPECT_EQ(a.GradeSum3, b.GradeSum3);
    EXPECT_EQ(a.ByteC, b.ByteC);
    EXPECT_EQ(a.CheckValue, b.CheckValue);
    EXPECT_EQ(a.PictureBoard1, b.PictureBoard1);
    EXPECT_EQ(a.PictureBoard2, b.PictureBoard2);
    EXPECT_EQ(a.RunCounter, b.RunCounter);
    EXPECT_EQ(a.Ads, b.Ads);
    EXPECT_EQ(a.Polls, b.Polls);
    EXPECT_EQ(a.SyncedNames, b.SyncedNames);
}

// The file rule, written out here on its own: blocks of "i32 n" in reklama.ini,
// even bytes inverted there, odd bytes xor 0xF0 in synchronization.dat.
QByteArray Unscramble(const QByteArray& reklama, const QByteArray& sync, bool dropLastBlock)
{
    // r walks reklama.ini and s walks synchronization.dat. Each block starts with its stream
    // length n as a little-endian 32-bit word. Because each block holds n stream bytes and 4096 is
    // even, the parity i % 2 within a block matches the parity in the whole stream.
    QByteArray stream;
    qsizetype r = 0;
    qsizetype s = 0;
    while (r < reklama.size()) {
        const int n = static_cast<unsigned char>(reklama[r]) | static_cast<unsigned char>(reklama[r + 1]) << 8
            | static_cast<unsigned char>(reklama[r + 2]) << 16 | static_cast<unsigned char>(reklama[r + 3]) << 24;
        r += 4;
        // (n + 1) / 2 is the count of even-position bytes a block keeps in reklama.ini. For
        // example, n = 4 takes 2 bytes, as in the final "04 00 00 00 FF F0". Stopping before the
        // final block also keeps s away from that block's odd bytes, which lie after the random
        // tail in the sync file.
        if (dropLastBlock && r + (n + 1) / 2 == reklama.size())
            break;
        for (int i = 0; i < n; ++i)
            stream.append(i % 2 == 0 ? static_cast<char>(255 - static_cast<unsigned char>(reklama[r++]))
                                     : static_cast<char>(sync[s++] ^ 0xF0));
    }
    return stream;
}

// The inverse of Unscramble. It writes no random tail and no separate end-marker block, and the
// tests still expect LoadFrom to accept the result.
void Scramble(const QByteArray& stream, QByteArray& reklama, QByteArray& sync)
{
    reklama.clear();
    sync.clear();
    // Every block except possibly the last holds exactly 4096 stream bytes, the even count that
    // keeps the parity rule above in step across blocks.
    for (qsizetype at = 0; at < stream.size(); at += 4096) {
        const QByteArray block = stream.mid(at, 4096);
        const auto n = static_cast<std::uint32_t>(block.size());
        for (int k = 0; k < 4; ++k)
            reklama.append(static_cast<char>(n >> (8 * k)));
        for (qsizetype i = 0; i < block.size(); ++i)
            i % 2 == 0 ? reklama.append(static_cast<char>(255 - static_cast<unsigned char>(block[i])))
                       : sync.append(static_cast<char>(block[i] ^ 0xF0));
    }
}

// Runs the LZRW1 decompressor over the whole stream in one pass. The output is limited to 1 << 20
// bytes and trimmed to the count that ReadBuffer returns.
QByteArray Decode(const QByteArray& stream)
{
    LZRW1UniDeComp r;
    struct Feed {
        QByteArray bytes;
        bool done = false;
    } feed{stream};
    r.SetUserData(&feed);
    // The callback hands out the whole stream on its first call and returns 0 after that, the
    // signal that no more input follows. feed lives on this frame for the whole ReadBuffer call.
    r.SetInputProc([](const std::uint8_t*& b, void* user) {
        auto* f = static_cast<Feed*>(user);
        if (f->done)
            return 0;
        f->done = true;
        b = reinterpret_cast<const std::uint8_t*>(f->bytes.constData());
        return static_cast<int>(f->bytes.size());
    });
    QByteArray out(1 << 20, '\0');
    out.resize(r.ReadBuffer(out.data(), static_cast<int>(out.size())));
    return out;
}

// Compresses content through a 4096-byte buffer; the output callback appends every chunk to out,
// which is passed in as the user data.
QByteArray Encode(const QByteArray& content)
{
    LZRW1UniComp w;
    QByteArray out;
    w.SetBuffer(4096, &out);
    w.SetOutputProc([](const std::uint8_t* b, int n, void* user) {
        static_cast<QByteArray*>(user)->append(reinterpret_cast<const char*>(b), n);
    });
    w.WriteBuffer(content.constData(), static_cast<int>(content.size()));
    // Flush comes after the single write, so that nothing held in the buffer is left out of out.
    w.Flush();
    return out;
}

// The decoded content of a saved state.
QByteArray SavedContent(TReklama& s)
{
    // SaveTo gives both file images in memory. Decoding them without the final block yields the
    // plain content whose big-endian words the damage tests patch at offsets.
    QByteArray reklama;
    QByteArray sync;
    s.SaveTo(reklama, sync);
    return Decode(Unscramble(reklama, sync, true));
}

// The reverse path: compress, split in blocks, then LoadFrom. Its result is returned unchanged, so
// a false return means the loader rejected the content.
bool LoadContent(TReklama& s, const QByteArray& content)
{
    QByteArray reklama;
    QByteArray sync;
    Scramble(Encode(content), reklama, sync);
    return s.LoadFrom(reklama, sync);
}

// Overwrites four bytes at at, most significant first, the order the content uses (two ads start
// it as "00 00 00 02"). at + 4 must not pass the end.
void PutBe32(QByteArray& bytes, qsizetype at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

} // namespace

TEST(ReklamaFiles, SaveThenLoadGivesBackEveryPersistedField)
{
    // TempWorkDir gives Save and Load a directory of their own, which the test then reads through
    // dir.
    TempWorkDir dir;
    TReklama saved = FullState();
    saved.Save();
    // Here B comes from ServerStamp 5000012345: mod 32000 leaves 12345 and div 10^9 gives 5.
    EXPECT_EQ(saved.CheckValue, 102 * 12350 * 103) << "(counter 1 + 1) x B x (counter 2 + 1), B = 12345 + 5";

    TReklama loaded;
    // The preset value must survive Load, since pending names are not part of a save.
    loaded.PendingSyncedNames = {QStringLiteral("running")};
    ASSERT_TRUE(loaded.Load());
    ExpectPersistedEqual(loaded, saved);
    EXPECT_EQ(loaded.PendingSyncedNames, QStringList{QStringLiteral("running")});
    // Index 6 is the seventh option, the last one Item(5, 46000, 7) fills.
    EXPECT_EQ(loaded.Ads[0].Options[6], QStringLiteral("option 7"));
    // A load that succeeds leaves error.ini holding four zero bytes.
    EXPECT_EQ(dir.read(QStringLiteral("error.ini")), Hex("00 00 00 00"));
}

TEST(ReklamaFiles, TheStreamIsSplitAndScrambledOverTwoFilesWithARandomTail)
{
    TempWorkDir dir;
    // The lone 0 answers the first draw, from a range of 500. With it the tail has 360 pairs, each
    // drawn from ranges 255 and 20.
    std::vector<int> draws{0}; // 360 pairs
    for (int i = 0; i < 360; ++i)
        draws.insert(draws.end(), {i % 255, i % 20});
    mq::ScriptedRandom random(draws);
    TReklama s;
    s.Ads = {Item(1, 0), Item(2, 0)};
    s.AdsEnabled = 0;
    s.Save();
    // All 721 scripted draws are used: one for the tail length, then two for each pair.
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_EQ((std::vector<int>(random.ranges().begin(), random.ranges().begin() + 3)),
              (std::vector<int>{500, 255, 20}));

    const QByteArray reklama = dir.read(QStringLiteral("reklama.ini"));
    const QByteArray sync = dir.read(QStringLiteral("synchronization.dat"));
    // The last block holds the second flush's end marker 00 01 0F 00 alone:
    // even bytes 255 - 00, 255 - 0F; odd bytes 01 ^ F0, 00 ^ F0 after the tail.
    EXPECT_EQ(reklama.right(6), Hex("04 00 00 00 FF F0"));
    EXPECT_EQ(sync.right(2), Hex("F1 F0"));
    // The tail is the 720 bytes just before the final block's two odd bytes. Each pair gives the
    // first draw as a byte, then a byte 0x3C above the second draw. For example, pair 254 draws
    // 254 and 14, which gives FE 4A.
    const QByteArray tail = sync.mid(sync.size() - 2 - 720, 720);
    EXPECT_EQ(tail.left(6), Hex("00 3C 01 3D 02 3E"));
    EXPECT_EQ(tail.mid(2 * 254, 4), Hex("FE 4A 00 4B"));

    const QByteArray content = Decode(Unscramble(reklama, sync, true));
    EXPECT_EQ(content.left(12), Hex("00 00 00 02  00 00 00 00  01 00 00 00"))
        << "2 ads, 0 polls, ads disabled stored as 1, flag B, empty text 1";
}

// Logs over 8000 units keep length mod 8000: 8001 keeps 1, 16000 keeps 0 and 16003 keeps 3. A log
// of exactly 8000 is kept whole.
TEST(ReklamaFiles, LongGradeLogsAreCut)
{
    const struct {
        int length;
        int kept;
    } cases[] = {{8000, 8000}, {8001, 1}, {16000, 0}, {16003, 3}};
    for (const auto& c : cases) {
        TReklama s;
        s.GradeLog = QString(c.length, QLatin1Char('C'));
        TReklama loaded;
        ASSERT_TRUE(LoadContent(loaded, SavedContent(s)));
        EXPECT_EQ(loaded.GradeLog.size(), c.kept) << c.length;
    }
}

TEST(ReklamaFiles, TheWelcomeBoardIsDroppedAfterAThousandRuns)
{
    // The welcome board survives a run counter of 1000 but is cleared at 1001.
    for (const auto& [run, welcome] : {std::pair{1000, 1}, std::pair{1001, 0}}) {
        TReklama s;
        s.WelcomeBoard = 1;
        s.RunCounter = run;
        TReklama loaded;
        ASSERT_TRUE(LoadContent(loaded, SavedContent(s)));
        EXPECT_EQ(loaded.WelcomeBoard, welcome) << run;
    }
}

TEST(ReklamaFiles, DamagedContentLoadsAsNotLoaded)
{
    TReklama s = FullState();
    const QByteArray good = SavedContent(s);
    // The four sentinel words are found by searching the good content; the last one must be its
    // final four bytes.
    const qsizetype sentinel1 = good.indexOf(Hex("42 F6 97 15"));
    const qsizetype sentinel2 = good.indexOf(Hex("01 41 AF 80"));
    const qsizetype sentinel3 = good.indexOf(Hex("5B FC 1A 80"));
    const qsizetype sentinel4 = good.indexOf(Hex("42 E3 EC 65"));
    ASSERT_TRUE(sentinel1 > 0 && sentinel2 > sentinel1 && sentinel3 > sentinel2 && sentinel4 == good.size() - 4);
    // The synced-name count's offset is measured from the second sentinel over the fields
    // FullState writes after it. Changing those fields moves it.
    const qsizetype syncedCount = sentinel2 + 4 + 6 * 4 + 2 * (13 + 1) + 3 + 8;

    const struct {
        const char* name;
        qsizetype at;
        std::uint32_t value;
    } cases[] = {
        {"first sentinel", sentinel1, 0x42F69716},
        {"second sentinel", sentinel2, 0},
        {"third sentinel", sentinel3, 0x801AFC5B},
        {"last sentinel", sentinel4, 0x42E3EC64},
        {"ad count past its limit", 0, 256},
        {"poll count of four billion", 4, 0xFFFFFFFF},
        {"number list past its limit", sentinel1 + 4, 100001},
        {"number list longer than the stream", sentinel1 + 4, 100000},
        {"synced names past their limit", syncedCount, 0x7FFFFFFF},
    };
    // The unpatched copy must load, so each failure below comes from its one patched word.
    TReklama check;
    ASSERT_TRUE(LoadContent(check, good));
    for (const auto& c : cases) {
        QByteArray bad = good;
        PutBe32(bad, c.at, c.value);
        TReklama loaded;
        EXPECT_FALSE(LoadContent(loaded, bad)) << c.name;
    }
    // A sentinel mismatch still reads on to the end.
    QByteArray bad = good;
    PutBe32(bad, sentinel1, 0);
    TReklama loaded;
    EXPECT_FALSE(LoadContent(loaded, bad));
    // Load returns false, but fields such as GradeSum3 and Polls still hold the saved values.
    EXPECT_EQ(loaded.GradeSum3, 3u);
    EXPECT_EQ(loaded.Polls, s.Polls);

    TReklama cut;
    // Half the content ends the stream early, and that too loads as false.
    EXPECT_FALSE(LoadContent(cut, good.left(good.size() / 2))) << "a stream that ends early";
}

TEST(ReklamaFiles, AStateBeyondTheLoadersLimitsIsSavedSoThatItLoadsBack)
{
    // kept is one unit shorter than longText: a text of kMaxTextUnits units loads back without its
    // last unit.
    const QString longText(TReklama::kMaxTextUnits, QLatin1Char('t'));
    const QString kept = longText.left(TReklama::kMaxTextUnits - 1);
    const struct {
        const char* name;
        std::function<void(TReklama&)> change;
        std::function<bool(const TReklama&)> loadedAsExpected;
    } cases[] = {
        {"256 ads",
         [](TReklama& s) {
             // Of the 256 ads, the first 255 are kept, so index 254 (the one set apart) survives.
             s.Ads.assign(256, Item(1, 0, 7));
             s.Ads[254] = Item(254, 5);
         },
         [](const TReklama& t) { return t.Ads.size() == 255 && t.Ads[254] == Item(254, 5); }},
        {"300 polls", [](TReklama& s) { s.Polls.assign(300, Item(2, 0)); },
         [](const TReklama& t) { return t.Polls.size() == 255; }},
        {"100001 numbers",
         [](TReklama& s) {
             // Only the first 100000 numbers are kept, so the 8 at index 99999 becomes the last
             // one.
             s.NumberList.assign(100001, 7);
             s.NumberList[99999] = 8;
         },
         [](const TReklama& t) { return t.NumberList.size() == 100000 && t.NumberList.back() == 8; }},
        {"10001 synced names", [](TReklama& s) { s.SyncedNames = QStringList(10001, QStringLiteral("V001.VCB")); },
         [](const TReklama& t) { return t.SyncedNames.size() == 10000; }},
        {"a text of 8000 units", [&](TReklama& s) { s.Text1 = longText; },
         [&](const TReklama& t) { return t.Text1 == kept; }},
        {"text 0 of 8000 units", [&](TReklama& s) { s.Text0 = longText; },
         [&](const TReklama& t) { return t.Text0 == kept; }},
        {"an ad's option of 8000 units", [&](TReklama& s) { s.Ads[0].Options[6] = longText; },
         [&](const TReklama& t) { return t.Ads[0].Options[6] == kept; }},
        {"a poll's text of 8000 units", [&](TReklama& s) { s.Polls[0].Texts[2] = longText; },
         [&](const TReklama& t) { return t.Polls[0].Texts[2] == kept; }},
        {"a synced name of 8000 units", [&](TReklama& s) { s.SyncedNames[1] = longText; },
         [&](const TReklama& t) { return t.SyncedNames[1] == kept; }},
    };
    for (const auto& c : cases) {
        TReklama s = FullState();
        c.change(s);
        const QByteArray saved = SavedContent(s);
        TReklama loaded;
        const bool ok = LoadContent(loaded, saved);
        EXPECT_TRUE(ok) << c.name;
        if (!ok)
            continue;
        EXPECT_TRUE(c.loadedAsExpected(loaded)) << c.name;
        // A field FullState sets still loads with its value, so the trimmed parts left the rest of
        // the stream readable.
        EXPECT_EQ(loaded.GradeSum3, 3u) << c.name;
        // What was saved is exactly what loaded: saving it again writes the same.
        EXPECT_TRUE(SavedContent(loaded) == saved) << c.name;
    }
}

TEST(ReklamaFiles, MissingOrShortFilesRaiseAndLeaveTheCrashMarker)
{
    TempWorkDir dir;
    TReklama s = FullState();
    s.Save();
    const QByteArray reklama = dir.read(QStringLiteral("reklama.ini"));

    // Keeps the first length word and 100 bytes, fewer than that length asks for, so reading runs
    // out and Load throws.
    dir.write(QStringLiteral("reklama.ini"), reklama.left(4 + 100)); // the first block's length says more
    TReklama loaded;
    EXPECT_THROW(loaded.Load(), EInOutError);
    // The failed load leaves error.ini with a code in place of the four zero bytes a good load
    // writes.
    EXPECT_EQ(dir.read(QStringLiteral("error.ini")), Hex("49 40 9A 00")) << "10109001";

    // Little-endian 0x80000000 is negative as a 32-bit block length.
    dir.write(QStringLiteral("reklama.ini"), Hex("00 00 00 80"));
    EXPECT_THROW(loaded.Load(), EInOutError) << "a negative block length";

    TempWorkDir empty;
    EXPECT_THROW(loaded.Load(), EInOutError);
    // With neither file present Load still throws, but it writes no error.ini there.
    EXPECT_FALSE(empty.exists(QStringLiteral("error.ini")));
}

TEST(ReklamaFiles, AFailedSaveKeepsTheOldFiles)
{
    TempWorkDir dir;
    TReklama s = FullState();
    s.Save();
    const QByteArray before = dir.read(QStringLiteral("reklama.ini"));
    s.Counter1 = 5;
    {
        // While diskFull is in scope writes fail, so Save must throw and leave the earlier
        // reklama.ini as it was.
        const mq::ScopedWriteFailure diskFull(10);
        EXPECT_THROW(s.Save(), EInOutError);
    }
    EXPECT_EQ(dir.read(QStringLiteral("reklama.ini")), before);
}

// The two files are one stream: a save cut off between them is finished by
// the next load when both were staged, and leaves the old pair otherwise;
// either way the state loads and its defaults never take its place.
TEST(ReklamaFiles, ALoadFinishesOrDropsASaveThatWasCutOff)
{
    // The two states differ only in Value2, so the loaded Value2 shows which pair was used.
    TReklama before = FullState();
    before.Value2 = 111;
    TReklama after = FullState();
    after.Value2 = 222;
    QByteArray oldFirst, oldSecond, newFirst, newSecond;
    // SaveTo gives both images in memory, so each case can lay out any mix of old, new and staged
    // files.
    before.SaveTo(oldFirst, oldSecond);
    after.SaveTo(newFirst, newSecond);
    const struct {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> files;
        std::uint32_t loaded;
    } cases[] = {
        {"cut before the second file was staged",
         {{"reklama.ini", oldFirst}, {"synchronization.dat", oldSecond}, {"reklama.ini.new", newFirst}},
         111},
        {"cut after both were staged",
         {{"reklama.ini", oldFirst},
          {"synchronization.dat", oldSecond},
          {"reklama.ini.new", newFirst},
          {"synchronization.dat.new", newSecond}},
         222},
        {"cut between the two renames",
         {{"reklama.ini", newFirst}, {"synchronization.dat", oldSecond}, {"synchronization.dat.new", newSecond}},
         222},
        {"cut inside a write",
         {{"reklama.ini", oldFirst}, {"synchronization.dat", oldSecond}, {"synchronization.dat.new.~a1B2c3", "x"}},
         111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        for (const auto& [name, bytes] : c.files)
            dir.write(QString::fromLatin1(name), bytes);
        TReklama loaded;
        EXPECT_TRUE(loaded.Load());
        EXPECT_EQ(loaded.Value2, c.loaded);
        // After each load only the live pair and error.ini remain: staged .new files and the stray
        // write fragment are gone.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name).join(QLatin1Char(' ')).toStdString(),
                  "error.ini reklama.ini synchronization.dat");
    }
}

TEST(ReklamaState, DefaultsOfAFirstRun)
{
    // The one scripted draw becomes Value2; the ranges check shows it came from a range of
    // 2000000000.
    mq::ScriptedRandom random({1234567890});
    TReklama s;
    // Counter7, the poll and the pending name are set to show which state SetDefaults resets and
    // which it keeps.
    s.Counter7 = 5;
    s.Polls = {Item(1, 0)};
    s.PendingSyncedNames = {QStringLiteral("running")};
    s.SetDefaults(1080);
    ASSERT_EQ(s.Ads.size(), 2u);
    EXPECT_EQ(s.Ads[0].Texts[0], UiTexts::ReklamaAd1Text1);
    EXPECT_TRUE(s.Ads[0].Texts[2].startsWith(QStringLiteral(" [Find more flashcards >>]")));
    EXPECT_EQ(s.Ads[1].Texts[1], QStringLiteral("Tell your friends about Memoquill."));
    EXPECT_EQ(s.Ads[1].Value32, 2000000);
    EXPECT_EQ(s.Ads[1].Id, 0);
    EXPECT_TRUE(s.Polls.empty());
    EXPECT_EQ(s.AdsEnabled, 0);
    EXPECT_EQ(s.AdFrequency, 50);
    EXPECT_EQ(s.RunCounter, 1);
    EXPECT_EQ(s.WelcomeBoard, 1);
    EXPECT_EQ(s.Value1, 0u);
    EXPECT_EQ(s.Value2, 1234567890u);
    EXPECT_EQ(s.Value3, 1u);
    EXPECT_EQ(s.CatalogueLeft, 10u);
    EXPECT_EQ(s.CatalogueTop, 10u);
    EXPECT_EQ(s.CatalogueHeight, 980u);
    EXPECT_EQ(s.CatalogueWidth, 1024u);
    EXPECT_EQ(s.Counter1, 1u);
    EXPECT_EQ(s.Counter7, 0u);
    EXPECT_EQ(random.ranges(), std::vector<int>{2000000000});
    EXPECT_EQ(s.PendingSyncedNames, QStringList{QStringLiteral("running")});
}

TEST(ReklamaState, CheckValueWrapsToThirtyTwoBits)
{
    const struct {
        std::uint32_t counter1, counter2;
        std::int64_t stamp;
        std::int64_t expected;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 0, 5000012345, 2 * 12350},       // B = 12345 + 5
        {2, 0, -5000012345, 3 * -12350},     // remainders keep the sign
        {99999, 99999, 31999, 2051546112},   // 100000 x 31999 x 100000 mod 2^32
        {0xFFFFFFFF, 7, 31999, 0},           // counter 1 + 1 wraps to 0
        {0, 0, 2147483647999, 31999 + 2147}, // mod 32000 = 31999; div 10^9 = 2147
    };
    for (const auto& c : cases) {
        TReklama s;
        s.Counter1 = c.counter1;
        s.Counter2 = c.counter2;
        s.ServerStamp = c.stamp;
        // The result is (counter 1 + 1) x B x (counter 2 + 1), wrapped to 32 bits, with B = stamp
        // mod 32000 + stamp div 10^9. For example, stamp -5000012345 gives B = -12345 + -5.
        EXPECT_EQ(s.ComputeCheckValue(), c.expected) << c.counter1 << " " << c.stamp;
    }
}

TEST(ReklamaState, CountersAndChecks)
{
    // Counters before: 2 = 10, 3 = 20, 4 = 30, 5 = 40. Kinds 2 and 3 set counter 3
    // from counters 4 and 5, as the server reckons them.
    const struct {
        int kind;
        bool flag;
        std::uint32_t c2, c3, c4, c5;
    } usage[] = {{1, true, 11, 20, 30, 40},  {1, false, 10, 21, 30, 40}, {2, false, 10, 31, 30, 40},
                 {3, false, 10, 41, 30, 40}, {4, false, 10, 20, 30, 40}, {3, true, 11, 20, 30, 40}};
    // When flag is true, Counter2 goes up by one whatever the kind, as kinds 1 and 3 show. Kind 4
    // with flag false changes nothing.
    for (const auto& u : usage) {
        TReklama s;
        s.Counter2 = 10, s.Counter3 = 20, s.Counter4 = 30, s.Counter5 = 40;
        s.CountUsage(u.kind, u.flag);
        EXPECT_EQ((std::array{s.Counter2, s.Counter3, s.Counter4, s.Counter5}), (std::array{u.c2, u.c3, u.c4, u.c5}))
            << u.kind;
    }

    TReklama s;
    s.Counter2 = 100, s.Counter3 = 200, s.Counter4 = 300, s.Counter5 = 400;
    // Here the sum of counters 2 to 5 is 1000, and 1000 / 16 + 20 = 82.
    EXPECT_EQ(s.CounterCheckA(), 1000 / 16 + 20);
    s.Counter2 = 6176, s.Counter3 = s.Counter4 = s.Counter5 = 0;
    EXPECT_EQ(s.CounterCheckA(), 386 - 381 + 20);

    s.Counter9 = 10, s.Counter7 = 20, s.GradeSum2 = 7;
    EXPECT_EQ(s.CounterCheckB(), (15 * 24 * 7 + 2) % 127);
    s.Counter9 = 0x7FFFFFFF, s.Counter7 = 0, s.GradeSum2 = 3; // (2^31 + 4) x 4 wraps to 16
    EXPECT_EQ(s.CounterCheckB(), 50);
    s.Counter9 = 0, s.Counter7 = 0, s.GradeSum2 = 0xFFFFFFFF;
    // The result can be negative, as this last case shows.
    EXPECT_EQ(s.CounterCheckB(), -18);

    const struct {
        std::uint8_t enabled, frequency;
        std::int32_t run;
        bool show;
        std::uint8_t frequencyAfter;
        std::int32_t runAfter;
    } ads[] = {
        {1, 0, 8, true, 2, 8},    {0, 0, 8, false, 2, 8},  {1, 2, 6, false, 2, 6},
        {1, 50, 0, false, 50, 1}, {1, 1, -4, false, 1, 1}, {1, 3, 12, true, 3, 12},
    };
    // A frequency of 0 becomes 2 whether or not ads are enabled, and a run counter of 0 or below
    // becomes 1. The table fixes which cases show an ad.
    for (const auto& a : ads) {
        TReklama t;
        t.AdsEnabled = a.enabled, t.AdFrequency = a.frequency, t.RunCounter = a.run;
        EXPECT_EQ(t.ShowAdNow(), a.show) << a.run;
        EXPECT_EQ(t.AdFrequency, a.frequencyAfter);
        EXPECT_EQ(t.RunCounter, a.runAfter);
    }
    TReklama t;
    t.RunCounter = 2147483647;
    t.CountRun();
    // CountRun wraps from the largest 32-bit value to the smallest one.
    EXPECT_EQ(t.RunCounter, -2147483647 - 1);
}

TEST(ReklamaState, AdsAndPollsThroughTheirExchange)
{
    TReklama s;
    s.Ads = {Item(10, 46001), Item(11, 0), Item(12, 46002), Item(13, 0)};
    int answered = 0, pending = 0, free = 0;
    // An ad with a nonzero DayAnswered counts as answered. With 19 ads the free count reads 0
    // rather than going negative.
    s.CountAds(answered, pending, free);
    EXPECT_EQ((std::array{answered, pending, free}), (std::array{2, 2, 13}));
    EXPECT_TRUE(s.HasPendingAd());

    rReklamaVSouboru r;
    ASSERT_TRUE(s.NextAnsweredAd(r));
    EXPECT_EQ(r.Id, 10);
    ASSERT_TRUE(s.NextAnsweredAd(r));
    EXPECT_EQ(r.Id, 12);
    EXPECT_FALSE(s.NextAnsweredAd(r));
    // Once the answered ads run out, AdTimeStamp holds 12, the id of the last answered ad.
    EXPECT_EQ(s.AdTimeStamp, 12);
    ASSERT_TRUE(s.NextPendingAd(r));
    EXPECT_EQ(r.Id, 11);
    // ResetAdCursors starts the pending walk over, so 11 comes back again.
    s.ResetAdCursors();
    ASSERT_TRUE(s.NextPendingAd(r));
    EXPECT_EQ(r.Id, 11);

    s.PurgeAds(); // drops the answered ones and pending 11 (not above the stamp 12)
    ASSERT_EQ(s.Ads.size(), 1u);
    EXPECT_EQ(s.Ads[0].Id, 13);

    rReklamaVSouboru fresh = Item(20, 46003, 7);
    fresh.OptionCount = 9;
    // AddAd clears the answer fields, keeps Further and lowers OptionCount from 9 to 7.
    s.AddAd(fresh);
    EXPECT_EQ(s.Ads[1].DayAnswered, 0);
    EXPECT_EQ(s.Ads[1].AnswerValue, 0);
    EXPECT_EQ(s.Ads[1].Answer, 0);
    EXPECT_EQ(s.Ads[1].Choice, 0);
    EXPECT_EQ(s.Ads[1].Further, 5);
    EXPECT_EQ(s.Ads[1].OptionCount, 7);

    s.AddPoll(Item(30, 0, 3));
    mq::ScopedClock clock(46010.5);
    s.SelectedIsPoll = true;
    s.SelectedIndex = 0;
    s.AnswerPoll(2, 1, 77);
    // The clock reads 46010.5 and the stored day is the whole day, 46010.
    EXPECT_EQ(s.Polls[0].DayAnswered, 46010);
    EXPECT_EQ((std::array{int{s.Polls[0].Answer}, int{s.Polls[0].Choice}, s.Polls[0].AnswerValue}),
              (std::array{2, 1, 77}));
    s.SelectedIndex = 5;
    s.AnswerPoll(1, 1, 1); // nothing selected there: nothing changes
    s.CountPolls(answered, pending, free);
    // One answered poll leaves 15 free polls and none pending.
    EXPECT_EQ((std::array{answered, pending, free}), (std::array{1, 0, 15}));

    for (int i = 0; i < 17; ++i)
        s.AddAd(Item(100 + i, 0));
    s.CountAds(answered, pending, free);
    EXPECT_EQ(free, 0);

    s.ResetAds();
    EXPECT_TRUE(s.Ads.empty() && s.Polls.empty());
    // ResetAds empties both lists and sets Counter10 to 1.
    EXPECT_EQ(s.Counter10, 1u);
}

TEST(ReklamaState, SyncedNamesAreCommittedOnlyAtTheEnd)
{
    TReklama s;
    s.SyncedNames = {QStringLiteral("V001.VCB")};
    // Clearing touches only the pending list: V001.VCB still counts as synced until the commit.
    s.ClearSyncedNames();
    s.AddSyncedName(QStringLiteral("V002.VCB"));
    EXPECT_TRUE(s.WasSyncedBefore(QStringLiteral("V001.VCB")));
    EXPECT_FALSE(s.WasSyncedBefore(QStringLiteral("v001.vcb"))) << "exact comparison";
    EXPECT_FALSE(s.WasSyncedBefore(QStringLiteral("V002.VCB")));
    // The commit replaces the synced list with the pending one, so V001.VCB is dropped.
    s.CommitSyncedNames();
    EXPECT_EQ(s.SyncedNames, QStringList{QStringLiteral("V002.VCB")});
}
