#include "store/lzrwLib.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kWindow = 4096;
constexpr int kHashSize = 4096;
constexpr std::uint8_t kEscape = 30;
constexpr std::uint8_t kWide = 31;
constexpr int kPreLookahead = 6; // a pre-stage step runs once this many bytes wait
constexpr int kLzLookahead = 16; // an LZ step runs once this many bytes wait
constexpr int kMaxCopy = 18;
constexpr int kSlack = 32;   // room past the data for word-sized compares and copies
constexpr int kChunk = 4096; // input bytes the bulk pre-stage takes between LZ runs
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

// A bit in the fourth byte of a word as loaded, so that FirstDifference of
// (x | kBeyondThird) says whether the first three bytes agree.
constexpr std::uint64_t kBeyondThird = std::endian::native == std::endian::little ? 1ull << 24 : 1ull << 32;

// Length of the match of q and w when their first eight bytes agree.
int MatchLength(const std::uint8_t* q, const std::uint8_t* w, int maxLen)
{
    const std::uint64_t x = Load64(q + 8) ^ Load64(w + 8);
    if (x != 0)
        return std::min(8 + FirstDifference(x), maxLen);
    int n = 16;
    while (n < maxLen && q[n] == w[n])
        ++n;
    return std::min(n, maxLen);
}

// One pre-stage step: consumes the head byte q[0] of the `count` queued bytes
// and appends its coded bytes at e. Works on locals so that the bulk loop
// keeps its state in registers.
inline std::uint8_t* PreStep(const std::uint8_t* q, int count, int& state, int& run, std::uint8_t* e)
{
    const std::uint8_t c = q[0];
    switch (state) {
    case 0:
        if (count >= 4 && q[1] == c && q[2] == c && q[3] == c) {
            *e++ = kEscape;
            run = -1;
            state = 1;
        } else if (count >= 6 && c != 0 && c != kWide && q[1] == 0 && q[2] != 0 && q[3] == 0 && q[4] != 0
                   && q[5] == 0) {
            *e++ = kWide;
            *e++ = c;
            state = 3;
        } else if (c == kEscape || c == kWide) {
            *e++ = kEscape;
            *e++ = static_cast<std::uint8_t>(c - kEscape);
        } else {
            *e++ = c;
        }
        return e;
    case 1:
        ++run;
        if (count < 2 || q[1] != c || run >= 255) {
            *e++ = static_cast<std::uint8_t>(run);
            *e++ = c;
            state = 0;
        }
        return e;
    case 3:
        // The head is the high byte of a unit whose low byte went out alone:
        // it is implied. Stay wide only while the next unit has a zero high byte.
        state = 2;
        if (count >= 5 && q[1] == q[2] && q[2] == q[3] && q[3] == q[4]) {
            *e++ = kWide;
            *e++ = kEscape;
            run = -2;
            state = 1;
        } else if (count < 3 || q[2] != 0) {
            *e++ = kWide;
            state = 0;
        }
        return e;
    default: // 2: the head is the low byte of a unit
        state = 3;
        if (c == kWide) {
            *e++ = kWide;
            *e++ = kEscape;
            *e++ = 1;
            state = 0;
        } else {
            *e++ = c;
        }
        return e;
    }
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// 30 and 31, the bytes that mean something in normal mode.
constexpr bool IsSpecial(std::uint8_t b) { return static_cast<unsigned>(b - kEscape) < 2; }

// Normal mode: bytes other than 30 and 31 stand for themselves; copies them
// sixteen at a time up to the first 30 or 31 (what is written past it is
// overwritten later). Without SSE2 the caller's byte loop does it all.
void CopyPlain([[maybe_unused]] const std::uint8_t* win, [[maybe_unused]] int& rd, [[maybe_unused]] int wr,
               [[maybe_unused]] std::uint8_t* out, [[maybe_unused]] int& n, [[maybe_unused]] int count)
{
#if defined(__SSE2__)
    const __m128i escape = _mm_set1_epi8(kEscape);
    const __m128i wide = _mm_set1_epi8(kWide);
    while (rd + 16 <= wr && n + 16 <= count) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(win + rd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), v);
        const int special = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, escape), _mm_cmpeq_epi8(v, wide)));
        if (special != 0) {
            const int k = std::countr_zero(static_cast<unsigned>(special));
            rd += k;
            n += k;
            // The binary fields between texts are full of short runs (the
            // high zero bytes of numbers): take those here too rather than
            // leave this loop for each.
            if (win[rd] == kEscape && rd + 3 <= wr && win[rd + 1] >= 2 && win[rd + 1] <= 14 && count - n >= 16) {
                const std::uint64_t pattern = kOnes * win[rd + 2];
                std::memcpy(out + n, &pattern, 8);
                std::memcpy(out + n + 8, &pattern, 8);
                n += win[rd + 1] + 2;
                rd += 3;
                continue;
            }
            return;
        }
        rd += 16;
        n += 16;
    }
