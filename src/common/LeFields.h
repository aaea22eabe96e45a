#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Little-endian fields of the program's files and of the phone's bytes. Records
// are read and written field by field, never by copying memory.
namespace mq {

// Reads from a block of bytes it does not own. Every read checks what remains
// and throws EReadPastEnd rather than reading past the end; callers that must
// keep what was read before a cut check remaining() first.
class LeReader {
public:
    LeReader(const char* data, qsizetype size) : data_(reinterpret_cast<const unsigned char*>(data)), size_(size) {}
    explicit LeReader(const QByteArray& bytes) : LeReader(bytes.constData(), bytes.size()) {}

    qsizetype pos() const { return pos_; }
    qsizetype size() const { return size_; }
    qsizetype remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    bool canRead(qsizetype n) const { return n >= 0 && n <= remaining(); }

    std::uint8_t u8();
    std::uint16_t u16();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint64_t u64();
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    QByteArray bytes(qsizetype n);
    // n UTF-16LE code units.
    QString utf16(qsizetype units);
    void skip(qsizetype n);
    void seek(qsizetype pos);

private:
    void need(qsizetype n) const;

    const unsigned char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
};

// Appends little-endian fields to a byte array.
class LeWriter {
public:
    LeWriter() = default;
    explicit LeWriter(qsizetype reserve) { bytes_.reserve(reserve); }

    LeWriter& u8(std::uint8_t v);
    LeWriter& u16(std::uint16_t v);
    LeWriter& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    LeWriter& u32(std::uint32_t v);
    LeWriter& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    LeWriter& u64(std::uint64_t v);
    LeWriter& i64(std::int64_t v) { return u64(static_cast<std::uint64_t>(v)); }
    LeWriter& bytes(const QByteArray& b)
    {
        bytes_.append(b);
        return *this;
    }
    LeWriter& bytes(const char* p, qsizetype n)
    {
        bytes_.append(p, n);
        return *this;
    }
    // Every code unit of the text, UTF-16LE, no terminator.
    LeWriter& utf16(const QString& text);
    LeWriter& fill(qsizetype n, char value);

    qsizetype size() const { return bytes_.size(); }
    const QByteArray& data() const { return bytes_; }
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

// UTF-16LE conversions at the edge of files and wires.
QString FromUtf16Le(const char* data, qsizetype units);
QByteArray ToUtf16Le(const QString& text);

} // namespace mq
