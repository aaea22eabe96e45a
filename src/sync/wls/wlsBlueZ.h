#pragma once

#include "sync/wls/wlsTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The platform's own Bluetooth stack as the library sees it: RFCOMM sockets of
// the kernel, radios, names and pairing through bluetoothd, the service record
// registered with bluetoothd. One interface, so that the connections can be
// driven over local sockets where no radio exists.
class TwlsBlueZStack {
public:
    virtual ~TwlsBlueZStack() = default;

    // Loads what the stack needs; false when it is not on this machine.
    virtual bool Open() = 0;
    // True when some radio is there to use.
    virtual bool RadioPresent() = 0;
    virtual std::int32_t SetDiscoverable(bool on) = 0;

    // A listening stream socket; channel 0 asks for any. The channel comes back
    // from the listening socket, since the kernel assigns it only then.
    virtual std::int32_t Listen(bool authentication, bool encryption, std::uint8_t channel, int& fd,
                                std::uint8_t& boundChannel) = 0;
    // Address text of the peer of an accepted socket.
    virtual QString PeerAddress(int fd) = 0;
    // Publishes the service record; the handle withdraws it again.
    virtual std::int32_t RegisterRecord(const QByteArray& record, const TwlsUUID& uuid, const QString& name,
                                        std::uint32_t& handle) = 0;
    virtual void UnregisterRecord(std::uint32_t handle) = 0;

    virtual std::int32_t RemoteName(const QString& address, QString& name) = 0;
    // The raw attribute lists of the device's records for the UUID (all records
    // when none); gives up when stopFd (if any) becomes readable.
    virtual std::int32_t ServiceSearch(const QString& address, const TwlsUUID* uuid, QByteArray& attributes,
                                       int stopFd) = 0;
    virtual std::int32_t Pair(const QString& address, const QString& pin) = 0;
    // Connects a stream socket to the device's channel; gives up after timeoutMs or
    // when stopFd becomes readable. Runs on a worker thread.
    virtual std::int32_t Connect(const QString& address, std::uint8_t channel, bool authentication, bool encryption,
                                 std::uint32_t timeoutMs, int stopFd, int& fd) = 0;
};

// The BlueZ stack. Its library is opened at run time, so a machine without it
// simply has no Bluetooth stack.
std::unique_ptr<TwlsBlueZStack> wlsMakeBlueZStack(const QString& library);

// The library file that the BlueZ stack opens.
inline constexpr const char* wlsBlueZLibrary = "libbluetooth.so.3";

// Maps a connect failure (errno) to the library's result code.
std::int32_t wlsConnectErrorCode(int error);