#endif
}

// Wide mode: each byte other than 31 is a unit with a zero high byte; widens
// sixteen at a time up to the first 31 (what is written past it is
// overwritten later).
void Widen([[maybe_unused]] const std::uint8_t* win, [[maybe_unused]] int& rd, [[maybe_unused]] int wr,
           [[maybe_unused]] std::uint8_t* out, [[maybe_unused]] int& n, [[maybe_unused]] int count)
{
#if defined(__SSE2__)
    const __m128i wide = _mm_set1_epi8(kWide);
    const __m128i zero = _mm_setzero_si128();
    while (rd + 16 <= wr && n + 32 <= count) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(win + rd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 16), _mm_unpackhi_epi8(v, zero));
        const int end = _mm_movemask_epi8(_mm_cmpeq_epi8(v, wide));
        if (end != 0) {
            const int k = std::countr_zero(static_cast<unsigned>(end));
            rd += k;
            n += 2 * k;
            // A letter outside Latin-1 amid wide text (Czech has many) comes
            // as 31, low, high, 31; taking it here saves leaving this loop,
            // entering the normal one for two bytes and coming back.
            if (rd + 4 <= wr && n + 2 <= count && win[rd + 3] == kWide && !IsSpecial(win[rd + 1])
                && !IsSpecial(win[rd + 2])) {
                out[n] = win[rd + 1];
                out[n + 1] = win[rd + 2];
                n += 2;
                rd += 4;
                continue;
            }
            return;
        }
        rd += 16;
        n += 32;
    }
#endif
}

} // namespace

// ---------------------------------------------------------------- writer

LZRW1UniComp::LZRW1UniComp()
    : hist_(kWindow + kLzLookahead + 3 * kChunk + 3 * kPreLookahead + kSlack), table_(kHashSize, 0), out_(16)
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
    dirty_ = true;
    if (raw_) {
        Out(&value, 1);
        return;
    }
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
    dirty_ = true;
    if (raw_) {
        Out(p, count);
        return;
    }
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
        std::uint8_t* e = hist_.data() + tail_;
        int state = preState_;
        int run = run_;
        while (t < end) {
            // Outside wide text most bytes stand for themselves: no escape, no
            // run starting, no wide text starting.
            if (state == 0) {
                const std::uint8_t* q = p + t - kQueued;
                while (t < end && q[1] != q[0] && q[1] != 0 && static_cast<unsigned>(q[0] - kEscape) > 1u) {
                    *e++ = q[0];
                    ++t;
                    ++q;
                }
            }
            // Inside wide text a unit is two steps: its zero high byte (implied,
            // nothing out) and the next low byte (out as itself). Taken at once
            // when neither step does anything else (the high byte starts no run
            // of zeros, the low byte is no 31, the next high byte is zero).
            if (state == 3) {
                const std::uint8_t* q = p + t - kQueued;
                while (t + 1 < end && q[2] == 0 && q[1] != kWide && (q[1] | q[3] | q[4]) != 0) {
                    *e++ = q[1];
                    t += 2;
                    q += 2;
                }
            }
            if (t == end)
                break;
            const std::uint8_t* q = p + t - kQueued;
            e = PreStep(q, kPreLookahead, state, run, e);
            ++t;
        }
        preState_ = state;
        run_ = run;
        tail_ = static_cast<int>(e - hist_.data());
        LzRun(false);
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
    PreOne();
    ++pqHead_;
    --pqCount_;
    LzRun(false);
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

