// Timed backups, restore points, the listing of backups, restoring and the
// snapshot before a phone's package arrives.
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UHardDiskSync.h"
#include "store/format/TreRecords.h"
#include "store/format/VcbRecords.h"
#include "support/TestSupport.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

using mqtest::Hex;
using mqtest::TempWorkDir;

namespace {

// 12 December 2026, 12:00: day 46368, two-hour period 6, stamp 46368 * 12 + 6.
constexpr double kNoon = 46368.5;
// Backups of this period are named 556422.vcb and 556422.tre. In a restore-point slot the stamp is
// stored little-endian as 86 7D 08 00.
constexpr std::int32_t kNoonStamp = 556422;

// A moment inside the two-hour period `stamp`.
double InPeriod(std::int32_t stamp) { return (stamp + 0.5) / 12.0; }

// Writes both files of a database under upper-case names.
void WriteDatabase(const TempWorkDir& w, const QString& db, const QByteArray& vcb, const QByteArray& tre)
{
    w.write(QStringLiteral("DATA/VCL/") + db + QStringLiteral(".VCB"), vcb);
    w.write(QStringLiteral("DATA/VCL/") + db + QStringLiteral(".TRE"), tre);
}

// Lists plain files only, sorted by name, so subfolders do not count. A folder that does not exist
// gives an empty list.
QStringList FilesIn(const TempWorkDir& w, const QString& relative)
{
    return QDir(w.file(relative)).entryList(QDir::Files, QDir::Name);
}

// Every timed backup of V001 is a pair, <stamp>.vcb and <stamp>.tre, in this folder.
const QString kBackups = QStringLiteral("DATA/DatabaseBackUp/V001/");

TEST(HardDiskSyncBackup, OneCopyPerTwoHoursUnlessForced)
{
    TempWorkDir w;
    mq::ScopedClock clock(kNoon);
    WriteDatabase(w, QStringLiteral("V001"), "cards-1", "tree-1");
    THardDiskSync sync;

    // The first backup of the period copies both files and adds the stamp as the first restore
    // point.
    sync.MakeBackup(QStringLiteral("V001"), false);
    EXPECT_EQ(FilesIn(w, kBackups), (QStringList{"556422.tre", "556422.vcb"}));
    EXPECT_EQ(w.read(kBackups + "556422.vcb"), "cards-1");
    EXPECT_EQ(w.read(kBackups + "556422.tre"), "tree-1");
    // 16 bytes: the noon stamp in the first of four 4-byte slots, with the other three all FF, as
    // in a newly created restore-point file.
    const QByteArray oneSlot = Hex("86 7D 08 00  FF FF FF FF  FF FF FF FF  FF FF FF FF");
    EXPECT_EQ(w.read("DATA/DatabaseBackUp/V001.obn"), oneSlot);

    // 13:55, still the same period: the first copy stays.
    WriteDatabase(w, QStringLiteral("V001"), "cards-2", "tree-2");
    // 0.58 of a day is 13:55, which is still period 6, so the same stamp 556422.
    clock.set(46368.58);
    sync.MakeBackup(QStringLiteral("V001"), false);
    EXPECT_EQ(w.read(kBackups + "556422.vcb"), "cards-1");

    // A forced backup overwrites this period's pair with the present files. The stamp is already
    // the newest restore point, so the restore-point file does not change.
    sync.MakeBackup(QStringLiteral("V001"), true);
    EXPECT_EQ(FilesIn(w, kBackups), (QStringList{"556422.tre", "556422.vcb"}));
    EXPECT_EQ(w.read(kBackups + "556422.vcb"), "cards-2");
    EXPECT_EQ(w.read(kBackups + "556422.tre"), "tree-2");
    EXPECT_EQ(w.read("DATA/DatabaseBackUp/V001.obn"), oneSlot);
}

TEST(HardDiskSyncBackup, FindsTheDatabaseInAnyLetterCase)
{
    TempWorkDir w;
    mq::ScopedClock clock(kNoon);
    // The database and its folder are spelled in lower or mixed case. The backup must find them
    // and put its folder under the existing "data".
    w.write("data/vcl/v001.vcb", "cards");
    w.write("data/vcl/V001.Tre", "tree");
    THardDiskSync sync;
    sync.MakeBackup(QStringLiteral("V001"), false);
    EXPECT_EQ(w.read("data/DatabaseBackUp/V001/556422.vcb"), "cards");
    EXPECT_EQ(w.read("data/DatabaseBackUp/V001/556422.tre"), "tree");
    EXPECT_FALSE(w.exists("DATA"));
}

TEST(HardDiskSyncBackup, MissingTreeFileRaisesAndLeavesNoCopyOrRestorePoint)
{
    TempWorkDir w;
    mq::ScopedClock clock(kNoon);
    w.write("DATA/VCL/V001.VCB", "cards");
    THardDiskSync sync;
    // The tree file is missing, so the backup throws before it writes anything, and no
    // restore-point file appears.
    EXPECT_THROW(sync.MakeBackup(QStringLiteral("V001"), false), EInOutError);
    EXPECT_TRUE(FilesIn(w, kBackups).isEmpty());
    EXPECT_FALSE(w.exists("DATA/DatabaseBackUp/V001.obn"));
}

TEST(HardDiskSyncBackup, KeepsTheTenNewestCountingTheNewOne)
{
    TempWorkDir w;
    WriteDatabase(w, QStringLiteral("V001"), "cards", "tree");
    // A file that is no backup, which pruning has to leave alone.
    w.write(kBackups + "notes.txt", "mine");
    mq::ScopedClock clock(kNoon);
    THardDiskSync sync;
    // Eleven backups, stamps 556422 to 556432. The eleventh removes the oldest pair, so 556423 to
    // 556432 remain.
    for (std::int32_t stamp = kNoonStamp; stamp < kNoonStamp + 11; ++stamp) {
        clock.set(InPeriod(stamp));
        sync.MakeBackup(QStringLiteral("V001"), false);
    }
    QStringList expected{"notes.txt"};
    for (std::int32_t stamp = kNoonStamp + 1; stamp <= kNoonStamp + 10; ++stamp)
        expected << QString::number(stamp) + ".tre" << QString::number(stamp) + ".vcb";
    expected.sort();
    EXPECT_EQ(FilesIn(w, kBackups), expected);

    // The clock went back: the new copy is still kept, the oldest other goes.
    clock.set(InPeriod(kNoonStamp - 100));
    sync.MakeBackup(QStringLiteral("V001"), false);
    EXPECT_TRUE(w.exists(kBackups + "556322.vcb"));
    EXPECT_FALSE(w.exists(kBackups + "556423.vcb"));
    EXPECT_FALSE(w.exists(kBackups + "556423.tre"));
    // 21 files: notes.txt and ten pairs.
    EXPECT_EQ(FilesIn(w, kBackups).size(), 21);

    // Pruning on its own keeps the ten newest complete backups. A stray copy
    // (a tree without its cards, cards without their tree) counts for nothing;
    // one older than the backups kept goes with the older backups.
    w.write(kBackups + "556433.tre", "tree");
    w.write(kBackups + "556434.vcb", "cards");
    w.write(kBackups + "556300.tre", "tree");
    sync.PruneBackups(QStringLiteral("V001"));
    EXPECT_TRUE(w.exists(kBackups + "556322.vcb"));
    EXPECT_TRUE(w.exists(kBackups + "556322.tre"));
    EXPECT_TRUE(w.exists(kBackups + "556424.tre"));
    EXPECT_TRUE(w.exists(kBackups + "556433.tre"));
    EXPECT_TRUE(w.exists(kBackups + "556434.vcb"));
    EXPECT_FALSE(w.exists(kBackups + "556300.tre"));
    // 23 files: the 21 from before and the two newer strays. The older stray 556300 was removed.
    EXPECT_EQ(FilesIn(w, kBackups).size(), 23);

    // A new backup does not count the strays either: only the oldest complete
    // one makes room for it.
    clock.set(InPeriod(kNoonStamp + 13));
    sync.MakeBackup(QStringLiteral("V001"), false);
    EXPECT_FALSE(w.exists(kBackups + "556322.vcb"));
    EXPECT_FALSE(w.exists(kBackups + "556322.tre"));
    EXPECT_TRUE(w.exists(kBackups + "556424.vcb"));
    EXPECT_TRUE(w.exists(kBackups + "556424.tre"));
    EXPECT_EQ(FilesIn(w, kBackups).size(), 23);
}

TEST(HardDiskSyncRestorePoints, NewestFirstAndFourKept)
{
    TempWorkDir w;
    THardDiskSync sync;
    struct Step {
        std::int32_t stamp;
        const char* obn;
    } steps[] = {
        {10, "0A000000 FFFFFFFF FFFFFFFF FFFFFFFF"},
        {10, "0A000000 FFFFFFFF FFFFFFFF FFFFFFFF"}, // already the newest
        {11, "0B000000 0A000000 FFFFFFFF FFFFFFFF"},
        {12, "0C000000 0B000000 0A000000 FFFFFFFF"},
        {10, "0A000000 0C000000 0B000000 0A000000"}, // only the newest slot is compared
        {0x01020304, "04030201 0A000000 0C000000 0B000000"},
    };
    // The same object is used throughout, so each step works on the file the previous step wrote.
    for (const Step& s : steps) {
        sync.AddRestorePoint(QStringLiteral("V001"), s.stamp);
        EXPECT_EQ(w.read("DATA/DatabaseBackUp/V001.obn"), Hex(s.obn)) << s.stamp;
    }
    // IsRestorePoint answers from the slots held in memory.
    EXPECT_TRUE(sync.IsRestorePoint(11));
    EXPECT_FALSE(sync.IsRestorePoint(13));
}

TEST(HardDiskSyncRestorePoints, EachDatabaseKeepsItsOwnSlots)
{
    TempWorkDir w;
    w.write("DATA/DatabaseBackUp/V002.obn", Hex("07000000 FFFFFFFF FFFFFFFF FFFFFFFF"));
    THardDiskSync sync;
    QStringList names, kinds;
    // Listing V002 loads its slots, so IsRestorePoint now finds 7 there.
    sync.ListBackups(QStringLiteral("V002"), names, kinds);
    EXPECT_TRUE(sync.IsRestorePoint(7));

    // Adding to V001 writes V001's file alone, and the slots in memory become V001's, so 7 is no
    // longer found. V002's file stays as it was.
    sync.AddRestorePoint(QStringLiteral("V001"), 5);
    EXPECT_EQ(w.read("DATA/DatabaseBackUp/V001.obn"), Hex("05000000 FFFFFFFF FFFFFFFF FFFFFFFF"));
    EXPECT_FALSE(sync.IsRestorePoint(7));
    EXPECT_EQ(w.read("DATA/DatabaseBackUp/V002.obn"), Hex("07000000 FFFFFFFF FFFFFFFF FFFFFFFF"));
}

TEST(HardDiskSyncList, MissingRestorePointFileIsCreatedEmpty)
{
    TempWorkDir w;
    THardDiskSync sync;
    // Lists that already hold entries are cleared, not added to.
    QStringList names{"stale"}, kinds{"stale"};
    EXPECT_TRUE(sync.ListBackups(QStringLiteral("V009"), names, kinds).isEmpty());
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(kinds.isEmpty());
    // The missing file is created as 16 bytes of FF: four empty slots.
    EXPECT_EQ(w.read("DATA/DatabaseBackUp/V009.obn"), QByteArray(16, char(0xFF)));
}

TEST(HardDiskSyncList, OrderedByStampWithKindsAndCaptions)
{
    TempWorkDir w;
    // Only .vcb files with a numeric name are listed, in either letter case. 556422.tre and
    // readme.vcb are left out.
    for (const char* name :
         {"556422.vcb", "556410.vcb", "99999.vcb", "556416.VCB", "556423.vcb", "556422.tre", "readme.vcb"})
        w.write(kBackups + name, "x");
    // Restore points 556422 and 556416 (0x87D80).
    w.write("DATA/DatabaseBackUp/V001.obn", Hex("867D0800 807D0800 FFFFFFFF FFFFFFFF"));
    THardDiskSync sync;
    QStringList names, kinds;
    const QStringList captions = sync.ListBackups(QStringLiteral("V001"), names, kinds);

    const QString before = QStringLiteral("Záloha před obnovou");
    const QString standard = QStringLiteral("Standartní bod obnovy");
    // Sorted by number, not as text: 99999 comes before 556410.
    EXPECT_EQ(names, (QStringList{"99999.vcb", "556410.vcb", "556416.VCB", "556422.vcb", "556423.vcb"}));
    // Stamps found in the restore-point slots (556422 and 556416) get the first caption. Every
    // other backup gets the standard one.
    EXPECT_EQ(kinds, (QStringList{standard, standard, before, before, standard}));
    // A caption is the day stamp / 12 at hour (stamp mod 12) * 2. So 556416 is day 46368 at 00:00,
    // 556410 is day 46367 at 12:00, and 99999 is day 8333 at 06:00.
    EXPECT_EQ(captions,
              (QStringList{"24.10.1922 - 06:00", "11.12.2026 - 12:00", "12.12.2026 - 00:00", "12.12.2026 - 12:00",
                           "12.12.2026 - 14:00"}));
    // ListBackups also leaves the names in FileList.
    EXPECT_EQ(sync.FileList, names);
}

// Each test starts with a present database, "now", and an older backup pair, 556400 ("old"), with
// the clock at noon.
class HardDiskSyncRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteDatabase(w, QStringLiteral("V001"), "cards-now", "tree-now");
        w.write(kBackups + "556400.vcb", "cards-old");
        w.write(kBackups + "556400.tre", "tree-old");
    }
    // Checks that the database files and the folder's file list are exactly as SetUp left them.
    void ExpectUnchanged()
    {
        EXPECT_EQ(w.read("DATA/VCL/V001.VCB"), "cards-now");
        EXPECT_EQ(w.read("DATA/VCL/V001.TRE"), "tree-now");
        EXPECT_EQ(FilesIn(w, "DATA/VCL"), (QStringList{"V001.TRE", "V001.VCB"}));
    }

    TempWorkDir w;
    mq::ScopedClock clock{kNoon};
    THardDiskSync sync;
};

