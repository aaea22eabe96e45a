/*
 * Checks that PictureHeader::ByExtension reads a picture's width and height from the header bytes
 * of JPEG, PNG, BMP, TIFF and GIF data, with the file extension choosing the parser, and that
 * TGDIPPicture loads, saves, copies and draws pictures. Encoded makes real files with Qt's own
 * writers, and the hand-built helpers supply cases those writers do not produce: widths past 16
 * bits, big-endian TIFF, a negative BMP height and GIF extension blocks. One list of good files
 * drives both the exact-size test and the truncation test, and altered copies of those bytes feed
 * the lying-header cases. The PictureFiles fixture writes bytes into a temporary directory so that
 * LoadFromFile reads real paths.
 */
#include "widgets/GDIPicture.h"

#include "common/Exceptions.h"
#include "support/WidgetProbe.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mq;

namespace {

// Fills a 7 x 5 image with one colour and returns it as written by Qt in the given format, so
// every good case built from it must report QSize(7, 5); a failed save is reported with the format
// name but still returns whatever bytes were written.
QByteArray Encoded(const char* format)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Each int becomes one byte through a char cast, so values above 127 such as 0xFF keep their bit
// pattern.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A 5 x 7 image on a 3 x 2 screen, behind two extensions whose data hold the
// byte 44 that also introduces an image.
QByteArray HandMadeGif()
{
    // Screen 3 x 2 in little-endian words and flag 0x80 for a global table of two colours (six
    // bytes); then a four-byte graphic control block and a three-byte comment, each closed by a
    // zero; then the image descriptor 0x2C, its two zero offsets, width 5, height 7, and the
    // trailer 0x3B. A reader that scans for 0x2C instead of skipping block by block lands inside
    // an extension instead of on the image.
    return QByteArray("GIF89a") + Bytes({3, 0, 2, 0, 0x80, 0, 0}) + Bytes({0, 0, 0, 255, 255, 255})
        + Bytes({0x21, 0xF9, 4, 0, 44, 0, 0, 0}) + Bytes({0x21, 0xFE, 3, 44, 44, 44, 0})
        + Bytes({0x2C, 0, 0, 0, 0, 5, 0, 7, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
}

// Written on a big-endian machine: 9 wide as a short, 70000 high as a long.
QByteArray BigEndianTiff()
{
    // After the order mark come 42 and a first directory at offset 8 holding two entries: tag 256
    // of type 3 with 9 in its first two value bytes, and tag 257 of type 4 with 0x00011170, which
    // is 70000; four zero bytes end the chain, making the file 38 bytes long.
    return QByteArray("MM") + Bytes({0, 42, 0, 0, 0, 8, 0, 2}) + Bytes({1, 0, 0, 3, 0, 0, 0, 1, 0, 9, 0, 0})
        + Bytes({1, 1, 0, 4, 0, 0, 0, 1, 0, 1, 0x11, 0x70}) + Bytes({0, 0, 0, 0});
}

// The eight-byte signature, chunk length 13 and IHDR, then width 0x00011170 (70000) and height 3,
// both big-endian, and five one-byte fields; no chunk CRC follows, so reading the size must not
// depend on one.
QByteArray WidePngHeader()
{
    return Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}) + QByteArray("IHDR")
        + Bytes({0, 1, 0x11, 0x70, 0, 0, 0, 3, 8, 2, 0, 0, 0});
}

// Bytes 22 to 25 hold the signed height of the info header that follows the 14-byte file header;
// writing -5 there little-endian marks the rows as top-down, and the expected size stays 7 x 5, so
// the reader must use the magnitude.
QByteArray TopDownBmp()
{
    QByteArray bmp = Encoded("BMP");
    const qint32 height = -5;
    for (int i = 0; i < 4; ++i)
        bmp[22 + i] = char((quint32(height) >> (8 * i)) & 0xFF);
    return bmp;
}

// One input with the extension that selects its parser and the size expected back, or nullopt
// where no size may be reported.
struct HeaderCase {
    const char* name;
    const char* extension;
    QByteArray bytes;
    std::optional<QSize> size;
};

std::vector<HeaderCase> GoodFiles()
{
    return {
        {"jpeg", ".jpeg", Encoded("JPEG"), QSize(7, 5)},
        {"jpg upper case", ".JPG", Encoded("JPEG"), QSize(7, 5)},
        {"png", ".png", Encoded("PNG"), QSize(7, 5)},
        {"png wider than 16 bits", ".png", WidePngHeader(), QSize(70000, 3)},
        {"bmp", ".bmp", Encoded("BMP"), QSize(7, 5)},
        {"bmp top-down", ".bmp", TopDownBmp(), QSize(7, 5)},
        {"tiff", ".tiff", Encoded("TIFF"), QSize(7, 5)},
        {"tif", ".TIF", Encoded("TIFF"), QSize(7, 5)},
        {"tiff big-endian", ".tif", BigEndianTiff(), QSize(9, 70000)},
        {"gif blocks walked", ".gif", HandMadeGif(), QSize(5, 7)},
    };
}

TEST(PictureHeader, ReadsTheSizeOfEachFormat)
{
    for (const HeaderCase& c : GoodFiles()) {
        SCOPED_TRACE(c.name);
        // The extensions differ in case, such as .JPG and .TIF, so matching them must ignore case.
        EXPECT_EQ(PictureHeader::ByExtension(c.bytes, QString::fromLatin1(c.extension)), c.size);
    }
    // Valid PNG bytes under an unknown extension give no size: the extension, not the content,
    // picks the parser.
    EXPECT_EQ(PictureHeader::ByExtension(Encoded("PNG"), QStringLiteral(".xyz")), std::nullopt);
}

TEST(PictureHeader, ACutFileNeverReadsPastItsEnd)
{
    // Every prefix either still holds the header or gives no size; the
    // sanitizer build catches a read past the bytes.
    for (const HeaderCase& c : GoodFiles()) {
        SCOPED_TRACE(c.name);
        for (qsizetype n = 0; n < c.bytes.size(); ++n) {
            const QByteArray cut = c.bytes.left(n);
            // The view covers exactly n bytes, so any read past them leaves the buffer the reader
            // was given.
            const auto size =
                PictureHeader::ByExtension(QByteArrayView(cut.constData(), n), QString::fromLatin1(c.extension));
            if (size) {
                EXPECT_EQ(size, c.size) << n;
            }
        }
    }
}

TEST(PictureHeader, LyingHeadersGiveNoPicture)
{
    // Three JPEGs follow: an APP0 segment claiming 0xFFF0 bytes in a nine-byte file, an APP0
    // length of 1 that is below the two bytes the length field itself takes, and a start-of-scan
    // marker 0xDA ahead of a valid SOF0 frame for 7 x 5, which must end the walk rather than be
    // skipped.
    QByteArray jpegHugeSegment = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 1, 2, 3});
    QByteArray jpegShortLength = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 7});
    QByteArray jpegDataFirst = Bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xC0, 0, 11, 8, 0, 5, 0, 7});
    QByteArray pngZeroWide = WidePngHeader();
    // Offsets 16 to 19 are the IHDR width, so this PNG claims a width of zero.
    pngZeroWide[16] = pngZeroWide[17] = pngZeroWide[18] = pngZeroWide[19] = 0;
    QByteArray tiffFarDirectory = BigEndianTiff();
    // Byte 7 is the low byte of the first directory offset, now 127 in a 38-byte file.
    tiffFarDirectory[7] = char(0x7F);
    QByteArray tiffManyEntries = BigEndianTiff();
    // Byte 9 is the low byte of the entry count, now 255 entries needing 3060 bytes.
    tiffManyEntries[9] = char(0xFF);
    // Keeps 13 bytes of header and screen plus the 6-byte colour table, then the trailer straight
    // away, so there is no image to measure.
    QByteArray gifNoImage = HandMadeGif().left(13 + 6) + Bytes({0x3B});
    // A comment sub-block that claims 200 bytes but ends after 2.
    QByteArray gifEndlessExtension = HandMadeGif().left(13 + 6) + Bytes({0x21, 0xFE, 200, 1, 2});
    const HeaderCase cases[] = {
        {"jpeg segment past the end", ".jpg", jpegHugeSegment, std::nullopt},
        {"jpeg length below two", ".jpg", jpegShortLength, std::nullopt},
        {"jpeg data before any frame", ".jpg", jpegDataFirst, std::nullopt},
        {"png zero wide", ".png", pngZeroWide, std::nullopt},
        {"png bad signature", ".png", QByteArray("\x89PNX\r\n\x1A\n") + WidePngHeader().mid(8), std::nullopt},
        {"bmp bad signature", ".bmp", QByteArray("BX") + Encoded("BMP").mid(2), std::nullopt},
        {"tiff directory past the end", ".tif", tiffFarDirectory, std::nullopt},
        {"tiff more entries than bytes", ".tif", tiffManyEntries, std::nullopt},
        {"tiff bad order mark", ".tif", QByteArray("XX") + BigEndianTiff().mid(2), std::nullopt},
        {"gif trailer only", ".gif", gifNoImage, std::nullopt},
        {"gif extension past the end", ".gif", gifEndlessExtension, std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureHeader::ByExtension(c.bytes, QString::fromLatin1(c.extension)), c.size);
    }
}

