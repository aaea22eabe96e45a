// The .VCB card file: reading both formats, writing format 2 byte for byte,
// and what reading makes of damaged files.
#include "UDmanTestSupport.h"

#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Random.h"
#include "store/UDman.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using mqtest::TempWorkDir;

namespace {

// ScopedClock pins the current day to this value so the forecast fields a save writes are fixed;
// ForecastDay takes its whole part, 46368.
constexpr double kClock = 46368.5; // the day the hand-written format-2 file was saved on

// The store the hand-written format-2 fixture holds, as it stands in memory
// before saving (change flags not yet folded into the sync states).
TDMan StoreOfTheFormat2Fixture()
{
    // Each header field gets a distinct value, so a field written at the wrong offset shows up in
    // the byte comparison with the hex fixture.
    TDMan s;
    // DatabaseId holds 1 to 17, so the load test can check both ends: index 0 holds 1 and index 16
    // holds 17.
    for (int i = 0; i < 17; ++i)
        s.Header.DatabaseId[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
    s.Header.Name = QStringLiteral("Dům");
    s.Header.NewDatabase = 1;
    s.Header.Language1 = 8;
    s.Header.Language2 = 0;
    s.Header.LanguagePairFlag = 1;
    s.Header.Stamp = 0x12345678;
    s.Header.HighestCardId = 5;
    s.Header.LastSyncCardId = 3;

    TVocabulary a;
    a.LearningState = 2;
    a.DueDay = 46369;
    a.BranchPath = Path({1, 2});
    a.KnowledgeLevel = 15000;
    // TimesTested above 65535 tests the stored width: the file keeps 16 bits, so loading gives
    // 70000 - 65536 = 4464.
    a.TimesTested = 70000;
    a.LastTestDay = 46300;
    // With SyncState 0 and StateChanged set, saving writes sync state 1 for this card.
    a.StateChanged = 1;
    a.CardId = 5;
    a.QuestionLanguage = 8;
    a.AnswerLanguage = 0;
    a.Question = QStringLiteral("Dům");
    a.Answer = QStringLiteral("house");
    a.Index = 0;

    // Card b has an empty question and both languages at 65535. Saving turns the empty question
    // into a single space and folds sync 1 with TextsChanged into 3.
    TVocabulary b;
    b.BranchPath = Path({1});
    b.SyncState = 1;
    b.TextsChanged = 1;
    b.CardId = 4;
    b.QuestionLanguage = 65535;
    b.AnswerLanguage = 65535;
    b.Answer = QStringLiteral("a\u00B6b");
    b.Index = 1;
    s.CardTable = {a, b};
    return s;
}

// Builds a minimal card whose answer is "a". Every other field keeps TVocabulary's defaults.
TVocabulary Card(std::int32_t id, std::uint8_t state, const QString& q = QStringLiteral("q"), std::uint8_t sync = 0)
{
    TVocabulary c;
    c.CardId = id;
    c.LearningState = state;
    c.SyncState = sync;
    c.Question = q;
    c.Answer = QStringLiteral("a");
    return c;
}

} // namespace

TEST(CardFile, SavingWritesTheFormat2LayoutByteForByte)
{
    mq::ScopedClock clock(kClock);
    TDMan store = StoreOfTheFormat2Fixture();
    const QByteArray bytes = store.SaveToBytes();
    const QByteArray expected = HexFixture(QStringLiteral("vcb/format2_small.hex"));
    // The length is the 894-byte header, then card a as 46 fixed bytes plus 6 for "Dům" and 10 for
    // "house", then card b as 46 plus 2 for the space and 6 for its three-unit answer.
    ASSERT_EQ(expected.size(), 894 + 46 + 16 + 46 + 8);
    // Comparing spaced hex text makes a failure message show which bytes differ.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    // The normalisation reached the cards in memory too.
    EXPECT_EQ(store.CardTable[0].SyncState, 1);
    // Saving changes the cards in memory, not only the bytes: sync 1 with TextsChanged became 3,
    // and the empty question became a space.
    EXPECT_EQ(store.CardTable[1].SyncState, 3);
    EXPECT_EQ(store.CardTable[1].Question, QStringLiteral(" "));
    EXPECT_EQ(store.Header.ForecastDay, 46368);
    EXPECT_EQ(store.Header.Forecast[1], 1);
}

TEST(CardFile, SaveToFileWritesTheSameBytesToDisk)
{
    // SaveToFile must put on disk exactly the bytes SaveToBytes returns, checked against the same
    // fixture.
    mq::ScopedClock clock(kClock);
    TempWorkDir dir;
    TDMan store = StoreOfTheFormat2Fixture();
    store.SaveToFile(dir.file(QStringLiteral("V001.VCB")));
    EXPECT_EQ(dir.read(QStringLiteral("V001.VCB")), HexFixture(QStringLiteral("vcb/format2_small.hex")));
}

TEST(CardFile, LoadingReadsEveryFieldOfAFormat2File)
{
    TempWorkDir dir;
    dir.write(QStringLiteral("DATA/VCL/V001.VCB"), HexFixture(QStringLiteral("vcb/format2_small.hex")));
    TDMan s;
    s.LoadFromFile(dir.file(QStringLiteral("DATA/VCL/V001.VCB")));

    EXPECT_EQ(s.Header.DatabaseId[0], 1);
    EXPECT_EQ(s.Header.DatabaseId[16], 17);
    EXPECT_EQ(s.Header.Name, QStringLiteral("Dům"));
    EXPECT_EQ(s.Header.NewDatabase, 1);
    EXPECT_EQ(s.Header.Language1, 8);
    EXPECT_EQ(s.Header.Language2, 0);
    EXPECT_EQ(s.Header.LanguagePairFlag, 1);
    // Both languages are set in this file, so LanguagesUnset stays 0.
    EXPECT_EQ(s.LanguagesUnset, 0);
    EXPECT_EQ(s.Header.Stamp, 0x12345678u);
    EXPECT_EQ(s.Header.HighestCardId, 5);
    EXPECT_EQ(s.Header.LastSyncCardId, 3);
    EXPECT_EQ(s.Header.ForecastDay, 46368);
    EXPECT_EQ(s.Header.Forecast[1], 1);

    ASSERT_EQ(s.CardTable.size(), 2u);
    const TVocabulary& a = s.CardTable[0];
    EXPECT_EQ(a.Index, 0);
    EXPECT_EQ(a.DueDay, 46369);
    EXPECT_EQ(a.BranchPath, Path({1, 2}));
    EXPECT_EQ(a.KnowledgeLevel, 15000);
    // Only the low 16 bits of the 70000 saved come back.
    EXPECT_EQ(a.TimesTested, 70000 - 65536);
    EXPECT_EQ(a.LastTestDay, 46300);
    EXPECT_EQ(a.LearningState, 2);
    // Loading turns the sync state back into change flags: 1 gives StateChanged alone, and card
    // b's 3 gives both.
    EXPECT_EQ(a.SyncState, 1);
    EXPECT_EQ(a.StateChanged, 1);
    EXPECT_EQ(a.TextsChanged, 0);
    EXPECT_EQ(a.CardId, 5);
    EXPECT_EQ(a.QuestionLanguage, 8);
    EXPECT_EQ(a.AnswerLanguage, 0);
    EXPECT_EQ(a.Question, QStringLiteral("Dům"));
    EXPECT_EQ(a.Answer, QStringLiteral("house"));

    const TVocabulary& b = s.CardTable[1];
    EXPECT_EQ(b.Index, 1);
    EXPECT_EQ(b.SyncState, 3);
    EXPECT_EQ(b.StateChanged, 1);
    EXPECT_EQ(b.TextsChanged, 1);
    EXPECT_EQ(b.QuestionLanguage, 65535);
    EXPECT_EQ(b.Question, QStringLiteral(" "));
    EXPECT_EQ(b.Answer, QStringLiteral("a\u00B6b"));
}

TEST(CardFile, LoadingFindsTheFileWhateverItsLetterCase)
{
    TempWorkDir dir;
    // The file is written in mixed case but asked for in upper case, so the lookup must match the
    // name whatever its letter case.
    dir.write(QStringLiteral("Data/Vcl/v001.vcb"), HexFixture(QStringLiteral("vcb/format2_small.hex")));
    TDMan s;
    s.LoadFromFile(dir.file(QStringLiteral("DATA/VCL/V001.VCB")));
    EXPECT_EQ(s.CardTable.size(), 2u);
}

TEST(CardFile, LoadingAFormat1FileLeavesEveryLanguageUnset)
{
    TDMan s;
    // Languages preset to 3 and 4 must be overwritten with 65535 by the format-1 load.
    s.Header.Language1 = 3;
    s.Header.Language2 = 4;
    s.LoadFromBytes(HexFixture(QStringLiteral("vcb/format1_small.hex")));
    EXPECT_EQ(s.Header.Name, QStringLiteral("Ol"));
    EXPECT_EQ(s.Header.DatabaseId[5], 0xAA);
    EXPECT_EQ(s.Header.Language1, 65535);
    EXPECT_EQ(s.Header.Language2, 65535);
    EXPECT_EQ(s.LanguagesUnset, 1);
    EXPECT_EQ(s.Header.Stamp, 7u);
    EXPECT_EQ(s.Header.LastSyncCardId, 2);
    EXPECT_EQ(s.Header.ForecastDay, 10000);
    // The highest id read wins over the header's.
    EXPECT_EQ(s.Header.HighestCardId, 12);

    ASSERT_EQ(s.CardTable.size(), 2u); // the stray bytes between them were passed over
    const TVocabulary& a = s.CardTable[0];
    EXPECT_EQ(a.DueDay, 100);
    EXPECT_EQ(a.BranchPath, Path({3}));
    EXPECT_EQ(a.KnowledgeLevel, 1000);
    EXPECT_EQ(a.TimesTested, 2);
    EXPECT_EQ(a.LastTestDay, 90);
    EXPECT_EQ(a.LearningState, 3);
    // TextsChanged set here is what saving back turns into sync state 2, as the format-1 round
    // trip checks.
    EXPECT_EQ(a.TextsChanged, 1);
    EXPECT_EQ(a.StateChanged, 0);
    EXPECT_EQ(a.Question, QStringLiteral("a"));
    EXPECT_EQ(a.Answer, QStringLiteral("bc"));
    for (const auto& c : s.CardTable) {
        EXPECT_EQ(c.QuestionLanguage, 65535);
        EXPECT_EQ(c.AnswerLanguage, 65535);
    }
    EXPECT_EQ(s.CardTable[1].BranchPath, Path({3, 1}));
    EXPECT_EQ(s.CardTable[1].Index, 1);
}

TEST(CardFile, AFormat2HeaderWithAnUnsetLanguageMarksTheLanguagesUnset)
{
    QByteArray bytes = HexFixture(QStringLiteral("vcb/format2_small.hex"));
    // Bytes 64 and 65 hold Language2. One language at 65535 is enough to set LanguagesUnset, while
    // Language1 keeps 8.
    bytes[64] = char(0xFF);
    bytes[65] = char(0xFF);
    TDMan s;
    s.LoadFromBytes(bytes);
    EXPECT_EQ(s.LanguagesUnset, 1);
    EXPECT_EQ(s.Header.Language1, 8);
    EXPECT_EQ(s.Header.Language2, 65535);
}

TEST(CardFile, AFormat1FileIsWrittenBackInFormat2)
{
    mq::ScopedClock clock(kClock);
    TDMan s;
    s.LoadFromBytes(HexFixture(QStringLiteral("vcb/format1_small.hex")));
    const QByteArray bytes = s.SaveToBytes();
    mq::LeReader in(bytes);
    // The first u16 of the output is the format-2 magic, whatever format was read.
    EXPECT_EQ(in.u16(), kVcbMagicFormat2);
    TDMan back;
    back.LoadFromBytes(bytes);
    EXPECT_EQ(back.Header.Language1, 65535);
    EXPECT_EQ(back.LanguagesUnset, 1);
    ASSERT_EQ(back.CardTable.size(), 2u);
    // Card a came in with TextsChanged set and sync 0, so saving writes sync state 2.
    EXPECT_EQ(back.CardTable[0].SyncState, 2);
    EXPECT_EQ(back.CardTable[1].Answer, QStringLiteral("y"));
}

TEST(CardFile, AnUnknownMagicIsADatabaseError)
{
    // The 1000 zero bytes give each bad magic a body, so only the magic itself is at fault.
    const QByteArray rest(1000, '\0');
    const QByteArray cases[] = {
        QByteArray(),
        mqtest::Hex("02"),
        mqtest::Hex("03 AA") + rest,
        mqtest::Hex("AA 02") + rest,
        mqtest::Hex("FF F7") + rest,
    };
    // Each case must throw an Exception whose message is "Database error". An EInOutError is
    // caught before Exception and counts as a failure, as does no throw at all. Even empty and
    // one-byte inputs belong here.
    for (const QByteArray& bytes : cases) {
        TDMan s;
        try {
            s.LoadFromBytes(bytes);
            ADD_FAILURE() << "no error for " << bytes.left(2).toHex().constData();
        } catch (const EInOutError&) {
            ADD_FAILURE() << "input/output error for " << bytes.left(2).toHex().constData();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Database error"));
        }
    }
}

TEST(CardFile, AMissingFileIsAnInputOutputError)
{
    TempWorkDir dir;
    TDMan s;
    // A file that is not there is an EInOutError, unlike content that is wrong.
    EXPECT_THROW(s.LoadFromFile(dir.file(QStringLiteral("DATA/VCL/V009.VCB"))), EInOutError);
}

TEST(CardFile, ATruncatedHeaderKeepsTheFieldsItDidNotReach)
{
    const QByteArray full = HexFixture(QStringLiteral("vcb/format2_small.hex"));
    TDMan s;
    // The preset values show which fields the cut header reaches. Name is overwritten, Stamp and
    // LastSyncCardId keep 99 and 44, and the three preset cards are dropped although no card is
    // read.
    s.Header.Stamp = 99;
    s.Header.LastSyncCardId = 44;
    s.Header.Name = QStringLiteral("Before");
    s.CardTable.resize(3);
    s.LoadFromBytes(full.left(150)); // identity and languages read, the stamp cut
    EXPECT_EQ(s.Header.Name, QStringLiteral("Dům"));
    EXPECT_EQ(s.Header.Language1, 8);
    EXPECT_EQ(s.Header.Stamp, 99u);
    EXPECT_EQ(s.Header.LastSyncCardId, 44);
    EXPECT_TRUE(s.CardTable.empty());

    // At 893 bytes, one short of the 894-byte header, the stamp still keeps its earlier value.
    s.LoadFromBytes(full.left(893)); // one byte short of the first card
    EXPECT_EQ(s.Header.Stamp, 99u);
    EXPECT_TRUE(s.CardTable.empty());
}

TEST(CardFile, ARecordCutShortEndsLoading)
{
    const QByteArray full = HexFixture(QStringLiteral("vcb/format2_small.hex"));
    // The second record follows the header, card a's 46 fixed bytes and its 16 text bytes: 894 +
    // 46 + 16 = 956.
    const qsizetype second = 894 + 46 + 16; // offset of the second record
    const struct {
        qsizetype length;
        std::size_t cards;
        QString lastQuestion;
    } cases[] = {
        {second + 1, 1, QStringLiteral("Dům")},       // half a marker
        {second + 20, 1, QStringLiteral("Dům")},      // fixed fields cut: the record is dropped
        {894 + 46 + 4, 1, QStringLiteral("Dů")},      // question cut after two units: the card stays
        {894 + 46 + 6 + 3, 1, QStringLiteral("Dům")}, // answer cut in its second unit
    };
    // Every cut leaves one card. Its question shows whether card a's text was kept whole or cut
    // after two units.
    for (const auto& c : cases) {
        TDMan s;
        s.LoadFromBytes(full.left(c.length));
        ASSERT_EQ(s.CardTable.size(), c.cards) << c.length;
        EXPECT_EQ(s.CardTable.back().Question, c.lastQuestion) << c.length;
    }
    TDMan s;
    // Cut 3 bytes into "house", the answer keeps its one whole unit "h" and drops the half unit.
    s.LoadFromBytes(full.left(894 + 46 + 6 + 3));
    EXPECT_EQ(s.CardTable[0].Answer, QStringLiteral("h"));
}

// A file that is not whole says so, so that the user can be told before the
// cards that were read are saved over it.
TEST(CardFile, AFileThatIsNotWholeSaysHow)
{
    const QByteArray full = HexFixture(QStringLiteral("vcb/format2_small.hex"));
    const qsizetype second = 894 + 46 + 16;
    const struct {
        const char* what;
        QByteArray bytes;
        bool cut;
        qint64 stray;
    } cases[] = {
        {"whole", full, false, 0},
        {"header cut", full.left(500), true, 0},
        {"fixed fields cut", full.left(second + 20), true, 0},
        {"answer cut", full.left(894 + 46 + 6 + 3), true, 0},
        {"half a marker", full.left(second + 1), false, 1},
        {"bytes between two cards", full.left(second) + QByteArray("\x01\x02\x03\x04\x05\x06", 6) + full.mid(second),
         false, 6},
        {"an odd byte at the end", full + QByteArray(1, '\x07'), false, 1},
    };
    // Cut is set for a cut inside the header, the fixed fields or the texts. Half a marker, bytes
    // between records and an odd trailing byte count as StrayBytes instead, and Whole() holds only
    // when there is neither.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDMan s;
        s.LoadFromBytes(c.bytes);
        EXPECT_EQ(s.ReadReport.Cut, c.cut);
        EXPECT_EQ(s.ReadReport.StrayBytes, c.stray);
        EXPECT_EQ(s.ReadReport.Whole(), !c.cut && c.stray == 0);
        if (QByteArray(c.what) == "bytes between two cards") {
            EXPECT_EQ(s.CardTable.size(), 2u) << "the cards on both sides are read";
        }
        // From a file on disk the same.
        mqtest::TempWorkDir w;
        // The disk reader must give the same Cut and StrayBytes as reading from memory.
        w.write(QStringLiteral("V001.VCB"), c.bytes);
        TDMan f;
        f.LoadFromFile(w.file(QStringLiteral("V001.VCB")));
        EXPECT_EQ(f.ReadReport.Cut, c.cut);
        EXPECT_EQ(f.ReadReport.StrayBytes, c.stray);
    }
}