TEST_F(HardDiskSyncRestore, PutsTheCopyInPlaceAfterBackingUpThePresentState)
{
    // The present files are first copied into this period's pair, 556422, and that stamp becomes a
    // restore point. Then the old pair replaces the database.
    sync.RestoreBackup(QStringLiteral("V001"), QStringLiteral("556400"));
    EXPECT_EQ(FilesIn(w, "DATA/VCL"), (QStringList{"V001.TRE", "V001.VCB"}));
    EXPECT_EQ(w.read("DATA/VCL/V001.VCB"), "cards-old");
    EXPECT_EQ(w.read("DATA/VCL/V001.TRE"), "tree-old");
    EXPECT_EQ(w.read(kBackups + "556422.vcb"), "cards-now");
    EXPECT_EQ(w.read(kBackups + "556422.tre"), "tree-now");
    EXPECT_EQ(w.read(kBackups + "556400.vcb"), "cards-old");
    EXPECT_TRUE(sync.IsRestorePoint(kNoonStamp));
}

TEST_F(HardDiskSyncRestore, CopyOfThisPeriodIsTakenBeforeTheBackupReplacesIt)
{
    w.write(kBackups + "556422.vcb", "cards-noon");
    w.write(kBackups + "556422.tre", "tree-noon");
    // The restored copy is this period's own pair. It must be read before the backup of the
    // present state overwrites it, or the database would get "now" back.
    sync.RestoreBackup(QStringLiteral("V001"), QStringLiteral("556422"));
    EXPECT_EQ(w.read("DATA/VCL/V001.VCB"), "cards-noon");
    EXPECT_EQ(w.read("DATA/VCL/V001.TRE"), "tree-noon");
    EXPECT_EQ(w.read(kBackups + "556422.vcb"), "cards-now");
    EXPECT_EQ(w.read(kBackups + "556422.tre"), "tree-now");
}

