/*
 * Tests for the text and byte forms of Bluetooth addresses, IrDA ids and GUIDs. The validator and
 * `TwlsBluetoothDevice::SetAddress` are checked against the same table, so the two agree on what
 * counts as valid. The conversions are checked in both directions, and each byte order is pinned
 * to the stack layout that uses it. Invalid GUID texts must be rejected.
 */
#include "sync/wls/wlsAddress.h"
#include "sync/wls/wlsBluetooth.h"

#include <gtest/gtest.h>

namespace {

// One row of the validation table: the text to try and whether it should be accepted.
struct AddressCase {
    const char* text;
    bool valid;
};

TEST(WlsAddress, ValidTextsAreExactlyBracketedColonPairs)
{
    // A valid text has exactly 19 characters: two brackets, six two-digit hexadecimal pairs and
    // five colons in fixed places. Any extra character, such as the trailing space, makes it
    // invalid.
    const AddressCase cases[] = {
        {"(00:1a:2B:3c:4D:5e)", true},
        {"(FF:FF:FF:FF:FF:FF)", true},
        {"00:1a:2B:3c:4D:5e", false},    // no brackets
        {"(00-1a-2B-3c-4D-5e)", false},  // dashes
        {"(00:1a:2B:3c:4D:5e", false},   // one bracket
        {"(00:1a:2B:3c:4D:5g)", false},  // not hexadecimal
        {"(00:1a:2B:3c:4D:5e) ", false}, // 20 characters
        {"(0:01a:2B:3c:4D:5e)", false},  // colon out of place
        {"", false},
    };
    // Every row goes through both the free validator and the device setter, so the setter cannot
    // drift from `wlsIsValidAddress`.
    for (const AddressCase& c : cases) {
        EXPECT_EQ(wlsIsValidAddress(QString::fromLatin1(c.text)), c.valid) << c.text;
        TwlsBluetoothDevice device;
        if (c.valid) {
            EXPECT_NO_THROW(device.SetAddress(QString::fromLatin1(c.text))) << c.text;
            // A valid address is stored as given, mixed case included. Only the byte conversions
            // below change it to upper case.
            EXPECT_EQ(device.Address(), QString::fromLatin1(c.text));
        } else {
            // An invalid text must throw `wlsEInvalidAddress` carrying the text itself. If nothing
            // is thrown, `ADD_FAILURE` reports the row. An exception of any other type escapes and
            // fails the test.
            try {
                device.SetAddress(QString::fromLatin1(c.text));
                ADD_FAILURE() << c.text;
            } catch (const wlsEInvalidAddress& e) {
                EXPECT_EQ(e.message(),
                          QString::fromLatin1(c.text) + QStringLiteral(" is not valid Bluetooth address."));
            }
        }
    }
}

// Toshiba and WidComm keep the most significant byte first, while BlueSoleil and Microsoft reverse
// it. Every layout converts back to the same upper-case text.
TEST(WlsAddress, EachLayoutKeepsItsByteOrderAndTurnsBack)
{
    const QString text = QStringLiteral("(00:1a:2B:3c:4D:5e)");
    const TwlsAddressBytes msb = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    const TwlsAddressBytes lsb = {0x5E, 0x4D, 0x3C, 0x2B, 0x1A, 0x00};
    const struct {
        TwlsAddressLayout layout;
        TwlsAddressBytes bytes;
    } cases[] = {
        {TwlsAddressLayout::Toshiba, msb},
        {TwlsAddressLayout::WidComm, msb},
        {TwlsAddressLayout::BlueSoleil, lsb},
        {TwlsAddressLayout::Microsoft, lsb},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wlsAddressToBytes(text, c.layout), c.bytes);
        EXPECT_EQ(wlsBytesToAddress(c.bytes, c.layout), QStringLiteral("(00:1A:2B:3C:4D:5E)"));
    }
}

TEST(WlsAddress, IrDAIdsAreStoredReversed)
{
    // A four-pair IrDA id is stored last pair first. Converting back gives upper-case hexadecimal.
    const TwlsIrDABytes bytes = wlsIrDAIdToBytes(QStringLiteral("(01:a2:03:F4)"));
    EXPECT_EQ(bytes, (TwlsIrDABytes{0xF4, 0x03, 0xA2, 0x01}));
    EXPECT_EQ(wlsBytesToIrDAId(bytes), QStringLiteral("(01:A2:03:F4)"));
}

TEST(WlsAddress, GuidTextsGiveTheirBytesInOrder)
{
    TwlsUUID u{};
    // The braced GUID text is parsed into 16 bytes in text order. `wlsUuidToText` gives them back
    // in lower case, without braces.
    ASSERT_TRUE(wlsGuidToBytes(QStringLiteral("{16D80E64-9DC4-4a6a-B2FE-3C857AB009D2}"), u));
    EXPECT_EQ(
        u, (TwlsUUID{0x16, 0xD8, 0x0E, 0x64, 0x9D, 0xC4, 0x4A, 0x6A, 0xB2, 0xFE, 0x3C, 0x85, 0x7A, 0xB0, 0x09, 0xD2}));
    EXPECT_EQ(wlsUuidToText(u), QStringLiteral("16d80e64-9dc4-4a6a-b2fe-3c857ab009d2"));
    // Each malformed text must make `wlsGuidToBytes` return false.
    for (const char* bad : {"16D80E64-9DC4-4a6a-B2FE-3C857AB009D", "16D80E64+9DC4-4a6a-B2FE-3C857AB009D2",
                            "{16D80E64-9DC4-4a6a-B2FE-3C857AB009DZ}"})
        EXPECT_FALSE(wlsGuidToBytes(QString::fromLatin1(bad), u)) << bad;
}

} // namespace
