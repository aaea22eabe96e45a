/*
 * Runs the server side of a connection as a state machine on the GUI thread, with states 0 idle
 * through 5 closing, while a worker thread accepts and reads one Bluetooth client at a time.
 * Listen creates the window, gets a listening socket and channel from the BlueZ stack, registers
 * the service record and starts the worker. The worker reports back only through posted messages,
 * which WndProc turns into state changes and events. Fields both threads touch are exchanged
 * inside Notify, and clientGone_ holds the worker back until the GUI side has let go of one client
 * before it accepts the next.
 */
#include "sync/wls/wlsServer.h"

#include "sync/wls/wlsAPI.h"
#include "sync/wls/wlsBlueZ.h"
#include "sync/wls/wlsExceptions.h"
#include "sync/wls/wlsSDP.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

TwlsCustomServerConnection::TwlsCustomServerConnection(QObject* parent)
    : TwlsCustomConnection(parent), bluetooth_(this), irda_(this)
{
}

TwlsCustomServerConnection::~TwlsCustomServerConnection() { Close(); }

void TwlsCustomServerConnection::SetTransport(TwlsServerTransport transport)
{
    // Settings can change only while the connection is idle.
    if (!CanChangeSettings())
        throw wlsEConnectionActive();
    transport_ = transport;
}

std::int32_t TwlsCustomServerConnection::TransportKind() const
{
    return transport_ == stIrDA ? wlsKindIrDA : wlsKindBluetooth;
}

std::int32_t TwlsCustomServerConnection::Listen()
{
    if (state_ != 0)
        return wlsResult::AlreadyActive;
    const std::uint8_t transport = transport_ == stIrDA ? wlsTransportIrDA : wlsTransportBluetooth;
    if (!TwlsAPI::TransportAvailable(transport))
        return wlsResult::NoTransport;
    // The window exists before state 1, so the ListenResult the worker posts has a receiver. On
    // failure both are undone below.
    CreateWindow();
    state_ = 1;
    // IrDA has no stack on this system; its transport bit is never set.
    const std::int32_t result = transport_ == stBluetooth ? ListenBluetooth() : wlsResult::NoTransport;
    if (result != wlsResult::Ok) {
        DestroyWindow();
        state_ = 0;
    }
    return result;
}

std::int32_t TwlsCustomServerConnection::ListenBluetooth()
{
    const TwlsBluetoothRadio* radio = bluetooth_.Radio();
    // Only a radio served by the platform API can listen here.
    if (!radio || !TwlsAPI::ApiAvailable(radio->Api()) || radio->Api() != wlsApiPlatform)
        return wlsResult::NoStack;
    TwlsBlueZStack* stack = TwlsAPI::PlatformStack();
    if (!stack)
        return wlsResult::NoStack;
    int fd = -1;
    std::uint8_t channel = 0;
    if (stack->Listen(bluetooth_.Authentication(), bluetooth_.Encryption(), bluetooth_.Channel(), fd, channel)
        != wlsResult::Ok)
        return wlsResult::StackFailed;
    // The listening descriptor is wrapped before the record is built. On the failure returns
    // below, this local handle is its only holder.
    auto listening = std::make_shared<TwlsHandle>(fd);
    QByteArray record;
    if (const std::int32_t built = BuildSdpRecord(channel, record))
        return built;
    std::uint32_t handle = 0;
    if (stack->RegisterRecord(record, bluetooth_.ServiceUUID(), bluetooth_.Name(), handle) != wlsResult::Ok)
        return wlsResult::StackFailed;
    // Members are set only after every step has succeeded, so a failed Listen leaves them as they
    // were.
    stack_ = stack;
    listening_ = listening;
    boundChannel_ = channel;
    recordPublished_ = true;
    recordHandle_ = handle;
    clientGone_ = true;
    // The worker captures its own copy of the shared handle rather than reading listening_, which
    // Close resets.
    StartWorker([this, listening] { Worker(listening); });
    return wlsResult::Ok;
}

std::int32_t TwlsCustomServerConnection::BuildSdpRecord(std::uint8_t channel, QByteArray& record) const
{
    const QByteArray built = wlsBuildSdpRecord(bluetooth_.ServiceUUID(), bluetooth_.Name(), channel);
    if (built.isEmpty())
        return wlsResult::StackFailed;
    record = built;
    return wlsResult::Ok;
}