TEST_F(HardDiskSyncRestore, ReplacesFilesSpeltInAnotherCase)
{
    // The restore writes over the existing lower-case name instead of adding a second file in
    // upper case.
    QFile::rename(w.file("DATA/VCL/V001.VCB"), w.file("DATA/VCL/v001.vcb"));
    sync.RestoreBackup(QStringLiteral("V001"), QStringLiteral("556400"));
    EXPECT_EQ(FilesIn(w, "DATA/VCL"), (QStringList{"V001.TRE", "v001.vcb"}));
    EXPECT_EQ(w.read("DATA/VCL/v001.vcb"), "cards-old");
}

TEST_F(HardDiskSyncRestore, UnknownBackupPointChangesNothing)
{
    // A stamp without a backup, text that is not a number, an empty stamp, an extension and a path
    // step each throw, and nothing is backed up.
    for (const char* stamp : {"556399", "abc", "", "556400.x", "../556400"}) {
        EXPECT_ANY_THROW(sync.RestoreBackup(QStringLiteral("V001"), QString::fromLatin1(stamp))) << stamp;
        ExpectUnchanged();
    }
    EXPECT_FALSE(w.exists(kBackups + "556422.vcb"));
}

TEST(HardDiskSyncRestoreFailure, AFailedWriteAnywhereKeepsTheDatabase)
{
    // Bytes a restore writes: the two staged copies (9 + 8), the backup of the
    // present state (8 + 9), the new restore point file (16) and its update (16).
    constexpr qint64 kAll = 66;
    mq::ScopedClock clock(kNoon);
    // With a budget below the 66 bytes, some write of the restore fails. Whichever one it is, the
    // database must still be the present pair. Only the full budget lets the restore finish.
    for (qint64 budget = 0; budget <= kAll; ++budget) {
        TempWorkDir w;
        WriteDatabase(w, QStringLiteral("V001"), "cards-now", "tree-now");
        w.write(kBackups + "556400.vcb", "cards-old");
        w.write(kBackups + "556400.tre", "tree-old");
        THardDiskSync sync;
        bool failed = false;
        try {
            const mq::ScopedWriteFailure diskFull(budget);
            sync.RestoreBackup(QStringLiteral("V001"), QStringLiteral("556400"));
        } catch (const EInOutError&) {
            failed = true;
        }
        EXPECT_EQ(failed, budget < kAll) << budget;
        EXPECT_EQ(w.read("DATA/VCL/V001.VCB"), failed ? "cards-now" : "cards-old") << budget;
        EXPECT_EQ(w.read("DATA/VCL/V001.TRE"), failed ? "tree-now" : "tree-old") << budget;
        EXPECT_EQ(FilesIn(w, "DATA/VCL"), (QStringList{"V001.TRE", "V001.VCB"})) << budget;
    }
}

