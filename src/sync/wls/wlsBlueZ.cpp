/*
 * Implements the platform Bluetooth stack with Linux kernel sockets and D-Bus calls to bluetoothd.
 * RFCOMM sockets serve listening and connecting, and an L2CAP socket carries SDP service searches.
 * D-Bus calls set adapter properties, publish service records as profiles, read device names and
 * drive pairing through a temporary agent. libbluetooth is loaded at run time by Open only to find
 * the adapter number, so the D-Bus methods find no adapter until Open has succeeded. The kernel
 * takes addresses least significant byte first, so they are converted with the Microsoft layout,
 * and socket waits end early once the caller's stop descriptor becomes readable.
 */
#include "sync/wls/wlsBlueZ.h"

#include "sync/wls/wlsAddress.h"
#include "sync/wls/wlsSDP.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QVariantMap>

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace {

// The kernel's Bluetooth socket interface, as far as the library uses it.
constexpr int kProtoL2cap = 0;
constexpr int kProtoRfcomm = 3;
constexpr int kSolRfcomm = 18;
constexpr int kRfcommLinkMode = 3;
constexpr int kLinkModeAuth = 0x0002;
constexpr int kLinkModeEncrypt = 0x0004;
constexpr int kSdpPsm = 1;

// Passed as a sockaddr to bind, connect, getsockname and getpeername, so its layout must match
// what the kernel reads.
struct RfcommAddress {
    sa_family_t family;
    std::uint8_t bdaddr[6]; // least significant byte first
    std::uint8_t channel;
};

// ServiceSearch sets only family, psm and bdaddr; the remaining fields stay value-initialised.
struct L2capAddress {
    sa_family_t family;
    std::uint16_t psm; // little-endian
    std::uint8_t bdaddr[6];
    std::uint16_t cid;
    std::uint8_t bdaddrType;
};

const QString kService = QStringLiteral("org.bluez");

QDBusConnection Bus() { return QDBusConnection::systemBus(); }

// One call to bluetoothd, without the introspection a proxy object would make
// first; safe from the worker threads.
QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args,
                  int timeoutMs = 10000)
{
    // The call blocks for up to timeoutMs; a failure or timeout comes back as an error message,
    // which callers detect by its type.
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
    m.setArguments(args);
    return Bus().call(m, QDBus::Block, timeoutMs);
}

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kProfileManager = QStringLiteral("org.bluez.ProfileManager1");

// What the stack asks of libbluetooth: the radio to use (the first one up).
struct BluetoothLibrary {
    // Stays null until Open succeeds; hci_get_route is only ever set together with it.
    void* handle = nullptr;
    int (*hci_get_route)(void*) = nullptr;
};

template <typename F> bool Resolve(void* lib, const char* name, F& fn)
{
    // The dlsym result is cast to F's function-pointer type, and null means the symbol is missing.
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// Returns 0 when fd is ready, ETIMEDOUT on timeout, ECANCELED when the stop descriptor is
// readable, or the poll errno. The stop descriptor is checked first, so cancellation wins when
// both are ready. A negative stopFd polls fd alone. An EINTR restarts poll with the full timeout.
int Wait(int fd, short events, int stopFd, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, stopFd >= 0 ? 2 : 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? ETIMEDOUT : errno;
        if (stopFd >= 0 && (fds[1].revents & POLLIN))
            return ECANCELED;
        return 0;
    }
}

