#include "store/lzrwLib.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int kWindow = 4096;
constexpr int kHashSize = 4096;
constexpr std::uint8_t kEscape = 30;
constexpr std::uint8_t kWide = 31;
constexpr int kPreLookahead = 6; // a pre-stage step runs once this many bytes wait
constexpr int kLzLookahead = 16; // an LZ step runs once this many bytes wait
constexpr int kMaxCopy = 18;
constexpr int kSlack = 32;       // room past the data for word-sized compares and copies
constexpr int kChunk = 4096;     // input bytes the bulk pre-stage takes between LZ runs
constexpr int kDecodeSpan = 65536;

std::uint64_t Load64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Index of the first differing byte of two words loaded from memory.
int FirstDifference(std::uint64_t x)
{
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(x) / 8;
    else
        return std::countl_zero(x) / 8;
}

int MatchLength(const std::uint8_t* q, const std::uint8_t* w, int maxLen)
{
    std::uint64_t x = Load64(q) ^ Load64(w);
    if (x != 0)
        return std::min(FirstDifference(x), maxLen);
    x = Load64(q + 8) ^ Load64(w + 8);
    if (x != 0)
        return std::min(8 + FirstDifference(x), maxLen);
    int n = 16;
    while (n < maxLen && q[n] == w[n])
        ++n;
    return std::min(n, maxLen);
}

} // namespace

// ---------------------------------------------------------------- writer

LZRW1UniComp::LZRW1UniComp()
    : hist_(kWindow + kLzLookahead + 3 * kChunk + 3 * kPreLookahead + kSlack)
    , table_(kHashSize, 0)
    , out_(16)
{
}

void LZRW1UniComp::SetBuffer(int size, void* userData)
{
    if (fill_ > 0 || size < 1)
        return;
    out_.assign(static_cast<std::size_t>(size), 0);
    userData_ = userData;
}

void LZRW1UniComp::SetRaw(bool raw)
{
    if (raw && !raw_ && dirty_)
        Flush();
    raw_ = raw;
}

void LZRW1UniComp::WriteByte(std::uint8_t value)
{
    if (raw_) {
        Out(&value, 1);
        return;
    }
    dirty_ = true;
    Feed(value);
}

void LZRW1UniComp::WriteWord(std::uint16_t value)
{
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    WriteBuffer(b, 2);
}

void LZRW1UniComp::WriteDWord(std::uint32_t value)
{
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    WriteBuffer(b, 4);
}

void LZRW1UniComp::WriteInt64(std::int64_t value)
{
    const auto v = static_cast<std::uint64_t>(value);
    std::uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
    WriteBuffer(b, 8);
}

void LZRW1UniComp::WriteAnsiZ(const QByteArray& text)
{
    const qsizetype zero = text.indexOf('\0');
    const int n = static_cast<int>(zero < 0 ? text.size() : zero);
    WriteBuffer(text.constData(), n);
    WriteByte(0);
}