// What a kill does to the disk work of a process: the call it hits and every
// later one never happen. Thrown from the file-change observer.
struct Killed {};
// How many file changes may still happen before the next one throws Killed.
int g_changesLeft = 0;
void CountDown()
{
    // Post-decrement: with a count of 0 the first change throws, and with a count of n the change
    // numbered n + 1 throws.
    if (g_changesLeft-- <= 0)
        throw Killed{};
}

// The pair of a database or a backup, when both files are one generation
// ("cards-x" with "tree-x"); otherwise what is wrong.
QString Generation(const TempWorkDir& w, const QString& cards, const QString& tree)
{
    // One file alone is "half a pair", and neither file is "absent".
    if (!w.exists(cards) || !w.exists(tree))
        return w.exists(cards) || w.exists(tree) ? QStringLiteral("half a pair") : QStringLiteral("absent");
    const QByteArray c = w.read(cards);
    const QByteArray t = w.read(tree);
    // The generation follows the 6-character "cards-" and the 5-character "tree-". The two must be
    // equal, so "cards-now" with "tree-now" gives "now".
    if (!c.startsWith("cards-") || !t.startsWith("tree-") || c.mid(6) != t.mid(5))
        return QStringLiteral("%1 beside %2").arg(QString::fromLatin1(c), QString::fromLatin1(t));
    return QString::fromLatin1(c.mid(6));
}

// A restore, a forced backup and a snapshot, each stopped before every one of
// its file changes in turn: after the next start every database and every
// backup is one whole pair, either as before or as after.
TEST(HardDiskSyncCut, EveryStepLeavesWholePairs)
{
    const QString vcb = QStringLiteral("DATA/VCL/V001.VCB");
    const QString tre = QStringLiteral("DATA/VCL/V001.TRE");
    const QString periodVcb = kBackups + "556422.vcb";
    const QString periodTre = kBackups + "556422.tre";
    const struct {
        const char* name;
        std::function<void(THardDiskSync&)> run;
        // The database may end as before or as after. For the restore that is "now" or "old", and
        // this period's backup may be "period" or "now".
        QStringList database;   // the generations V001 may have afterwards
        QStringList thisPeriod; // those of this period's backup
    } cases[] = {
        {"restore",
         [](THardDiskSync& s) { s.RestoreBackup(QStringLiteral("V001"), QStringLiteral("556400")); },
         {"now", "old"},
         {"period", "now"}},
        {"forced backup",
         [](THardDiskSync& s) { s.MakeBackup(QStringLiteral("V001"), true); },
         {"now"},
         {"period", "now"}},
        {"snapshot", [](THardDiskSync& s) { s.PcSnapshot(); }, {"now"}, {"period"}},
    };
    mq::ScopedClock clock(kNoon);
    for (const auto& c : cases) {
        bool finished = false;
        // Each pass cuts one change later, until a run gets through uncut. The bound stops the
        // loop if the operation never finishes.
        for (int cut = 0; !finished; ++cut) {
            SCOPED_TRACE(
                QStringLiteral("%1, cut before change %2").arg(QString::fromLatin1(c.name)).arg(cut).toStdString());
            ASSERT_LT(cut, 100);
            TempWorkDir w;
            WriteDatabase(w, QStringLiteral("V001"), "cards-now", "tree-now");
            // V002 and the other pairs are bystanders: no cut may touch them.
            WriteDatabase(w, QStringLiteral("V002"), "cards-two", "tree-two");
            w.write(kBackups + "556400.vcb", "cards-old");
            w.write(kBackups + "556400.tre", "tree-old");
            w.write(periodVcb, "cards-period");
            w.write(periodTre, "tree-period");
            {
                THardDiskSync sync;
                g_changesLeft = cut;
                // Set before the run and cleared after it, so the tidy and the listings below run
                // uncounted.
                mq::SetFileChangeObserver(&CountDown);
                try {
                    c.run(sync);
                    finished = true;
                } catch (const Killed&) {
                }
                mq::SetFileChangeObserver(nullptr);
            }
            // The next start, and the next look at the backups.
            THardDiskSync next;
            // Tidying and listing stand for the next start, which has to finish or drop whatever
            // the cut left.
            next.TidyDatabaseFolder();
            QStringList names, kinds;
            next.ListBackups(QStringLiteral("V001"), names, kinds);
            next.ListBackups(QStringLiteral("V002"), names, kinds);
            EXPECT_EQ(FilesIn(w, "DATA/VCL"), (QStringList{"V001.TRE", "V001.VCB", "V002.TRE", "V002.VCB"}));
            EXPECT_TRUE(c.database.contains(Generation(w, vcb, tre))) << Generation(w, vcb, tre).toStdString();
            EXPECT_EQ(Generation(w, "DATA/VCL/V002.VCB", "DATA/VCL/V002.TRE"), "two");
            EXPECT_TRUE(c.thisPeriod.contains(Generation(w, periodVcb, periodTre)))
                << Generation(w, periodVcb, periodTre).toStdString();
            EXPECT_EQ(Generation(w, kBackups + "556400.vcb", kBackups + "556400.tre"), "old");
            const QString other =
                Generation(w, "DATA/DatabaseBackUp/V002/556422.vcb", "DATA/DatabaseBackUp/V002/556422.tre");
            // The snapshot may have backed up V002 for this period. If it did, the backup has to
            // be a whole pair.
            EXPECT_TRUE(other == "absent" || other == "two") << other.toStdString();
            EXPECT_EQ(FilesIn(w, kBackups), (QStringList{"556400.tre", "556400.vcb", "556422.tre", "556422.vcb"}));
            // A restore that ran through must leave the old pair in place.
            if (finished && c.database.contains("old")) {
                EXPECT_EQ(Generation(w, vcb, tre), "old");
            }
        }
    }
}

