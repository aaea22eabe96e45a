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
        if (end_ - next_ < units + 1)
            MakeRoom(units);
        char16_t* const text = next_;
        CopyUnits(text, data, units);
        // QString hands its data out as a zero-terminated string (utf16()).
        text[units] = 0;
        next_ = text + units + 1;
        --prepaid_;
        return QString(QStringPrivate(block_, text, units));
    }

private:
    using Block = QTypedArrayData<char16_t>;

    // Room for `units` units and the terminating zero at next_.
    void MakeRoom(qsizetype units);
    static void CopyUnits(char16_t* to, const char* from, qsizetype units)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(to, from, static_cast<std::size_t>(units) * 2);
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
