/*
 * Tests for `TwlsClient` over a serial port and over the platform Bluetooth stack. The serial
 * tests use a pseudo-terminal: the client opens the far end through a port resolver, and the test
 * reads and writes the master end. The Bluetooth tests stand up a Unix socket listener at the path
 * the fixture's stack connects to. Connection goes from state 1, connecting, to state 2,
 * connected, through the event loop, and callbacks record each connect result, disconnect and
 * received byte. A last test checks how serial ports are listed from a sysfs-like tree.
 */
#include "WlsTestSupport.h"

#include "sync/wls/wlsClient.h"
#include "sync/wls/wlsSerial.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace wlstest;

namespace {

class WlsClientTest : public WlsLoaded {
protected:
    void SetUp() override
    {
        // The base setup loads the API first, so the client is created with a stack already
        // available.
        WlsLoaded::SetUp();
        client = std::make_unique<TwlsClient>();
        client->OnConnect = [this](QObject*, std::int32_t e) { connects.push_back(e); };
        client->OnDisconnect = [this](QObject*) { ++disconnects; };
        // Appends every chunk as it comes, so tests wait on the total size rather than on how the
        // data was split.
        client->OnData = [this](QObject*, const std::uint8_t* b, std::uint32_t n) {
            received.append(reinterpret_cast<const char*>(b), static_cast<int>(n));
        };
    }
    void TearDown() override
    {
        // The client is destroyed before the resolver is cleared and the master is closed, so that
        // its own close does not run against a vanished port.
        client.reset();
        wlsSetSerialPortResolver(nullptr);
        if (master >= 0)
            ::close(master);
        WlsLoaded::TearDown();
    }
    // A pseudo-terminal pair whose far end stands behind COM port 3.
    void OpenPty()
    {
        int slave = -1;
        // The slave end is closed once its name is known. The client reopens it by path, and the
        // master stays open so that closing it later can simulate a hang-up.
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        path = QString::fromLocal8Bit(ttyname(slave));
        ::close(slave);
        // Only port number 3 resolves to the pseudo-terminal, and every other number resolves to
        // an empty path.
        wlsSetSerialPortResolver([p = path](std::uint32_t port) { return port == 3 ? p : QString(); });
        client->SetTransport(ctSerial);
        client->SerialParams().SetPort(3);
    }

    std::unique_ptr<TwlsClient> client;
    int master = -1;
    QString path; // of the far end
    std::vector<std::int32_t> connects;
    int disconnects = 0;
    QByteArray received;
};

TEST_F(WlsClientTest, SerialPortExchangesBytesAndReportsAHangUpOnce)
{
    OpenPty();
    ASSERT_EQ(client->Connect(), 0);
    // `Connect` returns 0 with the client still in state 1. A second `Connect` is refused, and
    // writing is refused until the client reaches state 2.
    EXPECT_EQ(client->State(), 1);
    EXPECT_EQ(client->Connect(), wlsResult::AlreadyConnected);
    const std::uint8_t b = 7;
    EXPECT_EQ(client->Write(&b, 1), wlsResult::NotConnected);
    ASSERT_TRUE(PumpUntil([&] { return client->State() == 2; }));
    EXPECT_EQ(connects, std::vector<std::int32_t>{0});
    EXPECT_EQ(client->TransportKind(), wlsKindSerial);

    ASSERT_EQ(client->Write(reinterpret_cast<const std::uint8_t*>("ping"), 4), 0);
    EXPECT_EQ(ReadSome(master, 4), QByteArray("ping"));
    ASSERT_EQ(::write(master, "pong, and half", 14), 14);
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 14; }));
    EXPECT_EQ(received, QByteArray("pong, and half"));

    ::close(master);
    master = -1;
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    EXPECT_EQ(client->State(), 0);
    Pump(50);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(client->Write(&b, 1), wlsResult::NotConnected);
}

TEST_F(WlsClientTest, SerialSettingsReachThePort)
{
    OpenPty();
    // A pseudo-terminal holds only 8 data bits without parity; the rate and the
    // stop bits are what it can show.
    client->SerialParams().SetBaudRate(br57600);
    client->SerialParams().SetStopBits(sb2);
    ASSERT_EQ(client->Connect(), 0);
    ASSERT_TRUE(PumpUntil([&] { return client->State() == 2; }));
    // Opens the far end separately to read the terminal settings that the client applied.
    const int port = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(port, &t), 0);
    ::close(port);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(t.c_cflag & PARENB);
    // A direct `Disconnect` fires `OnDisconnect` synchronously, without pumping.
    client->Disconnect();
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(client->State(), 0);

    // 14400 has no termios speed constant, and the connect must still reach state 2.
    client->SerialParams().SetBaudRateValue(14400); // no termios constant: set through termios2
    ASSERT_EQ(client->Connect(), 0);
    ASSERT_TRUE(PumpUntil([&] { return client->State() == 2; }));
}

TEST_F(WlsClientTest, AMissingPortOrAByteSizeLinuxLacksFailsTheConnect)
{
    wlsSetSerialPortResolver([](std::uint32_t) { return QStringLiteral("/dev/no-such-port"); });
    client->SetTransport(ctSerial);
    // A path that does not exist fails synchronously with `StackFailed`, and the client stays
    // idle.
    EXPECT_EQ(client->Connect(), wlsResult::StackFailed);
    EXPECT_EQ(client->State(), 0);
    OpenPty();
    // A 4-bit byte size cannot be set on Linux, so even a valid port fails the same way.
    client->SerialParams().SetByteSize(bs4);
    EXPECT_EQ(client->Connect(), wlsResult::StackFailed);
    EXPECT_EQ(client->State(), 0);
    Pump(30);
    // Neither failure fires `OnConnect`.
    EXPECT_TRUE(connects.empty());
}

