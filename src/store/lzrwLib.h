#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// A compressed stream of typed values. Compression has two stages: a byte
// pre-stage (escapes 30/31, runs of 4..257 equal bytes, a "wide" mode that
// drops the zero high bytes of UTF-16 text) and an LZRW1-style stage (4096-byte
// window, 12-bit hash, copies of 3..18 bytes, items in groups of 16 under a
// 16-bit control word). Each Flush closes a segment with an end marker; a reader
// decodes any number of segments back to back. Numbers are big-endian. Neither
// class knows about files or sockets: blocks go out through a callback and come
// in through a callback, so the same code serves the state files and the wire.

// Receives each full output block (and the partial one at a flush).
using TLzrwOutputProc = std::function<void(const std::uint8_t* buffer, int count, void* userData)>;

// Points `buffer` at the next block of input and returns its length; the bytes
// must stay valid until the next call. A result below 1 ends the input for good.
using TLzrwInputProc = std::function<int(const std::uint8_t*& buffer, void* userData)>;

class LZRW1UniComp {
public:
    LZRW1UniComp();

    void SetOutputProc(TLzrwOutputProc proc) { output_ = std::move(proc); }
    // Ignored while the output buffer holds bytes, or for a size below 1.
    void SetBuffer(int size, void* userData);
    void SetRaw(bool raw);
    bool Raw() const { return raw_; }

    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteDWord(std::uint32_t value);
    void WriteInt64(std::int64_t value);
    void WriteBuffer(const void* bytes, int count);
    // The text up to its first zero byte, then the terminating 0. An empty text
    // is its terminator alone, so that it reads back as an empty text.
    void WriteAnsiZ(const QByteArray& text);
    // Each UTF-16 unit low byte first, up to the first zero unit, then the
    // terminating zero unit (an empty text is the terminator alone).
    void WriteWideZ(const QString& text);
    void WriteWideZ(const char16_t* units, int count);
    // Ends the segment: everything written so far goes out, closed by the end marker.
    void Flush();

private:
    void Feed(std::uint8_t value);
    void PreOne();
    void MakeRoom(int bytes);
    void LzRun(bool drain);
    void WriteGroup();
    void Out(const std::uint8_t* bytes, int count);

    bool raw_ = false;
    bool dirty_ = false; // bytes written since the last flush, raw ones too

    // Pre-stage: the queue of written bytes (at most 6, kept linear).
    std::array<std::uint8_t, 16> pq_{};
    int pqHead_ = 0;
    int pqCount_ = 0;
    int preState_ = 0;
    int run_ = 0;

    // LZ stage: pre-stage output in one linear history; the bytes from head_ to
    // tail_ are the queue, the 4096 before head_ the window. hist_[i] is the
    // byte at segment position base_ + i.
    std::vector<std::uint8_t> hist_;
    int head_ = 0;
    int tail_ = 0;
    std::int64_t base_ = 0;
    std::vector<std::uint32_t> table_;

    // The group being built.
    std::array<std::uint8_t, 2 + 32> group_{};
    int groupLen_ = 2;
    std::uint16_t control_ = 0;
    int items_ = 0;

    std::vector<std::uint8_t> out_;
    int fill_ = 0;
    void* userData_ = nullptr;
    TLzrwOutputProc output_;
    std::vector<std::uint8_t> scratch_;
};

class LZRW1UniDeComp {
public:
    LZRW1UniDeComp();

    void SetInputProc(TLzrwInputProc proc) { input_ = std::move(proc); }
    void SetUserData(void* data) { userData_ = data; }
    // Switching raw on first reads and drops the rest of the coded segment begun.
    void SetRaw(bool raw);
    bool Raw() const { return raw_; }
    // Forgets all state and the input at hand; the input callback stays.
    void Reset();

    // The next decoded byte; -1 at the end of the input (or at a copy reaching
    // before the start of its segment, which counts as the end).
    int GetByte()
    {
        // Most bytes are plain bytes or wide units already decoded by the LZ stage.
        if (!raw_ && rd_ < wr_) {
            const std::uint8_t b = win_[static_cast<std::size_t>(rd_)];
            if (preState_ == 0 && b != 30 && b != 31) {
                ++rd_;
                return b;
            }
            if (preState_ == 3 && b != 31) {
                ++rd_;
                preState_ = 2;
                return b;
            }
        }
        if (preState_ == 2 && !raw_) {
            preState_ = 3;
            return 0;
        }
        return NextByte();
    }
    // Up to count bytes; returns how many were read.
    int ReadBuffer(void* buffer, int count);
    std::uint8_t ReadByte();
    // Most significant byte first; 0 when the input ends inside the value.
    std::uint16_t ReadWord();
    std::uint32_t ReadDWord();
    std::int64_t ReadInt64();
    // Reads one zero-terminated UTF-16 string. Stores at most max units, the
    // last of them the terminating 0 (a longer string is cut to max - 1 units
    // but read to its end, so the stream stays in step); returns the number of
    // units stored, the terminator included.
    int ReadWideZ(char16_t* buffer, int max);
    QString ReadWideZ(int max);

    // True once a read has met the end of the input: the value it gave is not
    // what the writer wrote. A protocol turns this into its error.
    bool InputEnded() const { return ended_; }

private:
    int NextByte();
    int InputByte();
    int LzByte();
    bool Fill();
    bool DecodeItem();
    void EndOfSegment();
    void Slide();

    bool raw_ = false;
    bool ended_ = false;      // a read has returned -1
    bool inputDone_ = false;  // the callback said no more, or the data went wrong
    bool markerSeen_ = false; // the LZ stage stopped at an end marker
    bool segmentBegun_ = false;

    const std::uint8_t* in_ = nullptr;
    int inLeft_ = 0;

    // LZ output, linear: rd_..wr_ decoded but not yet taken by the pre-stage;
    // the bytes before wr_ are the window.
    std::vector<std::uint8_t> win_;
    int rd_ = 0;
    int wr_ = 0;
    std::int64_t pos_ = 0; // position within the segment
    std::uint16_t control_ = 0;
    int item_ = 16; // 16: a control word is due

    int preState_ = 0;
    std::uint8_t runValue_ = 0;
    int runCount_ = 0;

    void* userData_ = nullptr;
    TLzrwInputProc input_;
};