// Connects a non-blocking socket and waits for the outcome; 0 or an errno.
int ConnectWithin(int fd, const sockaddr* address, socklen_t size, int timeoutMs, int stopFd)
{
    // A non-blocking connect can still succeed at once.
    if (::connect(fd, address, size) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    // Wait's own codes, such as ETIMEDOUT or ECANCELED, are passed back unchanged.
    if (const int waited = Wait(fd, POLLOUT, stopFd, timeoutMs))
        return waited;
    int error = 0;
    socklen_t len = sizeof error;
    // Once the socket is writable, SO_ERROR holds the connect outcome, with 0 meaning connected.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        return errno;
    return error;
}

// The profile object bluetoothd calls about the published record. The library
// listens on its own socket, so a connection handed over here is not taken.
class BlueZProfile : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Profile1")
public:
    using QObject::QObject;
public slots:
    // Every slot accepts its call and does nothing; the object exists so that bluetoothd finds an
    // object at the profile path.
    void Release() {}
    void NewConnection(const QDBusObjectPath&, const QDBusUnixFileDescriptor&, const QVariantMap&) {}
    void RequestDisconnection(const QDBusObjectPath&) {}
    void Cancel() {}
};

// Answers bluetoothd's questions during one pairing with the given PIN.
class BlueZAgent : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.bluez.Agent1")
public:
    BlueZAgent(QString pin) : pin_(std::move(pin)) {}
public slots:
    void Release() {}
    QString RequestPinCode(const QDBusObjectPath&) { return pin_; }
    void DisplayPinCode(const QDBusObjectPath&, const QString&) {}
    // A PIN that is not a decimal number gives passkey 0, because QString::toUInt returns 0 on
    // failure.
    uint RequestPasskey(const QDBusObjectPath&) { return pin_.toUInt(); }
    void DisplayPasskey(const QDBusObjectPath&, uint, ushort) {}
    // These slots return without an error reply.
    void RequestConfirmation(const QDBusObjectPath&, uint) {}
    void RequestAuthorization(const QDBusObjectPath&) {}
    void AuthorizeService(const QDBusObjectPath&, const QString&) {}
    void Cancel() {}

private:
    QString pin_;
};

class TwlsBlueZ : public TwlsBlueZStack {
public:
    explicit TwlsBlueZ(QString library) : library_(std::move(library)) {}
    ~TwlsBlueZ() override
    {
        // UnregisterRecord erases the entry it handles, so the loop ends once every published
        // record is gone.
        while (!profiles_.empty())
            UnregisterRecord(profiles_.begin()->first);
        if (lib_.handle)
            dlclose(lib_.handle);
    }

