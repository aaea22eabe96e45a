// Whole exchanges with the simulated phone over the wireless library's server
// on local sockets: the first sync of a new phone, a merged change, a
// database deleted on the phone, the review stop, refused versions, and a
// table of faults that must leave the PC's databases as they were and the
// server ready for the next phone.
#include "PhoneSim.h"
#include "SyncTestSupport.h"
#include "WlsTestSupport.h"

#include "common/Messages.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "sync/USyncProtocol.h"
#include "sync/wls/wlsServer.h"

#include <QDir>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include <gtest/gtest.h>

using namespace wlstest;

namespace {

using Snapshot = std::map<QString, QByteArray>;

GenDb Known(const QString& question = QStringLiteral("q1"))
{
    GenDb db;
    db.Folders.push_back({0, QStringLiteral("A"), 1, 0, 0});
    db.AddCard(1, 1, question, QStringLiteral("a1"));
    db.LastSyncCardId = 1;
    // Both sync counters are set to 1, like the card id, so two databases built here differ only
    // in the card's question.
    db.TreeMaxId = db.TreeLastSync = 1;
    return db;
}

// Connects a real TwlsServer on a local socket to a TSyncProtocol. The protocol runs over a
// TLogicSyncMerge that works on this fixture's store, tree, reklama and scripted questions. The
// hooks only count outcomes and record progress so that the tests can check them.
class SyncExchange : public WlsLoaded {
protected:
    void SetUp() override
    {
        WlsLoaded::SetUp();
        // Cleared so that each test starts without names left over from an earlier one.
        ProcessedPcNames.clear();
        phoneDir = work.path() + QStringLiteral("/phone");
        storeDir = work.path() + QStringLiteral("/phone-store");
        QDir().mkpath(phoneDir);
        server = std::make_unique<TwlsServer>();
        server->BluetoothParams().SetRadio(&radio);
        TSyncEditorHooks editor;
        editor.ShowReview = [this] { ++reviews; };
        merge = std::make_unique<TLogicSyncMerge>(store, tree, reklama, questions, editor);
        TSyncProtocolHooks h;
        // Reports success only when the server's Write returns 0; any other result counts as a
        // failed write.
        h.Write = [this](const QByteArray& b) {
            return server->Write(reinterpret_cast<const std::uint8_t*>(b.constData()),
                                 static_cast<std::uint32_t>(b.size()))
                == 0;
        };
        h.DropPeer = [this] { server->DisconnectClient(); };
        h.Failed = [this] { ++failed; };
        h.Finished = [this] { ++finished; };
        // Closed from the event loop: the refusal runs inside the server's own delivery.
        h.Aborted = [this] { QTimer::singleShot(0, server.get(), [this] { server->Close(); }); };
        h.Progress = [this](int p) { progress.push_back(p); };
        protocol = std::make_unique<TSyncProtocol>(*merge, h, &reklama);
        // The server's connect, data and disconnect events go straight into the protocol, so every
        // byte the phone sends passes through AppendReceived.
        server->OnConnected = [this](QObject*) { protocol->Connected(); };
        server->OnData = [this](QObject*, const std::uint8_t* b, std::uint32_t n) {
            protocol->AppendReceived(reinterpret_cast<const char*>(b), n);
        };
        server->OnDisconnected = [this](QObject*) { protocol->Disconnected(); };
        ASSERT_EQ(server->Listen(), 0);
        // State 2 is the listening state that every test expects between phones, so no phone may
        // connect before it is reached.
        ASSERT_TRUE(PumpUntil([&] { return server->State() == 2; }));
    }
    void TearDown() override
    {
        // The server goes first because its callbacks capture this and call into the protocol;
        // destroying the protocol or merge before it could let a late event reach freed objects.
        server.reset();
        protocol.reset();
        merge.reset();
        WlsLoaded::TearDown();
    }

