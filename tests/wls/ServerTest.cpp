/*
 * Drives a TwlsServer through the fake stack from WlsTestSupport. The fixture turns each server
 * event into a counter or a byte buffer. The tests start a listen, connect local socket peers to
 * the path the fake listens on, and pump the event loop until the expected count or state shows
 * up. The State() values checked are 0 after a failed listen or a close, 1 just after Listen(), 2
 * once the listen completes or a client goes, and 3 with a client connected. Each test gets a
 * fresh fixture, so every counter starts at zero.
 */
#include "WlsTestSupport.h"

#include "sync/wls/wlsSDP.h"
#include "sync/wls/wlsServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace wlstest;

namespace {

class WlsServerTest : public WlsLoaded {
protected:
    void SetUp() override
    {
        WlsLoaded::SetUp();
        server = std::make_unique<TwlsServer>();
        server->BluetoothParams().SetRadio(&radio);
        // Each handler only records the event, so the tests can wait on these members with
        // PumpUntil.
        server->OnListen = [this](QObject*, std::int32_t e) { listenResults.push_back(e); };
        server->OnConnected = [this](QObject*) { ++connected; };
        server->OnDisconnected = [this](QObject*) { ++disconnected; };
        server->OnClosed = [this](QObject*) { ++closed; };
        server->OnData = [this](QObject*, const std::uint8_t* b, std::uint32_t n) {
            received.append(reinterpret_cast<const char*>(b), static_cast<int>(n));
        };
    }
    void TearDown() override
    {
        // The server goes first, before the base drops the API and restores the default stack
        // factory, so it is never destroyed after them.
        server.reset();
        WlsLoaded::TearDown();
    }
    // Listening, and a peer connected and seen.
    int ConnectPeer()
    {
        // listenPath is where FakeStack::Listen bound its local socket, so this stands in for a
        // remote client.
        const int peer = ConnectLocal(state->listenPath);
        EXPECT_GE(peer, 0);
        // Counting from the current value lets a second or third peer in the same test wait for
        // its own connect event.
        const int before = connected;
        EXPECT_TRUE(PumpUntil([&] { return connected == before + 1; }));
        return peer;
    }
    void StartListening()
    {
        ASSERT_EQ(server->Listen(), 0);
        ASSERT_TRUE(PumpUntil([&] { return server->State() == 2; }));
    }

    const TwlsBluetoothRadio radio{wlsApiPlatform};
    std::unique_ptr<TwlsServer> server;
    std::vector<std::int32_t> listenResults;
    int connected = 0;
    int disconnected = 0;
    int closed = 0;
    QByteArray received;
};

TEST_F(WlsServerTest, ListenPublishesTheChannelTheKernelAssigned)
{
    ASSERT_EQ(server->Listen(), 0);
    EXPECT_EQ(server->State(), 1);
    // A second Listen while the first is still starting is refused, and Write with no client gives
    // NotConnected, both before and after the listen completes.
    EXPECT_EQ(server->Listen(), wlsResult::AlreadyActive);
    const std::uint8_t data = 1;
    EXPECT_EQ(server->Write(&data, 1), wlsResult::NotConnected);
    ASSERT_TRUE(PumpUntil([&] { return server->State() == 2; }));
    EXPECT_EQ(listenResults, std::vector<std::int32_t>{0});
    EXPECT_EQ(state->listenCalls, 1);
    ASSERT_EQ(state->records.size(), 1u);
    const QByteArray& record = state->records[0];
    // The published record must be exactly the one built for the default name and channel 7, which
    // is FakeState::assignedChannel, handed back because the server asked for no fixed channel.
    EXPECT_EQ(record, wlsBuildSdpRecord(wlsBluetoothBaseUUID, QStringLiteral("WLS Bluetooth Service"), 7));
    EXPECT_EQ(TwlsSDPParser(record).Records()[0].FindAttribute(4)->Elements()[2].AsByte(), server->ListeningChannel());
    EXPECT_EQ(server->Write(&data, 1), wlsResult::NotConnected);
}

TEST_F(WlsServerTest, SettingsAreFrozenWhileActive)
{
    StartListening();
    // True only for wlsEConnectionActive with that message; any other exception escapes the lambda
    // and fails the test.
    auto raises = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const wlsEConnectionActive& e) {
            return e.message() == QStringLiteral("Connection is active.");
        }
        return false;
    };
    EXPECT_TRUE(raises([&] { server->BluetoothParams().SetName(QStringLiteral("x")); }));
    EXPECT_TRUE(raises([&] { server->BluetoothParams().SetChannel(3); }));
    EXPECT_TRUE(raises([&] { server->SetTransport(stIrDA); }));
    EXPECT_TRUE(raises([&] { server->Buffers().SetWriteBuffer(100); }));
    EXPECT_NO_THROW(server->BluetoothParams().SetAuthentication(true)); // unchanged: nothing to refuse
    server->Close();
    EXPECT_NO_THROW(server->BluetoothParams().SetName(QStringLiteral("x")));
}