    bool Open() override
    {
        // RTLD_NOW resolves symbols at load time; RTLD_LOCAL keeps them out of the global symbol
        // namespace.
        void* h = dlopen(library_.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return false;
        BluetoothLibrary lib;
        lib.handle = h;
        if (!Resolve(h, "hci_get_route", lib.hci_get_route)) {
            dlclose(h);
            return false;
        }
        // lib_ is set only once the symbol is found, so a failed Open leaves the handle null.
        lib_ = lib;
        return true;
    }

    // The short-circuit means hci_get_route is never called without a library; a negative result
    // means no radio.
    bool RadioPresent() override { return lib_.handle && lib_.hci_get_route(nullptr) >= 0; }

    std::int32_t SetDiscoverable(bool on) override
    {
        const QString adapter = AdapterPath();
        if (adapter.isEmpty())
            return wlsResult::StackFailed;
        // The new value is wrapped in QDBusVariant because Properties.Set takes its value as a
        // D-Bus variant.
        const QDBusMessage reply = Call(adapter, kProperties, QStringLiteral("Set"),
                                        {QStringLiteral("org.bluez.Adapter1"), QStringLiteral("Discoverable"),
                                         QVariant::fromValue(QDBusVariant(on))});
        return reply.type() == QDBusMessage::ErrorMessage ? wlsResult::StackFailed : wlsResult::Ok;
    }

    std::int32_t Listen(bool authentication, bool encryption, std::uint8_t channel, int& fd,
                        std::uint8_t& boundChannel) override
    {
        // This socket is blocking, unlike the one in Connect.
        const int s = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, kProtoRfcomm);
        if (s < 0)
            return wlsResult::StackFailed;
        // Both flags set give 0x0002 | 0x0004 = 0x0006, and neither gives 0.
        const int mode = (authentication ? kLinkModeAuth : 0) | (encryption ? kLinkModeEncrypt : 0);
        RfcommAddress local{};
        local.family = AF_BLUETOOTH;
        local.channel = channel;
        socklen_t len = sizeof local;
        // Any failure in this chain closes the socket; the listen backlog is 1.
        if (setsockopt(s, kSolRfcomm, kRfcommLinkMode, &mode, sizeof mode) != 0
            || ::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(s, 1) != 0
            || getsockname(s, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
            ::close(s);
            return wlsResult::StackFailed;
        }
        fd = s;
        // The channel is read back with getsockname rather than copied from the request.
        boundChannel = local.channel;
        return wlsResult::Ok;
    }

    QString PeerAddress(int fd) override
    {
        RfcommAddress peer{};
        socklen_t len = sizeof peer;
        // An unconnected or failed descriptor gives empty text.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0)
            return {};
        TwlsAddressBytes b{};
        std::memcpy(b.data(), peer.bdaddr, 6);
        return wlsBytesToAddress(b, TwlsAddressLayout::Microsoft);
    }

    std::int32_t RegisterRecord(const QByteArray& record, const TwlsUUID& uuid, const QString& name,
                                std::uint32_t& handle) override
    {
        // An empty XML result, or no bus connection, fails before any handle is used.
        const QString xml = wlsSdpRecordToXml(record);
        QDBusConnection bus = Bus();
        if (xml.isEmpty() || !bus.isConnected())
            return wlsResult::StackFailed;
        // The counter is bumped before any step that can fail, so a failed registration still uses
        // a number; the first handle is 1.
        const std::uint32_t h = ++lastHandle_;
        const QString path = QStringLiteral("/org/memoquill/wls/profile%1").arg(h);
        auto profile = std::make_unique<BlueZProfile>();
        // The object is exported before RegisterProfile, so it already exists when bluetoothd is
        // told its path.
        if (!bus.registerObject(path, profile.get(), QDBusConnection::ExportAllSlots))
            return wlsResult::StackFailed;
        QVariantMap options;
        options.insert(QStringLiteral("Name"), name);
        options.insert(QStringLiteral("Role"), QStringLiteral("server"));
        options.insert(QStringLiteral("ServiceRecord"), xml);
        // No authentication, authorization or auto-connect is requested here; link security is set
        // on the library's own listening socket.
        options.insert(QStringLiteral("RequireAuthentication"), false);
        options.insert(QStringLiteral("RequireAuthorization"), false);
        options.insert(QStringLiteral("AutoConnect"), false);
        const QDBusMessage reply =
            Call(QStringLiteral("/org/bluez"), kProfileManager, QStringLiteral("RegisterProfile"),
                 {QVariant::fromValue(QDBusObjectPath(path)), wlsUuidToText(uuid), options});
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // On error the object is unexported, and the unique_ptr frees it when the function
            // returns.
            bus.unregisterObject(path);
            return wlsResult::StackFailed;
        }
        // The object is kept in profileObjects_ for as long as it stays exported.
        profileObjects_[h] = std::move(profile);
        profiles_[h] = path;
        handle = h;
        return wlsResult::Ok;
    }

    void UnregisterRecord(std::uint32_t handle) override
    {
        const auto it = profiles_.find(handle);
        // An unknown handle is ignored, so unregistering twice does nothing.
        if (it == profiles_.end())
            return;
        Call(QStringLiteral("/org/bluez"), kProfileManager, QStringLiteral("UnregisterProfile"),
             {QVariant::fromValue(QDBusObjectPath(it->second))});
        // bluetoothd is told first, then the object is unexported, and erasing the map entry
        // destroys the QObject last.
        Bus().unregisterObject(it->second);
        profiles_.erase(it);
        profileObjects_.erase(handle);
    }

