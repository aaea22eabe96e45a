/*
 * Holds a client's serial settings and drives its connection attempt, data exchange and teardown
 * through a state byte: 0 idle, 1 connecting, 2 connected, 3 disconnecting. Connect creates the
 * message window, then either opens the serial port directly or starts a worker that does the
 * Bluetooth channel lookup, connect and reading. Workers report back only by posting messages:
 * Connected carries the result in wParam and Disconnected ends the connection. WndProc turns these
 * into state changes and OnConnect or OnDisconnect calls. The shared handle_ is read and replaced
 * only inside Notify, under the connection lock.
 */
#include "sync/wls/wlsClient.h"

#include "sync/wls/wlsAPI.h"
#include "sync/wls/wlsBlueZ.h"
#include "sync/wls/wlsExceptions.h"
#include "sync/wls/wlsSerial.h"

namespace {

// Indexed by TwlsBaudRate, so the order must match the enum: br9600 is index 6 and gives 9600.
// brCustom, one past the end, has no entry.
constexpr std::uint32_t kRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                    19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Maps the client transport to its availability bit; any value other than IrDA or Serial counts as
// Bluetooth.
std::uint8_t TransportBit(TwlsClientTransport t)
{
    switch (t) {
    case ctIrDA:
        return wlsTransportIrDA;
    case ctSerial:
        return wlsTransportSerial;
    default:
        return wlsTransportBluetooth;
    }
}

} // namespace

// A listed rate overwrites BaudRateValue from the table; brCustom keeps whatever value was set
// before.
void TwlsClientSerialParams::SetBaudRate(TwlsBaudRate value)
{
    CheckIdle();
    baudRate_ = value;
    if (value != brCustom)
        baudRateValue_ = kRates[value];
}

void TwlsClientSerialParams::SetBaudRateValue(std::uint32_t value)
{
    CheckIdle();
    if (value == 0)
        throw wlsEInvalidArgument(QStringLiteral("Invalid BaudRate value."));
    baudRateValue_ = value;
    baudRate_ = brCustom;
    // The scan runs over every entry. For example, 115200 ends as br115200 (index 12), while 100
    // stays brCustom.
    for (std::uint8_t i = 0; i < std::size(kRates); ++i)
        if (kRates[i] == value)
            baudRate_ = static_cast<TwlsBaudRate>(i);
}

void TwlsClientSerialParams::SetByteSize(TwlsByteSize value)
{
    CheckIdle();
    byteSize_ = value;
}

void TwlsClientSerialParams::SetParity(TwlsParity value)
{
    CheckIdle();
    parity_ = value;
}

void TwlsClientSerialParams::SetPort(std::uint32_t value)
{
    CheckIdle();
    if (value == 0)
        throw wlsEInvalidArgument(QStringLiteral("Invalid port number"));
    port_ = value;
}

void TwlsClientSerialParams::SetStopBits(TwlsStopBits value)
{
    CheckIdle();
    stopBits_ = value;
}

// The value is set first and the enum second. A listed enum then rewrites the value from the
// table, while brCustom keeps the copied value. Each field goes through its setter and that
// setter's checks.
void TwlsClientSerialParams::Assign(const TwlsClientSerialParams* o)
{
    if (!o)
        throw wlsEInvalidArgument(QStringLiteral("SerialParams object is not valid."));
    SetBaudRateValue(o->baudRateValue_);
    SetBaudRate(o->baudRate_);
    SetByteSize(o->byteSize_);
    SetParity(o->parity_);
    SetPort(o->port_);
    SetStopBits(o->stopBits_);
}

// Each parameter object is constructed with this connection.
TwlsCustomClientConnection::TwlsCustomClientConnection(QObject* parent)
    : TwlsCustomConnection(parent), bluetooth_(this), irda_(this), serial_(this)
{
}

// Inside a destructor, Disconnect resolves to this class's version, because virtual calls made
// there do not reach derived classes. It tears down an active connection before the base
// destructor runs.
TwlsCustomClientConnection::~TwlsCustomClientConnection() { Disconnect(); }

void TwlsCustomClientConnection::SetSerialParams(const TwlsClientSerialParams* p) { serial_.Assign(p); }