TEST(HardDiskSyncTidy, TheStartFinishesOrDropsWhatACutLeft)
{
    TempWorkDir w;
    WriteDatabase(w, QStringLiteral("V001"), "cards-1", "tree-1");
    // The temporary of a cut write, and a lone copy from a restore, in each case. All of them must
    // be removed.
    w.write("DATA/VCL/V001.VCB.~k3Xq9Z", "a write cut off");
    w.write("DATA/VCL/100000.vcb", "cards-old"); // an older restore's copy, cut off before its tree
    w.write("DATA/VCL/556400.TRE", "tree-old");
    // A restore cut off after staging both files, and a save cut off before
    // its tree was staged.
    WriteDatabase(w, QStringLiteral("V002"), "cards-2", "tree-2");
    // Both staged files exist, so the restore is finished. A single staged file, as for V003, is
    // dropped.
    w.write("DATA/VCL/V002.VCB.new", "cards-restored");
    w.write("DATA/VCL/V002.TRE.new", "tree-restored");
    WriteDatabase(w, QStringLiteral("V003"), "cards-3", "tree-3");
    w.write("DATA/VCL/V003.VCB.new", "cards-unfinished");
    w.write("DATA/VCL/notes.txt", "someone's");
    // A restore-point file and a backup cut off in their writes, and a backup
    // cut off after it staged both copies.
    w.write("DATA/DatabaseBackUp/V001.obn", "slots");
    // The temporary of the restore-point file and half a backup copy are removed. The V002 pair,
    // staged whole, is renamed into place.
    w.write("DATA/DatabaseBackUp/V001.obn.~Ab12Cd", "half");
    w.write("DATA/DatabaseBackUp/V001/556400.vcb.new.~x9y8z7", "half");
    w.write("DATA/DatabaseBackUp/V002/556400.vcb.new", "cards-copy");
    w.write("DATA/DatabaseBackUp/V002/556400.tre.new", "tree-copy");
    THardDiskSync sync;
    sync.TidyDatabaseFolder();
    EXPECT_EQ(FilesIn(w, "DATA/DatabaseBackUp"), QStringList{"V001.obn"});
    EXPECT_TRUE(FilesIn(w, "DATA/DatabaseBackUp/V001").isEmpty());
    EXPECT_EQ(Generation(w, "DATA/DatabaseBackUp/V002/556400.vcb", "DATA/DatabaseBackUp/V002/556400.tre"), "copy");
    EXPECT_EQ(FilesIn(w, "DATA/VCL"),
              (QStringList{"V001.TRE", "V001.VCB", "V002.TRE", "V002.VCB", "V003.TRE", "V003.VCB", "notes.txt"}));
    EXPECT_EQ(Generation(w, "DATA/VCL/V002.VCB", "DATA/VCL/V002.TRE"), "restored");
    EXPECT_EQ(Generation(w, "DATA/VCL/V003.VCB", "DATA/VCL/V003.TRE"), "3");
    // What blocked every phone sync: the snapshot now runs through.
    sync.PcSnapshot();
    EXPECT_EQ(
        FilesIn(w, "DATA/BackUpPc"),
        (QStringList{"V001.TRE", "V001.VCB", "V002.TRE", "V002.VCB", "V003.TRE", "V003.VCB", "unfinished-sync.lst"}));
}