TEST(CardFile, ACardCutInItsQuestionHasNoAnswerOfAnotherRecord)
{
    // A phone's marker record (state 4) with an answer, then a card whose
    // question the file cuts after two of its four units.
    mq::LeWriter w;
    // The first 894 bytes of the fixture are its whole header, followed here by hand-built
    // records.
    w.bytes(HexFixture(QStringLiteral("vcb/format2_small.hex")).left(894));
    // The first record declares a 2-byte question and a 10-byte answer, filled below with "q" and
    // "stale".
    w.u16(0xF8FF).u16(2).u16(10).i32(0).fill(8, 0).i32(0).u16(0).i32(0);
    // Learning state 4 with card id 7 makes this a marker record, which is not loaded as a card.
    w.u8(4).u8(0).i32(7).u16(0).u16(0).fill(8, 0);
    w.utf16(QStringLiteral("q")).utf16(QStringLiteral("stale"));
    // The second record declares 8 question bytes and 2 answer bytes, but only the four bytes of
    // "ab" follow, so the data ends inside the question.
    w.u16(0xF8FF).u16(8).u16(2).i32(0).fill(8, 0).i32(0).u16(0).i32(0);
    w.u8(0).u8(0).i32(8).u16(0).u16(0).fill(8, 0);
    w.utf16(QStringLiteral("ab"));
    TDMan s;
    s.LoadFromBytes(w.data());
    ASSERT_EQ(s.CardTable.size(), 1u);
    EXPECT_EQ(s.CardTable[0].Question, QStringLiteral("ab"));
    // The kept card's answer is empty rather than the earlier record's "stale".
    EXPECT_TRUE(s.CardTable[0].Answer.isEmpty());
}