void TwlsCustomClientConnection::SetConnectTimeout(std::uint32_t ms)
{
    if (!CanChangeSettings())
        throw wlsEConnectionActive();
    // Zero is rejected. The value is the timeoutMs passed to the stack's Connect.
    if (ms == 0)
        throw wlsEInvalidArgument(QStringLiteral("Timeout is not valid."));
    connectTimeout_ = ms;
}

void TwlsCustomClientConnection::SetTransport(TwlsClientTransport transport)
{
    if (!CanChangeSettings())
        throw wlsEConnectionActive();
    transport_ = transport;
}

std::int32_t TwlsCustomClientConnection::TransportKind() const
{
    switch (transport_) {
    case ctIrDA:
        return wlsKindIrDA;
    case ctSerial:
        return wlsKindSerial;
    default:
        return wlsKindBluetooth;
    }
}

std::int32_t TwlsCustomClientConnection::Connect()
{
    // Only an idle connection may connect. A transport whose availability bit is off fails before
    // anything is created.
    if (state_ != 0)
        return wlsResult::AlreadyConnected;
    if (!TwlsAPI::TransportAvailable(TransportBit(transport_)))
        return wlsResult::NoTransport;
    // The window exists before any worker starts, because Post drops messages when there is no
    // window.
    CreateWindow();
    state_ = 1;
    std::int32_t result = wlsResult::NoTransport; // IrDA: no stack on this system
    if (transport_ == ctSerial)
        result = ConnectSerial();
    else if (transport_ == ctBluetooth)
        result = ConnectBluetooth();
    // Bluetooth returns Ok as soon as its worker starts, so its real outcome arrives later as
    // Connected. An immediate failure removes the worker and window and returns to idle without
    // calling OnConnect.
    if (result != wlsResult::Ok) {
        StopWorker();
        DestroyWindow();
        state_ = 0;
    }
    return result;
}

std::int32_t TwlsCustomClientConnection::ConnectSerial()
{
    TwlsSerialSettings s;
    s.baudRate = serial_.BaudRateValue();
    // Byte size maps to data bits as 4 plus its ordinal, so bs4 gives 4 and bs8 gives 8. Parity
    // and stop bits are passed as their ordinals.
    s.dataBits = 4 + static_cast<int>(serial_.ByteSize());
    s.parity = static_cast<int>(serial_.Parity());
    s.stopBits = static_cast<int>(serial_.StopBits());
    const int fd = wlsOpenSerialPort(wlsSerialPortPath(serial_.Port()), s);
    if (fd < 0)
        return wlsResult::StackFailed;
    auto handle = std::make_shared<TwlsHandle>(fd);
    Notify([&] { handle_ = handle; });
    // Connected goes first, so that no byte arrives before the connection is up.
    Post(wlsMsg::Connected, wlsResult::Ok);
    // The worker holds its own share of the handle, so the descriptor stays open while it reads
    // even after handle_ is reset.
    StartWorker([this, handle] { ReadWorker(handle); });
    return wlsResult::Ok;
}

std::int32_t TwlsCustomClientConnection::ConnectBluetooth()
{
    const TwlsBluetoothRadio* radio = bluetooth_.Radio();
    // Only a loaded radio of the platform API can connect; anything else gives NoStack before a
    // worker exists.
    if (!radio || !TwlsAPI::ApiAvailable(radio->Api()) || radio->Api() != wlsApiPlatform)
        return wlsResult::NoStack;
    TwlsBlueZStack* stack = TwlsAPI::PlatformStack();
    if (!stack)
        return wlsResult::NoStack;
    StartWorker([this, stack] { BluetoothWorker(stack); });
    return wlsResult::Ok;
}

// Reads until the peer hangs up, then reports the disconnect once.
void TwlsCustomClientConnection::ReadWorker(TwlsSharedHandle handle)
{
    // A stop from StopWorker ends the read without a Disconnected message, since the caller is
    // already tearing down.
    if (ReadUntilClosed(handle->Fd()) == TReadEnd::Closed)
        Post(wlsMsg::Disconnected);
}