// Accepts one client, reads it until it goes, and only then takes the next.
void TwlsCustomServerConnection::Worker(TwlsSharedHandle listening)
{
    // Reaching the loop counts as success; WndProc moves state 1 to 2 when this message arrives.
    Post(wlsMsg::ListenResult, wlsResult::Ok);
    for (;;) {
        // The stop descriptor becomes readable when a stop is requested, and it is checked before
        // any accept.
        pollfd fds[2] = {{listening->Fd(), POLLIN, 0}, {StopFd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        const int fd = ::accept4(listening->Fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED)
                continue;
            return;
        }
        const int readSize = static_cast<int>(Buffers().ReadBuffer());
        const int writeSize = static_cast<int>(Buffers().WriteBuffer());
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &readSize, sizeof readSize);
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &writeSize, sizeof writeSize);
        const QString address = stack_->PeerAddress(fd);
        QString name;
        stack_->RemoteName(address, name);
        auto client = std::make_shared<TwlsHandle>(fd);
        // The client and its identity are published under the lock; the Connected message then
        // copies the identity into clientAddress_ and clientName_ on the GUI thread.
        Notify([&] {
            client_ = client;
            dropRequested_ = false;
            clientGone_ = false;
            incomingAddress_ = address;
            incomingName_ = name;
        });
        Post(wlsMsg::Connected);
        // Blocks until the client closes, its socket is shut down by DisconnectClient, or a stop
        // is requested.
        const TReadEnd end = ReadUntilClosed(fd);
        bool dropped = false;
        Notify([&] {
            dropped = dropRequested_;
            client_.reset();
        });
        client.reset();
        if (end == TReadEnd::Stopped)
            return;
        // A drop requested by the GUI has already run DisconnectClient and fired OnDisconnected,
        // so no second Disconnected message is posted.
        if (dropped) {
            DropPending(); // the dropped client's last bytes are nobody's
        } else {
            Post(wlsMsg::Disconnected);
        }
        // Waits for the GUI side to set clientGone_ in DisconnectClient before the next client is
        // accepted; if the wait fails, the worker ends.
        if (!WaitFor([this] { return clientGone_; }))
            return;
    }
}

std::int32_t TwlsCustomServerConnection::Write(const std::uint8_t* buffer, std::uint32_t size)
{
    if (state_ != 3)
        return wlsResult::NotConnected;
    TwlsSharedHandle client;
    // The handle is copied under the lock, so the worker's reset cannot release it during the
    // write.
    Notify([&] { client = client_; });
    if (!client)
        return wlsResult::StackFailed;
    return QueueWrite(client, buffer, size, true);
}

void TwlsCustomServerConnection::WriteFailed() { DisconnectClient(); }

void TwlsCustomServerConnection::DisconnectClient()
{
    if (state_ != 3)
        return;
    // The intermediate state makes Write return NotConnected while the client is being torn down.
    state_ = 4;
    DropWrites();
    Notify([&] {
        if (client_) {
            // Shutting the socket wakes the worker's read, and dropRequested_ tells the worker not
            // to post Disconnected.
            dropRequested_ = true;
            ::shutdown(client_->Fd(), SHUT_RDWR);
        }
        clientGone_ = true;
    });
    DropPending();
    clientAddress_.clear();
    clientName_.clear();
    // Returns to listening rather than idle, because the worker goes on accepting.
    state_ = 2;
    if (OnDisconnected)
        OnDisconnected(this);
}

void TwlsCustomServerConnection::Close()
{
    // Does nothing when idle or already closing, so a Close made from an event handler during
    // Close returns at once.
    if (state_ < 1 || state_ > 4)
        return;
    if (state_ == 3)
        DisconnectClient();
    // The earlier state is kept so that closing a Listen still at state 1 fires no OnClosed;
    // OnListen reports that case instead.
    const std::uint8_t was = state_;
    state_ = 5;
    if (recordPublished_ && stack_)
        stack_->UnregisterRecord(recordHandle_);
    recordPublished_ = false;
    // The worker is stopped before client_ and listening_ are released.
    StopWorker();
    Notify([&] { client_.reset(); });
    listening_.reset();
    stack_ = nullptr;
    DestroyWindow();
    DropPending();
    state_ = 0;
    if (was != 1 && OnClosed)
        OnClosed(this);
}

void TwlsCustomServerConnection::WndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (msg) {
    case wlsMsg::Disconnected:
        // Posted by the worker when a client leaves; DisconnectClient ignores it unless the state
        // is 3.
        DisconnectClient();
        return;
    case wlsMsg::Unloading:
        Close();
        return;
    case wlsMsg::StacksChanged: {
        const std::uint8_t transport = transport_ == stIrDA ? wlsTransportIrDA : wlsTransportBluetooth;
        const TwlsBluetoothRadio* radio = bluetooth_.Radio();
        if (!TwlsAPI::TransportAvailable(transport)
            || (transport_ == stBluetooth && (!radio || !TwlsAPI::ApiAvailable(radio->Api()))))
            Close();
        return;
    }
    case wlsMsg::Connected:
        // A Connected arriving after Close or during teardown is ignored.
        if (state_ != 2)
            return;
        Notify([&] {
            clientAddress_ = incomingAddress_;
            clientName_ = incomingName_;
        });
        state_ = 3;
        if (OnConnected)
            OnConnected(this);
        return;
    case wlsMsg::ListenResult: {
        const auto result = static_cast<std::int32_t>(wParam);
        // A result that arrives after Close has reset the state is dropped.
        if (state_ != 1)
            return;
        if (result == wlsResult::Ok) {
            state_ = 2;
        } else {
            Close();
        }
        if (OnListen)
            OnListen(this, result);
        return;
    }
    default:
        TwlsCustomConnection::WndProc(msg, wParam, lParam);
    }
}