TEST_F(WlsServerTest, ANameTooLongForTheRecordFailsTheListen)
{
    // A 196-character name makes Listen fail at once with StackFailed: the state stays 0 and
    // nothing is registered.
    server->BluetoothParams().SetName(QString(196, u'n'));
    EXPECT_EQ(server->Listen(), wlsResult::StackFailed);
    EXPECT_EQ(server->State(), 0);
    EXPECT_TRUE(state->records.empty());
    // A nonzero registerResult makes FakeStack::RegisterRecord refuse, so this Listen fails at
    // registration rather than on the record.
    state->registerResult = 2;
    server->BluetoothParams().SetName(QStringLiteral("ok"));
    EXPECT_EQ(server->Listen(), wlsResult::StackFailed);
    EXPECT_EQ(server->State(), 0);
    // Pumping afterwards shows that neither failed Listen posts an OnListen event later.
    Pump(30);
    EXPECT_TRUE(listenResults.empty());
}

TEST_F(WlsServerTest, ExchangesBytesWithAClient)
{
    StartListening();
    const int peer = ConnectPeer();
    EXPECT_EQ(server->State(), 3);
    // Both values come from FakeStack's PeerAddress and RemoteName.
    EXPECT_EQ(server->ClientAddress(), QStringLiteral("(00:11:22:33:44:55)"));
    EXPECT_EQ(server->ClientName(), QStringLiteral("Phone"));
    ASSERT_EQ(::write(peer, "\x01\x02\x03", 3), 3);
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, QByteArray("\x01\x02\x03"));
    const QByteArray greeting(65, '\x01');
    EXPECT_EQ(server->Write(reinterpret_cast<const std::uint8_t*>(greeting.constData()), 65), 0);
    EXPECT_EQ(ReadSome(peer, 65), greeting);
    // A zero-length write with a null buffer succeeds and sends nothing.
    EXPECT_EQ(server->Write(nullptr, 0), 0);
    ::close(peer);
}

// A write never waits for the peer: what its socket cannot take yet goes out
// as the peer reads, in order, while the caller and the event loop go on; a
// peer that takes nothing for the write time-out loses its connection, as one
// that hung up would.
TEST_F(WlsServerTest, WritesGoOutAsThePeerReadsAndAPeerThatReadsNothingIsDropped)
{
    QByteArray bytes(1024 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    // 300 ms, so the 400 ms Pump below runs past it.
    server->SetWriteTimeout(300);
    int written = 0;
    server->OnWritten = [&written](QObject*) { ++written; };
    StartListening();
    for (const bool reads : {true, false}) {
        SCOPED_TRACE(reads ? "a peer that reads" : "a peer that reads nothing");
        const int peer = ConnectPeer();
        written = 0;
        const int dropped = disconnected;
        ASSERT_EQ(server->Write(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size()), 0);
        EXPECT_GT(server->WriteBacklog(), 0u); // more than a socket holds: the rest waits
        if (reads) {
            QByteArray got;
            // ReadSome blocks for up to 5 s, so it runs on its own thread while this thread pumps
            // the events that push the backlog out.
            std::thread reader([&] { got = ReadSome(peer, bytes.size()); });
            EXPECT_TRUE(PumpUntil([&] { return server->WriteBacklog() == 0; }));
            reader.join();
            EXPECT_EQ(got, bytes);
            EXPECT_GT(written, 0);
            Pump(400); // past the time-out: a peer that took everything stays
            EXPECT_EQ(disconnected, dropped);
            EXPECT_EQ(server->State(), 3);
        } else {
            // The peer that reads nothing is disconnected once the write time-out passes, the
            // server is back to listening, and what was left unsent is dropped.
            EXPECT_TRUE(PumpUntil([&] { return disconnected == dropped + 1; }));
            EXPECT_EQ(server->State(), 2);
            EXPECT_EQ(server->WriteBacklog(), 0u);
        }
        ::close(peer);
        // Waiting for state 2 before the next round keeps the closed peer's disconnect from
        // overlapping the next connect; the result is not checked.
        PumpUntil([&] { return server->State() == 2; });
    }
}

TEST_F(WlsServerTest, APeerThatHangsUpMidMessageIsReportedOnceAndTheNextIsTaken)
{
    StartListening();
    const int peer = ConnectPeer();
    // Ten bytes, then a hang-up: they must still reach OnData, and the disconnect must be reported
    // once.
    ASSERT_EQ(::write(peer, "half a hea", 10), 10);
    ::close(peer);
    ASSERT_TRUE(PumpUntil([&] { return disconnected == 1; }));
    EXPECT_EQ(received, QByteArray("half a hea"));
    EXPECT_EQ(server->State(), 2);
    EXPECT_TRUE(server->ClientAddress().isEmpty());
    // Extra pumping catches a second disconnect event if one came.
    Pump(50);
    EXPECT_EQ(disconnected, 1);

    const int next = ConnectPeer();
    ASSERT_EQ(::write(next, "new", 3), 3);
    // 13 is the 10 earlier bytes plus "new".
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 13; }));
    EXPECT_EQ(received.mid(10), QByteArray("new"));
    ::close(next);
    ASSERT_TRUE(PumpUntil([&] { return disconnected == 2; }));
}

