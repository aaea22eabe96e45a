// The phone sync from the main window: the Bluetooth command, the overlay's
// texts and buttons, and a whole exchange with the simulated phone through the
// sync form on the stand-in stack of local sockets.
#include "PhoneSim.h"
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "SyncTestSupport.h"
#include "UrlCatcher.h"
#include "WlsTestSupport.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "app/editor/UNavigacni_New.h"

#include "app/editor/CardListModel.h"
#include "app/editor/UEditor.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/sync/USyncDialogs.h"
#include "app/sync/uvclSynchronizace.h"
#include "app/tree/FormStrom.h"
#include "common/Messages.h"
#include "store/UFolderTree.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "sync/wls/wlsLoaders.h"
#include "sync/wls/wlsServer.h"
#include "widgets/ShapeButton.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>
#include <utility>

#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

class SyncForm : public RunningProgram {
protected:
    // The phone's stack is chosen before the program starts.
    SyncForm() : RunningProgram(false) {}

    void Start(bool radio)
    {
        state->radio = radio;
        state->listenPath = sockets.filePath(QStringLiteral("rfcomm"));
        auto s = state;
        TwlsBlueZLoader::SetStackFactory([s] { return std::make_unique<wlstest::FakeStack>(s); });
        RunningProgram::Start();
    }
    void TearDown() override
    {
        RunningProgram::TearDown();
        TwlsBlueZLoader::SetStackFactory(TwlsBlueZLoader::DefaultStackFactory());
    }
    std::map<QString, QByteArray> PcFiles() const
    {
        std::map<QString, QByteArray> out;
        const QDir vcl(dir_->file(QStringLiteral("DATA/VCL")));
        for (const QString& name : vcl.entryList(QDir::Files))
            out[name] = dir_->read(QStringLiteral("DATA/VCL/") + name);
        return out;
    }
    void Databases(const QString& folder, const GenDb& db, const QString& base = QStringLiteral("V001"))
    {
        dir_->write(folder + QLatin1Char('/') + base + QStringLiteral(".VCB"), db.Vcb());
        dir_->write(folder + QLatin1Char('/') + base + QStringLiteral(".TRE"), db.Tre());
    }
    // The sync started from the menu, the server listening.
    void Listen()
    {
        FMain->SynchronizaceBluetooth1->trigger();
        ASSERT_TRUE(wlstest::PumpUntil([] { return VCLSynchronizace->wlsServer->State() == 2; }));
    }
    // A phone on its own thread, started now; `done` is set when it ends.
    std::thread StartPhone(const phonesim::Options& o, phonesim::Result& result, std::atomic<bool>& done)
    {
        const QString path = state->listenPath;
        return std::thread([&result, &done, o, path] {
            const int fd = phonesim::ConnectLocal(path);
            if (fd >= 0) {
                result = phonesim::Run(fd, o);
                ::close(fd);
            }
            done = true;
        });
    }

    phonesim::Result Phone(phonesim::Options o)
    {
        phonesim::Result result;
        std::atomic<bool> done{false};
        std::thread phone([&] {
            const int fd = phonesim::ConnectLocal(state->listenPath);
            if (fd >= 0) {
                result = phonesim::Run(fd, o);
                ::close(fd);
            }
            done = true;
        });
        EXPECT_TRUE(wlstest::PumpUntil([&] { return done.load(); }, 20000));
        phone.join();
        wlstest::Pump(50);
        return result;
    }

    QTemporaryDir sockets;
    std::shared_ptr<wlstest::FakeState> state = std::make_shared<wlstest::FakeState>();
};

TEST_F(SyncForm, WithoutARadioTheCommandSaysSoAndHidesTheOverlay)
{
    Start(false);
    ASSERT_TRUE(FMain->SynchronizaceBluetooth1->isEnabled());
    FMain->SynchronizaceBluetooth1->trigger();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::SyncNoBluetoothDevice);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
}

// A radio switched on after start-up, with no device notice, is there when the
// server opens.
TEST_F(SyncForm, ARadioSwitchedOnAfterStartUpIsFoundWhenTheServerOpens)
{
    Start(false);
    state->radio = true;
    FMain->SynchronizaceBluetooth1->trigger();
    EXPECT_TRUE(answers_.asked().empty());
    ASSERT_TRUE(wlstest::PumpUntil([] { return VCLSynchronizace->wlsServer->State() == 2; }));
    EXPECT_EQ(VCLSynchronizace->lvRadios->topLevelItemCount(), 1);
}

