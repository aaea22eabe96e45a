/*
 * Declares the client transports, the serial port settings, and the client connection that reaches
 * out over Bluetooth or a serial port. The baud rate enum doubles as an index into the rate table
 * in the implementation, and the serial settings keep the enum and the numeric rate in step. The
 * connection's settings may change only while its state is 0. State, IsConnected and
 * CanChangeSettings all read the same state byte.
 */
#pragma once

#include "sync/wls/wlsConnection.h"
#include "sync/wls/wlsParams.h"

class TwlsBlueZStack;

// IrDA can be chosen, but Connect ends an IrDA attempt with NoTransport.
enum TwlsClientTransport : std::uint8_t { ctBluetooth = 0, ctIrDA = 1, ctSerial = 2 };

// The order is the index into the rate table, from br110 at 0 to br256000 at 14. brCustom marks a
// rate outside the table.
enum TwlsBaudRate : std::uint8_t {
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000,
    brCustom
};
// Data bits are 4 plus the ordinal, so bs8 means 8 bits.
enum TwlsByteSize : std::uint8_t { bs4, bs5, bs6, bs7, bs8 };
enum TwlsParity : std::uint8_t { paNone, paOdd, paEven, paMark, paSpace };
enum TwlsStopBits : std::uint8_t { sb1, sb15, sb2 };

// Settings for a serial client. Every setter goes through CheckIdle first, and the port and the
// rate value reject zero.
class TwlsClientSerialParams : public TwlsCustomParams {
public:
    using TwlsCustomParams::TwlsCustomParams;

    TwlsBaudRate BaudRate() const { return baudRate_; }
    // One of the listed rates also sets BaudRateValue; brCustom leaves it.
    void SetBaudRate(TwlsBaudRate value);
    std::uint32_t BaudRateValue() const { return baudRateValue_; }
    // Also sets BaudRate: the matching rate, or brCustom.
    void SetBaudRateValue(std::uint32_t value);
    TwlsByteSize ByteSize() const { return byteSize_; }
    void SetByteSize(TwlsByteSize value);
    TwlsParity Parity() const { return parity_; }
    void SetParity(TwlsParity value);
    std::uint32_t Port() const { return port_; }
    void SetPort(std::uint32_t value);
    TwlsStopBits StopBits() const { return stopBits_; }
    void SetStopBits(TwlsStopBits value);
    void Assign(const TwlsClientSerialParams* other);

private:
    // The defaults agree with each other: br9600 matches the value 9600. They give 8 data bits, no
    // parity and one stop bit on port 1.
    TwlsBaudRate baudRate_ = br9600;
    std::uint32_t baudRateValue_ = 9600;
    TwlsByteSize byteSize_ = bs8;
    TwlsParity parity_ = paNone;
    std::uint32_t port_ = 1;
    TwlsStopBits stopBits_ = sb1;
};

// Connects out to a device over Bluetooth RFCOMM or a serial port and then
// exchanges bytes as the server does: a worker reads, the GUI thread gets OnData.
class TwlsCustomClientConnection : public TwlsCustomConnection {
public:
    using TConnectEvent = std::function<void(QObject* Sender, std::int32_t Error)>;

    explicit TwlsCustomClientConnection(QObject* parent = nullptr);
    ~TwlsCustomClientConnection() override;

    TwlsClientBluetoothParams& BluetoothParams() { return bluetooth_; }
    void SetBluetoothParams(const TwlsClientBluetoothParams* p) { bluetooth_.Assign(p); }
    TwlsClientIrDAParams& IrDAParams() { return irda_; }
    void SetIrDAParams(const TwlsClientIrDAParams* p) { irda_.Assign(p); }
    TwlsClientSerialParams& SerialParams() { return serial_; }
    void SetSerialParams(const TwlsClientSerialParams* p);
    std::uint32_t ConnectTimeout() const { return connectTimeout_; }
    void SetConnectTimeout(std::uint32_t ms);
    TwlsClientTransport Transport() const { return transport_; }
    void SetTransport(TwlsClientTransport transport);
    // 0 idle, 1 connecting, 2 connected, 3 disconnecting.
    std::uint8_t State() const { return state_; }

    // Starts connecting; the outcome arrives as OnConnect.
    std::int32_t Connect();
    // Hands the bytes to the server without waiting (see WriteBacklog).
    virtual std::int32_t Write(const std::uint8_t* buffer, std::uint32_t size);
    virtual void Disconnect();

    // Settings, buffers and timeouts may change only when idle.
    bool CanChangeSettings() const override { return state_ == 0; }
    std::int32_t TransportKind() const override;
    bool IsConnected() const override { return state_ == 2; }

    TConnectEvent OnConnect;
    TwlsNotifyEvent OnDisconnect;

protected:
    void WndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void WriteFailed() override;

private:
    std::int32_t ConnectSerial();
    std::int32_t ConnectBluetooth();
    void ReadWorker(TwlsSharedHandle handle);
    void BluetoothWorker(TwlsBlueZStack* stack);
    bool TransportGone() const;

    // The IrDA parameters can be held and assigned, although no IrDA connection is ever made.
    TwlsClientBluetoothParams bluetooth_;
    TwlsClientIrDAParams irda_;
    TwlsClientSerialParams serial_;
    // Twenty seconds by default; the setter never allows zero.
    std::uint32_t connectTimeout_ = 20000;
    TwlsClientTransport transport_ = ctBluetooth;
    // Workers never touch this byte; they report through posted messages instead.
    std::uint8_t state_ = 0;
    TwlsSharedHandle handle_; // under the connection lock
};

// Adds nothing to the client connection it derives from.
class TwlsClient : public TwlsCustomClientConnection {
public:
    using TwlsCustomClientConnection::TwlsCustomClientConnection;
};
