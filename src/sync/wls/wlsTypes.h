#pragma once

#include <array>
#include <cstdint>

// Numbers the whole wireless library shares: result codes, API and transport
// numbers, and the private messages between its threads and its windows.

// Result codes (0 success). Stack and socket failures are codes, never exceptions.
namespace wlsResult {
inline constexpr std::int32_t Ok = 0;
inline constexpr std::int32_t StartupFailed = 1;  // a window, an event, memory, sockets
inline constexpr std::int32_t StackFailed = 2;    // a stack or socket call failed
inline constexpr std::int32_t NotSupported = 4;   // not supported by this stack
inline constexpr std::int32_t AlreadyLoaded = 10; // loaded by this instance
inline constexpr std::int32_t OtherInstance = 11; // another instance is loaded
inline constexpr std::int32_t NotLoaded = 12;
inline constexpr std::int32_t NoTransport = 13; // the transport is not available
inline constexpr std::int32_t NoStack = 14;     // no stack for the radio, or not loaded
inline constexpr std::int32_t NoDiscovery = 20; // no discovery runs
inline constexpr std::int32_t AlreadyPaired = 30;
inline constexpr std::int32_t AuthenticationFailed = 31;
inline constexpr std::int32_t Cancelled = 32; // also: the connection was aborted
inline constexpr std::int32_t Refused = 33;   // also: access denied
inline constexpr std::int32_t NotConnected = 40;
inline constexpr std::int32_t AlreadyActive = 41;
inline constexpr std::int32_t AlreadyConnected = 42;
inline constexpr std::int32_t TimedOut = 43;
inline constexpr std::int32_t AddressUnavailable = 44; // also: a COM step failed
inline constexpr std::int32_t ConnectFailed = 45;
inline constexpr std::int32_t Unreachable = 46; // refused or unreachable
} // namespace wlsResult

// Bluetooth API numbers; the bits of the API set use the same numbers. The
// platform's own stack (BlueZ here) answers as API 1.
inline constexpr std::uint8_t wlsApiBlueSoleil = 0;
inline constexpr std::uint8_t wlsApiMicrosoft = 1;
inline constexpr std::uint8_t wlsApiToshiba = 2;
inline constexpr std::uint8_t wlsApiWidComm = 3;
inline constexpr std::uint8_t wlsApiPlatform = wlsApiMicrosoft;

// Transport numbers, the bits of the transport set.
inline constexpr std::uint8_t wlsTransportRapi = 0;
inline constexpr std::uint8_t wlsTransportBluetooth = 1;
inline constexpr std::uint8_t wlsTransportIrDA = 2;
inline constexpr std::uint8_t wlsTransportSerial = 3;
inline constexpr std::uint8_t wlsTransportFourth = 4;
inline constexpr std::uint8_t wlsTransportWiFi = 5;

// Transport kinds of a connection.
inline constexpr std::int32_t wlsKindBluetooth = 1;
inline constexpr std::int32_t wlsKindIrDA = 2;
inline constexpr std::int32_t wlsKindSerial = 3;

// Private messages, the user-message base 1024 plus an offset.
namespace wlsMsg {
inline constexpr std::uint32_t TransportChanged = 1025; // wParam transport, lParam 1 present
inline constexpr std::uint32_t ApiChanged = 1026;       // wParam API + 1, lParam 1 present
inline constexpr std::uint32_t Disconnected = 1027;     // the peer went away
inline constexpr std::uint32_t Unloading = 1028;        // the library unloads (sent)
inline constexpr std::uint32_t StacksChanged = 1029;
inline constexpr std::uint32_t Connected = 1036; // a client connected / connect result
inline constexpr std::uint32_t DataPending = 1037;
inline constexpr std::uint32_t ListenResult = 1046; // wParam result code
} // namespace wlsMsg

using TwlsUUID = std::array<std::uint8_t, 16>;

// 00000000-0000-1000-8000-00805F9B34FB
inline constexpr TwlsUUID wlsBluetoothBaseUUID = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                  0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};