TEST_F(SyncForm, APhoneSyncsThroughTheFormAndTheCloseButtonEndsIt)
{
    dir_->write(QStringLiteral("server.ini"),
                QByteArray("[Server]\r\nHost=127.0.0.1\r\nPort=1\r\nSite=https://site.example\r\n"));
    Start(true);
    FMain->SynchronizaceBluetooth1->trigger();
    EXPECT_TRUE(answers_.asked().empty());
    ASSERT_TRUE(wlstest::PumpUntil([] { return VCLSynchronizace->wlsServer->State() == 2; }));
    EXPECT_EQ(VCLSynchronizace->lvRadios->topLevelItem(0)->text(0), QStringLiteral("Microsoft"));
    ASSERT_EQ(state->records.size(), 1u);
    EXPECT_TRUE(state->records[0].contains(QByteArray::fromHex("16D80E649DC44a6aB2FE3C857AB009D2")));
    EXPECT_TRUE(FMain->PrekryvaciPanel->isVisible());
    EXPECT_EQ(FMain->BluetoothOperace->text(), UiTexts::SyncConnectPhone);
    // The phone edition is on the web site the program is set up with.
    {
        UrlCatcher browser;
        QTest::mouseClick(FMain->Label2, Qt::LeftButton);
        EXPECT_EQ(browser.opened, QStringList{QStringLiteral("https://site.example/download")});
    }

    // Opening again while listening starts nothing new.
    FMain->SynchronizaceBluetooth1->trigger();
    EXPECT_EQ(state->listenCalls, 1);

    phonesim::Options o;
    o.Command = 3;
    o.StoreFolder = dir_->path() + QStringLiteral("/phone");
    const phonesim::Result r = Phone(o);
    EXPECT_TRUE(r.Completed) << qPrintable(r.Error);
    EXPECT_EQ(r.PcPackageLength, 0); // no database: nothing but the length
    EXPECT_EQ(FMain->BluetoothOperace->text(), UiTexts::SyncCompleted);
    // The whole of it: the label has the room its text asks for.
    const QLabel* operation = FMain->BluetoothOperace;
    EXPECT_GE(operation->width(), operation->fontMetrics().horizontalAdvance(UiTexts::SyncCompleted));
    EXPECT_LE(operation->heightForWidth(operation->width()), operation->height());
    EXPECT_EQ(FMain->ProgressBar1->value(), 100);
    EXPECT_FALSE(FMain->zavrit->isHidden());

    FMain->zavrit->click();
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
}

GenDb Known(const QString& question = QStringLiteral("q1"))
{
    GenDb db;
    db.Folders.push_back({0, QStringLiteral("A"), 1, 0, 0});
    db.AddCard(1, 1, question, QStringLiteral("a1"));
    db.LastSyncCardId = 1;
    db.TreeMaxId = db.TreeLastSync = 1;
    return db;
}

// The two copies of a database that the user must sort by hand: the phone has
// deleted the folder to which the PC has since added a card, so the merge has
// nowhere to put the card.
std::pair<GenDb, GenDb> NeedingSorting()
{
    std::pair<GenDb, GenDb> copies{Known(), Known()};
    copies.first.AddCard(1, 2, QStringLiteral("orphan"), QStringLiteral("x"));
    copies.second.DeleteFolder(1);
    return copies;
}

// A card whose texts both sides changed is asked about in the card dialog,
// which stands over the middle of the main window.
TEST_F(SyncForm, TheMergesQuestionStandsCentredOnTheMainWindow)
{
    auto [pc, phone] = std::pair{Known(), Known()};
    pc.Card(1)->Card.Question = QStringLiteral("from pc");
    pc.Card(1)->Card.TextsChanged = 1;
    phone.Card(1)->Card.Question = QStringLiteral("from phone");
    phone.Card(1)->Card.TextsChanged = 1;
    Databases(QStringLiteral("DATA/VCL"), pc);
    Databases(QStringLiteral("phone"), phone);
    Start(true);
    FMain->setGeometry(40, 60, 700, 560);
    Listen();
    QWidget* parent = nullptr;
    QPoint centre;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<TFDotazSynchSlov*>(QApplication::activeModalWidget());
        if (!dialog || parent)
            return;
        parent = dialog->parentWidget();
        centre = dialog->frameGeometry().center();
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
    });
    watch.start(5);
    phonesim::Options o;
    o.SendFolder = dir_->file(QStringLiteral("phone"));
    const phonesim::Result r = Phone(o);
    watch.stop();
    EXPECT_TRUE(r.Completed) << qPrintable(r.Error);
    EXPECT_EQ(parent, FMain);
    const QPoint main = FMain->frameGeometry().center();
    EXPECT_LE((centre - main).manhattanLength(), 4) << centre.x() << "," << centre.y();
}