TEST(CardFile, AnOddTextLengthKeepsTheFollowingCards)
{
    mq::ScopedClock clock(kClock);
    TDMan s;
    s.CardTable = {Card(1, 0, QStringLiteral("ab")), Card(2, 0, QStringLiteral("cd"))};
    QByteArray bytes = s.SaveToBytes();
    // Declare 5 bytes for the first question and put a fifth byte there.
    bytes[894 + 2] = 5;
    // Offset 894 + 46 + 4 is just past the four bytes of "ab". The loader must skip the fifth
    // declared byte and still find the answer and the next record at their shifted offsets.
    bytes.insert(894 + 46 + 4, 'Z');
    TDMan back;
    back.LoadFromBytes(bytes);
    ASSERT_EQ(back.CardTable.size(), 2u);
    EXPECT_EQ(back.CardTable[0].Question, QStringLiteral("ab"));
    EXPECT_EQ(back.CardTable[0].Answer, QStringLiteral("a"));
    EXPECT_EQ(back.CardTable[1].Question, QStringLiteral("cd"));
}

TEST(CardFile, StateFourRecordsMarkTheCardsThatFollowThem)
{
    mq::ScopedClock clock(kClock);
    const struct {
        std::vector<std::pair<int, int>> records; // (id, learning state)
        std::vector<std::pair<int, int>> loaded;  // (id, texts-changed)
    } cases[] = {
        {{{7, 4}, {7, 0}}, {{7, 1}}},
        {{{7, 0}, {7, 4}}, {{7, 0}}},
        {{{7, 4}, {8, 2}, {7, 3}}, {{8, 0}, {7, 1}}},
        {{{7, 5}, {7, 0}}, {{7, 0}}},
    };
    // A state-4 record is never loaded itself. A later record with its id gets TextsChanged 1,
    // even with another card between, but an earlier one does not. A state-5 record is also
    // dropped and marks nothing.
    for (const auto& c : cases) {
        // Records with states 4 and 5 come only from the phone; build the file
        // by hand from the record layout.
        mq::LeWriter w;
        w.bytes(HexFixture(QStringLiteral("vcb/format2_small.hex")).left(894));
        for (const auto& [id, state] : c.records) {
            // Fixed fields declare a 2-byte question and a 2-byte answer, matching the one-unit
            // texts written below.
            w.u16(0xF8FF).u16(2).u16(2).i32(0).fill(8, 0).i32(0).u16(0).i32(0);
            w.u8(static_cast<std::uint8_t>(state)).u8(0).i32(id).u16(0).u16(0).fill(8, 0);
            w.utf16(QStringLiteral("q")).utf16(QStringLiteral("a"));
        }
        TDMan s;
        s.LoadFromBytes(w.data());
        ASSERT_EQ(s.CardTable.size(), c.loaded.size());
        for (std::size_t i = 0; i < c.loaded.size(); ++i) {
            EXPECT_EQ(s.CardTable[i].CardId, c.loaded[i].first);
            EXPECT_EQ(s.CardTable[i].TextsChanged, c.loaded[i].second);
            // Index is renumbered 0, 1, … over the kept cards, skipping dropped markers.
            EXPECT_EQ(s.CardTable[i].Index, static_cast<int>(i));
        }
    }
}

