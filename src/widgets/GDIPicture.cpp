/*
 * Reads picture sizes straight from the headers of JPEG, PNG, BMP, GIF and TIFF data, and keeps a
 * picture's encoded bytes with its width, height and pixel format. Loading from a file or from
 * bytes sizes the picture from its header alone, choosing the reader by file extension; assigning,
 * streaming and drawing decode the bytes through QImage instead. Assign, LoadFromBytes and
 * LoadFromStream end with Changed, while ReadData and a stream that yields nothing do not. Draw
 * decodes again on every call and can key one colour out to transparent.
 */
#include "widgets/GDIPicture.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <QPainter>
#include <limits>

namespace mq {

namespace PictureHeader {

namespace {

// Bounds-checked reads of the header's fields; every reader goes through them.
struct Bytes {
    QByteArrayView b;
    // Has compares n with the room left after at rather than at + n with the size, so huge offsets
    // cannot overflow; with a size of 10, Has(8, 2) is true and Has(8, 3) false.
    bool Has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at <= b.size() && n <= b.size() - at; }
    unsigned U8(qsizetype at) const { return static_cast<unsigned char>(b[at]); }
    unsigned Be16(qsizetype at) const { return U8(at) << 8 | U8(at + 1); }
    unsigned Le16(qsizetype at) const { return U8(at) | U8(at + 1) << 8; }
    // The multi-byte readers build on U8 and check nothing themselves; for bytes 12 34 56 78, Be32
    // gives 0x12345678 and Le32 gives 0x78563412.
    std::uint32_t Be32(qsizetype at) const { return std::uint32_t(Be16(at)) << 16 | Be16(at + 2); }
    std::uint32_t Le32(qsizetype at) const { return Le16(at) | std::uint32_t(Le16(at + 2)) << 16; }
};

// Turns parsed dimensions into a QSize, giving nothing for zero, negative or above-int values, so
// a 32-bit width of 0x80000000 is refused rather than wrapped.
std::optional<QSize> Sized(std::int64_t width, std::int64_t height)
{
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    if (width <= 0 || height <= 0 || width > kMax || height > kMax)
        return std::nullopt;
    return QSize(int(width), int(height));
}

} // namespace

std::optional<QSize> Jpeg(QByteArrayView bytes)
{
    const Bytes f{bytes};
    if (!f.Has(0, 2) || f.U8(0) != 0xFF || f.U8(1) != 0xD8)
        return std::nullopt;
    // Walks segment by segment from just past the first two bytes until the segment that carries
    // the size is found.
    qsizetype at = 2;
    while (f.Has(at, 2)) {
        if (f.U8(at) != 0xFF)
            return std::nullopt;
        // Any number of fill bytes may stand before a marker code.
        while (f.Has(at + 1, 1) && f.U8(at + 1) == 0xFF)
            ++at;
        if (!f.Has(at + 1, 1))
            return std::nullopt;
        const unsigned marker = f.U8(at + 1);
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (marker == 0xD9 || marker == 0xDA || !f.Has(at, 2))
            return std::nullopt; // image data or the end before any frame
        // The length counts its own two bytes, so a value below 2 cannot be right, and adding it
        // to at, which points at the length, lands on the next marker.
        const unsigned length = f.Be16(at);
        if (length < 2)
            return std::nullopt;
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (length < 7 || !f.Has(at, 7))
                return std::nullopt;
            // Height comes before width here, each big-endian, at three and five bytes past the
            // length.
            return Sized(f.Be16(at + 5), f.Be16(at + 3));
        }
        at += length;
    }
    return std::nullopt;
}

std::optional<QSize> Png(QByteArrayView bytes)
{
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes f{bytes};
    if (!f.Has(0, 24))
        return std::nullopt;
    for (int i = 0; i < 8; ++i)
        if (f.U8(i) != kSignature[i])
            return std::nullopt;
    // The first chunk's type must follow its 4-byte length at offset 8; width and height then sit
    // at 16 and 20.
    if (bytes.sliced(12, 4) != QByteArrayView("IHDR"))
        return std::nullopt;
    // The whole 32-bit fields: a picture may be wider than 65535 pixels.
    return Sized(f.Be32(16), f.Be32(20));
}

