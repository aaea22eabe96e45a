/*
 * Carries a request and reply exchange over a stream socket in frames, each a 4-byte big-endian
 * length followed by that many bytes. The reader pulls request frames through ReadBlock, and the
 * typed readers U8 to Wide end the exchange with TConnectionEnd when the request runs short. The
 * writer's output goes into pending_, from which whole frames are sent early; PutEncoded appends
 * an already encoded segment after the writer's own bytes, and Send writes out what is left. At
 * the step the fault names, Point or Send ends the connection on purpose after sending what was
 * encoded so far.
 */
#include "ServerConnection.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testserver {

namespace {

constexpr int kRequestWaitMs = 10000;
// Request frames of 0 bytes or of more than 64 MiB end the exchange in ReadBlock.
constexpr std::uint32_t kMaxRequestFrame = 64u * 1024u * 1024u;

void PutBigEndian(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

} // namespace

TServerConnection::TServerConnection(int fd, TFault fault, int frameSize, int stallMs)
    : fd_(fd), fault_(std::move(fault)), frameSize_(frameSize < 1 ? 1 : frameSize), stallMs_(stallMs)
{
    writer_.SetBuffer(4096, nullptr);
    // Whole frames go out while the reply is still being encoded, so that the
    // client decodes while the server encodes; the partial frame at the end
    // waits for what follows, which may be the next segment.
    writer_.SetOutputProc([this](const std::uint8_t* buffer, int count, void*) {
        pending_.insert(pending_.end(), buffer, buffer + count);
        const auto frame = static_cast<std::size_t>(frameSize_);
        // Sends nothing until two frames' worth is pending, then sends whole frames while more
        // than one frame remains, so 1 to frameSize_ bytes stay. With frames of 1000, 2500 pending
        // sends two frames and keeps 500, and 2000 pending sends one and keeps 1000.
        if (pending_.size() < frame * 2)
            return;
        std::size_t at = 0;
        for (; pending_.size() - at > frame; at += frame)
            WriteFrame(pending_.data() + at, frame, static_cast<std::uint32_t>(frame));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    });
    reader_.SetInputProc([this](const std::uint8_t*& block, void*) { return ReadBlock(block); });
}

TServerConnection::~TServerConnection() = default;

void TServerConnection::RawWrite(const void* bytes, std::size_t count)
{
    auto* p = static_cast<const char*>(bytes);
    while (count > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a short send carries
        // on from where it stopped.
        const ssize_t n = ::send(fd_, p, count, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw TConnectionEnd("write failed");
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

void TServerConnection::RawRead(void* bytes, std::size_t count)
{
    auto* p = static_cast<char*>(bytes);
    while (count > 0) {
        pollfd pfd{fd_, POLLIN, 0};
        // The 10 s wait starts anew for each chunk, so a request that trickles in never times out
        // as a whole.
        const int r = ::poll(&pfd, 1, kRequestWaitMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            throw TConnectionEnd("request time-out");
        const ssize_t n = ::recv(fd_, p, count, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw TConnectionEnd("client closed");
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

// The block points into in_, which the next ReadBlock overwrites.
int TServerConnection::ReadBlock(const std::uint8_t*& block)
{
    std::uint8_t head[4];
    RawRead(head, 4);
    const std::uint32_t length =
        (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) | (std::uint32_t{head[2]} << 8) | head[3];
    if (length == 0 || length > kMaxRequestFrame)
        throw TConnectionEnd("bad request frame");
    in_.resize(length);
    RawRead(in_.data(), length);
    block = in_.data();
    return static_cast<int>(length);
}

std::uint8_t TServerConnection::U8()
{
    // When the reader reports its input ended, the value read is not returned and the exchange
    // ends; I16 to Wide do the same.
    const std::uint8_t v = reader_.ReadByte();
    if (reader_.InputEnded())
        throw TConnectionEnd("request cut short");
    return v;
}

std::int16_t TServerConnection::I16()
{
    const auto v = static_cast<std::int16_t>(reader_.ReadWord());
    if (reader_.InputEnded())
        throw TConnectionEnd("request cut short");
    return v;
}

std::int32_t TServerConnection::I32()
{
    const auto v = static_cast<std::int32_t>(reader_.ReadDWord());
    if (reader_.InputEnded())
        throw TConnectionEnd("request cut short");
    return v;
}

std::int64_t TServerConnection::I64()
{
    const std::int64_t v = reader_.ReadInt64();
    if (reader_.InputEnded())
        throw TConnectionEnd("request cut short");
    return v;
}

QString TServerConnection::Wide()
{
    const QString v = reader_.ReadWideZ(8000);
    if (reader_.InputEnded())
        throw TConnectionEnd("request cut short");
    return v;
}

// Flushing first keeps the writer's bytes ahead of the segment in pending_.
void TServerConnection::PutEncoded(const std::vector<std::uint8_t>& segment)
{
    writer_.Flush();
    pending_.insert(pending_.end(), segment.begin(), segment.end());
}

// The announced length may differ from count, which is how the faults lie about a frame.
void TServerConnection::WriteFrame(const std::uint8_t* bytes, std::size_t count, std::uint32_t announced)
{
    std::vector<std::uint8_t> frame(count + 4);
    PutBigEndian(frame.data(), announced);
    std::copy(bytes, bytes + count, frame.begin() + 4);
    RawWrite(frame.data(), frame.size());
}

// Says nothing for the stall time, but gives up as soon as the client hangs
// up, so that its next exchange is served at once.
void TServerConnection::StallUntilClientLeaves()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs_);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        pollfd pfd{fd_, POLLIN, 0};
        // A time-out or an interrupted poll goes round to recheck the time left. Bytes the client
        // sends meanwhile are read and dropped, and a close or an error ends the stall.
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char sink[256];
        if (::recv(fd_, sink, sizeof sink, 0) <= 0)
            return;
    }
}

void TServerConnection::Point(const QString& step)
{
    // Only the step named by the fault misbehaves. Each kind first sends everything encoded so far
    // in frames, so the client sees a valid start before the fault; LyingLength is handled by Send
    // instead.
    if (fault_.Step != step)
        return;
    auto flushPending = [this] {
        for (std::size_t at = 0; at < pending_.size(); at += static_cast<std::size_t>(frameSize_)) {
            const std::size_t n = std::min(pending_.size() - at, static_cast<std::size_t>(frameSize_));
            WriteFrame(pending_.data() + at, n, static_cast<std::uint32_t>(n));
        }
        pending_.clear();
    };
    switch (fault_.Kind) {
    case TFaultKind::Close:
        writer_.Flush();
        flushPending();
        throw TConnectionEnd("fault: close");
    case TFaultKind::Stall:
        writer_.Flush();
        flushPending();
        StallUntilClientLeaves();
        throw TConnectionEnd("fault: stall");
    case TFaultKind::HugeFrame: {
        writer_.Flush();
        flushPending();
        const std::uint8_t some[16] = {};
        // Announces 0x7FFFFFFF bytes but sends 16.
        WriteFrame(some, sizeof some, 0x7FFFFFFFu);
        throw TConnectionEnd("fault: huge frame");
    }
    case TFaultKind::ZeroFrame:
        writer_.Flush();
        flushPending();
        WriteFrame(nullptr, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        throw TConnectionEnd("fault: zero frame");
    case TFaultKind::Garbage: {
        writer_.Flush();
        flushPending();
        // A copy reaching before the start of the segment, again and again.
        std::vector<std::uint8_t> junk(64, 0xFF);
        WriteFrame(junk.data(), junk.size(), static_cast<std::uint32_t>(junk.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        throw TConnectionEnd("fault: garbage");
    }
    default:
        break;
    }
}

// Writes pending_ in frames of frameSize_, the last one shorter. With LyingLength at this step the
// last frame announces 1000 bytes more than it carries (500 sent as 1500), and the connection then
// ends.
void TServerConnection::Send(const QString& step)
{
    writer_.Flush();
    const bool lie = fault_.Kind == TFaultKind::LyingLength && fault_.Step == step;
    for (std::size_t at = 0; at < pending_.size(); at += static_cast<std::size_t>(frameSize_)) {
        const std::size_t n = std::min(pending_.size() - at, static_cast<std::size_t>(frameSize_));
        const bool last = at + n == pending_.size();
        WriteFrame(pending_.data() + at, n, static_cast<std::uint32_t>(lie && last ? n + 1000 : n));
    }
    pending_.clear();
    if (lie)
        throw TConnectionEnd("fault: lying length");
}

} // namespace testserver
