#pragma once

#include "sync/wls/wlsConnection.h"
#include "sync/wls/wlsParams.h"

#include <QString>

class TwlsBlueZStack;

enum TwlsServerTransport : std::uint8_t { stBluetooth = 0, stIrDA = 1 };

// Accepts one client at a time over Bluetooth RFCOMM: publishes the service
// record, listens, reads the client on a worker thread and hands its bytes to
// the GUI thread as OnData. Every event fires on the GUI thread.
class TwlsCustomServerConnection : public TwlsCustomConnection {
public:
    using TListenEvent = std::function<void(QObject* Sender, std::int32_t Error)>;

    explicit TwlsCustomServerConnection(QObject* parent = nullptr);
    ~TwlsCustomServerConnection() override;

    TwlsServerBluetoothParams& BluetoothParams() { return bluetooth_; }
    void SetBluetoothParams(const TwlsServerBluetoothParams* params) { bluetooth_.Assign(params); }
    TwlsServerIrDAParams& IrDAParams() { return irda_; }
    void SetIrDAParams(const TwlsServerIrDAParams* params) { irda_.Assign(params); }
    TwlsServerTransport Transport() const { return transport_; }
    void SetTransport(TwlsServerTransport transport);

    // 0 idle, 1 starting, 2 listening, 3 connected, 4 disconnecting, 5 closing.
    std::uint8_t State() const { return state_; }
    const QString& ClientAddress() const { return clientAddress_; }
    const QString& ClientName() const { return clientName_; }

    std::int32_t Listen();
    // Hands the bytes to the client without waiting (see WriteBacklog); 40
    // without a client, 2 when its socket has failed.
    virtual std::int32_t Write(const std::uint8_t* buffer, std::uint32_t size);
    // The service record for the channel; 2 when the name does not fit its lengths.
    virtual std::int32_t BuildSdpRecord(std::uint8_t channel, QByteArray& record) const;
    // Drops the client and goes on listening.
    virtual void DisconnectClient();
    void Close();

    bool CanChangeSettings() const override { return state_ == 0; }
    std::int32_t TransportKind() const override;
    bool IsConnected() const override { return state_ == 3; }

    TwlsNotifyEvent OnClosed;
    TwlsNotifyEvent OnConnected;
    TwlsNotifyEvent OnDisconnected;
    TListenEvent OnListen;

    // The channel the published record carries (the one the kernel assigned).
    std::uint8_t ListeningChannel() const { return boundChannel_; }

protected:
    void WndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void WriteFailed() override;

private:
    std::int32_t ListenBluetooth();
    void Worker(TwlsSharedHandle listening);

    TwlsServerBluetoothParams bluetooth_;
    TwlsServerIrDAParams irda_;
    TwlsServerTransport transport_ = stBluetooth;
    std::uint8_t state_ = 0;
    QString clientAddress_;
    QString clientName_;
    TwlsBlueZStack* stack_ = nullptr;
    TwlsSharedHandle listening_;
    std::uint8_t boundChannel_ = 0;
    bool recordPublished_ = false;
    std::uint32_t recordHandle_ = 0;

    // Shared with the worker under the connection lock.
    TwlsSharedHandle client_;
    bool dropRequested_ = false;
    bool clientGone_ = true;
    QString incomingAddress_;
    QString incomingName_;
};

class TwlsServer : public TwlsCustomServerConnection {
public:
    using TwlsCustomServerConnection::TwlsCustomServerConnection;
};
