// The .TRE tree file and the open and save drivers of a database.
#include "UFolderTreeTestSupport.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/UFolderTree.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

using mqtest::TempWorkDir;

namespace {

using Shapes = std::vector<std::string>;

// Gives the 17-byte DatabaseId the distinct values 1 to 17, so that the store's header can be
// recognised in a written file. The empty-tree test finds them as bytes 01 to 11 at the start.
TDMan StoreWithIds1To17()
{
    TDMan s;
    for (std::size_t i = 0; i < 17; ++i)
        s.Header.DatabaseId[i] = static_cast<std::uint8_t>(i + 1);
    return s;
}

// Offset of the renamed flag of the second node (A1) in the hand-written file.
constexpr int kA1RenamedOffset = 89 + 75 + 4 + 64 + 4;

// Takes the array by value, so the caller's bytes stay whole and each case can cut its own copy. A
// chop past the size leaves an empty array.
QByteArray Chop(QByteArray b, int n)
{
    b.chop(n);
    return b;
}

} // namespace

// Builds A with children A1 and A2, puts Dům under A2, then adds B as a second root, and compares
// the result with the fixture byte for byte. The non-ASCII name pins down how names are encoded.
TEST(TreeFile, WritesTheHandWrittenLayoutByteForByte)
{
    TFolderTree tree;
    const int a = tree.NewRootBranch(QStringLiteral("A"));
    const int a1 = tree.NewSubBranch(a, QStringLiteral("A1"));
    const int a2 = tree.NewSubBranch(a, QStringLiteral("A2"));
    tree.NewSubBranch(a2, QStringLiteral("Dům"));
    const int b = tree.NewRootBranch(QStringLiteral("B"));
    // Node(x).Data is the node's index into BranchTable. The flags and values live in that table,
    // not in the node.
    tree.BranchTable[static_cast<std::size_t>(tree.Node(a1).Data)].Renamed = 1;
    tree.BranchTable[static_cast<std::size_t>(tree.Node(b).Data)].Value = 0x1234;
    // The last-sync id is written into the header, so it must match the fixture's header as well.
    tree.LastSyncBranchId = 3;

    EXPECT_EQ(tree.SaveToBytes(StoreWithIds1To17()), HexFixture(QStringLiteral("tre/ab_tree.hex")));
}

TEST(TreeFile, ReadingTheLayoutRebuildsTheSameTree)
{
    const QByteArray file = HexFixture(QStringLiteral("tre/ab_tree.hex"));
    TFolderTree tree;
    // LoadFromBytes returns the header's highest-id field. In this fixture it is 5, but the
    // empty-tree and raising tests show it is not the same as MaxBranchId.
    EXPECT_EQ(tree.LoadFromBytes(file), 5);

    // Each Shape entry is the node's level, then its name, in file order. Here A2's child sits at
    // level 2.
    EXPECT_EQ(Shape(tree), (Shapes{"0 A", "1 A1", "1 A2", "2 Dům", "0 B"}));
    // Ids were given 1 to 5 in creation order when the fixture was written. The renamed flag and
    // the value come back only on A1 and B, where the writing test set them.
    const std::int32_t ids[] = {1, 2, 3, 4, 5};
    const std::uint8_t renamed[] = {0, 1, 0, 0, 0};
    const std::uint16_t values[] = {0, 0, 0, 0, 0x1234};
    for (int i = 0; i < tree.Count(); ++i) {
        EXPECT_EQ(tree.Record(i).Id, ids[i]) << i;
        EXPECT_EQ(tree.Record(i).Renamed, renamed[i]) << i;
        EXPECT_EQ(tree.Record(i).Value, values[i]) << i;
    }
    EXPECT_EQ(tree.MaxBranchId, 5);
    EXPECT_EQ(tree.LastSyncBranchId, 3u);
    // Reading the file and saving it again with the same store gives the same bytes. This holds
    // only if every field read is kept.
    EXPECT_EQ(tree.SaveToBytes(StoreWithIds1To17()), file);
}

