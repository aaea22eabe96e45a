/*
 * Implements the little-endian reader and writer. Each LeReader read calls need() before touching
 * data_ and only then moves pos_ by the field's size, so a read that would pass the end throws
 * EReadPastEnd and leaves the position where it was. LeWriter appends to its own array, low byte
 * first, and returns itself so that fields chain. The UTF-16LE helpers copy memory as it is on a
 * little-endian host and build each unit byte by byte otherwise.
 */
#include "common/LeFields.h"

#include "common/Exceptions.h"

#include <bit>
#include <cstring>

namespace mq {

// canRead also refuses a negative count, so a corrupt length field throws here instead of moving
// the position backwards.
void LeReader::need(qsizetype n) const
{
    if (!canRead(n))
        throw EReadPastEnd();
}

std::uint8_t LeReader::u8()
{
    need(1);
    return data_[pos_++];
}

std::uint16_t LeReader::u16()
{
    need(2);
    // Low byte first: the bytes 34 12 give 0x1234.
    const auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t LeReader::u32()
{
    need(4);
    std::uint32_t v = 0;
    // Builds the value from the highest byte down: the bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | data_[pos_ + i];
    pos_ += 4;
    return v;
}

std::uint64_t LeReader::u64()
{
    need(8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | data_[pos_ + i];
    pos_ += 8;
    return v;
}

QByteArray LeReader::bytes(qsizetype n)
{
    need(n);
    QByteArray b(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return b;
}

QString LeReader::utf16(qsizetype units)
{
    // Compares units with remaining() / 2 rather than units * 2 with remaining(), so a huge count
    // cannot overflow; with 5 bytes left at most 2 units are read and the odd byte stays.
    if (units < 0 || units > remaining() / 2)
        throw EReadPastEnd();
    QString s = FromUtf16Le(reinterpret_cast<const char*>(data_ + pos_), units);
    pos_ += units * 2;
    return s;
}

void LeReader::skip(qsizetype n)
{
    need(n);
    pos_ += n;
}

void LeReader::seek(qsizetype pos)
{
    // The end itself (pos == size_) is allowed; there atEnd() is true and every read throws.
    if (pos < 0 || pos > size_)
        throw EReadPastEnd();
    pos_ = pos;
}

LeWriter& LeWriter::u8(std::uint8_t v)
{
    bytes_.append(static_cast<char>(v));
    return *this;
}

LeWriter& LeWriter::u16(std::uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    bytes_.append(b, 2);
    return *this;
}

LeWriter& LeWriter::u32(std::uint32_t v)
{
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    bytes_.append(b, 4);
    return *this;
}

LeWriter& LeWriter::u64(std::uint64_t v)
{
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    bytes_.append(b, 8);
    return *this;
}

LeWriter& LeWriter::utf16(const QString& text)
{
    // On a little-endian host the QString's code units are already in UTF-16LE order and are
    // appended as they are.
    if constexpr (std::endian::native == std::endian::little)
        bytes_.append(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
    else
        bytes_.append(ToUtf16Le(text));
    return *this;
}

LeWriter& LeWriter::fill(qsizetype n, char value)
{
    // A count of zero or below appends nothing.
    if (n > 0)
        bytes_.append(n, value);
    return *this;
}

QString FromUtf16Le(const char* data, qsizetype units)
{
    QString s(units, Qt::Uninitialized);
    auto* out = s.data();
    if constexpr (std::endian::native == std::endian::little) {
        // The file's units are already in memory order.
        if (units > 0)
            std::memcpy(out, data, static_cast<std::size_t>(units) * 2);
    } else {
        const auto* in = reinterpret_cast<const unsigned char*>(data);
        // Each unit is built from its low byte and then its high byte, whatever the host's order.
        for (qsizetype i = 0; i < units; ++i)
            out[i] = QChar(static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    }
    return s;
}

QByteArray ToUtf16Le(const QString& text)
{
    QByteArray b(text.size() * 2, Qt::Uninitialized);
    char* out = b.data();
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Low byte first: the unit 0x00E9 is written as E9 00.
        const char16_t u = in[i].unicode();
        out[2 * i] = static_cast<char>(u & 0xFF);
        out[2 * i + 1] = static_cast<char>(u >> 8);
    }
    return b;
}

} // namespace mq
