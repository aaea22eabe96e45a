// A whole sync run over the database folders: what becomes of each PC and each
// phone database, the synced-name list, the stop for the review screen and the
// resume, and the file-level operations.
#include "SyncTestSupport.h"

#include "common/Exceptions.h"
#include "common/Messages.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Database id for a database the sync must treat as different from the one Known builds;
// std::array zero-fills the 14 bytes not listed.
constexpr std::array<std::uint8_t, 17> kOtherId{9, 9, 9};

// Owns one sync run and everything it touches: the temporary work folder, the shared store and
// tree, the synced-name lists and the scripted answers. The counters record how often each hook
// fired. Do not copy or move a SyncRun, because the hooks keep the address of this object.
struct SyncRun {
    mqtest::TempWorkDir dir;
    TDMan store;
    TFolderTree tree;
    TReklama reklama;
    ScriptedQuestions q;
    int stored = 0;
    int reviews = 0;
    std::vector<int> progress;
    // Optional so the TLogicSync can be built in the constructor body after the hooks exist. Being
    // declared last, it is destroyed first, while store, tree, reklama and q still live.
    std::optional<TLogicSync> sync;

    SyncRun()
    {
        // ProcessedPcNames is global, so it is cleared here; otherwise names from an earlier test
        // would leak into this run.
        ProcessedPcNames.clear();
        TSyncEditorHooks hooks;
        // Each call counts and writes the merged result held in the shared store and tree to its
        // PC file, just as confirming the review does.
        hooks.StoreMerged = [this] {
            ++stored;
            StoreMergedDatabase(store, tree);
        };
        hooks.ShowReview = [this] { ++reviews; };
        hooks.Progress = [this](int p) { progress.push_back(p); };
        sync.emplace(store, tree, reklama, q, hooks);
    }
    // A database is always a pair of files with the same base name, .VCB for the cards and .TRE
    // for the folder tree.
    void Write(const QString& folder, const QString& base, const GenDb& db)
    {
        dir.write(folder + base + QStringLiteral(".VCB"), db.Vcb());
        dir.write(folder + base + QStringLiteral(".TRE"), db.Tre());
    }
    void Pc(const QString& base, const GenDb& db) { Write(QStringLiteral("DATA/VCL/"), base, db); }
    void Phone(const QString& base, const GenDb& db) { Write(QStringLiteral("DATA/BackUpMobil/"), base, db); }
    // Reads the PC copy back from disk into a fresh TDMan, so assertions see what was written
    // rather than what r.store still holds.
    TDMan Load(const QString& base)
    {
        TDMan s;
        s.LoadFromFile(dir.file(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".VCB")));
        return s;
    }
    // Loads only the .TRE file and returns its LastSyncBranchId.
    std::int32_t TreeLastSync(const QString& base)
    {
        TFolderTree t;
        t.LoadFromFile(dir.file(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".TRE")));
        return static_cast<std::int32_t>(t.LastSyncBranchId);
    }
    // Runs the loop to its end or its stop; returns stop.
    int All(const QStringList& files, int& index)
    {
        // index is read and written. On a stop it is left at the file awaiting review, and the
        // caller advances it before calling again.
        int stop = 0;
        sync->SynchronizeAll(files, index, stop);
        return stop;
    }
};

// A database that both sides had at the last sync: one folder with one card.
GenDb Known(const QString& question = QStringLiteral("q1"))
{
    GenDb db;
    db.Folders.push_back({0, QStringLiteral("A"), 1, 0, 0});
    db.AddCard(1, 1, question, QStringLiteral("a1"));
    db.LastSyncCardId = 1;
    db.TreeMaxId = db.TreeLastSync = 1;
    return db;
}

