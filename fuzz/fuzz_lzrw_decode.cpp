// Garbage in: the reader must end cleanly, whatever it is given and however
// the bytes are cut into blocks, and must never read or write out of bounds.
#include "store/lzrwLib.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Feed {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    int step;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Small blocks cut items and groups anywhere; blocks of the sizes the
    // program really reads (up to 4096 bytes) let garbage reach the whole-group
    // decoding and the sliding of the window.
    const int step = data[0] < 128 ? data[0] % 64 + 1 : (data[0] - 127) * 32;
    Feed feed{data + 2, size - 2, 0, step};
    const std::uint8_t mode = data[1];
    LZRW1UniDeComp r;
    r.SetUserData(&feed);
    r.SetInputProc([](const std::uint8_t*& block, void* user) {
        auto* f = static_cast<Feed*>(user);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(f->step), f->size - f->at);
        block = f->data + f->at;
        f->at += n;
        return static_cast<int>(n);
    });
    std::uint8_t buffer[700];
    char16_t units[40];
    for (int round = 0; !r.InputEnded(); ++round) {
        switch ((mode >> (round % 4 * 2)) & 3) {
        case 0:
            r.GetByte();
            break;
        case 1:
            r.ReadBuffer(buffer, 1 + round % 700);
            break;
        case 2:
            r.ReadWideZ(units, round % 41);
            break;
        default:
            r.ReadInt64();
            break;
        }
    }
    if (r.GetByte() != -1)
        __builtin_trap();
    return 0;
}
