/*
 * Tests for building, converting and parsing SDP service records. `wlsBuildSdpRecord` makes a
 * record from a UUID, a name and a channel. `wlsSdpRecordToXml` turns that record into the XML
 * that bluetoothd is given. `TwlsSDPParser` reads records and attributes back and flags
 * `Malformed` when a walk stops early. `wlsServicesFromAttributes` turns a parsed block into
 * `TwlsBluetoothServices` entries, each with a UUID, channel, handle and name.
 */
#include "support/TestSupport.h"

#include "sync/wls/wlsAddress.h"
#include "sync/wls/wlsBluetooth.h"
#include "sync/wls/wlsSDP.h"

#include <gtest/gtest.h>

using mqtest::Hex;

namespace {

// The return value of `wlsGuidToBytes` is ignored because the text is a fixed, valid GUID.
TwlsUUID SyncUuid()
{
    TwlsUUID u{};
    wlsGuidToBytes(QStringLiteral("{16D80E64-9DC4-4a6a-B2FE-3C857AB009D2}"), u);
    return u;
}

TEST(WlsSdpRecord, TheDefaultNameGivesTheRecordByteForByte)
{
    const QByteArray r = wlsBuildSdpRecord(SyncUuid(), QStringLiteral("WLS Bluetooth Service"), 5);
    const QByteArray expected = Hex("35 51"
                                    "09 0000 0A 00000000"
                                    "09 0001 35 11 1C 16D80E64 9DC4 4A6A B2FE3C857AB009D2"
                                    "09 0004 35 0C 35 03 19 0100 35 05 19 0003 08 05"
                                    "09 0005 35 03 19 1002"
                                    "09 0100 25 15")
        + QByteArray("WLS Bluetooth Service");
    // The record is 62 fixed bytes plus the 21-byte name, which gives 83.
    EXPECT_EQ(r.size(), 83);
    EXPECT_EQ(r.toHex(' '), expected.toHex(' '));
}

TEST(WlsSdpRecord, ChannelZeroIsWrittenAsOneAndNamesAreUtf8)
{
    const QByteArray r = wlsBuildSdpRecord(wlsBluetoothBaseUUID, QStringLiteral("Slovíčka"), 0);
    // The name is 10 bytes in UTF-8, because two of its eight letters take two bytes each. The
    // channel byte at offset 48 reads 1 even though 0 was asked for.
    EXPECT_EQ(r.size(), 62 + 10);
    EXPECT_EQ(static_cast<std::uint8_t>(r[48]), 1);
    EXPECT_EQ(r.mid(62), QStringLiteral("Slovíčka").toUtf8());
}

TEST(WlsSdpRecord, ANameBeyondTheEightBitLengthsMakesNoRecord)
{
    // The outer length counts all but its own two bytes: 195 name bytes still fit.
    const QByteArray longest = wlsBuildSdpRecord(wlsBluetoothBaseUUID, QString(195, u'x'), 1);
    // A 195-byte name gives 62 + 195 = 257 bytes, and the outer length byte is 257 − 2 = 255. One
    // more byte would need 256, so the build returns an empty array.
    EXPECT_EQ(longest.size(), 257);
    EXPECT_EQ(static_cast<std::uint8_t>(longest[1]), 255);
    EXPECT_FALSE(TwlsSDPParser(longest).Malformed());
    EXPECT_TRUE(wlsBuildSdpRecord(wlsBluetoothBaseUUID, QString(196, u'x'), 1).isEmpty());
}

TEST(WlsSdpRecord, BluetoothdGetsTheSameRecordWithoutTheHandle)
{
    // The name contains `<` to show that it is escaped in the XML text value.
    const QString xml = wlsSdpRecordToXml(wlsBuildSdpRecord(SyncUuid(), QStringLiteral("A<B"), 12));
    EXPECT_EQ(
        xml,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><record>"
                       "<attribute id=\"0x0001\"><sequence><uuid value=\"16d80e64-9dc4-4a6a-b2fe-3c857ab009d2\" "
                       "/></sequence></attribute>"
                       "<attribute id=\"0x0004\"><sequence><sequence><uuid value=\"0x0100\" /></sequence>"
                       "<sequence><uuid value=\"0x0003\" /><uint8 value=\"0x0c\" /></sequence></sequence></attribute>"
                       "<attribute id=\"0x0005\"><sequence><uuid value=\"0x1002\" /></sequence></attribute>"
                       "<attribute id=\"0x0100\"><text value=\"A&lt;B\" /></attribute></record>"));
    // A truncated record, and an empty one, both give an empty string.
    EXPECT_TRUE(wlsSdpRecordToXml(Hex("35 05 09 00 01 35")).isEmpty());
    EXPECT_TRUE(wlsSdpRecordToXml(QByteArray()).isEmpty());
}

TEST(WlsSdpParser, ReadsTheBuiltRecordBack)
{
    const TwlsSDPParser p(wlsBuildSdpRecord(SyncUuid(), QStringLiteral("Memo"), 9));
    EXPECT_FALSE(p.Malformed());
    ASSERT_EQ(p.Records().size(), 1u);
    const TwlsSDPServiceRecord& r = p.Records()[0];
    // The built record carries handle 0, and the parser keeps the four attributes that follow the
    // handle.
    EXPECT_EQ(r.Handle(), 0u);
    ASSERT_EQ(r.Attributes().size(), 4u);
    const TwlsSDPAttribute* protocols = r.FindAttribute(4);
    ASSERT_NE(protocols, nullptr);
    ASSERT_EQ(protocols->Elements().size(), 3u);
    EXPECT_EQ(protocols->Elements()[0].Type(), 3);
    EXPECT_EQ(protocols->Elements()[0].AsWord(), 0x0100);
    EXPECT_EQ(protocols->Elements()[1].AsWord(), 0x0003);
    EXPECT_EQ(protocols->Elements()[2].Type(), 1);
    EXPECT_EQ(protocols->Elements()[2].AsByte(), 9);
    EXPECT_EQ(r.FindAttribute(1)->Elements()[0].Size(), 16u);
    EXPECT_EQ(r.FindAttribute(0x100)->Elements()[0].Data(), QByteArray("Memo"));
    // An attribute that is not in the record gives `nullptr`.
    EXPECT_EQ(r.FindAttribute(0x200), nullptr);
}