// A store marked as a new database makes the writer put 0 in each renamed byte, while the table in
// memory keeps its 1.
TEST(TreeFile, ANewDatabaseWritesEveryRenamedFlagAsZeroAndKeepsItInTheTable)
{
    TFolderTree tree;
    tree.LoadFromBytes(HexFixture(QStringLiteral("tre/ab_tree.hex")));
    TDMan store = StoreWithIds1To17();

    store.Header.NewDatabase = 1;
    // The byte at kA1RenamedOffset is A1's renamed flag. The offset is the 89-byte header, then
    // the first node's 75 bytes, then the second node's 4 leading bytes, 64-byte name and 4-byte
    // id.
    EXPECT_EQ(tree.SaveToBytes(store).at(kA1RenamedOffset), 0);
    EXPECT_EQ(tree.Record(1).Renamed, 1);

    store.Header.NewDatabase = 0;
    EXPECT_EQ(tree.SaveToBytes(store).at(kA1RenamedOffset), 1);
}

// With no nodes the file is the header alone. The two id fields are filled with distinct bytes so
// that their byte order shows.
TEST(TreeFile, AnEmptyTreeIsTheHeaderAlone)
{
    TFolderTree tree;
    tree.MaxBranchId = 0x01020304;
    tree.LastSyncBranchId = 0xA0B0C0D0;
    const QByteArray bytes = tree.SaveToBytes(StoreWithIds1To17());

    // 89 bytes: the 17-byte database id, two 4-byte ids, then 64 more bytes.
    ASSERT_EQ(bytes.size(), 89);
    EXPECT_EQ(bytes.mid(0, 17), mqtest::Hex("01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11"));
    // Both ids are written little-endian: 0x01020304 becomes 04 03 02 01.
    EXPECT_EQ(bytes.mid(17, 8), mqtest::Hex("04 03 02 01 D0 C0 B0 A0"));
    // The trailing 64 bytes are pinned as they are: a 0x90 byte, then 63 '-' bytes.
    EXPECT_EQ(bytes.mid(25), QByteArray(1, char(0x90)) + QByteArray(63, '-'));

    TFolderTree again;
    // A header without nodes still reads back, and the return value is its highest-id field.
    EXPECT_EQ(again.LoadFromBytes(bytes), 0x01020304);
    EXPECT_EQ(again.Count(), 0);
    // An empty branch table reports -1 as its last index.
    EXPECT_EQ(again.BranchTableLastIndex(), -1);
}

TEST(TreeFile, PlacesNodesByMarkersAndSiblingIndices)
{
    const QString A = QStringLiteral("A"), B = QStringLiteral("B");
    // Every node has index 0 and no marker between them, so each one nests under the node before
    // it, one level deeper.
    TreBytes eight;
    for (int level = 0; level < 8; ++level)
        eight.Node(0, QStringLiteral("L%1").arg(level), level + 1);
    // P, then 125 children with indices 0 to 124. Index 0 nests under P, and each higher index
    // makes a sibling of the previous child.
    TreBytes full;
    full.Node(0, QStringLiteral("P"), 1);
    for (int i = 0; i < 125; ++i)
        full.Node(i, QStringLiteral("c"), i + 2);

    // Each case gives the bytes of a file and the shape it must read as. The reading rules are in
    // the case names.
    struct Case {
        const char* what;
        QByteArray bytes;
        Shapes shape;
    } cases[] = {
        {"a first top-level branch with index 0", TreBytes().Node(0, A, 1).Bytes(), {"0 A"}},
        {"markers at depth 0 are ignored, index 0 then nests",
         TreBytes().Node(0, A, 1).Climb(2).Node(0, B, 2).Bytes(),
         {"0 A", "1 B"}},
        {"markers at depth 0 are ignored, a higher index is a sibling",
         TreBytes().Node(0, A, 1).Climb().Node(1, B, 2).Bytes(),
         {"0 A", "0 B"}},
        {"one level back up",
         TreBytes()
             .Node(0, A, 1)
             .Node(0, B, 2)
             .Node(0, QStringLiteral("C"), 3)
             .Climb()
             .Node(1, QStringLiteral("D"), 4)
             .Bytes(),
         {"0 A", "1 B", "2 C", "1 D"}},
        {"a climbed node is placed whatever its index",
         TreBytes().Node(0, A, 1).Node(0, B, 2).Climb().Node(0, QStringLiteral("C"), 3).Bytes(),
         {"0 A", "1 B", "0 C"}},
        {"a file cut inside a name ends at the last complete name",
         Chop(TreBytes().Node(0, A, 1).Node(1, B, 2).Bytes(), 20),
         {"0 A"}},
        {"a file cut inside a marker", TreBytes().Node(0, A, 1).Bytes() + mqtest::Hex("FF FF"), {"0 A"}},
        {"a 32-unit name has no terminator",
         TreBytes().Node(0, QString(32, QLatin1Char('x')), 1).Bytes(),
         {"0 " + std::string(32, 'x')}},
        {"eight levels", eight.Bytes(), {"0 L0", "1 L1", "2 L2", "3 L3", "4 L4", "5 L5", "6 L6", "7 L7"}},
    };
    // Each case uses a fresh tree, so nothing read before can affect the shape.
    for (const Case& c : cases) {
        TFolderTree tree;
        tree.LoadFromBytes(c.bytes);
        EXPECT_EQ(Shape(tree), c.shape) << c.what;
    }

    TFolderTree tree;
    tree.LoadFromBytes(full.Bytes());
    // All 125 children land under node 0 (P), which checks that the sibling rule holds across the
    // whole run.
    EXPECT_EQ(tree.ChildCount(0), 125);
}

