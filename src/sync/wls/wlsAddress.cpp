/*
 * Converts Bluetooth address text, IrDA id text and GUID text to byte arrays and back. Address
 * text is always written most significant byte first, and the stack layout decides whether the
 * byte array is reversed. Text converted to bytes and back therefore gives the same text in any
 * layout, apart from letter case. Hex pairs are read by a shared helper that yields 0 for a broken
 * pair, so wlsIsValidAddress and wlsGuidToBytes are the only functions here that reject bad text.
 */
#include "sync/wls/wlsAddress.h"

#include <algorithm>

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The pair at a position; a broken pair reads as 0 (callers check the text first).
std::uint8_t Pair(const QString& text, int at)
{
    // A pair running past the end reads as 0 instead of indexing out of range.
    if (at + 1 >= text.size())
        return 0;
    const int hi = HexDigit(text[at]);
    const int lo = HexDigit(text[at + 1]);
    if (hi < 0 || lo < 0)
        return 0;
    return static_cast<std::uint8_t>(hi * 16 + lo);
}

bool MostSignificantFirst(TwlsAddressLayout layout)
{
    return layout == TwlsAddressLayout::Toshiba || layout == TwlsAddressLayout::WidComm;
}

} // namespace

bool wlsIsValidAddress(const QString& text)
{
    if (text.size() != 19 || text.front() != u'(' || text.back() != u')')
        return false;
    for (int i = 1; i < 18; ++i) {
        // Between the brackets, positions 3, 6, 9, 12 and 15 must be colons and all other
        // positions hex digits, as in "(00:1A:2B:3C:4D:5E)".
        const bool colonPlace = i % 3 == 0;
        if (colonPlace ? text[i] != u':' : HexDigit(text[i]) < 0)
            return false;
    }
    return true;
}

TwlsAddressBytes wlsAddressToBytes(const QString& text, TwlsAddressLayout layout)
{
    TwlsAddressBytes bytes{};
    for (int i = 0; i < 6; ++i)
        bytes[static_cast<std::size_t>(i)] = Pair(text, 1 + 3 * i);
    // For BlueSoleil and Microsoft, "(00:1A:2B:3C:4D:5E)" becomes the bytes 5E 4D 3C 2B 1A 00.
    if (!MostSignificantFirst(layout))
        std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

QString wlsBytesToAddress(const TwlsAddressBytes& bytes, TwlsAddressLayout layout)
{
    TwlsAddressBytes msb = bytes;
    if (!MostSignificantFirst(layout))
        std::reverse(msb.begin(), msb.end());
    return QString::asprintf("(%.2X:%.2X:%.2X:%.2X:%.2X:%.2X)", msb[0], msb[1], msb[2], msb[3], msb[4], msb[5]);
}

TwlsIrDABytes wlsIrDAIdToBytes(const QString& text)
{
    TwlsIrDABytes bytes{};
    // The first pair goes to the last index: "(01:02:03:04)" becomes {04, 03, 02, 01}.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(3 - i)] = Pair(text, 1 + 3 * i);
    return bytes;
}

QString wlsBytesToIrDAId(const TwlsIrDABytes& bytes)
{
    return QString::asprintf("(%.2X:%.2X:%.2X:%.2X)", bytes[3], bytes[2], bytes[1], bytes[0]);
}

bool wlsGuidToBytes(const QString& text, TwlsUUID& uuid)
{
    QString t = text;
    if (t.startsWith(u'{') && t.endsWith(u'}'))
        t = t.mid(1, t.size() - 2);
    if (t.size() != 36)
        return false;
    TwlsUUID out{};
    std::size_t n = 0;
    for (int i = 0; i < t.size();) {
        // Dashes sit at positions 8, 13, 18 and 23 of the 36 characters. Every group has an even
        // length, so t[i + 1] never runs past the end, and the 32 digits fill exactly 16 bytes.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != u'-')
                return false;
            ++i;
            continue;
        }
        const int hi = HexDigit(t[i]);
        const int lo = HexDigit(t[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    // On failure, uuid keeps its old value.
    uuid = out;
    return true;
}

QString wlsUuidToText(const TwlsUUID& u)
{
    return QString::asprintf("%.2x%.2x%.2x%.2x-%.2x%.2x-%.2x%.2x-%.2x%.2x-%.2x%.2x%.2x%.2x%.2x%.2x", u[0], u[1], u[2],
                             u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
}