// Undoing a sync puts back the pairs the snapshot took, deletes the databases
// the sync made and leaves every other file of DATA/VCL as it is. The start
// undoes a sync the phone never confirmed; a confirmed one stays.
TEST(HardDiskSyncSnapshot, UndoingASyncTouchesOnlyTheDatabases)
{
    // Each case ends a sync in its own way and gives the files DATA/VCL must hold afterwards.
    const struct {
        const char* name;
        std::function<void(THardDiskSync&)> end;
        QStringList files;
    } cases[] = {
        {"cancelled",
         [](THardDiskSync& s) { s.RestoreSnapshot(); },
         {"V001.TRE", "V001.VCB", "V001.vbl", "V002.TRE", "V002.VCB", "notes.txt"}},
        {"never confirmed, then a start",
         [](THardDiskSync&) {
             THardDiskSync next;
             // The first start undoes the unconfirmed sync. The second finds nothing left to undo.
             EXPECT_TRUE(next.RestoreUnfinishedSync());
             EXPECT_FALSE(next.RestoreUnfinishedSync());
         },
         {"V001.TRE", "V001.VCB", "V001.vbl", "V002.TRE", "V002.VCB", "notes.txt"}},
        {"confirmed, then a start",
         [](THardDiskSync& s) {
             // Once the result is kept, the next start undoes nothing, so V003 stays and V002
             // stays deleted.
             s.KeepSyncResult();
             THardDiskSync next;
             EXPECT_FALSE(next.RestoreUnfinishedSync());
         },
         {"V001.TRE", "V001.VCB", "V001.vbl", "V003.TRE", "V003.VCB", "notes.txt"}},
    };
    mq::ScopedClock clock(kNoon);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir w;
        WriteDatabase(w, QStringLiteral("V001"), "cards-1", "tree-1");
        WriteDatabase(w, QStringLiteral("V002"), "cards-2", "tree-2");
        // Files that are not database pairs, which an undo must leave as they are.
        w.write("DATA/VCL/V001.vbl", "the folder tree's import text");
        w.write("DATA/VCL/notes.txt", "someone's");
        THardDiskSync sync;
        sync.PcSnapshot();
        // What a sync does: one database merged, one deleted, one copied in.
        WriteDatabase(w, QStringLiteral("V001"), "cards-merged", "tree-merged");
        QFile::remove(w.file("DATA/VCL/V002.VCB"));
        QFile::remove(w.file("DATA/VCL/V002.TRE"));
        WriteDatabase(w, QStringLiteral("V003"), "cards-3", "tree-3");
        c.end(sync);
        EXPECT_EQ(FilesIn(w, "DATA/VCL").join(QLatin1Char(' ')), c.files.join(QLatin1Char(' ')));
        // An undo is recognised by V002 being back, and then V001 must be generation 1 again.
        const bool undone = c.files.contains(QStringLiteral("V002.VCB"));
        EXPECT_EQ(Generation(w, "DATA/VCL/V001.VCB", "DATA/VCL/V001.TRE"), undone ? "1" : "merged");
        if (undone) {
            EXPECT_EQ(Generation(w, "DATA/VCL/V002.VCB", "DATA/VCL/V002.TRE"), "2");
        }
        EXPECT_EQ(w.read("DATA/VCL/V001.vbl"), "the folder tree's import text");
        EXPECT_FALSE(w.exists("DATA/BackUpPc/unfinished-sync.lst"));
    }
}

// A file larger than any database can have is refused before it is read or
// copied, by every reader, and the refusal says so.
TEST(HardDiskSyncOversized, FilesNoDatabaseCanHaveAreNeitherReadNorCopied)
{
    const struct {
        const char* file;
        qint64 size;
    } cases[] = {{"V001.VCB", kMaxVcbFileBytes + 1}, {"V001.TRE", kMaxTreFileBytes + 1}};
    mq::ScopedClock clock(kNoon);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempWorkDir w;
        TDMan store;
        TFolderTree tree;
        tree.NewRootBranch(QStringLiteral("Words"));
        WriteDatabase(w, QStringLiteral("V001"), store.SaveToBytes(), tree.SaveToBytes(store));
        QFile big(w.file(QStringLiteral("DATA/VCL/") + QString::fromLatin1(c.file)));
        // Resize makes the file just one byte over the limit without writing its bytes.
        ASSERT_TRUE(big.resize(c.size)); // sparse: no disk is filled
        THardDiskSync sync;
        qint64 length = 0;
        QByteArray package;
        // The open, a timed backup, the snapshot and Pack each have to refuse with EFileUnusable
        // and name the file.
        const std::function<void()> readers[] = {
            [&] { KliknutiNaOtevriDatabazi(tree, store, w.file(QStringLiteral("DATA/VCL/V001"))); },
            [&] { sync.MakeBackup(QStringLiteral("V001"), false); },
            [&] { sync.PcSnapshot(); },
            [&] { sync.Pack(length, package); },
        };
        for (const auto& read : readers) {
            try {
                read();
                ADD_FAILURE() << "the file was taken";
            } catch (const EFileUnusable& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("larger than any database this program can hold")))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.file))) << e.message().toStdString();
            }
        }
        EXPECT_TRUE(FilesIn(w, kBackups).isEmpty());
        // The snapshot may already have copied the other, valid file of the pair before it
        // refused, so at most one file is there.
        EXPECT_TRUE(FilesIn(w, "DATA/BackUpPc").size() <= 1) << "at most the other file of the pair";
    }
}

TEST(HardDiskSyncFiles, DeleteAllBackupsTouchesNoOtherDatabase)
{
    TempWorkDir w;
    for (const char* f : {"DATA/DatabaseBackUp/V001/556400.vcb", "DATA/DatabaseBackUp/V001/556400.tre",
                          "DATA/DatabaseBackUp/V001/other", "DATA/DatabaseBackUp/V001.obn",
                          "DATA/DatabaseBackUp/V002/556400.vcb", "DATA/DatabaseBackUp/V002.obn"})
        w.write(f, "x");
    THardDiskSync sync;
    // The name is given in lower case, yet V001's folder and restore-point file go, including the
    // file that is no backup.
    sync.DeleteAllBackups(QStringLiteral("v001"));
    EXPECT_TRUE(FilesIn(w, "DATA/DatabaseBackUp/V001").isEmpty());
    EXPECT_EQ(FilesIn(w, "DATA/DatabaseBackUp"), (QStringList{"V002.obn"}));
    EXPECT_TRUE(w.exists("DATA/DatabaseBackUp/V002/556400.vcb"));
    // Nothing to delete is no error.
    sync.DeleteAllBackups(QStringLiteral("V003"));
}