// With equal stamps no stamp question is asked. The texts are merged and only the differing names
// are put to the user.
TEST(LogicSyncRun, SameDatabaseWithEqualStampsMergesAndAsksOnlyForTheName)
{
    SyncRun r;
    GenDb pc = Known(), phone = Known();
    phone.Name = QStringLiteral("Renamed");
    phone.Card(1)->Card.Question = QStringLiteral("from phone");
    phone.Card(1)->Card.TextsChanged = 1;
    r.Pc(QStringLiteral("V001"), pc);
    r.Phone(QStringLiteral("V001"), phone);
    // Answer 2 chooses the phone's name, which is why the merged header reads "Renamed".
    r.q.Names.push_back(2);
    mq::PreparedAnswers answers;
    int index = 0;
    EXPECT_EQ(r.All({QStringLiteral("V001.VCB")}, index), 0);
    EXPECT_EQ(r.q.Log, QStringList{QStringLiteral("name Words | Renamed")});
    EXPECT_EQ(r.stored, 1);
    const TDMan merged = r.Load(QStringLiteral("V001"));
    EXPECT_EQ(merged.Header.Name, QStringLiteral("Renamed"));
    ASSERT_EQ(merged.CardTable.size(), 1u);
    EXPECT_EQ(merged.CardTable[0].Question, QStringLiteral("from phone"));
    EXPECT_EQ(merged.CardTable[0].SyncState, 0);
    EXPECT_EQ(merged.CardTable[0].BranchPath, (TBranchPath{1}));
    // Storing a merge draws a new stamp, so the result differs from both inputs.
    EXPECT_NE(merged.Header.Stamp, pc.Stamp);
    EXPECT_EQ(r.reklama.PendingSyncedNames, QStringList{QStringLiteral("V001.VCB")});
    EXPECT_EQ(r.progress, std::vector<int>{60});
    // After storing, the shared store is emptied and DatabaseOpen is cleared, so nothing stays
    // loaded between files.
    EXPECT_EQ(r.store.CardTable.size(), 0u);
    EXPECT_EQ(DatabaseOpen, 0);
}

struct StampCase {
    int answer;
    const char* expectQuestion; // card question in the PC file afterwards
    bool merged;
};

// Case by case: answers 1, 0 and the unknown 7 keep the PC copy; 2 takes the phone copy without a
// merge; 3 merges through the store hook. Every case ends with the name recorded.
TEST(LogicSyncRun, StampMismatchAnswersDecideTheCopyAndAlwaysRecordTheName)
{
    const StampCase cases[] = {
        {1, "pc", false}, {0, "pc", false}, {7, "pc", false}, {2, "phone", false}, {3, "phone", true},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.answer);
        SyncRun r;
        GenDb pc = Known(QStringLiteral("pc")), phone = Known(QStringLiteral("phone"));
        // Card id 2 is above LastSyncCardId 1, so the PC holds an unsynced card. After any answer,
        // LastSyncCardId must have risen to HighestCardId.
        pc.AddCard(1, 2, QStringLiteral("new on pc"), QStringLiteral("x")); // above the last-sync id
        // A stamp unlike the PC's forces the stamp question.
        phone.Stamp = 999;
        phone.Card(1)->Card.TextsChanged = 1;
        r.Pc(QStringLiteral("V001"), pc);
        r.Phone(QStringLiteral("V001"), phone);
        r.q.Stamps.push_back(c.answer);
        int index = 0;
        r.All({QStringLiteral("V001.VCB")}, index);
        EXPECT_EQ(r.q.Log.first(), QStringLiteral("stamp Words"));
        EXPECT_EQ(r.stored, c.merged ? 1 : 0);
        const TDMan after = r.Load(QStringLiteral("V001"));
        EXPECT_EQ(after.CardTable.at(0).Question, QString::fromLatin1(c.expectQuestion));
        // Whatever copy is kept, every card it holds counts as synced now.
        EXPECT_EQ(after.Header.LastSyncCardId, after.Header.HighestCardId);
        EXPECT_EQ(after.Header.NewDatabase, 0);
        EXPECT_EQ(r.TreeLastSync(QStringLiteral("V001")), 1);
        EXPECT_EQ(r.reklama.PendingSyncedNames, QStringList{QStringLiteral("V001.VCB")});
    }
}

// One row per situation. answers feeds the yes/no boxes, and asked lists which deletion questions
// must appear. pcKept and phoneCopiedIn describe the folder afterwards.
struct DecisionCase {
    const char* what;
    bool phonePresent; // a phone file of the same name, another database
    std::uint8_t newOnPc;
    bool syncedBefore;
    std::vector<int> answers; // yes/no, in the order asked
    QStringList asked;        // "pc" and "phone" deletion questions, in order
    bool pcKept;
    bool phoneCopiedIn;
};