    // bluetoothd's stored name of the device, as the other systems read theirs
    // from a cache; the device is not asked.
    std::int32_t RemoteName(const QString& address, QString& name) override
    {
        const QString device = DevicePath(address);
        // Having no adapter or an invalid address ends here without a bus call.
        if (device.isEmpty())
            return wlsResult::StackFailed;
        const QDBusReply<QDBusVariant> reply = Call(device, kProperties, QStringLiteral("Get"),
                                                    {QStringLiteral("org.bluez.Device1"), QStringLiteral("Name")});
        // A reply is invalid both when it is an error and when it does not hold a variant.
        if (!reply.isValid())
            return wlsResult::StackFailed;
        name = reply.value().variant().toString();
        return wlsResult::Ok;
    }

    std::int32_t ServiceSearch(const QString& address, const TwlsUUID* uuid, QByteArray& attributes,
                               int stopFd) override;

    std::int32_t Pair(const QString& address, const QString& pin) override
    {
        const QString device = DevicePath(address);
        QDBusConnection bus = Bus();
        if (device.isEmpty() || !bus.isConnected())
            return wlsResult::StackFailed;
        // The agent answers bluetoothd on this thread while the pairing runs, so
        // events are pumped meanwhile; one pairing at a time.
        if (pairing_)
            return wlsResult::AlreadyActive;
        // The agent path is fixed, so only one agent can be exported at a time; this flag keeps a
        // second pairing out.
        pairing_ = true;
        const QString agentPath = QStringLiteral("/org/memoquill/wls/agent");
        // The agent lives on the stack and is unexported before the function returns.
        BlueZAgent agent(pin);
        if (!bus.registerObject(agentPath, &agent, QDBusConnection::ExportAllSlots)) {
            pairing_ = false;
            return wlsResult::StackFailed;
        }
        const QString agents = QStringLiteral("org.bluez.AgentManager1");
        Call(QStringLiteral("/org/bluez"), agents, QStringLiteral("RegisterAgent"),
             {QVariant::fromValue(QDBusObjectPath(agentPath)), QStringLiteral("KeyboardDisplay")});
        const QDBusMessage pair = QDBusMessage::createMethodCall(kService, device, QStringLiteral("org.bluez.Device1"),
                                                                 QStringLiteral("Pair"));
        // The call is asynchronous with a 60-second timeout, so the event loop below can serve the
        // agent's slots on this thread while it runs.
        QDBusPendingCallWatcher watcher(bus.asyncCall(pair, 60000));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // The quit connection is made before this check, so a finish is never missed, and exec is
        // skipped if the call has already completed.
        if (!watcher.isFinished())
            loop.exec();
        // The cleanup runs on every path after the wait: the agent is unregistered, the object
        // unexported and the flag cleared.
        Call(QStringLiteral("/org/bluez"), agents, QStringLiteral("UnregisterAgent"),
             {QVariant::fromValue(QDBusObjectPath(agentPath))});
        bus.unregisterObject(agentPath);
        pairing_ = false;
        if (!watcher.isError())
            return wlsResult::Ok;
        static const std::map<QString, std::int32_t> kErrors = {
            {QStringLiteral("org.bluez.Error.AlreadyExists"), wlsResult::AlreadyPaired},
            {QStringLiteral("org.bluez.Error.AuthenticationFailed"), wlsResult::AuthenticationFailed},
            {QStringLiteral("org.bluez.Error.AuthenticationCanceled"), wlsResult::Cancelled},
            {QStringLiteral("org.bluez.Error.AuthenticationRejected"), wlsResult::Refused},
        };
        // An error name that is not in the table gives StackFailed.
        const auto it = kErrors.find(watcher.error().name());
        return it == kErrors.end() ? wlsResult::StackFailed : it->second;
    }