void LZRW1UniComp::PreOne()
{
    std::uint8_t* e = hist_.data() + tail_;
    e = PreStep(pq_.data() + pqHead_, pqCount_, preState_, run_, e);
    tail_ = static_cast<int>(e - hist_.data());
}

// LZ steps while 16 bytes wait (each step sees exactly 16, as when bytes came
// one at a time); with `drain` the rest too, with what is left as lookahead.
void LZRW1UniComp::LzRun(bool drain)
{
    if (tail_ - head_ < (drain ? 1 : kLzLookahead))
        return;
    const std::uint8_t* const hist = hist_.data();
    std::uint32_t* const table = table_.data();
    const std::int64_t base = base_;
    const int tail = tail_;
    int head = head_;
    std::uint8_t group[2 + 32];
    int glen = groupLen_;
    std::memcpy(group, group_.data(), static_cast<std::size_t>(glen));
    unsigned control = control_;
    int items = items_;
    for (;;) {
        int avail = tail - head;
        if (avail >= kLzLookahead)
            avail = kLzLookahead;
        else if (!drain || avail == 0)
            break;
        const std::uint8_t* q = hist + head;
        if (avail >= 3) {
            // Positions are kept modulo 2^32: only distances below the window
            // count, and those come out right whatever wrapped.
            const auto p = static_cast<std::uint32_t>(base + head);
            const unsigned h = ((unsigned{q[0]} << 8) ^ (unsigned{q[1]} << 4) ^ q[2]) >> 4;
            const std::uint32_t d = p - table[h] - 1;
            table[h] = p;
            // A literal is decided by one cheap test, so that the processor
            // can run on into the next item without waiting for the length.
            if (d >= 2 && d < kWindow) {
                const std::uint8_t* w = q - (d + 1);
                const std::uint64_t x = Load64(q) ^ Load64(w);
                if (FirstDifference(x | kBeyondThird) >= 3) {
                    const int maxLen = std::min(static_cast<int>(d) + 1, std::min(kMaxCopy, avail));
                    const int len = x != 0 ? std::min(FirstDifference(x), maxLen) : MatchLength(q, w, maxLen);
                    control |= 1u << items;
                    group[glen++] = static_cast<std::uint8_t>(((d & 15) << 4) | (len - 3));
                    group[glen++] = static_cast<std::uint8_t>(d >> 4);
                    head += len;
                    goto itemDone;
                }
            }
        }
        group[glen++] = q[0];
        ++head;
    itemDone:
        if (++items == 16) {
            group[0] = static_cast<std::uint8_t>(control >> 8);
            group[1] = static_cast<std::uint8_t>(control);
            Out(group, glen);
            glen = 2;
            control = 0;
            items = 0;
        }
    }
    head_ = head;
    std::memcpy(group_.data(), group, static_cast<std::size_t>(glen));
    groupLen_ = glen;
    control_ = static_cast<std::uint16_t>(control);
    items_ = items;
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
            PreOne();
        }
        pqHead_ = 0;
        LzRun(true);
        // The end marker: a copy of length code 15 at distance code 0.
        control_ = static_cast<std::uint16_t>(control_ | (1u << items_));
        group_[static_cast<std::size_t>(groupLen_++)] = 0x0F;
        group_[static_cast<std::size_t>(groupLen_++)] = 0x00;
        if (++items_ == 16)
            WriteGroup();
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