TEST(LogicSyncRun, DecisionForAPcDatabaseThePhoneDoesNotShare)
{
    // Example: "deleted on the phone" is a database synced before with no phone file. The user is
    // asked whether to delete the PC copy, and Yes removes both its files. A database never synced
    // and not new is kept without a question.
    const DecisionCase cases[] = {
        {"new on both, phone copy dropped", true, 1, false, {mq::IdYes}, {"phone"}, true, false},
        {"new on both, phone copy kept", true, 1, false, {mq::IdNo}, {"phone"}, true, true},
        {"deleted on the phone, deleted here", false, 0, true, {mq::IdYes}, {"pc"}, false, false},
        {"deleted on the phone, kept here", false, 0, true, {mq::IdNo}, {"pc"}, true, false},
        {"never seen by the phone", false, 0, false, {}, {}, true, false},
        {"new here, never synced", false, 1, true, {}, {}, true, false},
        {"other database of that name on the phone", true, 0, false, {mq::IdNo}, {"phone"}, true, true},
        {"synced, dropped on the phone, other one there",
         true,
         0,
         true,
         {mq::IdNo, mq::IdNo},
         {"pc", "phone"},
         true,
         true},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.what);
        SyncRun r;
        GenDb pc = Known(QStringLiteral("pc"));
        pc.NewDatabase = c.newOnPc;
        // Starting from 0, a LastSyncCardId of 1 in the kept file shows the PC copy was marked
        // synced.
        pc.LastSyncCardId = 0;
        r.Pc(QStringLiteral("V001"), pc);
        if (c.phonePresent) {
            GenDb phone = Known(QStringLiteral("phone"));
            // A different id under the same file name makes the phone file another database. If
            // kept, it is copied in under the next free name, V002.
            phone.DatabaseId = kOtherId;
            phone.Name = QStringLiteral("Phone words");
            r.Phone(QStringLiteral("V001"), phone);
        }
        if (c.syncedBefore)
            r.reklama.SyncedNames << QStringLiteral("V001.VCB");
        // allUsed then confirms the run asked exactly as many questions as answers were prepared.
        mq::PreparedAnswers answers(c.answers);
        int index = 0;
        r.All({QStringLiteral("V001.VCB")}, index);
        EXPECT_TRUE(answers.allUsed());
        QStringList asked;
        for (const mq::MessageRequest& m : answers.asked())
            asked << (m.text.contains(QStringLiteral("on your PC")) ? QStringLiteral("pc") : QStringLiteral("phone"));
        EXPECT_EQ(asked, c.asked);
        if (!answers.asked().empty() && c.asked.last() == QStringLiteral("phone")) {
            EXPECT_TRUE(
                answers.asked().back().text.startsWith(QStringLiteral("The database \"Phone words\" on your phone")));
        }
        EXPECT_EQ(r.dir.exists(QStringLiteral("DATA/VCL/V001.VCB")), c.pcKept);
        EXPECT_EQ(r.dir.exists(QStringLiteral("DATA/VCL/V001.TRE")), c.pcKept);
        EXPECT_EQ(r.dir.exists(QStringLiteral("DATA/VCL/V002.VCB")), c.phoneCopiedIn);
        QStringList names;
        if (c.pcKept) {
            const TDMan kept = r.Load(QStringLiteral("V001"));
            EXPECT_EQ(kept.Header.NewDatabase, 0);
            EXPECT_EQ(kept.Header.LastSyncCardId, 1);
            EXPECT_EQ(kept.CardTable.at(0).Question, QStringLiteral("pc"));
            names << QStringLiteral("V001.VCB");
        }
        if (c.phoneCopiedIn) {
            EXPECT_EQ(r.Load(QStringLiteral("V002")).CardTable.at(0).Question, QStringLiteral("phone"));
            names << QStringLiteral("V002.VCB");
        }
        EXPECT_EQ(r.reklama.PendingSyncedNames, names);
    }
}