TEST(CardFile, AnEmptyTableIsTheHeaderAlone)
{
    mq::ScopedClock clock(kClock);
    TDMan s;
    const QByteArray bytes = s.SaveToBytes();
    // With no cards, the output is exactly the 894-byte header.
    EXPECT_EQ(bytes.size(), 894);
    TDMan back;
    // Two preset cards must be cleared by loading a file that holds only the header.
    back.CardTable.resize(2);
    back.LoadFromBytes(bytes);
    EXPECT_TRUE(back.CardTable.empty());
}

TEST(CardFile, SavingNormalisesTextsAndStates)
{
    mq::ScopedClock clock(kClock);
    TDMan s;
    // Learning state 4, an empty question and sync 9 are each outside what saving keeps.
    TVocabulary longAnswer = Card(1, 4, QString());
    longAnswer.Answer = QString(1000, QLatin1Char('x'));
    longAnswer.SyncState = 9;
    s.CardTable = {longAnswer};
    const QByteArray bytes = s.SaveToBytes();

    // A 1000-unit answer is cut to 984 units and a zero unit is appended, 985 units in all.
    const QString kept = QString(984, QLatin1Char('x')) + QChar(char16_t(0));
    const TVocabulary& c = s.CardTable[0];
    EXPECT_EQ(c.Answer, kept);
    EXPECT_EQ(c.Question, QStringLiteral(" "));
    EXPECT_EQ(c.LearningState, 0);
    EXPECT_EQ(c.SyncState, 0);

    mq::LeReader in(bytes);
    // Offsets 2 and 4 of the first record hold the question and answer lengths in bytes: 2 for the
    // single space and 2 * 985 = 1970.
    in.seek(894 + 2);
    EXPECT_EQ(in.u16(), 2);       // Q
    EXPECT_EQ(in.u16(), 2 * 985); // A

    TDMan back;
    back.LoadFromBytes(bytes);
    // The cut answer, zero unit included, reads back unchanged.
    EXPECT_EQ(back.CardTable[0].Answer, kept);
    EXPECT_EQ(back.CardTable[0].LearningState, 0);
}