LZRW1UniDeComp::LZRW1UniDeComp() : win_(kWindow + kDecodeSpan + kSlack + kMaxCopy) {}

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
        const int groupLimit = static_cast<int>(win_.size()) - 16 * kMaxCopy - kSlack;
        while (left >= 4 && wr <= limit) {
            if (item_ == 16 && left >= 64 && wr <= groupLimit) {
                // A whole group at hand: literals go over in runs, 16 bytes at
                // a time (a group is at most 34 bytes, so reading 16 past any
                // item stays inside the 64 at hand).
                const unsigned control = (unsigned{in[0]} << 8) | in[1];
                const std::uint8_t* const inEnd = in + left;
                const std::int64_t segmentStart = wr - pos; // where position 0 lies in win
                in += 2;
                segmentBegun_ = true;
                int i = 0;
                bool stop = false;
                // A group alternates runs of literals and single copies, in a
                // pattern no branch predictor learns; so each step takes a
                // (possibly empty) literal run and then one copy without
                // asking which comes next. Only the rare cases branch off:
                // the end marker, a distance before the segment's start, and
                // copies reaching less than 16 back (they overlap themselves).
                for (;;) {
                    const int literals = std::countr_zero((control >> i) | (1u << (16 - i)));
                    std::memcpy(win + wr, in, 16);
                    wr += literals;
                    in += literals;
                    i += literals;
                    if (i == 16)
                        break;
                    const int b0 = in[0];
                    const int b1 = in[1];
                    in += 2;
                    ++i;
                    const int len = (b0 & 15) + 3;
                    const int dist = ((b0 >> 4) | (b1 << 4)) + 1;
                    std::uint8_t* w = win + wr;
                    if (dist < 16 || dist > wr - segmentStart) [[unlikely]] {
                        if (b0 == 0x0F && b1 == 0) {
                            markerSeen_ = true;
                            stop = true;
                            break;
                        }
                        if (dist > wr - segmentStart) {
                            inputDone_ = true;
                            stop = true;
                            break;
                        }
                        if (dist >= 8) {
                            for (int k = 0; k < len; k += 8)
                                std::memcpy(w + k, w + k - dist, 8);
                        } else {
                            for (int k = 0; k < len; ++k)
                                w[k] = w[k - dist];
                        }
                    } else {
                        // 18 bytes whatever the length: what lies past the
                        // copy is overwritten later.
                        std::memcpy(w, w - dist, 16);
                        std::memcpy(w + 16, w + 16 - dist, 2);
                    }
                    wr += len;
                }
                left = inputDone_ ? 0 : static_cast<int>(inEnd - in);
                pos = wr - segmentStart;
                control_ = static_cast<std::uint16_t>(control);
                item_ = i;
                if (stop)
                    break;
                continue;
            }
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

int LZRW1UniDeComp::NextByte()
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
            if (preState_ == 0) {
                // An end marker came first: it ended wide mode, and the byte
                // begins the next segment in normal mode.
                --rd_;
                continue;
            }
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
            if (state == 0)
                CopyPlain(win, rd, wr, out, n, count);
            else if (state == 3)
                Widen(win, rd, wr, out, n, count);
            if (n == count || rd == wr)
                break;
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
                } else if (win[rd + 1] <= 14 && count - n >= 16) {
                    // A short run: sixteen bytes written, the run's length kept.
                    const std::uint64_t v = kOnes * win[rd + 2];
                    std::memcpy(out + n, &v, 8);
                    std::memcpy(out + n + 8, &v, 8);
                    n += win[rd + 1] + 2;
                    rd += 3;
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
        // Units straight from the decoded bytes while nothing special comes:
        // wide bytes in wide mode, plain pairs in normal mode, and the switches
        // between the two where a unit begins. Anything else, and the end of
        // what is decoded, goes the byte-wise way below.
        if (!raw_ && (preState_ == 0 || preState_ == 3)) {
            const std::uint8_t* win = win_.data();
            int rd = rd_;
            const int wr = wr_;
            int state = preState_;
            bool terminated = false;
            while (rd < wr) {
                const std::uint8_t b = win[rd];
                if (b == kWide) {
                    state ^= 3;
                    ++rd;
                    continue;
                }
                if (state == 3) {
                    if (b == 0)
                        break;
                    ++rd;
                    if (n < max - 1)
                        buffer[n++] = b;
                    continue;
                }
                if (rd + 1 >= wr || IsSpecial(b) || IsSpecial(win[rd + 1]))
                    break;
                const auto unit = static_cast<char16_t>(b | (win[rd + 1] << 8));
                rd += 2;
                if (unit == 0) {
                    terminated = true;
                    break;
                }
                if (n < max - 1)
                    buffer[n++] = unit;
            }
            rd_ = rd;
            preState_ = state;
            if (terminated)
                break;
        }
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