    // Writes the card and tree files into DATA/VCL, the folder that PcFiles snapshots.
    void Pc(const QString& base, const GenDb& db)
    {
        work.write(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".VCB"), db.Vcb());
        work.write(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".TRE"), db.Tre());
    }
    // Writes into phoneDir, which Exchange sends as the phone's folder unless the options name
    // another.
    void Phone(const QString& base, const GenDb& db)
    {
        WriteTo(phoneDir + QLatin1Char('/') + base + QStringLiteral(".VCB"), db.Vcb());
        WriteTo(phoneDir + QLatin1Char('/') + base + QStringLiteral(".TRE"), db.Tre());
    }
    static void WriteTo(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // ASSERT in a void helper only leaves the helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Maps each plain file name to its bytes, ignoring subfolders. A folder that does not exist
    // gives an empty map, and because the map is sorted by name, two snapshots compare equal
    // whatever order the listing returned.
    static Snapshot Folder(const QString& path)
    {
        Snapshot out;
        QDir dir(path);
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::ReadOnly);
            out[name] = f.readAll();
        }
        return out;
    }
    Snapshot PcFiles() const { return Folder(work.path() + QStringLiteral("/DATA/VCL")); }

    // One exchange: the phone on its own thread, the GUI thread pumping.
    phonesim::Result Exchange(phonesim::Options o)
    {
        if (o.SendFolder.isEmpty())
            o.SendFolder = phoneDir;
        if (o.StoreFolder.isEmpty())
            o.StoreFolder = storeDir;
        phonesim::Result result;
        std::atomic<bool> done{false};
        const QString path = state->listenPath;
        // The phone runs blocking socket calls, so it needs its own thread while this thread pumps
        // the events that drive the server. If the connection fails, result stays
        // default-constructed and done is still set.
        std::thread phone([&] {
            const int fd = phonesim::ConnectLocal(path);
            if (fd >= 0) {
                result = phonesim::Run(fd, o);
                ::close(fd);
            }
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 30000));
        // Joined before result is read, so the phone thread's last write to it is visible.
        phone.join();
        // After the phone returns, this waits up to 3 s for the protocol to go idle and the server
        // to leave state 3. The extra pump lets queued work, such as the Close posted by the
        // Aborted hook, run before the test checks anything.
        PumpUntil([&] { return !protocol->Active() && server->State() != 3; }, 3000);
        Pump(20);
        return result;
    }

    mqtest::TempWorkDir work;
    QString phoneDir, storeDir;
    const TwlsBluetoothRadio radio{wlsApiPlatform};
    std::unique_ptr<TwlsServer> server;
    // The store and tree the merge works on; tests that stop for the review reset them afterwards.
    TDMan store;
    TFolderTree tree;
    TReklama reklama{QString()};
    ScriptedQuestions questions;
    std::unique_ptr<TLogicSyncMerge> merge;
    std::unique_ptr<TSyncProtocol> protocol;
    mq::PreparedAnswers answers;
    int failed = 0, finished = 0, reviews = 0;
    std::vector<int> progress;
};

TEST_F(SyncExchange, ANewPhoneGetsThePcDatabasesWhetherItSendsAnEmptyPackageOrOnlyAsks)
{
    // The same exchange runs twice, once with command 1 and once with command 3, and the second
    // round must see the first round's PC files unchanged. That is why finished reaches 2 and
    // failed stays 0 after the loop.
    for (const std::uint8_t command : {std::uint8_t{1}, std::uint8_t{3}}) {
        SCOPED_TRACE(command);
        Pc(QStringLiteral("V001"), Known());
        phonesim::Options o;
        o.Command = command;
        const phonesim::Result r = Exchange(o);
        ASSERT_TRUE(r.Completed) << qPrintable(r.Error);
        EXPECT_EQ(r.Greeting.left(3), QByteArray("\x01\x01\x01", 3));
        // The phone's store folder must hold byte-identical copies of the PC's two files.
        EXPECT_EQ(Folder(storeDir), PcFiles());
        EXPECT_EQ(PcFiles().size(), 2u);
        EXPECT_EQ(reklama.SyncedNames, QStringList{QStringLiteral("V001.VCB")});
        EXPECT_FALSE(protocol->Active());
        EXPECT_EQ(server->State(), 2);
        EXPECT_EQ(progress.back(), 100);
    }
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(answers.asked().empty());
}