void LZRW1UniComp::WriteWideZ(const QString& text)
{
    WriteWideZ(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

void LZRW1UniComp::WriteWideZ(const char16_t* units, int count)
{
    int n = 0;
    while (n < count && units[n] != 0)
        ++n;
    scratch_.resize(2 * static_cast<std::size_t>(n) + 2);
    for (int i = 0; i < n; ++i) {
        scratch_[2 * i] = static_cast<std::uint8_t>(units[i]);
        scratch_[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    scratch_[2 * n] = 0;
    scratch_[2 * n + 1] = 0;
    WriteBuffer(scratch_.data(), 2 * n + 2);
}

void LZRW1UniComp::WriteBuffer(const void* bytes, int count)
{
    if (count <= 0)
        return;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    if (raw_) {
        Out(p, count);
        return;
    }
    dirty_ = true;
    // One byte at a time until the pre-stage queue holds nothing but bytes of
    // this buffer; from then on the queue is a window sliding over the buffer
    // and the steps read it in place.
    constexpr int kQueued = kPreLookahead - 1;
    int t = 0;
    for (; t < count && t < kQueued; ++t)
        Feed(p[t]);
    if (t == count)
        return;
    while (t < count) {
        const int end = std::min(count, t + kChunk);
        MakeRoom(3 * (end - t));
        for (; t < end; ++t)
            PreStep(p + t - kQueued, kPreLookahead);
        LzRun();
    }
    std::memcpy(pq_.data(), p + count - kQueued, kQueued);
    pqHead_ = 0;
    pqCount_ = kQueued;
}

void LZRW1UniComp::Feed(std::uint8_t value)
{
    if (pqHead_ + pqCount_ == static_cast<int>(pq_.size())) {
        std::memmove(pq_.data(), pq_.data() + pqHead_, static_cast<std::size_t>(pqCount_));
        pqHead_ = 0;
    }
    pq_[static_cast<std::size_t>(pqHead_ + pqCount_++)] = value;
    if (pqCount_ < kPreLookahead)
        return;
    MakeRoom(3);
    PreStep(pq_.data() + pqHead_, pqCount_);
    ++pqHead_;
    --pqCount_;
    LzRun();
}

// One pre-stage step: consumes the head byte q[0] of the `count` queued bytes.
void LZRW1UniComp::PreStep(const std::uint8_t* q, int count)
{
    const std::uint8_t c = q[0];
    switch (preState_) {
    case 0:
        if (count >= 4 && q[1] == c && q[2] == c && q[3] == c) {
            Emit(kEscape);
            run_ = -1;
            preState_ = 1;
        } else if (count >= 6 && c != 0 && c != kWide && q[1] == 0 && q[2] != 0 && q[3] == 0 && q[4] != 0 && q[5] == 0) {
            Emit(kWide);
            Emit(c);
            preState_ = 3;
        } else if (c == kEscape || c == kWide) {
            Emit(kEscape);
            Emit(static_cast<std::uint8_t>(c - kEscape));
        } else {
            Emit(c);
        }
        return;
    case 1:
        ++run_;
        if (count < 2 || q[1] != c || run_ >= 255) {
            Emit(static_cast<std::uint8_t>(run_));
            Emit(c);
            preState_ = 0;
        }
        return;
    case 3:
        // The head is the high byte of a unit whose low byte went out alone:
        // it is implied. Stay wide only while the next unit has a zero high byte.
        preState_ = 2;
        if (count >= 5 && q[1] == q[2] && q[2] == q[3] && q[3] == q[4]) {
            Emit(kWide);
            Emit(kEscape);
            run_ = -2;
            preState_ = 1;
        } else if (count < 3 || q[2] != 0) {
            Emit(kWide);
            preState_ = 0;
        }
        return;
    default: // 2: the head is the low byte of a unit
        preState_ = 3;
        if (c == kWide) {
            Emit(kWide);
            Emit(kEscape);
            Emit(1);
            preState_ = 0;
        } else {
            Emit(c);
        }
        return;
    }
}

// Keeps room for `bytes` more pre-stage bytes, dropping history older than the window.
void LZRW1UniComp::MakeRoom(int bytes)
{
    if (tail_ + bytes + kSlack <= static_cast<int>(hist_.size()))
        return;
    const int keep = std::max(0, head_ - kWindow);
    std::memmove(hist_.data(), hist_.data() + keep, static_cast<std::size_t>(tail_ - keep));
    base_ += keep;
    head_ -= keep;
    tail_ -= keep;
}

void LZRW1UniComp::LzRun()
{
    while (tail_ - head_ >= kLzLookahead)
        LzStep(kLzLookahead);
}

// One LZ item from the `avail` queued bytes at head_.
void LZRW1UniComp::LzStep(int avail)
{
    const std::uint8_t* q = hist_.data() + head_;
    if (avail >= 3) {
        const std::int64_t p = base_ + head_;
        const unsigned h = ((unsigned{q[0]} << 8) ^ (unsigned{q[1]} << 4) ^ q[2]) >> 4;
        const std::int64_t candidate = table_[h];
        table_[h] = p;
        const std::int64_t d = p - candidate - 1;
        if (d >= 2 && d < kWindow) {
            const int maxLen = static_cast<int>(std::min<std::int64_t>({d + 1, kMaxCopy, avail}));
            const int len = MatchLength(q, q - (d + 1), maxLen);
            if (len >= 3) {
                control_ = static_cast<std::uint16_t>(control_ | (1u << items_));
                AddItem(static_cast<std::uint8_t>(((d & 15) << 4) | (len - 3)), static_cast<std::uint8_t>(d >> 4));
                head_ += len;
                return;
            }
        }
    }
    AddLiteral(q[0]);
    ++head_;
}

void LZRW1UniComp::AddLiteral(std::uint8_t value)
{
    group_[static_cast<std::size_t>(groupLen_++)] = value;
    if (++items_ == 16)
        WriteGroup();
}

void LZRW1UniComp::AddItem(std::uint8_t b0, std::uint8_t b1)
{
    group_[static_cast<std::size_t>(groupLen_++)] = b0;
    group_[static_cast<std::size_t>(groupLen_++)] = b1;
    if (++items_ == 16)
        WriteGroup();
}

void LZRW1UniComp::WriteGroup()
{
    group_[0] = static_cast<std::uint8_t>(control_ >> 8);
    group_[1] = static_cast<std::uint8_t>(control_);
    Out(group_.data(), groupLen_);
    groupLen_ = 2;
    control_ = 0;
    items_ = 0;
}

void LZRW1UniComp::Out(const std::uint8_t* bytes, int count)
{
    const int size = static_cast<int>(out_.size());
    while (count > 0) {
        const int n = std::min(count, size - fill_);
        std::memcpy(out_.data() + fill_, bytes, static_cast<std::size_t>(n));
        fill_ += n;
        bytes += n;
        count -= n;
        if (fill_ == size) {
            fill_ = 0;
            if (output_)
                output_(out_.data(), size, userData_);
        }
    }
}

void LZRW1UniComp::Flush()
{
    if (!raw_) {
        for (; pqCount_ > 0; ++pqHead_, --pqCount_) {
            MakeRoom(3);
            PreStep(pq_.data() + pqHead_, pqCount_);
        }
        pqHead_ = 0;
        LzRun();
        while (tail_ > head_)
            LzStep(tail_ - head_);
        // The end marker: a copy of length code 15 at distance code 0.
        control_ = static_cast<std::uint16_t>(control_ | (1u << items_));
        AddItem(0x0F, 0x00);
    }
    if (items_ > 0)
        WriteGroup();
    if (fill_ > 0) {
        const int n = fill_;
        fill_ = 0;
        if (output_)
            output_(out_.data(), n, userData_);
    }
    // A new segment starts at position 0; the hash table stays, and the
    // distance checks keep it from reaching into the old segment.
    head_ = tail_ = 0;
    base_ = 0;
    dirty_ = false;
}

// ---------------------------------------------------------------- reader

LZRW1UniDeComp::LZRW1UniDeComp()
    : win_(kWindow + kDecodeSpan + kSlack + kMaxCopy)
{
}

void LZRW1UniDeComp::Reset()
{
    ended_ = inputDone_ = markerSeen_ = segmentBegun_ = false;
    in_ = nullptr;
    inLeft_ = 0;
    rd_ = wr_ = 0;
    pos_ = 0;
    control_ = 0;
    item_ = 16;
    preState_ = 0;
    runCount_ = 0;
}

void LZRW1UniDeComp::SetRaw(bool raw)
{
    if (raw && !raw_ && segmentBegun_) {
        rd_ = wr_;
        while (!markerSeen_ && DecodeItem())
            rd_ = wr_;
        rd_ = wr_;
        EndOfSegment();
    }
    raw_ = raw;
}

int LZRW1UniDeComp::InputByte()
{
    if (inputDone_)
        return -1;
    if (inLeft_ == 0) {
        const std::uint8_t* block = nullptr;
        const int n = input_ ? input_(block, userData_) : 0;
        if (n < 1 || block == nullptr) {
            inputDone_ = true;
            return -1;
        }
        in_ = block;
        inLeft_ = n;
    }
    --inLeft_;
    return *in_++;
}

void LZRW1UniDeComp::EndOfSegment()
{
    markerSeen_ = false;
    segmentBegun_ = false;
    pos_ = 0;
    item_ = 16;
    preState_ = 0;
}

// Drops decoded history older than the window (and than what is not yet taken).
void LZRW1UniDeComp::Slide()
{
    const int keep = std::max(0, std::min(rd_, wr_ - kWindow));
    std::memmove(win_.data(), win_.data() + keep, static_cast<std::size_t>(wr_ - keep));
    wr_ -= keep;
    rd_ -= keep;
}

// Decodes one item, asking the callback for input as needed. False when the
// input ended (or broke) before the item was whole.
bool LZRW1UniDeComp::DecodeItem()
{
    if (wr_ + kMaxCopy + kSlack > static_cast<int>(win_.size()))
        Slide();
    if (item_ == 16) {
        const int hi = InputByte();
        const int lo = InputByte();
        if (lo < 0)
            return false;
        control_ = static_cast<std::uint16_t>((hi << 8) | lo);
        item_ = 0;
        segmentBegun_ = true;
    }
    const bool copy = (control_ >> item_++) & 1;
    const int b0 = InputByte();
    if (b0 < 0)
        return false;
    if (!copy) {
        win_[static_cast<std::size_t>(wr_++)] = static_cast<std::uint8_t>(b0);
        ++pos_;
        return true;
    }
    const int b1 = InputByte();
    if (b1 < 0)
        return false;
    if (b0 == 0x0F && b1 == 0) {
        markerSeen_ = true;
        return true;
    }
    const int len = (b0 & 15) + 3;
    const int dist = ((b0 >> 4) | (b1 << 4)) + 1;
    if (dist > pos_) {
        inputDone_ = true;
        inLeft_ = 0;
        return false;
    }
    std::uint8_t* w = win_.data() + wr_;
    for (int i = 0; i < len; ++i)
        w[i] = w[i - dist];
    wr_ += len;
    pos_ += len;
    return true;
}

// Called when every decoded byte has been taken: decodes more. Items whose
// bytes are already at hand are decoded in one sweep; the callback is asked for
// more input only when not one decoded byte is left.
bool LZRW1UniDeComp::Fill()
{
    for (;;) {
        if (markerSeen_)
            EndOfSegment();
        if (wr_ + kMaxCopy + kSlack > static_cast<int>(win_.size()))
            Slide();
        const std::uint8_t* in = in_;
        int left = inLeft_;
        std::uint8_t* const win = win_.data();
        int wr = wr_;
        std::int64_t pos = pos_;
        const int limit = static_cast<int>(win_.size()) - kMaxCopy - kSlack;
        while (left >= 4 && wr <= limit) {
            if (item_ == 16) {
                control_ = static_cast<std::uint16_t>((in[0] << 8) | in[1]);
                in += 2;
                left -= 2;
                item_ = 0;
                segmentBegun_ = true;
            }
            if (!((control_ >> item_++) & 1)) {
                win[wr++] = *in++;
                --left;
                ++pos;
                continue;
            }
            const int b0 = in[0];
            const int b1 = in[1];
            in += 2;
            left -= 2;
            if (b0 == 0x0F && b1 == 0) {
                markerSeen_ = true;
                break;
            }
            const int len = (b0 & 15) + 3;
            const int dist = ((b0 >> 4) | (b1 << 4)) + 1;
            if (dist > pos) {
                inputDone_ = true;
                left = 0;
                break;
            }
            std::uint8_t* w = win + wr;
            if (dist >= 8) {
                // Word copies; the few bytes written past the copy are overwritten later.
                for (int i = 0; i < len; i += 8)
                    std::memcpy(w + i, w + i - dist, 8);
            } else {
                for (int i = 0; i < len; ++i)
                    w[i] = w[i - dist];
            }
            wr += len;
            pos += len;
        }
        in_ = in;
        inLeft_ = left;
        wr_ = wr;
        pos_ = pos;
        if (wr_ > rd_)
            return true;
        if (markerSeen_)
            continue;
        if (inputDone_)
            return false;
        if (!DecodeItem())
            return wr_ > rd_;
        if (wr_ > rd_)
            return true;
    }
}

int LZRW1UniDeComp::LzByte()
{
    if (rd_ == wr_ && !Fill())
        return -1;
    return win_[static_cast<std::size_t>(rd_++)];
}

int LZRW1UniDeComp::GetByte()
{
    if (raw_) {
        const int b = InputByte();
        if (b < 0)
            ended_ = true;
        return b;
    }
    for (;;) {
        switch (preState_) {
        case 1: {
            const int v = runValue_;
            if (--runCount_ == 0)
                preState_ = 0;
            return v;
        }
        case 2:
            preState_ = 3;
            return 0;
        case 3: {
            const int b = LzByte();
            if (b < 0)
                break;
            if (b == kWide) {
                preState_ = 0;
                continue;
            }
            preState_ = 2;
            return b;
        }
        default: {
            const int b = LzByte();
            if (b < 0)
                break;
            if (b == kWide) {
                preState_ = 3;
                continue;
            }
            if (b != kEscape)
                return b;
            const int n = LzByte();
            if (n < 0)
                break;
            if (n < 2)
                return kEscape + n;
            const int v = LzByte();
            if (v < 0)
                break;
            runValue_ = static_cast<std::uint8_t>(v);
            runCount_ = n + 1;
            preState_ = 1;
            return v;
        }
        }
        ended_ = true;
        return -1;
    }
}

int LZRW1UniDeComp::ReadBuffer(void* buffer, int count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    int n = 0;
    if (raw_) {
        while (n < count) {
            if (inLeft_ == 0) {
                const int b = GetByte();
                if (b < 0)
                    return n;
                out[n++] = static_cast<std::uint8_t>(b);
                continue;
            }
            const int k = std::min(count - n, inLeft_);
            std::memcpy(out + n, in_, static_cast<std::size_t>(k));
            in_ += k;
            inLeft_ -= k;
            n += k;
        }
        return n;
    }
    while (n < count) {
        if (preState_ == 1) {
            const int k = std::min(count - n, runCount_);
            std::memset(out + n, runValue_, static_cast<std::size_t>(k));
            n += k;
            runCount_ -= k;
            if (runCount_ == 0)
                preState_ = 0;
            continue;
        }
        // The common bytes straight from the decoded LZ output; escapes cut
        // short by the end of what is decoded go through GetByte.
        const std::uint8_t* win = win_.data();
        int rd = rd_;
        const int wr = wr_;
        int state = preState_;
        while (n < count && rd < wr) {
            const std::uint8_t b = win[rd];
            if (state == 0) {
                if (b != kEscape && b != kWide) {
                    out[n++] = b;
                    ++rd;
                } else if (b == kWide) {
                    state = 3;
                    ++rd;
                } else if (wr - rd < 3) {
                    break;
                } else if (win[rd + 1] < 2) {
                    out[n++] = static_cast<std::uint8_t>(kEscape + win[rd + 1]);
                    rd += 2;
                } else {
                    runValue_ = win[rd + 2];
                    runCount_ = win[rd + 1] + 2;
                    rd += 3;
                    state = 1;
                    break;
                }
            } else if (state == 3) {
                ++rd;
                if (b == kWide) {
                    state = 0;
                } else if (count - n >= 2) {
                    out[n] = b;
                    out[n + 1] = 0;
                    n += 2;
                } else {
                    out[n++] = b;
                    state = 2;
                }
            } else { // 2
                out[n++] = 0;
                state = 3;
            }
        }
        rd_ = rd;
        preState_ = state;
        if (state == 1 || n == count)
            continue;
        const int b = GetByte();
        if (b < 0)
            return n;
        out[n++] = static_cast<std::uint8_t>(b);
    }
    return n;
}

std::uint8_t LZRW1UniDeComp::ReadByte()
{
    const int b = GetByte();
    return b < 0 ? 0 : static_cast<std::uint8_t>(b);
}

std::uint16_t LZRW1UniDeComp::ReadWord()
{
    std::uint8_t b[2];
    if (ReadBuffer(b, 2) < 2)
        return 0;
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t LZRW1UniDeComp::ReadDWord()
{
    std::uint8_t b[4];
    if (ReadBuffer(b, 4) < 4)
        return 0;
    std::uint32_t v = 0;
    for (std::uint8_t x : b)
        v = (v << 8) | x;
    return v;
}

std::int64_t LZRW1UniDeComp::ReadInt64()
{
    std::uint8_t b[8];
    if (ReadBuffer(b, 8) < 8)
        return 0;
    std::uint64_t v = 0;
    for (std::uint8_t x : b)
        v = (v << 8) | x;
    return static_cast<std::int64_t>(v);
}

int LZRW1UniDeComp::ReadWideZ(char16_t* buffer, int max)
{
    int n = 0;
    for (;;) {
        const int lo = GetByte();
        const int hi = lo < 0 ? -1 : GetByte();
        if (hi < 0)
            break;
        const auto unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 0)
            break;
        if (n < max - 1)
            buffer[n++] = unit;
    }
    if (max < 1)
        return 0;
    buffer[n++] = 0;
    return n;
}

QString LZRW1UniDeComp::ReadWideZ(int max)
{
    std::vector<char16_t> units(static_cast<std::size_t>(std::max(max, 1)));
    const int n = ReadWideZ(units.data(), max);
    return n > 1 ? QString(reinterpret_cast<const QChar*>(units.data()), n - 1) : QString();
}