TEST(CardFile, SyncStatesTakeUpTheChangeFlags)
{
    mq::ScopedClock clock(kClock);
    // (sync state, state-changed, texts-changed) -> sync state written
    const struct {
        int sync, stateChanged, textsChanged, written;
    } cases[] = {
        {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 1, 2}, {0, 1, 1, 3}, {1, 0, 1, 3},
        {2, 1, 0, 3}, {1, 1, 0, 1}, {2, 0, 1, 2}, {3, 1, 1, 3}, {4, 1, 1, 0},
    };
    // The written value ORs 1 for StateChanged and 2 for TextsChanged into a sync state of 0 to 3,
    // so 1 with TextsChanged gives 3. A sync state of 4 becomes 0 whatever the flags.
    for (const auto& c : cases) {
        TDMan s;
        TVocabulary card = Card(1, 0);
        card.SyncState = static_cast<std::uint8_t>(c.sync);
        card.StateChanged = static_cast<std::uint8_t>(c.stateChanged);
        card.TextsChanged = static_cast<std::uint8_t>(c.textsChanged);
        s.CardTable = {card};
        const QByteArray bytes = s.SaveToBytes();
        // Offset 29 of the first record is its sync state byte, right after the learning state at
        // 28.
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(bytes[894 + 29])), c.written)
            << c.sync << " " << c.stateChanged << " " << c.textsChanged;
    }
}