    std::int32_t Connect(const QString& address, std::uint8_t channel, bool authentication, bool encryption,
                         std::uint32_t timeoutMs, int stopFd, int& fd) override
    {
        // The socket is non-blocking so that ConnectWithin can apply the timeout and the stop
        // descriptor.
        const int s = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, kProtoRfcomm);
        if (s < 0)
            return wlsResult::ConnectFailed;
        const int mode = (authentication ? kLinkModeAuth : 0) | (encryption ? kLinkModeEncrypt : 0);
        // The link mode is set before connect so that it governs the new link.
        setsockopt(s, kSolRfcomm, kRfcommLinkMode, &mode, sizeof mode);
        RfcommAddress remote{};
        remote.family = AF_BLUETOOTH;
        const TwlsAddressBytes b = wlsAddressToBytes(address, TwlsAddressLayout::Microsoft);
        std::memcpy(remote.bdaddr, b.data(), 6);
        remote.channel = channel;
        const int error = ConnectWithin(s, reinterpret_cast<sockaddr*>(&remote), sizeof remote,
                                        static_cast<int>(std::min<std::uint32_t>(timeoutMs, 0x7FFFFFFF)), stopFd);
        if (error != 0) {
            ::close(s);
            return wlsConnectErrorCode(error);
        }
        // The connected descriptor is handed to the caller.
        fd = s;
        return wlsResult::Ok;
    }

private:
    // bluetoothd names its adapters after the kernel's device numbers.
    QString AdapterPath()
    {
        // Device number 0, for example, gives "/org/bluez/hci0".
        const int dev = lib_.handle ? lib_.hci_get_route(nullptr) : -1;
        return dev < 0 ? QString() : QStringLiteral("/org/bluez/hci%1").arg(dev);
    }

    QString DevicePath(const QString& address)
    {
        const QString adapter = AdapterPath();
        if (adapter.isEmpty() || !wlsIsValidAddress(address))
            return {};
        // "(00:1a:2b:3c:4d:5e)" becomes ".../hci0/dev_00_1A_2B_3C_4D_5E".
        return adapter + QStringLiteral("/dev_") + address.mid(1, 17).toUpper().replace(u':', u'_');
    }

    QString library_;
    BluetoothLibrary lib_;
    std::uint32_t lastHandle_ = 0;
    bool pairing_ = false;
    // Maps each handle to its object path; profileObjects_ owns the exported object under the same
    // key.
    std::map<std::uint32_t, QString> profiles_;
    std::map<std::uint32_t, std::unique_ptr<BlueZProfile>> profileObjects_;
};