std::optional<QSize> Bmp(QByteArrayView bytes)
{
    const Bytes f{bytes};
    if (!f.Has(0, 18) || f.U8(0) != 'B' || f.U8(1) != 'M')
        return std::nullopt;
    // The header's own size at offset 14 tells which layout of the width and height fields
    // follows.
    const std::uint32_t headerSize = f.Le32(14);
    if (headerSize == 12) { // the old OS/2 header: 16-bit sizes
        if (!f.Has(18, 4))
            return std::nullopt;
        return Sized(f.Le16(18), f.Le16(20));
    }
    if (headerSize < 16 || !f.Has(18, 8))
        return std::nullopt;
    // A negative height marks rows stored top-down; the picture is as high.
    const std::int64_t width = std::int32_t(f.Le32(18));
    // Read as signed 32-bit, a stored 0xFFFFFF9C becomes -100 and is reported as a height of 100.
    const std::int64_t height = std::int32_t(f.Le32(22));
    return Sized(width, height < 0 ? -height : height);
}

std::optional<QSize> Gif(QByteArrayView bytes)
{
    const Bytes f{bytes};
    if (!f.Has(0, 13) || !bytes.startsWith(QByteArrayView("GIF")))
        return std::nullopt;
    // Past the 13-byte header, 3 * (2 << n) bytes are skipped when the flags' top bit is set, n
    // being the flags' low three bits; n = 7 skips 768 bytes.
    qsizetype at = 13;
    const unsigned flags = f.U8(10);
    if (flags & 0x80)
        at += 3 * (qsizetype(2) << (flags & 7));
    // Blocks are walked by their lengths, so a 44 inside an extension's data
    // is never taken for an image.
    while (f.Has(at, 1)) {
        const unsigned introducer = f.U8(at);
        if (introducer == 0x2C) {
            if (!f.Has(at, 10))
                return std::nullopt;
            // Width and height lie five and seven bytes past the introducer.
            return Sized(f.Le16(at + 5), f.Le16(at + 7));
        }
        if (introducer != 0x21)
            return std::nullopt; // the trailer or rubbish
        // Skips the introducer and label, then each length-prefixed sub-block until one of length
        // zero; a sub-block of length 3 followed by the zero takes five bytes.
        at += 2;
        while (true) {
            if (!f.Has(at, 1))
                return std::nullopt;
            const unsigned length = f.U8(at);
            at += 1 + length;
            if (length == 0)
                break;
        }
    }
    return std::nullopt;
}

std::optional<QSize> Tiff(QByteArrayView bytes)
{
    const Bytes f{bytes};
    if (!f.Has(0, 8))
        return std::nullopt;
    // Files from big-endian machines say "MM" and store every field that way.
    const bool big = bytes.startsWith(QByteArrayView("MM"));
    if (!big && !bytes.startsWith(QByteArrayView("II")))
        return std::nullopt;
    // The byte order is picked once from the first two bytes and used by every later read.
    auto u16 = [&](qsizetype at) { return big ? f.Be16(at) : f.Le16(at); };
    auto u32 = [&](qsizetype at) { return big ? f.Be32(at) : f.Le32(at); };
    if (u16(2) != 42)
        return std::nullopt;
    // The directory offset comes from the file as is; Has rejects any offset outside the data.
    const std::uint32_t directory = u32(4);
    if (!f.Has(directory, 2))
        return std::nullopt;
    const unsigned count = u16(directory);
    std::int64_t width = 0, height = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Entries are 12 bytes each after the 2-byte count, so entry 3 starts 38 bytes past the
        // directory.
        const qsizetype entry = qsizetype(directory) + 2 + qsizetype(i) * 12;
        if (!f.Has(entry, 12))
            return std::nullopt;
        // Only tags 256 and 257 are read, into width and height; a later entry with the same tag
        // overwrites an earlier one, and a value type other than 3 or 4 yields 0, which Sized
        // refuses.
        const unsigned tag = u16(entry);
        const unsigned type = u16(entry + 2);
        if (tag != 256 && tag != 257)
            continue;
        // A short value sits at the start of the value field, a long fills it.
        const std::int64_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : 0;
        (tag == 256 ? width : height) = value;
    }
    return Sized(width, height);
}