TEST(CardFile, EverySaveAfterASyncDrawsAStampAndClearsTheSyncInformation)
{
    mq::ScopedClock clock(kClock);
    TDMan s;
    s.NewStamp = 1;
    s.Header.Stamp = 5;
    TVocabulary card = Card(1, 2, QStringLiteral("q"), 3);
    card.StateChanged = 1;
    card.TextsChanged = 1;
    s.CardTable = {card, card};

    // The scripted draws return 1999999999 and then 123. Each save makes one draw, and its range,
    // 2000000000, is recorded.
    mq::ScriptedRandom draws({1999999999, 123});
    const QByteArray first = s.SaveToBytes();
    EXPECT_EQ(s.Header.Stamp, 1999999999u);
    const QByteArray second = s.SaveToBytes();
    EXPECT_EQ(s.Header.Stamp, 123u);
    EXPECT_EQ(draws.ranges(), (std::vector<int>{2000000000, 2000000000}));
    EXPECT_EQ(s.NewStamp, 1); // saving does not reset it

    // Both saves write every card with sync state 0, so loading gives TextsChanged 0 despite the
    // flags set in memory.
    for (const QByteArray& bytes : {first, second}) {
        TDMan back;
        back.LoadFromBytes(bytes);
        for (const auto& c : back.CardTable) {
            EXPECT_EQ(c.SyncState, 0);
            EXPECT_EQ(c.TextsChanged, 0);
        }
    }
    TDMan back;
    back.LoadFromBytes(second);
    EXPECT_EQ(back.Header.Stamp, 123u);
}