TEST_F(SyncExchange, AChangeOnThePhoneIsMergedAndBothSidesEndEqual)
{
    GenDb pc = Known(), phone = Known();
    // The phone's question changes and TextsChanged is set, so the merge must take the phone's
    // text into V001.
    phone.Card(1)->Card.Question = QStringLiteral("from phone");
    phone.Card(1)->Card.TextsChanged = 1;
    Pc(QStringLiteral("V001"), pc);
    Phone(QStringLiteral("V001"), phone);
    // N001 exists only on the phone; it reaches the PC as a new database, which gives the four
    // files counted below.
    Phone(QStringLiteral("N001"), Known(QStringLiteral("new on phone")));
    const phonesim::Result r = Exchange({});
    ASSERT_TRUE(r.Completed) << qPrintable(r.Error);
    const Snapshot after = PcFiles();
    EXPECT_EQ(after.size(), 4u); // the phone's new database came in as V002
    EXPECT_EQ(Folder(storeDir), after);
    TDMan merged;
    merged.LoadFromFile(work.file(QStringLiteral("DATA/VCL/V001.VCB")));
    EXPECT_EQ(merged.CardTable.at(0).Question, QStringLiteral("from phone"));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(answers.asked().empty());
}

TEST_F(SyncExchange, ADatabaseDeletedOnThePhoneGoesFromThePcWhenTheUserAgrees)
{
    // Each round writes V001 again because answering yes removes it. The phone folder is empty in
    // this test, while SyncedNames says V001.VCB was synced before.
    for (const int answer : {mq::IdYes, mq::IdNo}) {
        SCOPED_TRACE(answer);
        Pc(QStringLiteral("V001"), Known());
        reklama.SyncedNames = QStringList{QStringLiteral("V001.VCB")};
        answers.push(answer);
        const phonesim::Result r = Exchange({}); // the phone sends no database
        ASSERT_TRUE(r.Completed) << qPrintable(r.Error);
        EXPECT_EQ(PcFiles().size(), answer == mq::IdYes ? 0u : 2u);
        EXPECT_EQ(Folder(storeDir), PcFiles());
        // After a yes the PC has nothing to send and announces length 0; after a no the announced
        // length equals the package bytes the phone received.
        EXPECT_EQ(r.PcPackageLength, answer == mq::IdYes ? 0 : r.PcPackage.size());
        EXPECT_EQ(answers.asked().back().text, UiTexts::SyncDeleteOnPc.arg(QStringLiteral("Words")));
    }
}

// The merge waits for the user: the phone's bytes meanwhile start nothing, the
// confirmation goes on, and a phone that hangs up while the user sorts leaves
// every database as it was.
TEST_F(SyncExchange, TheReviewStopWaitsForTheUserAndADropThenUndoesTheSync)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        GenDb pc = Known(), phone = Known();
        // The phone loses folder 1 while the PC gains a second card in it. This combination makes
        // the merge stop for the user, which the wait on WaitsForReview below depends on.
        phone.DeleteFolder(1);
        pc.AddCard(1, 2, QStringLiteral("orphan"), QStringLiteral("x"));
        Pc(QStringLiteral("V001"), pc);
        Phone(QStringLiteral("V001"), phone);
        const Snapshot before = PcFiles();
        const int reviewsBefore = reviews;
        std::atomic<bool> done{false};
        phonesim::Result result;
        phonesim::Options o;
        o.SendFolder = phoneDir;
        o.StoreFolder = storeDir;
        const QString path = state->listenPath;
        // This test drives the phone itself instead of calling Exchange, because this thread must
        // act while the review holds the merge.
        std::thread phoneThread([&] {
            const int fd = phonesim::ConnectLocal(path);
            if (!confirm)
                o.TimeoutMs = 500; // gives up waiting for the merge
            result = phonesim::Run(fd, o);
            ::close(fd);
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return protocol->WaitsForReview(); }));
        EXPECT_EQ(reviews, reviewsBefore + 1);
        // One database is held open while the review waits; the counter is set back to 0 at the
        // end of each round.
        EXPECT_EQ(DatabaseOpen, 1);
        if (confirm) {
            protocol->AppendReceived("\x00\x7f", 2); // stray bytes run no merge again
            EXPECT_EQ(reviews, reviewsBefore + 1);
            // This finishes the user's part: the merged store and tree are written, then
            // MainComunicationRead lets the protocol go on.
            StoreMergedDatabase(store, tree);
            protocol->MainComunicationRead();
        }
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 10000));
        phoneThread.join();
        // The round is only over once the protocol is idle and the server is listening again.
        PumpUntil([&] { return !protocol->Active() && server->State() == 2; });
        if (confirm) {
            EXPECT_TRUE(result.Completed) << qPrintable(result.Error);
            EXPECT_EQ(Folder(storeDir), PcFiles());
        } else {
            EXPECT_FALSE(result.Completed);
            EXPECT_EQ(PcFiles(), before);
            EXPECT_EQ(failed, 1);
            EXPECT_EQ(answers.asked().back().text, UiTexts::SyncConnectionLost);
        }
        EXPECT_EQ(server->State(), 2);
        // The merge loaded databases into store and tree, so they are emptied before the next
        // round.
        store = TDMan();
        tree.Clear();
        DatabaseOpen = 0;
    }
}