TEST_F(WlsServerTest, DroppingTheClientKeepsListening)
{
    StartListening();
    const int peer = ConnectPeer();
    server->DisconnectClient();
    EXPECT_EQ(server->State(), 2);
    EXPECT_EQ(disconnected, 1);
    // ReadSome stops at end of file and returns nothing, so the server has closed its side.
    EXPECT_EQ(ReadSome(peer, 1), QByteArray()); // the peer sees the end
    // Bytes the dropped peer still sends reach no one.
    [[maybe_unused]] const ssize_t late = ::send(peer, "late", 4, MSG_NOSIGNAL);
    ::close(peer);
    const int next = ConnectPeer();
    ASSERT_EQ(::write(next, "fresh", 5), 5);
    ASSERT_TRUE(PumpUntil([&] { return received.size() >= 5; }));
    // The pause gives any late bytes time to show up, so the exact match below proves they were
    // not delivered.
    Pump(30);
    EXPECT_EQ(received, QByteArray("fresh"));
    EXPECT_EQ(disconnected, 1);
    ::close(next);
}

// A peer that sends far faster than the GUI takes its events: the pending block
// stays bounded, the peer is held back, and every byte arrives in order.
TEST_F(WlsServerTest, AFloodingPeerIsSlowedAndLosesNothing)
{
    StartListening();
    const int peer = ConnectPeer();
    // 8 MiB in total.
    constexpr int kTotal = 8 << 20;
    std::atomic<int> sent{0};
    std::thread writer([&] {
        std::vector<char> chunk(65536);
        while (sent < kTotal) {
            for (std::size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = static_cast<char>((static_cast<std::size_t>(sent) + i) % 251);
            const ssize_t n = ::send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<int>(n);
        }
    });
    // No events are pumped here, so nothing reaches OnData and the server has to hold the peer
    // back by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the GUI takes no events
    // While no event is taken, the pending data may exceed PendingLimit by at most one read
    // buffer.
    EXPECT_LE(server->PendingSize(), server->PendingLimit() + server->Buffers().ReadBuffer());
    // The writer has not finished, so the peer is being held back.
    EXPECT_LT(sent.load(), kTotal);
    bool ordered = true;
    // Replaced only now, so the check starts at offset 0 and compares each byte with its place in
    // the whole stream.
    server->OnData = [&](QObject*, const std::uint8_t* b, std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i)
            ordered = ordered && b[i] == (static_cast<std::size_t>(received.size()) + i) % 251;
        received.append(reinterpret_cast<const char*>(b), static_cast<int>(n));
    };
    // The whole 8 MiB may take up to 30 s.
    EXPECT_TRUE(PumpUntil([&] { return received.size() == kTotal; }, 30000));
    writer.join();
    EXPECT_TRUE(ordered);
    ::close(peer);
}

TEST_F(WlsServerTest, CloseEndsEverything)
{
    StartListening();
    const int peer = ConnectPeer();
    server->Close();
    EXPECT_EQ(server->State(), 0);
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(state->unpublished, 1);
    EXPECT_EQ(ReadSome(peer, 1), QByteArray());
    ::close(peer);
    // A second Close does nothing: OnClosed still fired once.
    server->Close();
    EXPECT_EQ(closed, 1);
    StartListening(); // listens again
    // Each publish adds a record to the fake; unregistering only counts.
    EXPECT_EQ(state->records.size(), 2u);
}

// Close before the listen completes leaves no OnClosed and no OnListen to deliver.
TEST_F(WlsServerTest, CloseWhileStartingEndsWithoutEvents)
{
    ASSERT_EQ(server->Listen(), 0);
    server->Close();
    EXPECT_EQ(server->State(), 0);
    Pump(50);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(listenResults.empty());
}

} // namespace