TEST(CardFile, AFailedSaveLeavesThePreviousFile)
{
    mq::ScopedClock clock(kClock);
    TempWorkDir dir;
    const QString path = dir.file(QStringLiteral("V001.VCB"));
    TDMan s = StoreOfTheFormat2Fixture();
    s.SaveToFile(path);
    const QByteArray before = dir.read(QStringLiteral("V001.VCB"));

    // Adding a card makes the next save differ from the file already on disk.
    s.AddWord(Card(0, 0, QStringLiteral("new")));
    {
        // While diskFull is in scope, writing fails and SaveToFile throws EInOutError. The file
        // must still hold the earlier bytes.
        const mq::ScopedWriteFailure diskFull(100);
        EXPECT_THROW(s.SaveToFile(path), EInOutError);
    }
    EXPECT_EQ(dir.read(QStringLiteral("V001.VCB")), before);
}

TEST(CardFile, TheNameAreaHoldsTwentyUnits)
{
    mq::ScopedClock clock(kClock);
    TDMan s;
    s.Header.Name = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QByteArray bytes = s.SaveToBytes();
    // Byte 19 is the name length in bytes. The 26 letters are cut to 20 units, which is 40 bytes.
    EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 40);
    TDMan back;
    back.LoadFromBytes(bytes);
    EXPECT_EQ(back.Header.Name, QStringLiteral("abcdefghijklmnopqrst"));
}

TEST(CardFile, ANameLengthBeyondTheNameAreaDoesNotShiftTheHeader)
{
    // Lengths 41, 200 and 255 exceed the 40-byte name area, and 7 is odd.
    for (int length : {41, 200, 255, 7}) {
        QByteArray bytes = HexFixture(QStringLiteral("vcb/format2_small.hex"));
        bytes[19] = static_cast<char>(length);
        TDMan s;
        s.LoadFromBytes(bytes);
        EXPECT_EQ(s.Header.Language1, 8) << length;
        EXPECT_EQ(s.Header.Stamp, 0x12345678u) << length;
        EXPECT_EQ(s.CardTable.size(), 2u) << length;
        // The name reads min(length, 40) / 2 units, so 7 gives 3 units and 200 gives 20. The
        // fields after the name area stay at their fixed offsets.
        EXPECT_EQ(s.Header.Name.size(), std::min(length, 40) / 2) << length;
    }
}

namespace {

// Compares the header's name, stamp and highest id, then each card's texts, id, branch path, due
// day, texts-changed flag and index. The cut length labels any failure.
void ExpectSameStores(const TDMan& a, const TDMan& b, qsizetype cut)
{
    EXPECT_EQ(a.Header.Name, b.Header.Name) << cut;
    EXPECT_EQ(a.Header.Stamp, b.Header.Stamp) << cut;
    EXPECT_EQ(a.Header.HighestCardId, b.Header.HighestCardId) << cut;
    ASSERT_EQ(a.CardTable.size(), b.CardTable.size()) << cut;
    for (std::size_t i = 0; i < a.CardTable.size(); ++i) {
        const TVocabulary& x = a.CardTable[i];
        const TVocabulary& y = b.CardTable[i];
        const bool same = x.Question == y.Question && x.Answer == y.Answer && x.CardId == y.CardId
            && x.BranchPath == y.BranchPath && x.DueDay == y.DueDay && x.TextsChanged == y.TextsChanged
            && x.Index == y.Index;
        EXPECT_TRUE(same) << "card " << i << " after a cut at " << cut;
    }
}

} // namespace