// While the PC waits for the user on the review screen the phone has nothing
// to say: one that keeps sending is cut off once it has sent more than the PC
// holds, and nothing of the sync is kept.
TEST_F(SyncExchange, APhoneThatKeepsSendingDuringTheReviewIsCutOff)
{
    GenDb pc = Known(), phone = Known();
    phone.DeleteFolder(1);
    pc.AddCard(1, 2, QStringLiteral("orphan"), QStringLiteral("x"));
    Pc(QStringLiteral("V001"), pc);
    Phone(QStringLiteral("V001"), phone);
    const Snapshot before = PcFiles();
    phonesim::Options o;
    // 64 MiB is far more than the PC holds while it waits, so the PC cuts the connection mid-send.
    // That is why the phone's last step is SendPackage and its error is a failed send.
    o.FloodWhenSilent = 64 * 1024 * 1024;
    o.TimeoutMs = 1000;
    const phonesim::Result r = Exchange(o);
    EXPECT_EQ(reviews, 1); // the merge stopped for the user
    EXPECT_FALSE(r.Completed);
    EXPECT_EQ(r.LastStep, phonesim::SendPackage); // cut off while flooding
    EXPECT_EQ(r.Error, QStringLiteral("send failed"));
    EXPECT_EQ(PcFiles(), before);
    EXPECT_FALSE(protocol->Active());
    // The bytes held during the flood are dropped along with the sync.
    EXPECT_TRUE(protocol->ReceiveBuffer.isEmpty());
    EXPECT_EQ(server->State(), 2);
    EXPECT_EQ(failed, 1);
    ASSERT_FALSE(answers.asked().empty());
    EXPECT_EQ(answers.asked().back().text, UiTexts::SyncPhoneMisbehaved);
    // The same reset as after the review test, so TearDown and later tests start empty.
    store = TDMan();
    tree.Clear();
    DatabaseOpen = 0;
}

TEST_F(SyncExchange, PhonesOfTheWrongVersionAreRefusedAndOthersServed)
{
    // A phone version and the PC version it requires; an empty message means the phone is served.
    // In the table, phone 50 is refused as old while phone 51 is served.
    struct Case {
        std::uint8_t phone, pcRequired;
        QString message; // empty: served
    };
    const QString page = UiTexts::SyncDownloadPage;
    const Case cases[] = {{0, 1, UiTexts::SyncOldPhone.arg(page)},
                          {50, 1, UiTexts::SyncOldPhone.arg(page)},
                          {1, 2, UiTexts::SyncOldPc.arg(page)},
                          {2, 0, QString()},
                          {51, 1, QString()}};
    Pc(QStringLiteral("V001"), Known());
    for (const Case& c : cases) {
        // Puts both numbers into one trace value; for example, phone 50 requiring PC 1 shows as
        // 5001.
        SCOPED_TRACE(c.phone * 100 + c.pcRequired);
        // A refusal closes the server to state 0, so the next case has to listen again first.
        if (server->State() == 0) {
            ASSERT_EQ(server->Listen(), 0);
            ASSERT_TRUE(PumpUntil([&] { return server->State() == 2; }));
        }
        const std::size_t asked = answers.asked().size();
        phonesim::Options o;
        o.PhoneVersion = c.phone;
        o.RequiredPcVersion = c.pcRequired;
        o.WrongHandshake = true; // a different block is served all the same
        o.Command = 3;
        o.TimeoutMs = 2000;
        const phonesim::Result r = Exchange(o);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(r.Completed) << qPrintable(r.Error);
            EXPECT_EQ(answers.asked().size(), asked);
            // This loop fails once for each dialog that appeared on a served exchange, printing
            // its text.
            for (std::size_t i = asked; i < answers.asked().size(); ++i)
                ADD_FAILURE() << qPrintable(answers.asked()[i].text);
        } else {
            EXPECT_FALSE(r.Completed);
            // A refused phone produces exactly one message, and it must be the one the case names.
            ASSERT_EQ(answers.asked().size(), asked + 1);
            EXPECT_EQ(answers.asked().back().text, c.message);
            EXPECT_EQ(server->State(), 0); // the refusal closes the server
        }
    }
}