struct PictureFiles : ::testing::Test {
    QTemporaryDir dir;
    QString Write(const QString& name, const QByteArray& bytes)
    {
        // A failed open is reported through EXPECT_TRUE, but the path is still returned; the files
        // vanish with the QTemporaryDir when the fixture ends.
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(PictureFiles, TheHeaderGivesTheSizeBeforeAnyDrawing)
{
    TGDIPPicture jpeg;
    int clears = 0, changes = 0;
    jpeg.OnClear = [&] { ++clears; };
    jpeg.OnChange = [&] { ++changes; };
    // The .jpeg extension is listed, so the size comes from the header at load time; the load
    // fires OnClear once and OnChange once.
    jpeg.LoadFromFile(Write(QStringLiteral("card.jpeg"), Encoded("JPEG")));
    EXPECT_EQ(QSize(jpeg.Width(), jpeg.Height()), QSize(7, 5));
    EXPECT_FALSE(jpeg.Empty());
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(changes, 1);

    TGDIPPicture unlisted;
    // With an unlisted extension nothing is read from the header, so the size stays 0 x 0 until
    // Decode has built the image.
    unlisted.LoadFromFile(Write(QStringLiteral("card.pic"), Encoded("PNG")));
    EXPECT_EQ(QSize(unlisted.Width(), unlisted.Height()), QSize(0, 0));
    EXPECT_FALSE(unlisted.Decode().isNull());
    EXPECT_EQ(QSize(unlisted.Width(), unlisted.Height()), QSize(7, 5));

    TGDIPPicture missing;
    // A missing file throws EInOutError and the picture stays empty.
    EXPECT_THROW(missing.LoadFromFile(dir.filePath(QStringLiteral("none.png"))), EInOutError);
    EXPECT_TRUE(missing.Empty());
}

TEST(GDIPPicture, StreamsGiveBackTheBytesTheyTook)
{
    const QByteArray png = Encoded("PNG");
    QBuffer in;
    in.setData(png);
    in.open(QIODevice::ReadOnly);
    TGDIPPicture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    picture.LoadFromStream(in);
    EXPECT_EQ(QSize(picture.Width(), picture.Height()), QSize(7, 5)); // learnt by decoding
    EXPECT_EQ(changes, 1);

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    picture.LoadFromStream(empty); // nothing to take: the picture stays
    EXPECT_EQ(picture.Data(), png);
    EXPECT_EQ(changes, 1);

    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    picture.SaveToStream(out);
    // SaveToStream writes the stored bytes unchanged, so the output is byte for byte the PNG that
    // was loaded.
    EXPECT_EQ(saved, png);

    TGDIPPicture copy;
    copy.Assign(&picture);
    EXPECT_EQ(copy.Data(), png);
    EXPECT_EQ(copy.Width(), 7);
    // Assigning a null picture empties the copy rather than leaving its old data.
    copy.Assign(static_cast<const TGDIPPicture*>(nullptr));
    EXPECT_TRUE(copy.Empty());
}

TEST(GDIPPicture, DrawsStretchedAndKeysOutItsTransparentColour)
{
    TGDIPPicture empty;
    const QImage blank = mqtest::Painted(20, 20, [&](QPainter& p) { empty.Draw(p, QRectF(0, 0, 20, 20)); });
    // An empty picture draws nothing, so the pixel keeps alpha 0.
    EXPECT_EQ(blank.pixelColor(10, 10).alpha(), 0);

    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::white);
    source.setPixelColor(0, 0, Qt::blue);
    TGDIPPicture picture;
    picture.Assign(source);
    EXPECT_EQ(picture.Width(), 4);
    // Stretching 4 x 4 onto 40 x 40 gives each source pixel a 10 x 10 block: (5, 5) falls in the
    // blue source pixel (0, 0) and (35, 35) in the white (3, 3).
    const QImage stretched = mqtest::Painted(40, 40, [&](QPainter& p) { picture.Draw(p, QRectF(0, 0, 40, 40)); });
    EXPECT_TRUE(mqtest::Near(stretched.pixelColor(5, 5), Qt::blue));
    EXPECT_TRUE(mqtest::Near(stretched.pixelColor(35, 35), Qt::white));

    picture.Transparent = true; // the bottom-left pixel's white goes
    const QImage keyed = mqtest::Painted(40, 40, [&](QPainter& p) { picture.Draw(p, QRectF(0, 0, 40, 40)); });
    EXPECT_EQ(keyed.pixelColor(35, 35).alpha(), 0);
    EXPECT_TRUE(mqtest::Near(keyed.pixelColor(5, 5), Qt::blue));
    // Once TransparentColorSet is on, TransparentColor replaces the bottom-left pixel as the key,
    // so blue vanishes and white stays.
    picture.TransparentColorSet = true;
    picture.TransparentColor = clBlue;
    const QImage chosen = mqtest::Painted(40, 40, [&](QPainter& p) { picture.Draw(p, QRectF(0, 0, 40, 40)); });
    EXPECT_EQ(chosen.pixelColor(5, 5).alpha(), 0);
    EXPECT_TRUE(mqtest::Near(chosen.pixelColor(35, 35), Qt::white));
}

} // namespace