// More branches in one folder than the program makes (a phone's or an older
// file's) are read, up to what a card's path can address.
TEST(TreeFile, FoldersFullerThanEditsAllowAreRead)
{
    // 255 is the largest count tried here. The damaged-file test shows that 256 in one folder is
    // refused.
    for (const int count : {126, 200, 255}) {
        SCOPED_TRACE(count);
        TreBytes top, sub;
        // sub holds P with `count` children, then "deep" with index 0, which nests under the last
        // child, two levels down.
        sub.Node(0, QStringLiteral("P"), 1);
        for (int i = 0; i < count; ++i) {
            top.Node(i, QStringLiteral("t%1").arg(i), i + 1);
            sub.Node(i, QStringLiteral("c%1").arg(i), i + 2);
        }
        sub.Node(0, QStringLiteral("deep"), 1000);
        TFolderTree topTree, subTree;
        ASSERT_NO_THROW(topTree.LoadFromBytes(top.Bytes()));
        ASSERT_NO_THROW(subTree.LoadFromBytes(sub.Bytes()));
        EXPECT_EQ(topTree.Count(), count);
        EXPECT_EQ(subTree.ChildCount(0), count);
        // Level 2: "deep" sits under the last child of P, which is itself under P.
        EXPECT_EQ(subTree.Node(subTree.Count() - 1).Level, 2);
        TDMan store;
        // The last child's position is `count`, so positions in a path count from 1. For 255 the
        // path ends with 255, then 1 for "deep".
        const TBranchPath last = subTree.PathOf(subTree.Count() - 1);
        EXPECT_EQ(last[1], count);
        EXPECT_EQ(last[2], 1);
        // What the program saves it reads back as it was.
        TFolderTree again;
        // Saving with a default store and reading the result again must give the same shape, even
        // though the folder is fuller than edits make.
        again.LoadFromBytes(subTree.SaveToBytes(store));
        EXPECT_EQ(Shape(again), Shape(subTree));
    }
}

// The record ends with a 4-byte id, a 1-byte renamed flag and a 2-byte value. Cutting 1 or 2 bytes
// loses the value, 3 also loses the flag, and 4 to 7 also lose the id. The node stays because its
// name is whole.
TEST(TreeFile, AFileCutInsideARecordKeepsTheFieldsReadBeforeTheCut)
{
    const QByteArray whole = TreBytes().Node(0, QStringLiteral("A"), 7, 1, 0x0102).Bytes();
    struct Case {
        int cut;
        std::int32_t id;
        std::uint8_t renamed;
        std::uint16_t value;
    } cases[] = {{0, 7, 1, 0x0102}, {1, 7, 1, 0}, {2, 7, 1, 0}, {3, 7, 0, 0}, {4, 0, 0, 0}, {7, 0, 0, 0}};
    for (const Case& c : cases) {
        TFolderTree tree;
        tree.LoadFromBytes(Chop(whole, c.cut));
        ASSERT_EQ(tree.Count(), 1) << c.cut;
        EXPECT_EQ(tree.Record(0).Id, c.id) << c.cut;
        EXPECT_EQ(tree.Record(0).Renamed, c.renamed) << c.cut;
        EXPECT_EQ(tree.Record(0).Value, c.value) << c.cut;
    }
}