// One ServiceSearchAttribute exchange with the device's SDP server, following
// continuation states until the answer is whole. The answer is the device's:
// every length is checked, and the whole is bounded.
std::int32_t TwlsBlueZ::ServiceSearch(const QString& address, const TwlsUUID* uuid, QByteArray& attributes, int stopFd)
{
    // This timeout applies to the connect and to each reply wait separately.
    constexpr int kTimeoutMs = 10000;
    // This bound caps the assembled answer at 1 MiB.
    constexpr int kMaxAnswer = 1 << 20;
    // SEQPACKET keeps message boundaries, so each recv returns exactly one reply PDU.
    const int s = ::socket(AF_BLUETOOTH, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, kProtoL2cap);
    if (s < 0)
        return wlsResult::StackFailed;
    L2capAddress remote{};
    remote.family = AF_BLUETOOTH;
    remote.psm = kSdpPsm; // little-endian on the wire; this machine is little-endian
    const TwlsAddressBytes b = wlsAddressToBytes(address, TwlsAddressLayout::Microsoft);
    std::memcpy(remote.bdaddr, b.data(), 6);
    if (ConnectWithin(s, reinterpret_cast<sockaddr*>(&remote), sizeof remote, kTimeoutMs, stopFd) != 0) {
        ::close(s);
        return wlsResult::StackFailed;
    }
    QByteArray pattern;
    // With a UUID, its 16 bytes go into the pattern in their stored order.
    if (uuid) {
        pattern = QByteArray("\x35\x11\x1C", 3) + QByteArray(reinterpret_cast<const char*>(uuid->data()), 16);
    } else {
        pattern = QByteArray("\x35\x03\x19\x01\x00", 5); // L2CAP: every record
    }
    // The continuation starts as a single zero length byte, meaning no state yet.
    QByteArray continuation(1, '\0');
    QByteArray answer;
    std::uint16_t transaction = 0;
    std::int32_t result = wlsResult::StackFailed;
    // At most 256 requests are sent; running out of rounds leaves the result at StackFailed.
    for (int round = 0; round < 256; ++round) {
        QByteArray params = pattern + QByteArray("\xFF\xFF\x35\x05\x0A\x00\x00\xFF\xFF", 9) + continuation;
        QByteArray pdu;
        pdu.append('\x06');
        // The header is the PDU id, then the transaction number and the parameter length, each
        // big-endian. With no UUID and an empty continuation, the parameters take 5 + 9 + 1 = 15
        // bytes, giving a length of 00 0F.
        pdu.append(static_cast<char>(++transaction >> 8));
        pdu.append(static_cast<char>(transaction & 0xFF));
        pdu.append(static_cast<char>(params.size() >> 8));
        pdu.append(static_cast<char>(params.size() & 0xFF));
        pdu += params;
        if (::send(s, pdu.constData(), static_cast<size_t>(pdu.size()), MSG_NOSIGNAL) != pdu.size())
            break;
        if (Wait(s, POLLIN, stopFd, kTimeoutMs) != 0)
            break;
        QByteArray reply(65536, '\0');
        const ssize_t n = ::recv(s, reply.data(), static_cast<size_t>(reply.size()), 0);
        // Fewer than 7 bytes cannot hold the header and the byte count.
        if (n < 7)
            break;
        const auto* r = reinterpret_cast<const std::uint8_t*>(reply.constData());
        const std::size_t total = static_cast<std::size_t>(n);
        // For example, with n = 20 and paramLength = 15, the check 5 + 15 ≤ 20 passes. A count of
        // 10 puts the continuation length at r[17], and a value of 2 there fills bytes 18 and 19
        // exactly.
        const std::size_t paramLength = static_cast<std::size_t>(r[3] << 8 | r[4]);
        if (r[0] != 0x07 || 5 + paramLength > total || paramLength < 3)
            break;
        const std::size_t count = static_cast<std::size_t>(r[5] << 8 | r[6]);
        if (7 + count + 1 > 5 + paramLength)
            break;
        const std::size_t contLength = r[7 + count];
        if (contLength > 16 || 7 + count + 1 + contLength > 5 + paramLength)
            break;
        answer.append(reinterpret_cast<const char*>(r + 7), static_cast<int>(count));
        // The size is checked after appending, so the answer can exceed the cap by at most one
        // reply before the loop stops.
        if (answer.size() > kMaxAnswer)
            break;
        if (contLength == 0) {
            result = wlsResult::Ok;
            break;
        }
        // The length byte and the state are kept together and sent back unchanged in the next
        // request.
        continuation = QByteArray(reinterpret_cast<const char*>(r + 7 + count), static_cast<int>(contLength + 1));
    }
    ::close(s);
    // attributes is changed only when the whole answer has arrived.
    if (result == wlsResult::Ok)
        attributes = answer;
    return result;
}

} // namespace

std::unique_ptr<TwlsBlueZStack> wlsMakeBlueZStack(const QString& library)
{
    // Only constructs the stack; nothing is loaded until Open is called.
    return std::make_unique<TwlsBlueZ>(library);
}

std::int32_t wlsConnectErrorCode(int error)
{
    // Maps connect errno values to library results, and any value not listed becomes
    // ConnectFailed.
    switch (error) {
    case ETIMEDOUT:
        return wlsResult::TimedOut;
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENOENT: // a local socket path that no one listens on
        return wlsResult::Unreachable;
    case EACCES:
    case EPERM:
        return wlsResult::Refused;
    case EISCONN:
    case EALREADY:
    case EADDRINUSE:
        return wlsResult::AlreadyConnected;
    case EADDRNOTAVAIL:
        return wlsResult::AddressUnavailable;
    case ECONNABORTED:
    case ECANCELED:
        return wlsResult::Cancelled;
    default:
        return wlsResult::ConnectFailed;
    }
}

#include "wlsBlueZ.moc"
