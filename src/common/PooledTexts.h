#pragma once

// Many short texts in few allocations. A table of a hundred thousand cards
// would otherwise make two heap blocks per card, and allocating and later
// freeing them costs several times more than reading the file. Each QString
// handed out here points into a large block it shares with its neighbours;
// Qt's own reference count on the block keeps it alive for as long as any of
// them lives (a test queue's copies may outlive the table they came from), and
// a text that is changed detaches from the block like any shared QString.

#include <QString>

#include <bit>
#include <cstring>

namespace mq {

class PooledTexts {
public:
    // Units per block; a longer text gets a block of its own.
    static constexpr qsizetype kBlockUnits = 32 * 1024;

    PooledTexts() = default;
    ~PooledTexts();
    PooledTexts(const PooledTexts&) = delete;
    PooledTexts& operator=(const PooledTexts&) = delete;

    // The text of `units` little-endian UTF-16 units at `data`, as a QString
    // that equals mq::FromUtf16Le(data, units) in every respect but where it
    // is kept.
    QString FromUtf16Le(const char* data, qsizetype units)
    {
        if (units <= 0)
            return QString(0, Qt::Uninitialized); // empty, not null, as a fresh text is
        char16_t* const text = Take(units);
        CopyUnits(text, data, units);
        return QString(QStringPrivate(block_, text, units));
    }

    // A copy of `text` kept here; an empty text stays null.
    QString Keep(QStringView text)
    {
        const qsizetype units = text.size();
        if (units <= 0)
            return {};
        char16_t* const out = Take(units);
        std::memcpy(out, text.utf16(), static_cast<std::size_t>(units) * 2);
        return QString(QStringPrivate(block_, out, units));
    }

private:
    using Block = QTypedArrayData<char16_t>;

    // Room for `units` units, zero-terminated as QString hands its data out
    // (utf16()), paid for by one of the block's prepaid references.
    char16_t* Take(qsizetype units)
    {
        if (end_ - next_ < units + 1)
            MakeRoom(units);
        char16_t* const text = next_;
        text[units] = 0;
        next_ = text + units + 1;
        --prepaid_;
        return text;
    }

    // Room for `units` units and the terminating zero at next_.
    void MakeRoom(qsizetype units);
    static void CopyUnits(char16_t* to, const char* from, qsizetype units)
    {
        if constexpr (std::endian::native == std::endian::little) {
            // Most card texts are a few words: two overlapping fixed-size
            // copies are cheaper than a call for them.
            const auto bytes = static_cast<std::size_t>(units) * 2;
            auto* out = reinterpret_cast<char*>(to);
            if (bytes >= 16 && bytes <= 32) {
                std::memcpy(out, from, 16);
                std::memcpy(out + bytes - 16, from + bytes - 16, 16);
            } else if (bytes >= 8 && bytes < 16) {
                std::memcpy(out, from, 8);
                std::memcpy(out + bytes - 8, from + bytes - 8, 8);
            } else {
                std::memcpy(out, from, bytes);
            }
        } else {
            const auto* in = reinterpret_cast<const unsigned char*>(from);
            for (qsizetype i = 0; i < units; ++i)
                to[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        }
    }
    void Release();

    Block* block_ = nullptr;
    // References to block_ paid for when it was made and not yet handed out:
    // a locked increment per text would cost more than copying the text.
    int prepaid_ = 0;
    char16_t* next_ = nullptr;
    char16_t* end_ = nullptr;
};

} // namespace mq