// A tree is loaded first, and each bad file must throw without touching it. So a load has to read
// the whole file before it replaces anything.
TEST(TreeFile, DamagedFilesRaiseTheInputOutputErrorAndLeaveTheTreeAsItWas)
{
    // Nine nested levels is one more than the eight-level case that reads.
    TreBytes nine;
    for (int level = 0; level < 9; ++level)
        nine.Node(0, QStringLiteral("L"), level + 1);
    // A card's path cannot address a 256th branch in one folder.
    TreBytes topLevel;
    for (int i = 0; i < 256; ++i)
        topLevel.Node(i, QStringLiteral("t"), i + 1);
    // 255 sub-branches, the last with a child of its own, then one more after
    // climbing back: the count must survive the visit below.
    TreBytes afterClimb;
    afterClimb.Node(0, QStringLiteral("P"), 1);
    for (int i = 0; i < 255; ++i)
        afterClimb.Node(i, QStringLiteral("c"), i + 2);
    // After "deep" under the 255th child, Climb goes back to the children's level and index 255
    // asks for a 256th child. Its count must have been kept across the deeper visit.
    afterClimb.Node(0, QStringLiteral("deep"), 500).Climb().Node(255, QStringLiteral("c"), 501);

    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"header cut short", QByteArray(88, '-')},
        {"nine levels", nine.Bytes()},
        {"256 top-level branches", topLevel.Bytes()},
        {"256 sub-branches, the last after a climb", afterClimb.Bytes()},
    };
    for (const Case& c : cases) {
        TFolderTree tree;
        // TreBytes(40, 6) writes 40 as the highest id and 6 as the last-sync id. The checks below
        // expect these values to survive the failed load.
        tree.LoadFromBytes(TreBytes(40, 6).Node(0, QStringLiteral("kept"), 40).Bytes());
        EXPECT_THROW(tree.LoadFromBytes(c.bytes), EInOutError) << c.what;
        EXPECT_EQ(Shape(tree), Shapes{"0 kept"}) << c.what;
        EXPECT_EQ(tree.MaxBranchId, 40) << c.what;
        EXPECT_EQ(tree.LastSyncBranchId, 6u) << c.what;
    }
}

TEST(TreeFile, ReadingRaisesTheHighestBranchIdButNeverLowersIt)
{
    TFolderTree tree;
    tree.MaxBranchId = 100;
    // The load returns the header's 9, but MaxBranchId stays at 100, because node id 30 is below
    // it and the header's value is not applied here.
    EXPECT_EQ(tree.LoadFromBytes(TreBytes(9).Node(0, QStringLiteral("A"), 30).Bytes()), 9);
    EXPECT_EQ(tree.MaxBranchId, 100);

    tree.MaxBranchId = 2;
    // The node ids 30 and 4 raise 2 to 30. The header's 9 plays no part.
    tree.LoadFromBytes(TreBytes(9).Node(0, QStringLiteral("A"), 30).Node(1, QStringLiteral("B"), 4).Bytes());
    EXPECT_EQ(tree.MaxBranchId, 30) << "the header's value is the open driver's business";
}

// --- open and save drivers

namespace {

// Each test gets its own working folder. DatabaseOpen and DatabasePath are global, so they are
// cleared before and after each test to keep tests apart.
struct OpenDriverTest : ::testing::Test {
    TempWorkDir work;
    TFolderTree tree;
    TDMan store;

    void SetUp() override
    {
        DatabaseOpen = 0;
        DatabasePath.clear();
    }
    void TearDown() override
    {
        DatabaseOpen = 0;
        DatabasePath.clear();
    }
    // A database as a Windows folder copy may hold it: other letter case.
    void WriteDatabase(const QByteArray& tre)
    {
        // Written in lower case while the tests open "DATA/VCL/V001", so the open has to match
        // names in any letter case.
        work.write(QStringLiteral("Data/Vcl/v001.tre"), tre);
        TDMan cards = StoreWithIds1To17();
        cards.Header.Name = QStringLiteral("Words");
        // Two cards, in folder paths {1, 2} and {2}, so that the open shows which path each card
        // comes back with.
        cards.AddWord(CardIn(Path({1, 2}), QStringLiteral("q1")));
        cards.AddWord(CardIn(Path({2}), QStringLiteral("q2")));
        cards.SaveToFile(work.file(QStringLiteral("Data/Vcl/v001.vcb")));
    }
};

} // namespace