TEST(HardDiskSyncFiles, DatabaseNamesCannotLeaveTheBackupFolder)
{
    TempWorkDir w;
    w.write("DATA/keep", "x");
    THardDiskSync sync;
    // Empty, parent and nested names each throw on a backup or a delete, and the file one level up
    // stays.
    for (const char* db : {"", "..", "../DATA", "a/b", "a\\b"}) {
        EXPECT_THROW(sync.MakeBackup(QString::fromLatin1(db), true), Exception) << db;
        EXPECT_THROW(sync.DeleteAllBackups(QString::fromLatin1(db)), Exception) << db;
    }
    EXPECT_TRUE(w.exists("DATA/keep"));
}

TEST(HardDiskSyncFiles, DeleteAllFilesKeepsSubfolders)
{
    struct Case {
        const char* name;
        bool absolute;
        const char* folder;
    } cases[] = {
        {"relative, other case, backslashes", false, "data\\BACKUPMOBIL\\"},
        {"absolute", true, "/Data/BackUpMobil"},
    };
    // The folder is given relative, in another case and with backslashes, or as an absolute path.
    // Either way only the files directly in it go.
    for (const Case& c : cases) {
        TempWorkDir w;
        for (const char* f :
             {"Data/BackUpMobil/V001.VCB", "Data/BackUpMobil/noext", "Data/BackUpMobil/sub/V002.VCB", "Data/other"})
            w.write(f, "x");
        THardDiskSync sync;
        sync.DeleteAllFiles(c.absolute ? w.path() + QString::fromLatin1(c.folder) : QString::fromLatin1(c.folder));
        EXPECT_TRUE(FilesIn(w, "Data/BackUpMobil").isEmpty()) << c.name;
        EXPECT_TRUE(w.exists("Data/BackUpMobil/sub/V002.VCB")) << c.name;
        EXPECT_TRUE(w.exists("Data/other")) << c.name;
    }
}

TEST(HardDiskSyncFiles, SnapshotCopiesTheDatabasePairsAndBacksUpEachDatabase)
{
    TempWorkDir w;
    mq::ScopedClock clock(kNoon);
    WriteDatabase(w, QStringLiteral("V001"), "c1", "t1");
    WriteDatabase(w, QStringLiteral("V002"), "c2", "t2");
    // Files that are no database: someone's notes, the temporary of a write
    // that was cut off, a copy an older restore left without its tree.
    w.write("DATA/VCL/notes.txt", "n");
    w.write("DATA/VCL/V001.VCB.~k3Xq9Z", "half");
    w.write("DATA/VCL/556400.vcb", "cards-old");
    // An old file in DATA/BackUpPc that the snapshot replaces. V009 is not among the copies
    // afterwards.
    w.write("DATA/BackUpPc/V009.VCB", "old");
    w.write("DATA/DatabaseBackUp/V002/556422.vcb", "earlier today");
    w.write("DATA/DatabaseBackUp/V002/556422.tre", "earlier today");
    THardDiskSync sync;
    sync.PcSnapshot();
    EXPECT_EQ(FilesIn(w, "DATA/BackUpPc"),
              (QStringList{"V001.TRE", "V001.VCB", "V002.TRE", "V002.VCB", "unfinished-sync.lst"}));
    EXPECT_EQ(w.read("DATA/BackUpPc/V002.TRE"), "t2");
    EXPECT_EQ(w.read("DATA/DatabaseBackUp/V001/556422.vcb"), "c1");
    // V002 already has a backup for this period, so the snapshot's backup leaves it unchanged and
    // does not force a new one.
    EXPECT_EQ(w.read("DATA/DatabaseBackUp/V002/556422.vcb"), "earlier today");
}

TEST(HardDiskSyncFiles, FileListByMaskAndKind)
{
    TempWorkDir w;
    for (const char* f :
         {"DATA/VCL/V001.VCB", "DATA/VCL/v002.vcb", "DATA/VCL/V001.TRE", "DATA/VCL/readme", "DATA/VCL/Sub/x"})
        w.write(f, "x");
    // The absolute folder, used to build the full-path results.
    const QString full = w.path() + QStringLiteral("/DATA/VCL/");
    struct Case {
        const char* mask;
        bool files, fullPath, folders;
        QStringList expected;
    } cases[] = {
        {"DATA/VCL/V???.VCB", true, false, false, {"V001.VCB", "v002.vcb"}},
        {"data\\vcl\\*.*", true, false, false, {"readme", "V001.TRE", "V001.VCB", "v002.vcb"}},
        {"DATA/VCL/*", false, false, true, {"Sub"}},
        {"DATA/VCL/*", true, false, true, {"readme", "Sub", "V001.TRE", "V001.VCB", "v002.vcb"}},
        {"DATA/VCL/V001.*", true, true, false, {full + "V001.TRE", full + "V001.VCB"}},
        {"DATA/NONE/*", true, false, true, {}},
    };
    // One object serves every case, and FileList is replaced by each call.
    THardDiskSync sync;
    for (const Case& c : cases) {
        EXPECT_EQ(sync.GetFileList(QString::fromLatin1(c.mask), c.files, c.fullPath, c.folders), c.expected) << c.mask;
        EXPECT_EQ(sync.FileList, c.expected) << c.mask;
    }
    // An absolute mask naming one file finds it under its real spelling.
    EXPECT_EQ(sync.GetFileList(full + "V002.VCB", true, false, false), (QStringList{"v002.vcb"}));
}

} // namespace

namespace {

// A database large enough that its backup is still being written when the
// next thing happens.
struct LargeDatabase {
    // 8 MiB of cards and 64 KiB of tree. Each file is filled with a single letter, so a mixed copy
    // would show.
    QByteArray cards = QByteArray(8 * 1024 * 1024, 'c');
    QByteArray tree = QByteArray(64 * 1024, 't');
};

} // namespace