// Closing the main window while a phone syncs keeps nothing the phone has not
// acknowledged: the databases are as they were, as after a dropped connection,
// and the phone is told at once.
TEST_F(SyncForm, ClosingTheWindowMidSyncKeepsNothing)
{
    const struct {
        const char* name;
        bool review;     // the merge waits for the user; else the phone falls silent after the merge
        bool endProgram; // the forms go without the window's close (the sync form's own end)
    } cases[] = {{"on the review screen", true, false},
                 {"the phone silent after the merge", false, false},
                 {"the program ends under a silent phone", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [pc, phone] = c.review ? NeedingSorting() : std::pair{Known(), Known()};
        if (!c.review) {
            phone.Card(1)->Card.Question = QStringLiteral("from phone");
            phone.Card(1)->Card.TextsChanged = 1;
        }
        QDir(dir_->file(QStringLiteral("DATA"))).removeRecursively();
        QFile::remove(dir_->file(QStringLiteral("settings.dat")));
        Databases(QStringLiteral("DATA/VCL"), pc);
        Databases(QStringLiteral("phone"), phone);
        const auto before = PcFiles();
        Start(true);
        Listen();
        phonesim::Options o;
        o.SendFolder = dir_->file(QStringLiteral("phone"));
        o.TimeoutMs = 10000;
        if (!c.review)
            o.StallBeforeStep = phonesim::SendMergeAck;
        phonesim::Result r;
        std::atomic<bool> done{false};
        std::thread phoneThread = StartPhone(o, r, done);
        const TSyncProtocol* protocol = VCLSynchronizace->Protocol();
        // (No assertion may leave before the phone's thread is joined.)
        EXPECT_TRUE(
            wlstest::PumpUntil([&] { return c.review ? protocol->WaitsForReview() : protocol->ReceiveState == 7; }));
        if (c.review) {
            EXPECT_EQ(FEditor->Screen, TEditorScreen::SyncReview);
        } else {
            EXPECT_NE(PcFiles(), before); // the merge is on disk, not yet acknowledged
        }

        const std::size_t asked = answers_.asked().size();
        if (c.endProgram) {
            Stop();
        } else {
            FMain->close();
            EXPECT_FALSE(FMain->isVisible());
            EXPECT_FALSE(VCLSynchronizace->Syncing());
        }
        EXPECT_TRUE(wlstest::PumpUntil([&] { return done.load(); }, 5000)); // not the phone's time-out
        phoneThread.join();
        EXPECT_TRUE(r.PcHungUp || r.Error.contains(QStringLiteral("hung up"))) << qPrintable(r.Error);
        EXPECT_FALSE(r.Completed);
        EXPECT_EQ(PcFiles(), before);
        EXPECT_EQ(answers_.asked().size(), asked); // the user ended it: nothing to tell
        if (!c.endProgram) {
            // The review screen's database and settings are the sync's: not saved.
            EXPECT_EQ(dir_->exists(QStringLiteral("settings.dat")), !c.review);
        }
        Stop();
    }
}

// The overlay's close button pressed while the PC's package goes out ends the
// sync once the send loop returns, without leaving the overlay up or the menus
// locked.
TEST_F(SyncForm, ClosingTheOverlayDuringTheSendLeavesTheWindowUsable)
{
    GenDb pc = Known();
    for (int id = 2; id < 3000; ++id)
        pc.AddCard(1, id, QString(120, QLatin1Char('q')) + QString::number(id), QString(120, QLatin1Char('a')));
    Databases(QStringLiteral("DATA/VCL"), pc);
    const auto before = PcFiles();
    Start(true);
    Listen();
    bool pressed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const TSyncProtocol* protocol = VCLSynchronizace->Protocol();
        // Mid-package: the send loop pumps between its chunks.
        if (pressed || !protocol || protocol->SendState != 3 || FMain->ProgressBar1->value() >= 90)
            return;
        pressed = true;
        QTest::mouseClick(FMain->ICOKrizek, Qt::LeftButton);
    });
    watch.start(1);
    phonesim::Options o;
    o.Command = 3;
    o.ReadPauseMs = 20; // a slow link keeps the loop sending
    o.TimeoutMs = 3000;
    const phonesim::Result r = Phone(o);
    watch.stop();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(r.Completed);
    EXPECT_FALSE(VCLSynchronizace->Syncing());
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
    for (QMenu* menu : {FMain->Databaze1, FMain->Synchronizace, FMain->Konfigurace1})
        EXPECT_TRUE(menu->menuAction()->isEnabled()) << qPrintable(menu->objectName());
    EXPECT_EQ(PcFiles(), before);
    EXPECT_TRUE(answers_.asked().empty());
}