void TwlsCustomClientConnection::BluetoothWorker(TwlsBlueZStack* stack)
{
    std::uint8_t channel = bluetooth_.Channel();
    if (channel == 0) {
        // The device's record for the service names the channel.
        QByteArray attributes;
        TwlsBluetoothServices services;
        // The search takes StopFd so that Disconnect can cut it short. A failed search leaves the
        // list empty and so ends in Unreachable.
        if (stack->ServiceSearch(bluetooth_.Address(), &bluetooth_.ServiceUUID(), attributes, StopFd())
            == wlsResult::Ok)
            wlsServicesFromAttributes(attributes, services);
        // Takes the channel of the first service whose UUID matches exactly and whose channel is
        // nonzero.
        for (int i = 0; i < services.Count() && channel == 0; ++i)
            if (services.Items(i)->UUID == bluetooth_.ServiceUUID())
                channel = services.Items(i)->Channel;
        if (channel == 0) {
            // The result reaches WndProc as Connected with the error in wParam; WndProc
            // disconnects and reports it through OnConnect. The worker returns at once, so the
            // join in StopWorker does not wait on it.
            Post(wlsMsg::Connected, static_cast<std::uintptr_t>(wlsResult::Unreachable));
            return;
        }
    }
    int fd = -1;
    const std::int32_t result = stack->Connect(bluetooth_.Address(), channel, bluetooth_.Authentication(),
                                               bluetooth_.Encryption(), connectTimeout_, StopFd(), fd);
    if (result != wlsResult::Ok) {
        Post(wlsMsg::Connected, static_cast<std::uintptr_t>(result));
        return;
    }
    // On success the worker thread keeps running. After publishing the handle and posting
    // Connected, it becomes the reader.
    auto handle = std::make_shared<TwlsHandle>(fd);
    Notify([&] { handle_ = handle; });
    Post(wlsMsg::Connected, wlsResult::Ok);
    ReadWorker(handle);
}

std::int32_t TwlsCustomClientConnection::Write(const std::uint8_t* buffer, std::uint32_t size)
{
    // Writing needs state 2. The handle is copied under the lock, which gives this call its own
    // share of it.
    if (state_ != 2)
        return wlsResult::NotConnected;
    TwlsSharedHandle handle;
    Notify([&] { handle = handle_; });
    if (!handle)
        return wlsResult::StackFailed;
    // Bluetooth handles are sockets and go through send; a serial descriptor goes through write.
    return QueueWrite(handle, buffer, size, transport_ != ctSerial);
}

// A write that fails or times out ends the whole connection.
void TwlsCustomClientConnection::WriteFailed() { Disconnect(); }

void TwlsCustomClientConnection::Disconnect()
{
    // Only the connecting and connected states go on. State 3 makes a nested call, such as one
    // from a handler run during teardown, return at once.
    if (state_ != 1 && state_ != 2)
        return;
    const bool established = state_ == 2;
    state_ = 3;
    // Queued writes are dropped first. The worker is then stopped and joined before handle_ is
    // released, so no reader is still running when this connection gives up its share.
    DropWrites();
    StopWorker();
    Notify([&] { handle_.reset(); });
    DestroyWindow();
    DropPending();
    state_ = 0;
    // OnDisconnect fires only for a connection that had reached state 2. It runs with the state
    // already 0, so the handler may connect again.
    if (established && OnDisconnect)
        OnDisconnect(this);
}

// True when the transport's availability bit is off or, for Bluetooth, when the radio is missing
// or its API is no longer loaded.
bool TwlsCustomClientConnection::TransportGone() const
{
    if (!TwlsAPI::TransportAvailable(TransportBit(transport_)))
        return true;
    const TwlsBluetoothRadio* radio = bluetooth_.Radio();
    return transport_ == ctBluetooth && (!radio || !TwlsAPI::ApiAvailable(radio->Api()));
}

void TwlsCustomClientConnection::WndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (msg) {
    case wlsMsg::Disconnected:
    case wlsMsg::Unloading:
        Disconnect();
        return;
    case wlsMsg::StacksChanged:
        if (TransportGone())
            Disconnect();
        return;
    case wlsMsg::Connected: {
        // A Connected message that arrives after the attempt was abandoned is ignored.
        if (state_ != 1)
            return;
        const auto result = static_cast<std::int32_t>(wParam);
        // On failure the teardown runs before OnConnect, so the handler sees state 0. No
        // OnDisconnect follows, because the connection never reached state 2.
        if (result != wlsResult::Ok)
            Disconnect();
        else
            state_ = 2;
        if (OnConnect)
            OnConnect(this, result);
        return;
    }
    default:
        // Everything else, including DataPending, goes to the base class.
        TwlsCustomConnection::WndProc(msg, wParam, lParam);
    }
}