// V005 has a name the user is asked about, and No copies it in as V001. N001 is copied in as V002
// with no question. New PC names are given in order from V001.
TEST(LogicSyncRun, PhoneOnlyDatabasesAreAskedForOrCopiedIn)
{
    SyncRun r;
    GenDb other = Known(QStringLiteral("other"));
    other.Name = QStringLiteral("Other");
    r.Phone(QStringLiteral("V005"), other);
    r.Phone(QStringLiteral("N001"), Known(QStringLiteral("brand new")));
    mq::PreparedAnswers answers({mq::IdNo});
    int index = 0;
    r.All({}, index);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(
        answers.asked()[0].text,
        QStringLiteral(
            "The database \"Other\" on your phone will be deleted.\rDo you really want to delete this database? "));
    EXPECT_EQ(r.Load(QStringLiteral("V001")).CardTable.at(0).Question, QStringLiteral("other"));
    EXPECT_EQ(r.Load(QStringLiteral("V002")).CardTable.at(0).Question, QStringLiteral("brand new"));
    EXPECT_EQ(r.reklama.PendingSyncedNames, (QStringList{QStringLiteral("V001.VCB"), QStringLiteral("V002.VCB")}));
}

// The phone drops folder 1 while the PC has added card 2 in it. The card is orphaned, so the run
// stops with stop 1 and index 0. V001 stays open in the shared store for the review, with the
// orphan under the unsorted root. V002 and N001 are not reached yet.
TEST(LogicSyncRun, AMergeWithOrphansStopsForTheReviewAndTheNextCallGoesOn)
{
    SyncRun r;
    GenDb pc = Known(), phone = Known();
    phone.DeleteFolder(1);
    pc.AddCard(1, 2, QStringLiteral("orphan"), QStringLiteral("x"));
    r.Pc(QStringLiteral("V001"), pc);
    r.Phone(QStringLiteral("V001"), phone);
    GenDb second = Known(QStringLiteral("second"));
    second.DatabaseId = kOtherId;
    r.Pc(QStringLiteral("V002"), second);
    r.Phone(QStringLiteral("V002"), second);
    r.Phone(QStringLiteral("N001"), Known(QStringLiteral("brand new")));

    mq::PreparedAnswers answers;
    const QStringList files{QStringLiteral("V001.VCB"), QStringLiteral("V002.VCB")};
    int index = 0;
    EXPECT_EQ(r.All(files, index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(r.reviews, 1);
    // The only message is the review prompt, identified by its caption.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, UiTexts::SyncReviewCaption);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_TRUE(DatabasePath.endsWith(QStringLiteral("/DATA/VCL/V001")));
    ASSERT_EQ(r.store.CardTable.size(), 1u);
    EXPECT_EQ(r.store.CardTable[0].BranchPath, kUnsortCardsPath);
    EXPECT_EQ(r.tree.Node(0).Name, UiTexts::SyncUnsortRoot);
    EXPECT_FALSE(r.dir.exists(QStringLiteral("DATA/VCL/V003.VCB")));

    // The user confirms: the temporary folders go with the cards left in them.
    StoreMergedDatabase(r.store, r.tree);
    EXPECT_EQ(r.Load(QStringLiteral("V001")).CardTable.size(), 0u);
    // Resuming at the next file finishes V002, whose merge is the single hook call. It then copies
    // N001 in as V003.
    index += 1;
    EXPECT_EQ(r.All(files, index), 0);
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.Load(QStringLiteral("V003")).CardTable.at(0).Question, QStringLiteral("brand new"));
    EXPECT_EQ(r.reklama.PendingSyncedNames,
              (QStringList{QStringLiteral("V001.VCB"), QStringLiteral("V002.VCB"), QStringLiteral("V003.VCB")}));
}

// A second folder with id 1 makes the phone tree invalid. The run throws before writing anything:
// the PC file stays byte-identical, the store is cleared, nothing is open and stop stays 0.
TEST(LogicSyncRun, ADamagedPhoneTreeEndsTheSyncWithNothingHalfDone)
{
    SyncRun r;
    GenDb pc = Known(), phone = Known();
    phone.Folders.push_back({0, QStringLiteral("twin"), 1, 0, 0});
    r.Pc(QStringLiteral("V001"), pc);
    r.Phone(QStringLiteral("V001"), phone);
    const QByteArray before = r.dir.read(QStringLiteral("DATA/VCL/V001.VCB"));
    // A non-empty name here lets the later isEmpty check prove the failed run reset the store.
    r.store.Header.Name = QStringLiteral("left over");
    int index = 0;
    int stop = 0;
    try {
        r.sync->SynchronizeAll({QStringLiteral("V001.VCB")}, index, stop);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), UiTexts::SyncDamagedDatabase);
    }
    EXPECT_EQ(r.dir.read(QStringLiteral("DATA/VCL/V001.VCB")), before);
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_TRUE(r.store.Header.Name.isEmpty());
    EXPECT_EQ(stop, 0);
}