TEST_F(OpenDriverTest, OpensTheTreeThenTheCards)
{
    WriteDatabase(TreBytes(9, 4).Node(0, QStringLiteral("A"), 1).Node(0, QStringLiteral("A1"), 2).Bytes());

    // The driver returns 1 on success and records the path as it was given, in upper case.
    EXPECT_EQ(KliknutiNaOtevriDatabazi(tree, store, QStringLiteral("DATA/VCL/V001")), 1);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(DatabasePath, QStringLiteral("DATA/VCL/V001"));
    EXPECT_EQ(Shape(tree), (Shapes{"0 A", "1 A1"}));
    EXPECT_EQ(tree.LastSyncBranchId, 4u);
    // The node ids are 1 and 2, so the 9 can only come from the header: the driver raises
    // MaxBranchId to the header's value.
    EXPECT_EQ(tree.MaxBranchId, 9) << "the header's highest id is above every branch id";
    EXPECT_EQ(store.Header.Name, QStringLiteral("Words"));
    EXPECT_EQ(PathOfCard(store, QStringLiteral("q1")), Path({1, 2}));

    // Not reset on open: a larger value from before stays.
    tree.MaxBranchId = 50;
    KliknutiNaOtevriDatabazi(tree, store, QStringLiteral("DATA/VCL/V001"));
    EXPECT_EQ(tree.MaxBranchId, 50);
    EXPECT_EQ(tree.Count(), 2) << "the tree is read afresh, not added to";
}

// A database is opened first so that the tree and the store are full. Then one file is damaged and
// opened again: everything the first open filled must be empty afterwards.
TEST_F(OpenDriverTest, AFailedOpenLeavesNoHalfOpenDatabase)
{
    struct Case {
        const char* what;
        std::function<void(TempWorkDir&)> damage;
        const char* message; // nullptr: an input/output error
    } cases[] = {
        {"no tree file", [](TempWorkDir& w) { QFile::remove(w.file(QStringLiteral("Data/Vcl/v001.tre"))); }, nullptr},
        {"no card file", [](TempWorkDir& w) { QFile::remove(w.file(QStringLiteral("Data/Vcl/v001.vcb"))); }, nullptr},
        {"wrong card file magic", [](TempWorkDir& w) { w.write(QStringLiteral("Data/Vcl/v001.vcb"), "XXXX"); },
         "Database error"},
        {"tree nested nine deep",
         [](TempWorkDir& w) {
             TreBytes nine;
             for (int level = 0; level < 9; ++level)
                 nine.Node(0, QStringLiteral("L"), level + 1);
             w.write(QStringLiteral("Data/Vcl/v001.tre"), nine.Bytes());
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // Rewrites a good pair each round, because the previous case damaged it.
        WriteDatabase(TreBytes(9).Node(0, QStringLiteral("A"), 1).Bytes());
        KliknutiNaOtevriDatabazi(tree, store, QStringLiteral("DATA/VCL/V001"));
        c.damage(work);
        // EInOutError is caught first, for cases with no message. Any other Exception must carry
        // exactly the case's message, and a null message is compared as the empty string, so that
        // comparison fails.
        try {
            KliknutiNaOtevriDatabazi(tree, store, QStringLiteral("DATA/VCL/V001"));
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const EInOutError&) {
            EXPECT_EQ(c.message, nullptr) << c.what;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message ? c.message : "")) << c.what;
        }
        EXPECT_EQ(DatabaseOpen, 0) << c.what;
        EXPECT_TRUE(DatabasePath.isEmpty()) << c.what;
        EXPECT_EQ(tree.Count(), 0) << c.what;
        EXPECT_EQ(tree.BranchTableLastIndex(), -1) << c.what;
        EXPECT_TRUE(store.CardTable.empty()) << c.what;
        EXPECT_TRUE(store.Header.Name.isEmpty()) << c.what;
    }
}

