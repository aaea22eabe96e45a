// Any sequence of typed writes and flushes must read back equal, through any
// output buffer size and any cut of the blocks on the reading side.
#include "store/lzrwLib.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One recorded write. kind picks the call (0 to 3 are numbers of 1, 2, 4 and 8 bytes, 4 a buffer,
// 5 a wide text, 6 an 8-bit text, 7 a flush); value, bytes or text carry its payload, and the same
// list drives both the writing and the reading pass.
struct Op {
    int kind;
    std::uint64_t value = 0;
    std::vector<std::uint8_t> bytes;
    std::u16string text;
};

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Gives an output buffer of 1 to 32 bytes, or 4001 to 4032 when the high bit is set; for
    // example 0x85 gives 133 % 32 + 1 = 6, plus 4000, so 4006.
    const int bufferSize = data[0] % 32 + 1 + (data[0] & 0x80 ? 4000 : 0);
    // Size of each block handed to the reader, from 1 to 97 bytes; the last block may be shorter.
    const int step = data[1] % 97 + 1;
    std::vector<Op> ops;
    std::size_t at = 2;
    // Returns up to n bytes, fewer at the end of the input, and moves at past them.
    const auto take = [&](std::size_t n) {
        std::vector<std::uint8_t> v(data + at, data + std::min(size, at + n));
        at = std::min(size, at + n);
        return v;
    };
    while (at < size) {
        Op op;
        op.kind = data[at++] % 8;
        std::vector<std::uint8_t> b;
        switch (op.kind) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // Bytes are joined most significant first. For example, kind 2 with only 0x12 and 0x34
            // left gives 0x1234, and the two missing bytes shift it to 0x12340000.
            b = take(std::size_t{1} << op.kind);
            for (std::uint8_t x : b)
                op.value = (op.value << 8) | x;
            // Input that ends inside the number pads it with zero bytes; with
            // nothing left at all the number is simply 0 (a 64-bit shift is undefined).
            if (const std::size_t missing = (std::size_t{1} << op.kind) - b.size(); missing < 8)
                op.value <<= 8 * missing;
            else
                op.value = 0;
            break;
        }
        case 4: { // a buffer, with a length byte; long runs when the length is odd
            const std::size_t n = at < size ? data[at++] : 0;
            // An odd length writes n * 3 copies of the next byte without consuming it (n = 5 gives
            // 15 bytes); an even length takes n bytes of input.
            op.bytes = (n & 1) ? std::vector<std::uint8_t>(n * 3, at < size ? data[at] : 0) : take(n);
            break;
        }
        case 5: { // a wide text: units of one byte widened, or pairs
            const std::size_t n = at < size ? data[at++] % 64 : 0;
            b = take(n);
            for (std::size_t i = 0; i < b.size(); ++i)
                op.text.push_back(n % 3 ? b[i] : static_cast<char16_t>(b[i] | (i + 1 < b.size() ? b[i + 1] << 8 : 0)));
            break;
        }
        case 6: { // an 8-bit text
            const std::size_t n = at < size ? data[at++] % 32 : 0;
            op.bytes = take(n);
            break;
        }
        default:
            break; // flush
        }
        ops.push_back(std::move(op));
    }

    std::vector<std::uint8_t> stream;
    LZRW1UniComp w;
    w.SetBuffer(bufferSize, &stream);
    // The writer hands each finished output block to this callback, which appends it to stream
    // through the user pointer.
    w.SetOutputProc([](const std::uint8_t* b, int n, void* user) {
        auto* s = static_cast<std::vector<std::uint8_t>*>(user);
        s->insert(s->end(), b, b + n);
    });
    for (const Op& op : ops) {
        switch (op.kind) {
        case 0:
            w.WriteByte(static_cast<std::uint8_t>(op.value));
            break;
        case 1:
            w.WriteWord(static_cast<std::uint16_t>(op.value));
            break;
        case 2:
            w.WriteDWord(static_cast<std::uint32_t>(op.value));
            break;
        case 3:
            w.WriteInt64(static_cast<std::int64_t>(op.value));
            break;
        case 4:
            w.WriteBuffer(op.bytes.data(), static_cast<int>(op.bytes.size()));
            break;
        case 5:
            w.WriteWideZ(op.text.data(), static_cast<int>(op.text.size()));
            break;
        case 6:
            w.WriteAnsiZ(
                QByteArray(reinterpret_cast<const char*>(op.bytes.data()), static_cast<qsizetype>(op.bytes.size())));
            break;
        default:
            w.Flush();
            break;
        }
    }
    // Pushes whatever is still buffered into stream before any reading starts.
    w.Flush();

    struct Feed {
        const std::vector<std::uint8_t>* s;
        std::size_t at;
        int step;
    } feed{&stream, 0, step};
    LZRW1UniDeComp r;
    r.SetUserData(&feed);
    r.SetInputProc([](const std::uint8_t*& block, void* user) {
        auto* f = static_cast<Feed*>(user);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(f->step), f->s->size() - f->at);
        block = f->s->data() + f->at;
        f->at += n;
        return static_cast<int>(n);
    });
    for (const Op& op : ops) {
        switch (op.kind) {
        case 0:
            Check(r.ReadByte() == static_cast<std::uint8_t>(op.value));
            break;
        case 1:
            Check(r.ReadWord() == static_cast<std::uint16_t>(op.value));
            break;
        case 2:
            Check(r.ReadDWord() == static_cast<std::uint32_t>(op.value));
            break;
        case 3:
            Check(r.ReadInt64() == static_cast<std::int64_t>(op.value));
            break;
        case 4: {
            std::vector<std::uint8_t> got(op.bytes.size());
            Check(r.ReadBuffer(got.data(), static_cast<int>(got.size())) == static_cast<int>(got.size()));
            Check(got == op.bytes);
            break;
        }
        case 5: {
            // The zero-terminated read stops at the first zero unit, so only the text before it
            // comes back. The read fills want.size() + 1 units, the terminator included.
            std::u16string want = op.text.substr(0, op.text.find(u'\0'));
            std::vector<char16_t> got(want.size() + 1);
            Check(r.ReadWideZ(got.data(), static_cast<int>(got.size())) == static_cast<int>(got.size()));
            Check(std::u16string(got.data()) == want);
            break;
        }
        case 6: {
            std::size_t n = 0;
            // The read expects only the bytes up to the first zero, and then a single zero byte.
            while (n < op.bytes.size() && op.bytes[n] != 0)
                ++n;
            for (std::size_t i = 0; i < n; ++i)
                Check(r.GetByte() == op.bytes[i]);
            Check(r.GetByte() == 0);
            break;
        }
        default:
            break;
        }
    }
    // After every recorded read, the reader has not yet reported the end, but the next byte is -1
    // because nothing is left in stream.
    Check(!r.InputEnded());
    Check(r.GetByte() == -1);
    return 0;
}