// A phone that reads the PC's package slowly (64 bytes a second) holds up
// nothing: while the package waits for it the window goes on (a timer keeps
// firing), and the overlay's close button ends the sync at once, keeping
// nothing and leaving the window usable.
TEST_F(SyncForm, ASlowPhoneLeavesTheWindowGoingAndTheCloseButtonEndsTheSync)
{
    GenDb pc = Known();
    for (int id = 2; id < 600; ++id)
        pc.AddCard(1, id, QString(120, QLatin1Char('q')) + QString::number(id), QString(120, QLatin1Char('a')));
    Databases(QStringLiteral("DATA/VCL"), pc);
    const auto before = PcFiles();
    Start(true);
    Listen();
    phonesim::Options o;
    o.Command = 3;
    o.ReadChunkBytes = 64;
    o.ReadPauseMs = 1000;
    o.TimeoutMs = 5000;
    // Bytes already on their way keep such a phone busy for minutes after the
    // PC hangs up: the test lets it go once the PC has.
    std::atomic<bool> givesUp{false};
    o.GivesUp = [&givesUp] { return givesUp.load(); };
    phonesim::Result r;
    std::atomic<bool> done{false};
    std::thread phoneThread = StartPhone(o, r, done);
    // (No assertion may leave before the phone's thread is joined.)
    EXPECT_TRUE(wlstest::PumpUntil([] {
        const TSyncProtocol* protocol = VCLSynchronizace->Protocol();
        return protocol && protocol->SendState == 3;
    }));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    wlstest::Pump(1500);
    timer.stop();
    EXPECT_GE(ticks, 5);
    EXPECT_GT(VCLSynchronizace->wlsServer->WriteBacklog(), 0u); // the package still waits for the phone
    EXPECT_LT(FMain->ProgressBar1->value(), 90);

    QTest::mouseClick(FMain->ICOKrizek, Qt::LeftButton);
    EXPECT_FALSE(VCLSynchronizace->Syncing());
    givesUp = true;
    EXPECT_TRUE(wlstest::PumpUntil([&] { return done.load(); }, 5000));
    phoneThread.join();
    EXPECT_FALSE(r.Completed);
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
    for (QMenu* menu : {FMain->Databaze1, FMain->Synchronizace, FMain->Konfigurace1})
        EXPECT_TRUE(menu->menuAction()->isEnabled()) << qPrintable(menu->objectName());
    EXPECT_EQ(PcFiles(), before);
    EXPECT_TRUE(answers_.asked().empty());
}