// Saves a tree with a renamed root and a card under A1, then opens it again and checks that each
// field survives.
TEST_F(OpenDriverTest, SavesCardsAndTreeThatOpenAsTheyWere)
{
    TFolderTree saved;
    TDMan cards = StoreWithIds1To17();
    const int a = saved.NewRootBranch(QStringLiteral("A"));
    saved.NewSubBranch(a, QStringLiteral("A1"));
    saved.NewRootBranch(QStringLiteral("B"));
    // Index 2 is B, the third node. Renaming sets its renamed flag, which the open must bring
    // back.
    saved.Rename(2, QStringLiteral("Bee"));
    saved.LastSyncBranchId = 2;
    cards.AddWord(CardIn(Path({1, 1}), QStringLiteral("q")));
    // The save writes into DATA/VCL, so the test creates the folder first.
    mq::EnsureDir(QStringLiteral("DATA/VCL"));

    KliknutiNaUlozStrom2(saved, cards, QStringLiteral("DATA/VCL/V002"));
    EXPECT_EQ(DatabasePath, QStringLiteral("DATA/VCL/V002"));
    // The save uses upper-case extensions, .VCB and .TRE.
    ASSERT_TRUE(work.exists(QStringLiteral("DATA/VCL/V002.VCB")));
    ASSERT_TRUE(work.exists(QStringLiteral("DATA/VCL/V002.TRE")));

    KliknutiNaOtevriDatabazi(tree, store, QStringLiteral("DATA/VCL/V002"));
    EXPECT_EQ(Shape(tree), (Shapes{"0 A", "1 A1", "0 Bee"}));
    EXPECT_EQ(tree.Record(2).Id, 3);
    EXPECT_EQ(tree.Record(2).Renamed, 1);
    EXPECT_EQ(tree.LastSyncBranchId, 2u);
    // 3 is the highest node id, and the header written by this save holds no larger value.
    EXPECT_EQ(tree.MaxBranchId, 3);
    EXPECT_EQ(store.Header.DatabaseId, cards.Header.DatabaseId);
    EXPECT_EQ(PathOfCard(store, QStringLiteral("q")), Path({1, 1}));
}

TEST_F(OpenDriverTest, AFailedSaveLeavesTheOldFiles)
{
    work.write(QStringLiteral("DATA/VCL/V003.VCB"), "old cards");
    work.write(QStringLiteral("DATA/VCL/V003.TRE"), "old tree");
    tree.NewRootBranch(QStringLiteral("A"));
    // A write budget of 0 bytes makes the first write fail. The old files must come through with
    // their bytes unchanged.
    const mq::ScopedWriteFailure diskFull(0);

    EXPECT_THROW(KliknutiNaUlozStrom2(tree, store, QStringLiteral("DATA/VCL/V003")), EInOutError);
    EXPECT_EQ(work.read(QStringLiteral("DATA/VCL/V003.VCB")), QByteArray("old cards"));
    EXPECT_EQ(work.read(QStringLiteral("DATA/VCL/V003.TRE")), QByteArray("old tree"));
}

// A database whose card file was not read whole is saved over it only when
// the user says so; the answer holds for the rest of the open.
TEST_F(OpenDriverTest, ACardFileNotReadWholeIsSavedOverOnlyWhenTheUserSaysSo)
{
    TFolderTree saved;
    TDMan cards;
    saved.NewRootBranch(QStringLiteral("A"));
    for (const char* q : {"one", "two", "three"})
        cards.AddWord(CardIn(Path({1}), QString::fromLatin1(q)));
    mq::EnsureDir(QStringLiteral("DATA/VCL"));
    KliknutiNaUlozStrom2(saved, cards, QStringLiteral("DATA/VCL/V004"));
    const QByteArray whole = work.read(QStringLiteral("DATA/VCL/V004.VCB"));
    // Dropping the last 3 bytes leaves the card file ending inside a card, which the open marks as
    // not read whole.
    const QByteArray cut = whole.left(whole.size() - 3);
    work.write(QStringLiteral("DATA/VCL/V004.VCB"), cut);

    KliknutiNaOtevriDatabazi(tree, store, QStringLiteral("DATA/VCL/V004"));
    ASSERT_EQ(store.CardTable.size(), 3u);
    const QString told = CardFileNotWholeMessage(store, QStringLiteral("DATA/VCL/V004"));
    EXPECT_TRUE(
        told.contains(QStringLiteral("V004.VCB was not read whole: it ends inside a card.\r3 cards were read.")))
        << told.toStdString();
    {
        // The prepared No answers the single question. The save then throws with the
        // stay-as-it-was message, and the cut file is left on disk.
        mq::PreparedAnswers answers({mq::IdNo});
        try {
            KliknutiNaUlozStrom2(tree, store, QStringLiteral("DATA/VCL/V004"));
            ADD_FAILURE() << "saved without asking";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The database was not saved: its card file stays as it was."));
        }
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].defaultAnswer, mq::IdNo);
        EXPECT_EQ(work.read(QStringLiteral("DATA/VCL/V004.VCB")), cut);
    }
    {
        // A Yes answer lets this save through and holds for the rest of the open, so the second
        // save asks nothing.
        mq::PreparedAnswers answers({mq::IdYes});
        KliknutiNaUlozStrom2(tree, store, QStringLiteral("DATA/VCL/V004"));
        KliknutiNaUlozStrom2(tree, store, QStringLiteral("DATA/VCL/V004"));
        EXPECT_EQ(answers.asked().size(), 1u) << "asked once";
    }
    // Once a save has gone through, the warning is empty.
    EXPECT_TRUE(CardFileNotWholeMessage(store, QStringLiteral("DATA/VCL/V004")).isEmpty());
}