std::optional<QSize> ByExtension(QByteArrayView bytes, const QString& extension)
{
    // Upper-casing makes the match ignore letter case, so .jpg and .Jpeg both reach Jpeg; the
    // reader is chosen by extension alone, not by the bytes, and an unknown extension gives
    // nothing.
    const QString ext = extension.toUpper();
    if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG"))
        return Jpeg(bytes);
    if (ext == QLatin1String(".PNG"))
        return Png(bytes);
    if (ext == QLatin1String(".BMP"))
        return Bmp(bytes);
    if (ext == QLatin1String(".TIFF") || ext == QLatin1String(".TIF"))
        return Tiff(bytes);
    if (ext == QLatin1String(".GIF"))
        return Gif(bytes);
    return std::nullopt;
}

} // namespace PictureHeader

bool TGDIPPicture::TakeBytes(const QByteArray& bytes)
{
    // Empty input leaves the held bytes and flags untouched and returns false, so callers skip
    // decoding and notice.
    if (bytes.isEmpty())
        return false;
    data_ = bytes;
    empty_ = false;
    return true;
}

void TGDIPPicture::Assign(const TGDIPPicture* source)
{
    // A null source clears the picture; assigning a picture to itself keeps its bytes but still
    // decodes and notifies.
    if (!source) {
        data_.clear();
        empty_ = true;
    } else if (source != this) {
        data_ = source->data_;
        empty_ = data_.isEmpty();
    }
    // Sizes are zeroed first so that bytes QImage cannot decode leave 0 x 0 rather than the
    // earlier picture's size.
    width_ = height_ = 0;
    Decode();
    Changed();
}

void TGDIPPicture::Assign(const QImage& image)
{
    // The image is stored re-encoded as PNG; a null image leaves the picture empty.
    QByteArray bytes;
    if (!image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    data_ = bytes;
    empty_ = data_.isEmpty();
    width_ = height_ = 0;
    Decode();
    Changed();
}

QImage ReadPictureFile(const QString& path)
{
    // Only EInOutError is turned into a null image; any other exception reaches the caller.
    try {
        return QImage::fromData(ReadWholeFile(path, kMaxPictureFileBytes));
    } catch (const EInOutError&) {
        return {};
    }
}

void TGDIPPicture::LoadFromFile(const QString& fileName)
{
    // The suffix gets a leading dot to match ByExtension, so a.Jpg is sized as .Jpg; unlike
    // ReadPictureFile, nothing is caught here.
    LoadFromBytes(ReadWholeFile(fileName, kMaxPictureFileBytes), QLatin1Char('.') + QFileInfo(fileName).suffix());
}

void TGDIPPicture::LoadFromBytes(const QByteArray& bytes, const QString& extension)
{
    data_ = bytes;
    empty_ = false;
    // OnClear is told before the size is worked out; the size comes from the header only and stays
    // 0 x 0 when ByExtension finds none.
    if (OnClear)
        OnClear();
    width_ = height_ = 0;
    if (!data_.isEmpty()) {
        if (const auto size = PictureHeader::ByExtension(data_, extension)) {
            width_ = size->width();
            height_ = size->height();
        }
    }
    Changed();
}

void TGDIPPicture::LoadFromStream(QIODevice& stream)
{
    // A stream that yields nothing changes nothing and sends no notice.
    if (!TakeBytes(stream.readAll()))
        return;
    Decode();
    Changed();
}

void TGDIPPicture::SaveToStream(QIODevice& stream) const { stream.write(data_); }

void TGDIPPicture::ReadData(QIODevice& stream)
{
    // Same as LoadFromStream but without Changed.
    if (TakeBytes(stream.readAll()))
        Decode();
}

QImage TGDIPPicture::Decode()
{
    // Width, height and pixel format are refreshed only on a successful decode; a failure returns
    // a null image and keeps them.
    if (empty_ || data_.isEmpty())
        return {};
    QImage image = QImage::fromData(data_);
    if (image.isNull())
        return image;
    width_ = image.width();
    height_ = image.height();
    pixelFormat_ = image.format();
    return image;
}

void TGDIPPicture::Draw(QPainter& canvas, const QRectF& rect)
{
    // Decodes on every draw; nothing is painted when the bytes do not decode.
    QImage image = Decode();
    if (image.isNull())
        return;
    if (Transparent) {
        // One colour keyed out: the chosen one, or the bottom-left pixel's.
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key =
            TransparentColorSet ? ColorToQColor(TransparentColor).rgb() : image.pixel(0, image.height() - 1);
        // Pixels are compared with alpha forced to full, so only red, green and blue must match;
        // each match becomes fully transparent 0.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                    line[x] = 0;
        }
    }
    // drawImage scales the image to fill rect.
    canvas.drawImage(rect, image);
}

} // namespace mq