// The open's backup is written on a worker: it is the files the open read,
// whatever is saved meanwhile, and whatever touches the backups next, or the
// end of the program, waits for it.
TEST(HardDiskSyncOpenBackup, WhatComesNextWaitsForItAndASaveDoesNotChangeIt)
{
    const LargeDatabase read;
    const struct {
        const char* name;
        std::function<void(THardDiskSync&, const TempWorkDir&)> next;
        bool deleted;
    } cases[] = {
        {"a save renames new files into place",
         [](THardDiskSync& s, const TempWorkDir& w) {
             // The save stands in by renaming new files over the database while the backup may
             // still be copying. The backup must still hold the bytes that were read.
             for (const char* file : {"DATA/VCL/V001.VCB", "DATA/VCL/V001.TRE"}) {
                 w.write(QString::fromLatin1(file) + ".new", "saved");
                 ASSERT_EQ(std::rename(qPrintable(w.file(QString::fromLatin1(file) + ".new")),
                                       qPrintable(w.file(QString::fromLatin1(file)))),
                           0);
             }
             s.WaitForBackup();
         },
         false},
        {"the backups are listed",
         [](THardDiskSync& s, const TempWorkDir&) {
             QStringList names, kinds;
             s.ListBackups(QStringLiteral("V001"), names, kinds);
             // The listing waits for the backup, so it finds this period's copy.
             EXPECT_EQ(names, QStringList{"556422.vcb"});
         },
         false},
        {"the backups are deleted",
         [](THardDiskSync& s, const TempWorkDir&) { s.DeleteAllBackups(QStringLiteral("V001")); }, true},
        {"the program ends", [](THardDiskSync&, const TempWorkDir&) {}, false},
    };
    mq::ScopedClock clock(kNoon);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir w;
        WriteDatabase(w, QStringLiteral("V001"), read.cards, read.tree);
        QStringList told;
        {
            THardDiskSync sync;
            sync.BackUpOpenedDatabase(QStringLiteral("V001"), [&told](const QString& why) { told << why; });
            c.next(sync, w);
        }
        // Waits for any backup still running before the files are checked.
        THardDiskSync::WaitForBackup(); // had any been left behind
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char(' ')).toStdString();
        if (c.deleted) {
            EXPECT_TRUE(FilesIn(w, kBackups).isEmpty());
            EXPECT_FALSE(w.exists("DATA/DatabaseBackUp/V001.obn"));
            continue;
        }
        EXPECT_EQ(FilesIn(w, kBackups), (QStringList{"556422.tre", "556422.vcb"}));
        EXPECT_TRUE(w.read(kBackups + "556422.vcb") == read.cards);
        EXPECT_TRUE(w.read(kBackups + "556422.tre") == read.tree);
        EXPECT_EQ(w.read("DATA/DatabaseBackUp/V001.obn").left(4), Hex("86 7D 08 00"));
    }
}

// A backup the disk has no room for is told, leaves no half of itself and
// nothing of the database changes.
TEST(HardDiskSyncOpenBackup, AFullDiskIsToldAndLeavesNoHalfBackup)
{
    // A 4 MiB disk. Where it cannot be mounted, the test is skipped.
    mqtest::SmallDisk disk(4 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const TempWorkDir& w = disk.work();
    const QByteArray cards(1024 * 1024, 'c');
    WriteDatabase(w, QStringLiteral("V001"), cards, "tree");
    mq::ScopedClock clock(kNoon);
    THardDiskSync sync;
    // The first backup creates the folders and the restore-point file, so that filling the disk
    // next leaves no room for the second backup's copies.
    sync.MakeBackup(QStringLiteral("V001"), false); // the folders and the restore points are there
    clock.set(InPeriod(kNoonStamp + 1));
    disk.Fill();
    QStringList told;
    sync.BackUpOpenedDatabase(QStringLiteral("V001"), [&told](const QString& why) { told << why; });
    // The failure reaches the callback once, with the system's message, and this period's earlier
    // pair is all that stays in the backup folder.
    THardDiskSync::WaitForBackup();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("No space left on device"))) << told[0].toStdString();
    EXPECT_EQ(FilesIn(w, kBackups), (QStringList{"556422.tre", "556422.vcb"}));
    EXPECT_TRUE(w.read("DATA/VCL/V001.VCB") == cards);
}

// A database nobody else may read keeps its copies as private: the timed
// backup, the snapshot before a sync and a database the undoing of a sync
// brings back.
TEST(HardDiskSyncFiles, CopiesAreAsPrivateAsTheDatabase)
{
    // Only the owner may read and write the database. The copies checked below must not add rights
    // for the group or for others.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    mq::ScopedClock clock(kNoon);
    TempWorkDir w;
    WriteDatabase(w, QStringLiteral("V001"), "cards-1", "tree-1");
    for (const char* file : {"DATA/VCL/V001.VCB", "DATA/VCL/V001.TRE"})
        ASSERT_TRUE(QFile::setPermissions(w.file(file), owner));
    THardDiskSync sync;
    sync.MakeBackup(QStringLiteral("V001"), false);
    sync.PcSnapshot();
    // The sync deletes the database; a cancel brings it back.
    QFile::remove(w.file("DATA/VCL/V001.VCB"));
    QFile::remove(w.file("DATA/VCL/V001.TRE"));
    sync.RestoreSnapshot();

    for (const char* file :
         {"DATA/DatabaseBackUp/V001/556422.vcb", "DATA/DatabaseBackUp/V001/556422.tre", "DATA/BackUpPc/V001.VCB",
          "DATA/BackUpPc/V001.TRE", "DATA/VCL/V001.VCB", "DATA/VCL/V001.TRE"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(w.exists(file));
        const QFileDevice::Permissions others =
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // Only the read and write bits are compared, so other bits such as the user's own do not
        // affect the result.
        EXPECT_EQ(QFile::permissions(w.file(file)) & (owner | others), owner);
    }
}
