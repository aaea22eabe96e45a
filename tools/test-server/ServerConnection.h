#pragma once

// One client connection of the test server: the frames on the socket, the
// request decoder and the reply encoder, and the misbehaviour at named steps.

#include "store/lzrwLib.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testserver {

enum class TFaultKind {
    None,
    Close,       // close instead of sending the step
    Stall,       // say nothing for the stall time, then close
    HugeFrame,   // announce a frame of 2 GB - 1
    ZeroFrame,   // announce a frame of length 0
    LyingLength, // announce more bytes than follow, then close
    LyingCount,  // a count in the step larger than what is sent
    BadIndex,    // a folder or card index out of the set
    Garbage,     // bytes that are no compressed stream
};

struct TFault {
    TFaultKind Kind = TFaultKind::None;
    QString Step; // "greeting", "handshake", "result", "share-ack", "share-stored",
                  // "info", "set", "status", "choice-reply", "signup-reply",
                  // "follow-reply", "voice-link"
};

// Ends the exchange from anywhere in a handler.
struct TConnectionEnd : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TServerConnection {
public:
    TServerConnection(int fd, TFault fault, int frameSize, int stallMs);
    ~TServerConnection();

    // --- the request
    std::uint8_t U8();
    std::int16_t I16();
    std::int32_t I32();
    std::int64_t I64();
    QString Wide();

    // --- the reply, collected until Send
    void PutU8(std::uint8_t v) { writer_.WriteByte(v); }
    void PutI16(std::int16_t v) { writer_.WriteWord(static_cast<std::uint16_t>(v)); }
    void PutI32(std::int32_t v) { writer_.WriteDWord(static_cast<std::uint32_t>(v)); }
    void PutI64(std::int64_t v) { writer_.WriteInt64(v); }
    void PutWide(const QString& text) { writer_.WriteWideZ(text); }
    void EndSegment() { writer_.Flush(); }
    // A whole segment encoded beforehand, given as it is (segments are
    // encoded independently of what came before them).
    void PutEncoded(const std::vector<std::uint8_t>& segment);

    // Before the bytes of a step are put: a fault of this step that replaces
    // them sends what is pending and then ends the exchange.
    void Point(const QString& step);
    // True when the fault of this step changes the step's content (counts, indices).
    bool Lies(const QString& step, TFaultKind kind) const { return fault_.Kind == kind && fault_.Step == step; }
    // Ends the segment and sends everything pending, cut into frames; applies a
    // framing fault of the step.
    void Send(const QString& step);

private:
    int ReadBlock(const std::uint8_t*& block);
    void StallUntilClientLeaves();
    void RawWrite(const void* bytes, std::size_t count);
    void RawRead(void* bytes, std::size_t count);
    void WriteFrame(const std::uint8_t* bytes, std::size_t count, std::uint32_t announced);

    int fd_;
    TFault fault_;
    int frameSize_;
    int stallMs_;
    LZRW1UniComp writer_;
    LZRW1UniDeComp reader_;
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> in_;
};

} // namespace testserver
