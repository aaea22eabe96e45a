// The card file's header reader, which the database list uses.
#include "../UDmanTestSupport.h"

#include "common/Exceptions.h"
#include "store/format/VcbFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using mqtest::TempWorkDir;

TEST(VcbFile, ReadHeaderGivesTheHeaderAlone)
{
    TempWorkDir dir;
    // The fixture is annotated hex, turned into bytes by HexFixture; the checks below read the
    // name, flags, stamp and one byte of the database id.
    const QByteArray bytes = HexFixture(QStringLiteral("vcb/format2_small.hex"));
    dir.write(QStringLiteral("V001.VCB"), bytes);
    const TVcbHeader h = VcbFile::ReadHeader(dir.file(QStringLiteral("V001.VCB")));
    EXPECT_EQ(h.Magic, kVcbMagicFormat2);
    EXPECT_EQ(h.Name, QStringLiteral("Dům"));
    EXPECT_EQ(h.NewDatabase, 1);
    EXPECT_EQ(h.Stamp, 0x12345678u);
    EXPECT_EQ(h.DatabaseId[16], 17);

    // The first 500 bytes of the same file are too few for a whole header, so ReadHeader must
    // throw instead of returning partial fields.
    dir.write(QStringLiteral("V002.VCB"), bytes.left(500));
    EXPECT_THROW(VcbFile::ReadHeader(dir.file(QStringLiteral("V002.VCB"))), Exception);
}