TEST_F(SyncExchange, ThePhonesSecondMarkerKeepsThePcWaitingForItsAcknowledgement)
{
    Pc(QStringLiteral("V001"), Known());
    phonesim::Options o;
    // Even with the phone's second marker sent first, the PC must complete without failing.
    o.SecondMarkerFirst = true;
    const phonesim::Result r = Exchange(o);
    EXPECT_TRUE(r.Completed) << qPrintable(r.Error);
    EXPECT_EQ(failed, 0);
}

// Every fault leaves the PC's databases as they were, says what happened and
// leaves the server listening for a phone that behaves.
TEST_F(SyncExchange, FaultsOfThePhoneChangeNothingAndTheNextPhoneIsServed)
{
    using namespace phonesim;
    // A fault names a change to the phone's options and the message expected for it. "*" accepts
    // any text that begins with SyncFailed's part before its placeholder.
    struct Fault {
        const char* name;
        std::function<void(Options&)> set;
        QString message;
    };
    const QString lost = UiTexts::SyncConnectionLost;
    const QString faulty = UiTexts::SyncPhoneMisbehaved;
    // A header as the protocol test builds it is 2 + 62 + 1 + 5 + 4 = 74 bytes, so a cut at 40
    // falls inside the header and a cut at 74 + 100 falls 100 bytes into the package.
    const Fault faults[] = {
        {"cut before header", [](Options& o) { o.CutBeforeStep = SendHeader; }, lost},
        {"cut inside header", [](Options& o) { o.CutAfterBytes = 40; }, lost},
        {"cut before package", [](Options& o) { o.CutBeforeStep = SendPackage; }, lost},
        {"cut inside package", [](Options& o) { o.CutAfterBytes = 74 + 100; }, lost},
        {"cut after merge", [](Options& o) { o.CutBeforeStep = SendMergeAck; }, lost},
        {"cut before reply", [](Options& o) { o.CutBeforeStep = SendReply; }, lost},
        {"cut inside PC package", [](Options& o) { o.CutBeforeStep = ReadPcPackage; }, lost},
        {"cut before final ack", [](Options& o) { o.CutBeforeStep = SendFinalAck; }, lost},
        {"wrong merge marker", [](Options& o) { o.WrongMarkerAt = SendMergeAck; }, faulty},
        {"wrong reply marker", [](Options& o) { o.WrongMarkerAt = SendReply; }, faulty},
        {"wrong final marker", [](Options& o) { o.WrongMarkerAt = SendFinalAck; }, faulty},
        {"short package", [](Options& o) { o.PackageDelta = -10; }, lost},
        {"long package", [](Options& o) { o.PackageDelta = 10; }, faulty},
        {"hostile names",
         [](Options& o) {
             o.UseRawPackage = true;
             o.RawPackage = EncodePackage({{QStringLiteral("../../ev"), QByteArray("x")}});
         },
         QString("*")},
        {"length beyond the package",
         [](Options& o) {
             o.UseRawPackage = true;
             o.RawPackage = QByteArray::fromHex("017e563030312e564342ffff00007f");
         },
         QString("*")},
        // Packages whose every entry is well formed, that the merge would refuse.
        {"a damaged card file",
         [](Options& o) {
             o.UseRawPackage = true;
             o.RawPackage = EncodePackage(
                 {{QStringLiteral("V001.VCB"), QByteArray(900, 'x')}, {QStringLiteral("V001.TRE"), Known().Tre()}});
         },
         QString("*")},
        {"a card file without its tree file",
         [](Options& o) {
             o.UseRawPackage = true;
             o.RawPackage = EncodePackage({{QStringLiteral("V001.VCB"), Known().Vcb()}});
         },
         QString("*")},
        {"more files announced than sent",
         [](Options& o) {
             o.UseRawPackage = true;
             o.RawPackage = EncodePackage(
                 {{QStringLiteral("V001.VCB"), Known().Vcb()}, {QStringLiteral("V001.TRE"), Known().Tre()}});
             // The first package byte is overwritten while two entries follow, so the announced
             // file count no longer matches them.
             o.RawPackage[0] = 3;
         },
         QString("*")},
        {"fewer files announced than sent",
         [](Options& o) {
             o.UseRawPackage = true;
             o.RawPackage = EncodePackage(
                 {{QStringLiteral("V001.VCB"), Known().Vcb()}, {QStringLiteral("V001.TRE"), Known().Tre()}});
             o.RawPackage[0] = 1;
         },
         QString("*")},
    };
    // The same phone change as in the merge test, so any fault that still let the merge finish
    // would show up as a changed V001.
    GenDb pc = Known(), phone = Known();
    phone.Card(1)->Card.Question = QStringLiteral("from phone");
    phone.Card(1)->Card.TextsChanged = 1;
    Pc(QStringLiteral("V001"), pc);
    Phone(QStringLiteral("V001"), phone);
    Phone(QStringLiteral("N001"), Known(QStringLiteral("new on phone")));
    // Not a database: the snapshot does not take it, and nothing may take it away.
    work.write(QStringLiteral("DATA/VCL/V001.vbl"), QByteArray("the folder tree's import text"));
    const Snapshot before = PcFiles();
    const QString mobileDir = work.path() + QStringLiteral("/DATA/BackUpMobil");
    // Without this file the check that refused packages leave BackUpMobil alone would compare two
    // empty folders.
    work.write(QStringLiteral("DATA/BackUpMobil/V001.VCB"), QByteArray("the phone's copy from the last sync"));
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        const Snapshot mobile = Folder(mobileDir);
        ASSERT_FALSE(mobile.empty());
        const std::size_t asked = answers.asked().size();
        const int failedBefore = failed;
        Options o;
        // A short phone timeout so that faults which leave the phone waiting end quickly.
        o.TimeoutMs = 700;
        f.set(o);
        const Result r = Exchange(o);
        EXPECT_FALSE(r.Completed);
        EXPECT_EQ(PcFiles(), before);
        // The "../../ev" entry must not create a file outside the database folder.
        EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("/ev"))
                     || QFile::exists(work.path() + QStringLiteral("/DATA/ev")));
        EXPECT_FALSE(protocol->Active());
        EXPECT_EQ(server->State(), 2);
        // Each fault must produce exactly one failure and exactly one dialog.
        EXPECT_EQ(failed, failedBefore + 1);
        ASSERT_EQ(answers.asked().size(), asked + 1);
        if (f.message == QStringLiteral("*")) {
            EXPECT_TRUE(
                answers.asked().back().text.startsWith(UiTexts::SyncFailed.section(QStringLiteral("%1"), 0, 0)));
            EXPECT_EQ(Folder(mobileDir), mobile); // a refused package changes nothing on disk
        } else
            EXPECT_EQ(answers.asked().back().text, f.message);
    }
    // After every fault the same server must still serve a well-behaved phone to completion.
    const Result good = Exchange({});
    EXPECT_TRUE(good.Completed) << qPrintable(good.Error);
    Snapshot databases = PcFiles();
    // Erase returns 1 only if the .vbl file is still on the PC; the phone's store never receives
    // it.
    EXPECT_EQ(databases.erase(QStringLiteral("V001.vbl")), 1u); // a sync leaves it too
    EXPECT_EQ(Folder(storeDir), databases);
}

} // namespace