// While the merge waits for the user to sort the cards, the bar shows the
// sync's picture and its progress as the merge left it; the header goes when
// the user confirms the sorting and the sync runs on, or when the sync is
// given up (the phone hangs up, and the user closes the overlay it leaves).
TEST_F(SyncForm, ManualSortingKeepsTheSyncInTheBar)
{
    const struct {
        const char* name;
        bool confirm; // the user confirms the sorted database; else the phone gives up
    } cases[] = {{"the user confirms the sorting", true}, {"the phone gives up while the user sorts", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir_->file(QStringLiteral("DATA"))).removeRecursively();
        QFile::remove(dir_->file(QStringLiteral("settings.dat")));
        // The skin as installed: the review screen is laid out on its slides.
        mqtest::CopyTree(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images"), dir_->file(QStringLiteral("images")));
        // The first database merges on its own (progress 40 to 50), the second
        // stops for the user.
        Databases(QStringLiteral("DATA/VCL"), Known());
        Databases(QStringLiteral("phone"), Known());
        auto [pc, phone] = NeedingSorting();
        pc.DatabaseId[0] = phone.DatabaseId[0] = 2;
        Databases(QStringLiteral("DATA/VCL"), pc, QStringLiteral("V002"));
        Databases(QStringLiteral("phone"), phone, QStringLiteral("V002"));
        const auto before = PcFiles();
        Start(true);
        Listen();

        std::atomic<bool> givesUp{false};
        phonesim::Options o;
        o.SendFolder = dir_->file(QStringLiteral("phone"));
        o.TimeoutMs = 10000;
        o.GivesUp = [&givesUp] { return givesUp.load(); };
        phonesim::Result r;
        std::atomic<bool> done{false};
        std::thread phoneThread = StartPhone(o, r, done);
        // (No assertion may leave before the phone's thread is joined.)
        const TSyncProtocol* protocol = VCLSynchronizace->Protocol();
        EXPECT_TRUE(wlstest::PumpUntil([&] { return protocol->WaitsForReview(); }));
        TFNavigacni* bar = FNavigacni;
        EXPECT_EQ(FEditor->Screen, TEditorScreen::SyncReview);
        EXPECT_TRUE(FEditor->SyncReview.PotvrdSynch()->isVisible());
        EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
        {
            // The screen to sort on: the folders beside the cards, the
            // confirm button clear of them, all of it inside the window.
            const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
            const QRect window = global(FMain->centralWidget());
            const QRect tree = global(Fstrom->Tree_View1), list = global(FEditor->CardList.ListView1()),
                        confirm = global(FEditor->SyncReview.PotvrdSynch());
            EXPECT_TRUE(Fstrom->Tree_View1->isVisible());
            EXPECT_GE(tree.height(), 3 * Fstrom->Tree_View1->fontMetrics().height());
            EXPECT_LE(tree.right(), list.x());
            EXPECT_FALSE(confirm.intersects(list));
            for (const QRect& r : {tree, list, confirm})
                EXPECT_TRUE(window.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
        EXPECT_TRUE(bar->Image1->isVisible());
        // The whole picture, not a corner of it.
        const QSize shown = bar->Image1->pixmap().size();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_LE(shown.width(), bar->Image1->contentsRect().width());
        EXPECT_LE(shown.height(), bar->Image1->contentsRect().height());
        EXPECT_TRUE(bar->ProgressBar2->isVisible());
        EXPECT_EQ(bar->ProgressBar2->value(), 50);
        // Beside each other, left of the caption, inside the bar.
        const QRect image = bar->Image1->geometry(), progress = bar->ProgressBar2->geometry();
        EXPECT_LE(image.right(), progress.x());
        EXPECT_TRUE(image.top() <= progress.center().y() && progress.center().y() <= image.bottom());
        EXPECT_LE(progress.right(), bar->Popis->x());
        EXPECT_TRUE(bar->rect().contains(image));
        EXPECT_TRUE(bar->rect().contains(progress));

        // The sync waits for the confirm button: the back arrow does not lead
        // away from it, nor bring the bar's icons back under the header.
        QTest::mouseClick(Navigacni_New->SipkaZpet, Qt::LeftButton);
        EXPECT_EQ(FEditor->Screen, TEditorScreen::SyncReview);
        EXPECT_TRUE(FEditor->SyncReview.PotvrdSynch()->isVisible());
        for (int mode : {TFNavigacni::kSeznam, TFNavigacni::kVyberZk, TFNavigacni::kDt, TFNavigacni::kKrizek})
            EXPECT_FALSE(bar->Icon(mode)->isVisible()) << mode;

        if (c.confirm) {
            QTest::mouseClick(FEditor->SyncReview.PotvrdSynch(), Qt::LeftButton);
            EXPECT_TRUE(wlstest::PumpUntil([&] { return done.load(); }, 20000));
            phoneThread.join();
            EXPECT_TRUE(r.Completed) << qPrintable(r.Error);
            EXPECT_EQ(FMain->BluetoothOperace->text(), UiTexts::SyncCompleted);
            EXPECT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
        } else {
            givesUp = true;
            EXPECT_TRUE(wlstest::PumpUntil([&] { return done.load() && !VCLSynchronizace->Syncing(); }));
            phoneThread.join();
            EXPECT_FALSE(r.Completed);
            EXPECT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
            EXPECT_EQ(PcFiles(), before);
            ASSERT_FALSE(answers_.asked().empty());
            EXPECT_EQ(answers_.asked().back().text, UiTexts::SyncConnectionLost);
            EXPECT_TRUE(bar->ProgressBar2->isHidden()); // gone with the sync, not with the overlay
            EXPECT_TRUE(bar->Image1->isHidden());
            ASSERT_TRUE(FMain->ICOKrizek->isVisible()); // the overlay waits for the next phone
            QTest::mouseClick(FMain->ICOKrizek, Qt::LeftButton);
            EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
            EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
        }
        EXPECT_FALSE(bar->ProgressBar2->isVisible());
        EXPECT_FALSE(bar->Image1->isVisible());
        Stop();
    }
}

TEST_F(SyncForm, AnOpenDatabaseIsClosedOnlyWhenTheUserAgrees)
{
    Start(true);
    DatabaseOpen = 1;
    answers_.push(mq::IdNo);
    FMain->SynchronizaceBluetooth1->trigger();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::SyncCloseDatabaseFirst);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
    DatabaseOpen = 0;
}

} // namespace