// Two records in an outer 16-bit sequence, a stray attribute before the first
// handle, a 16-bit text length and a 32-bit handle.
TEST(WlsSdpParser, HandMadeBlockWithTwoRecords)
{
    const QByteArray block = Hex("36 00 2E"
                                 "35 12 09 0100 25 03 414243" // no record yet: skipped
                                 "09 0000 0A 00010002"
                                 "09 0100 26 0002 5859"
                                 "35 0F 09 0000 0A 00010003"
                                 "09 0004 35 05 19 0003 08 1E");
    // The stray attribute before the first handle is dropped, so the first record keeps only its
    // own text attribute.
    const TwlsSDPParser p(block);
    EXPECT_FALSE(p.Malformed());
    ASSERT_EQ(p.Records().size(), 2u);
    EXPECT_EQ(p.Records()[0].Handle(), 0x00010002u);
    ASSERT_EQ(p.Records()[0].Attributes().size(), 1u);
    EXPECT_EQ(p.Records()[0].FindAttribute(0x100)->Elements()[0].Data(), QByteArray("XY"));
    EXPECT_EQ(p.Records()[1].Handle(), 0x00010003u);
    EXPECT_EQ(p.Records()[1].FindAttribute(4)->Elements()[1].AsDWord(), 0x1E000000u); // one byte, padded
}

TEST(WlsSdpParser, HostileBlocksStopTheWalkWithoutReadingPastTheEnd)
{
    const char* cases[] = {
        "09 00",                                        // id cut
        "09 0000",                                      // handle header missing
        "09 0000 0A 0001",                              // handle cut
        "09 0000 0A 00000001 09 0100 25 FF 41",         // text longer than the block
        "09 0000 0A 00000001 09 0100 27 FFFFFFFF 41",   // 32-bit length beyond everything
        "09 0000 0A 00000001 09 0100 26 00",            // length bytes cut
        "09 0000 0A 00000001 09 0004 35 04 19 0100 08", // element cut inside a sequence
        "09 0000 0A 00000001 09 0004 35 03 1C 0001",    // a 128-bit UUID in 3 bytes
    };
    for (const char* c : cases) {
        const QByteArray bytes = Hex(c);
        // A copy of exactly the block's size, so that the sanitizers see any overread.
        std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
        // Passed as a pointer and size rather than a `QByteArray`, so nothing past the last byte
        // is readable.
        const TwlsSDPParser p(exact.data(), exact.size());
        EXPECT_TRUE(p.Malformed()) << c;
    }
    // The first text attribute is complete and kept. The second claims more bytes than remain, so
    // the record keeps one attribute and the parse is still flagged `Malformed`.
    const TwlsSDPParser kept(Hex("09 0000 0A 00000007 09 0100 25 01 41 09 0101 25 09 42"));
    ASSERT_EQ(kept.Records().size(), 1u);
    EXPECT_EQ(kept.Records()[0].Attributes().size(), 1u);
    EXPECT_TRUE(kept.Malformed());
    // An empty block parses to no records.
    EXPECT_TRUE(TwlsSDPParser(QByteArray()).Records().empty());
}

TEST(WlsSdpServices, ReadsUuidChannelAndNameOfEachRecord)
{
    const QByteArray block = Hex("35 26 09 0000 0A 00010001"
                                 "09 0001 35 06 19 1101 19 1234" // serial port class first: skipped
                                 "09 0004 35 0C 35 03 19 0100 35 05 19 0003 08 04"
                                 "09 0100 25 02 C3A9" // UTF-8
                                 "35 1F 09 0000 0A 00010002"
                                 "09 0009 35 03 19 1105" // profile list wins
                                 "09 0006 35 09 09 656E 09 0004 09 0100"
                                 "09 0100 25 01 E9"); // Latin-1 per attribute 6
    TwlsBluetoothServices services;
    wlsServicesFromAttributes(block, services);
    ASSERT_EQ(services.Count(), 2);
    // A 16-bit UUID is expected inside the base UUID at bytes 2 and 3, so 0x1234 becomes those two
    // bytes.
    TwlsUUID u1 = wlsBluetoothBaseUUID;
    u1[2] = 0x12;
    u1[3] = 0x34;
    EXPECT_EQ(services.Items(0)->UUID, u1);
    EXPECT_EQ(services.Items(0)->Channel, 4);
    EXPECT_EQ(services.Items(0)->Handle, 0x00010001u);
    EXPECT_EQ(services.Items(0)->Name, QStringLiteral("é"));
    TwlsUUID u2 = wlsBluetoothBaseUUID;
    u2[2] = 0x11;
    u2[3] = 0x05;
    EXPECT_EQ(services.Items(1)->UUID, u2);
    // The second record has no protocol list giving a channel, so its channel is 0.
    EXPECT_EQ(services.Items(1)->Channel, 0);
    EXPECT_EQ(services.Items(1)->Name, QStringLiteral("é"));
}

} // namespace