// RestampAllDatabases touches every PC database. It raises LastSyncCardId to the highest card id
// (7) and the tree's last-sync id to the highest folder (5), and clears NewDatabase. LastStamp
// ends as V004's stamp, the last file done, and both names are recorded.
TEST(LogicSyncRun, OnlySendingRecordsEveryPcDatabaseAndRaisesItsLastSyncIds)
{
    SyncRun r;
    GenDb a = Known();
    a.AddCard(1, 7, QStringLiteral("later"), QStringLiteral("x"));
    a.AddFolder(1, 5, QStringLiteral("later folder"));
    a.NewDatabase = 1;
    r.Pc(QStringLiteral("V001"), a);
    r.Pc(QStringLiteral("V004"), Known());
    r.sync->RestampAllDatabases();
    const TDMan after = r.Load(QStringLiteral("V001"));
    EXPECT_EQ(after.Header.LastSyncCardId, 7);
    EXPECT_EQ(after.Header.HighestCardId, 7);
    EXPECT_EQ(after.Header.NewDatabase, 0);
    EXPECT_EQ(r.TreeLastSync(QStringLiteral("V001")), 5);
    EXPECT_EQ(r.sync->LastStamp, r.Load(QStringLiteral("V004")).Header.Stamp);
    EXPECT_EQ(r.reklama.PendingSyncedNames, (QStringList{QStringLiteral("V001.VCB"), QStringLiteral("V004.VCB")}));
}

TEST(LogicSyncRun, TakingThePhoneCopyMakesAllItsCardsSynced)
{
    SyncRun r;
    GenDb phone = Known(QStringLiteral("phone"));
    phone.AddCard(1, 9, QStringLiteral("new there"), QStringLiteral("x"));
    phone.Card(1)->Card.TextsChanged = 1;
    r.Pc(QStringLiteral("V001"), Known());
    r.Phone(QStringLiteral("V001"), phone);
    // The phone copy replaces the PC files. Every card it holds, up to id 9, counts as synced, and
    // change markers are cleared.
    r.sync->KeepPhoneCopy(QStringLiteral("V001.VCB"));
    const TDMan after = r.Load(QStringLiteral("V001"));
    EXPECT_EQ(after.Header.LastSyncCardId, 9);
    EXPECT_EQ(after.CardTable.at(0).SyncState, 0);
    EXPECT_EQ(after.CardTable.at(1).Question, QStringLiteral("new there"));
    EXPECT_EQ(r.reklama.PendingSyncedNames, QStringList{QStringLiteral("V001.VCB")});
}

TEST(LogicSyncRun, KeepingThePcCopyDrawsANewStampAndSettlesTheChangeRecords)
{
    SyncRun r;
    GenDb pc = Known();
    pc.Card(1)->Card.TextsChanged = 1;
    r.Pc(QStringLiteral("V001"), pc);
    // TextsChanged set in GenDb shows in the file as SyncState 2 before the call.
    ASSERT_EQ(r.Load(QStringLiteral("V001")).CardTable.at(0).SyncState, 2);
    // Keeping the PC copy leaves the texts alone. It draws a new stamp and clears each card's
    // SyncState.
    r.sync->KeepPcCopy(r.dir.path(), QStringLiteral("V001.VCB"));
    const TDMan after = r.Load(QStringLiteral("V001"));
    EXPECT_NE(after.Header.Stamp, pc.Stamp);
    EXPECT_EQ(after.CardTable.at(0).SyncState, 0);
    EXPECT_EQ(after.CardTable.at(0).Question, QStringLiteral("q1"));
}

} // namespace