TEST(CardFile, ALargeFileReadFromDiskIsReadAsFromMemory)
{
    // Records of every size, some far beyond the text limit, stray bytes and a
    // state-4 marker, over much more than one piece of the disk reader.
    mq::LeWriter w;
    w.bytes(HexFixture(QStringLiteral("vcb/format2_small.hex")).left(894));
    for (int i = 0; i < 3000; ++i) {
        // Every 97th record has 30000 + i units, far above the text limit. The others have 0 to 69
        // units.
        const int units = (i % 97 == 0) ? 30000 + i : i % 70;
        QString q(units, QChar(char16_t(0x100 + i % 300)));
        // States cycle 0 to 3, except where i % 500 == 7 (i = 7, 507, …, 2507): six state-4
        // markers.
        const int state = i % 500 == 7 ? 4 : i % 4;
        // Every third question length is declared one byte odd, and that extra byte is written
        // after the text.
        w.u16(0xF8FF).u16(static_cast<std::uint16_t>(2 * units + (i % 3 == 0 ? 1 : 0))).u16(6).i32(i);
        w.u8(static_cast<std::uint8_t>(1 + i % 9)).fill(7, 0).i32(0).u16(0).i32(0);
        w.u8(static_cast<std::uint8_t>(state))
            .u8(static_cast<std::uint8_t>(i % 5))
            .i32(i % 1000)
            .u16(0)
            .u16(0)
            .fill(8, 0);
        w.utf16(q);
        if (i % 3 == 0)
            w.u8(0x5A); // the odd byte of the declared length
        w.utf16(QStringLiteral("ans"));
        // Every 11th record is followed by two stray bytes.
        if (i % 11 == 0)
            w.u16(0x1234);
    }
    const QByteArray bytes = w.take();
    ASSERT_GT(bytes.size(), 4 * 256 * 1024);

    TempWorkDir dir;
    // The cuts are the whole data, exactly 256 KiB and one byte past it, a point past the middle,
    // and one byte short of the end.
    for (qsizetype cut :
         {bytes.size(), qsizetype(256 * 1024), qsizetype(256 * 1024 + 1), bytes.size() / 2 + 3, bytes.size() - 1}) {
        dir.write(QStringLiteral("V001.VCB"), bytes.left(cut));
        TDMan fromDisk;
        fromDisk.LoadFromFile(dir.file(QStringLiteral("V001.VCB")));
        TDMan fromMemory;
        fromMemory.LoadFromBytes(bytes.left(cut));
        ExpectSameStores(fromDisk, fromMemory, cut);
        if (cut == bytes.size()) {
            // 3000 records less the six markers leave 2994 cards. Card 0 had 30000 units and comes
            // back with kMaxCardTextUnits + 1.
            EXPECT_EQ(fromMemory.CardTable.size(), 3000u - 6u);
            EXPECT_EQ(fromMemory.CardTable[0].Question.size(), kMaxCardTextUnits + 1);
        }
    }
}

// The table is sized from the first records' lengths; a file whose records
// grow much longer after them must still load every card as it was saved.
TEST(CardFile, RecordsThatGrowAfterTheFirstThousandLoadWhole)
{
    mq::ScopedClock clock(kClock);
    TDMan saved;
    for (int i = 0; i < 6000; ++i) {
        TVocabulary c;
        // The first 1100 cards have one-unit questions, and later ones have 200 to 249 units.
        const int units = i < 1100 ? 1 : 200 + i % 50;
        c.Question = QString(units, QChar(char16_t(u'a' + i % 26)));
        c.Answer = QStringLiteral("answer %1").arg(i);
        c.BranchPath = {static_cast<std::uint8_t>(1 + i % 7)};
        saved.AddWord(c);
    }
    const QByteArray bytes = saved.SaveToBytes();
    TempWorkDir dir;
    dir.write(QStringLiteral("V001.VCB"), bytes);
    TDMan fromDisk, fromMemory;
    fromDisk.LoadFromFile(dir.file(QStringLiteral("V001.VCB")));
    fromMemory.LoadFromBytes(bytes);
    // Both loads must match the saved store, whose cards the save has already normalised in
    // memory.
    ExpectSameStores(saved, fromDisk, bytes.size());
    ExpectSameStores(saved, fromMemory, bytes.size());
}