TEST_F(WlsClientTest, SerialParameterRules)
{
    TwlsClientSerialParams& p = client->SerialParams();
    // A rate with its own enumerator maps to that enumerator, and any other rate maps to
    // `brCustom`.
    p.SetBaudRateValue(57600);
    EXPECT_EQ(p.BaudRate(), br57600);
    p.SetBaudRateValue(12345);
    EXPECT_EQ(p.BaudRate(), brCustom);
    p.SetBaudRate(br115200);
    EXPECT_EQ(p.BaudRateValue(), 115200u);
    // Choosing `brCustom` keeps the previous numeric rate, here 115200.
    p.SetBaudRate(brCustom);
    EXPECT_EQ(p.BaudRateValue(), 115200u);
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const wlsException& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { p.SetBaudRateValue(0); }), QStringLiteral("Invalid BaudRate value."));
    EXPECT_EQ(message([&] { p.SetPort(0); }), QStringLiteral("Invalid port number"));
    EXPECT_EQ(message([&] { client->SetConnectTimeout(0); }), QStringLiteral("Timeout is not valid."));
    EXPECT_EQ(message([&] { client->SetSerialParams(nullptr); }), QStringLiteral("SerialParams object is not valid."));
    // An address without brackets is refused, and the message quotes the text as given.
    EXPECT_EQ(message([&] { client->BluetoothParams().SetAddress(QStringLiteral("00:11:22:33:44:55")); }),
              QStringLiteral("00:11:22:33:44:55 is not valid Bluetooth address."));
    OpenPty();
    ASSERT_EQ(client->Connect(), 0);
    // Settings are locked as soon as `Connect` returns 0, even before the connection completes.
    EXPECT_EQ(message([&] { p.SetParity(paOdd); }), QStringLiteral("Connection is active."));
}

TEST_F(WlsClientTest, BluetoothConnectsThroughThePlatformStack)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The fixture's platform stack connects to this Unix socket path. Because `a` is
    // zero-initialised, the copied path stays terminated as long as it is shorter than `sun_path`.
    const QByteArray path = QFile::encodeName(state->connectPath);
    std::memcpy(a.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    const TwlsBluetoothRadio radio(wlsApiPlatform);
    client->BluetoothParams().SetRadio(&radio);
    client->BluetoothParams().SetChannel(4);
    client->BluetoothParams().SetAddress(QStringLiteral("(00:11:22:33:44:55)"));
    ASSERT_EQ(client->Connect(), 0);
    ASSERT_TRUE(PumpUntil([&] { return client->State() == 2; }));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(::write(peer, "hi", 2), 2);
    ASSERT_TRUE(PumpUntil([&] { return received == "hi"; }));
    ASSERT_EQ(client->Write(reinterpret_cast<const std::uint8_t*>("yo"), 2), 0);
    EXPECT_EQ(ReadSome(peer, 2), QByteArray("yo"));
    ::close(peer);
    // The peer closing its end leads to one disconnect.
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    ::close(listener);

    // No one listens any more: refused, and the client is idle again.
    ::unlink(path.constData());
    ASSERT_EQ(client->Connect(), 0);
    ASSERT_TRUE(PumpUntil([&] { return connects.size() == 2; }));
    EXPECT_EQ(connects[1], wlsResult::Unreachable);
    EXPECT_EQ(client->State(), 0);
    EXPECT_EQ(disconnects, 1);
}

TEST_F(WlsClientTest, ChannelZeroIsLookedUpInTheDevicesRecords)
{
    const TwlsBluetoothRadio radio(wlsApiPlatform);
    client->BluetoothParams().SetRadio(&radio);
    state->serviceAttributes.clear(); // the device offers nothing
    // No channel is set, so the client must look it up in the device's service records. With the
    // records cleared, the connect ends asynchronously with `Unreachable`.
    ASSERT_EQ(client->Connect(), 0);
    ASSERT_TRUE(PumpUntil([&] { return connects.size() == 1; }));
    EXPECT_EQ(connects[0], wlsResult::Unreachable);
    EXPECT_EQ(client->State(), 0);
}

TEST(WlsSerialPorts, SysfsListsPortsWithHardwareInNaturalOrder)
{
    QTemporaryDir sys;
    // Creates a port entry, with an optional `device` subdirectory and an optional `type` file
    // holding the given text.
    auto port = [&](const char* name, bool device, const char* type) {
        QDir(sys.path()).mkpath(QString::fromLatin1(name) + (device ? QStringLiteral("/device") : QString()));
        if (type) {
            QFile f(sys.filePath(QString::fromLatin1(name) + QStringLiteral("/type")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(type);
        }
    };
    // Entries without a `device` subdirectory, such as `tty1` and `ptmx`, are left out.
    port("tty1", false, nullptr);
    port("ttyS0", true, "4\n");
    // A `ttyS` entry whose `type` reads 0 is left out, while one reading 4 is kept.
    port("ttyS1", true, "0\n");
    // `ttyACM10` is created before `ttyACM2`, but the expected list has 2 before 10, so the
    // numbers are compared by value.
    port("ttyACM10", true, nullptr);
    port("ttyACM2", true, nullptr);
    port("ttyUSB0", true, nullptr);
    port("ptmx", false, nullptr);
    EXPECT_EQ(wlsListSerialPorts(sys.path()),
              (QStringList{"/dev/ttyACM2", "/dev/ttyACM10", "/dev/ttyS0", "/dev/ttyUSB0"}));
}

} // namespace
