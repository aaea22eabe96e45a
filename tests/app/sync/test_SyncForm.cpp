// The phone sync from the main window: the Bluetooth command, the overlay's
// texts and buttons, and a whole exchange with the simulated phone through the
// sync form on the stand-in stack of local sockets.
#include "ShownWindows.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "PhoneSim.h"
#include "WlsTestSupport.h"

#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/sync/uvclSynchronizace.h"
#include "common/Messages.h"
#include "store/UFolderTree.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "sync/wls/wlsLoaders.h"
#include "sync/wls/wlsServer.h"
#include "widgets/ShapeButton.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <unistd.h>

#include <atomic>
#include <thread>

#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

class SyncForm : public ::testing::Test {
protected:
    void Start(bool radio)
    {
        state->radio = radio;
        state->listenPath = sockets.filePath(QStringLiteral("rfcomm"));
        auto s = state;
        TwlsBlueZLoader::SetStackFactory([s] { return std::make_unique<wlstest::FakeStack>(s); });
        CreateProgramObjects();
        CreateProgramForms();
        FMain->show();
        DismissWelcomeBoard();
    }
    void TearDown() override
    {
        if (FMain) {
            FreeProgramForms();
            FreeProgramObjects();
        }
        TwlsBlueZLoader::SetStackFactory(TwlsBlueZLoader::DefaultStackFactory());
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

    mqtest::TempWorkDir dir;
    QTemporaryDir sockets;
    std::shared_ptr<wlstest::FakeState> state = std::make_shared<wlstest::FakeState>();
    mq::PreparedAnswers answers;
};

TEST_F(SyncForm, WithoutARadioTheCommandSaysSoAndHidesTheOverlay)
{
    Start(false);
    ASSERT_TRUE(FMain->SynchronizaceBluetooth1->isEnabled());
    FMain->SynchronizaceBluetooth1->trigger();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, UiTexts::SyncNoBluetoothDevice);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
}

TEST_F(SyncForm, APhoneSyncsThroughTheFormAndTheCloseButtonEndsIt)
{
    Start(true);
    FMain->SynchronizaceBluetooth1->trigger();
    EXPECT_TRUE(answers.asked().empty());
    ASSERT_TRUE(wlstest::PumpUntil([] { return VCLSynchronizace->wlsServer->State() == 2; }));
    EXPECT_EQ(VCLSynchronizace->lvRadios->topLevelItem(0)->text(0), QStringLiteral("Microsoft"));
    ASSERT_EQ(state->records.size(), 1u);
    EXPECT_TRUE(state->records[0].contains(QByteArray::fromHex("16D80E649DC44a6aB2FE3C857AB009D2")));
    EXPECT_TRUE(FMain->PrekryvaciPanel->isVisible());
    EXPECT_EQ(FMain->BluetoothOperace->text(), UiTexts::SyncConnectPhone);

    // Opening again while listening starts nothing new.
    FMain->SynchronizaceBluetooth1->trigger();
    EXPECT_EQ(state->listenCalls, 1);

    phonesim::Options o;
    o.Command = 3;
    o.StoreFolder = dir.path() + QStringLiteral("/phone");
    const phonesim::Result r = Phone(o);
    EXPECT_TRUE(r.Completed) << qPrintable(r.Error);
    EXPECT_EQ(r.PcPackageLength, 0); // no database: nothing but the length
    EXPECT_EQ(FMain->BluetoothOperace->text(), UiTexts::SyncCompleted);
    EXPECT_EQ(FMain->ProgressBar1->value(), 100);
    EXPECT_FALSE(FMain->zavrit->isHidden());

    FMain->zavrit->click();
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
}

// While the merge waits for the user to sort the cards, the bar shows the
// sync's picture and progress; cancelling the sync takes them away.
TEST_F(SyncForm, ManualSortingKeepsTheSyncInTheBar)
{
    QFile picture(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border/bt_release.png"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    dir.write(QStringLiteral("images/border/bt_release.png"), picture.readAll());
    Start(true);
    FMain->SynchronizaceBluetooth1->trigger();
    ASSERT_TRUE(wlstest::PumpUntil([] { return VCLSynchronizace->wlsServer->State() == 2; }));
    FMain->ProgressBar1->setValue(40);
    FEditor->NastavVzhled(7, 0);
    FMain->ZahlaviManualniSynchronizace(1);
    TFNavigacni* bar = FNavigacni;
    ASSERT_TRUE(bar->ProgressBar2->isVisible());
    EXPECT_EQ(bar->ProgressBar2->value(), 40);
    ASSERT_TRUE(bar->Image1->isVisible());
    EXPECT_FALSE(bar->Image1->pixmap().isNull());
    // Beside each other, left of the caption, inside the bar.
    EXPECT_LE(bar->Image1->geometry().right(), bar->ProgressBar2->x());
    EXPECT_LE(bar->ProgressBar2->geometry().right(), bar->Popis->x());
    EXPECT_TRUE(bar->rect().contains(bar->ProgressBar2->geometry()));

    FMain->zavrit->click(); // the user cancels the sync
    EXPECT_FALSE(bar->ProgressBar2->isVisible());
    EXPECT_FALSE(bar->Image1->isVisible());
}

TEST_F(SyncForm, AnOpenDatabaseIsClosedOnlyWhenTheUserAgrees)
{
    Start(true);
    DatabaseOpen = 1;
    answers.push(mq::IdNo);
    FMain->SynchronizaceBluetooth1->trigger();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, UiTexts::SyncCloseDatabaseFirst);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(VCLSynchronizace->wlsServer->State(), 0);
    DatabaseOpen = 0;
}

} // namespace
