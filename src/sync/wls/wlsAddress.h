#pragma once

#include "sync/wls/wlsTypes.h"

#include <QString>

#include <array>
#include <cstdint>

// Address texts: "(00:1A:2B:3C:4D:5E)", most significant byte first. Each
// stack keeps the bytes in its own order.
enum class TwlsAddressLayout {
    Toshiba,    // most significant first
    WidComm,    // most significant first
    BlueSoleil, // least significant first
    Microsoft,  // least significant first; the kernel's own addresses use it too
};

using TwlsAddressBytes = std::array<std::uint8_t, 6>;
using TwlsIrDABytes = std::array<std::uint8_t, 4>;

// Exactly 19 characters: brackets, six hexadecimal pairs split by colons.
bool wlsIsValidAddress(const QString& text);
TwlsAddressBytes wlsAddressToBytes(const QString& text, TwlsAddressLayout layout);
QString wlsBytesToAddress(const TwlsAddressBytes& bytes, TwlsAddressLayout layout);
// An IrDA device id "(01:02:03:04)", stored reversed.
TwlsIrDABytes wlsIrDAIdToBytes(const QString& text);
QString wlsBytesToIrDAId(const TwlsIrDABytes& bytes);
// "{16D80E64-9DC4-4a6a-B2FE-3C857AB009D2}" (braces optional) to the usual
// most-significant-first bytes; a text that is no GUID gives false.
bool wlsGuidToBytes(const QString& text, TwlsUUID& uuid);
// Lower-case "16d80e64-9dc4-4a6a-b2fe-3c857ab009d2".
QString wlsUuidToText(const TwlsUUID& uuid);