// A tree file cut short or damaged still reads; the cards it has no folder
// for tell that folders were lost, and until the user agrees no save writes
// that tree over the file.
TEST_F(OpenDriverTest, ATreeThatLostFoldersIsCountedAndSavedOverOnlyWhenTheUserSaysSo)
{
    // Three top-level folders, with ids 1 to 3. Twenty cards go into each folder below, so the
    // number of cards without a folder is a multiple of 20.
    const QByteArray whole = TreBytes(3)
                                 .Node(0, QStringLiteral("A"), 1)
                                 .Node(1, QStringLiteral("B"), 2)
                                 .Node(2, QStringLiteral("C"), 3)
                                 .Bytes();
    const struct {
        const char* what;
        QByteArray tree;
        int withoutFolder;
    } cases[] = {
        {"whole", whole, 0},
        {"cut after the first folder", whole.left(89 + 75), 40},
        {"cut inside the second folder's name", whole.left(89 + 75 + 40), 40},
        {"only the header left", whole.left(89), 60},
    };
    TDMan cards;
    cards.Header.Name = QStringLiteral("Words");
    for (int folder = 1; folder <= 3; ++folder)
        for (int i = 0; i < 20; ++i)
            cards.AddWord(CardIn(Path({folder}), QStringLiteral("q%1-%2").arg(folder).arg(i)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same card file and its own tree file.
        work.write(QStringLiteral("DATA/VCL/V005.VCB"), cards.SaveToBytes());
        work.write(QStringLiteral("DATA/VCL/V005.TRE"), c.tree);
        KliknutiNaOtevriDatabazi(tree, store, QStringLiteral("DATA/VCL/V005"));
        EXPECT_EQ(tree.CardsWithoutFolder, c.withoutFolder);
        const QString told = TreeFileNotWholeMessage(tree, store, QStringLiteral("DATA/VCL/V005"));
        if (c.withoutFolder == 0) {
            EXPECT_TRUE(told.isEmpty());
            continue;
        }
        EXPECT_TRUE(told.contains(QStringLiteral("V005.TRE of the database \"Words\" does not hold the folders of %1 "
                                                 "of its cards")
                                      .arg(c.withoutFolder)))
            << told.toStdString();
        mq::PreparedAnswers no({mq::IdNo});
        EXPECT_THROW(KliknutiNaUlozStrom2(tree, store, QStringLiteral("DATA/VCL/V005")), Exception);
        ASSERT_EQ(no.asked().size(), 1u);
        EXPECT_EQ(no.asked()[0].defaultAnswer, mq::IdNo);
        // After a No, the damaged tree file is still exactly what the case wrote.
        EXPECT_EQ(work.read(QStringLiteral("DATA/VCL/V005.TRE")), c.tree);
    }
    // The tree is now the one from the last case, the header alone. A Yes writes it over the file
    // once, and the later save does not ask again.
    mq::PreparedAnswers yes({mq::IdYes});
    KliknutiNaUlozStrom2(tree, store, QStringLiteral("DATA/VCL/V005"));
    KliknutiNaUlozStrom2(tree, store, QStringLiteral("DATA/VCL/V005"));
    EXPECT_EQ(yes.asked().size(), 1u) << "asked once";
    EXPECT_NE(work.read(QStringLiteral("DATA/VCL/V005.TRE")), cases[3].tree);
}
