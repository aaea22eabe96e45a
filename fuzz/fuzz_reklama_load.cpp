// Whatever the two state files hold, loading gives true, false or the
// input/output error, and never crashes, hangs or allocates by a wild count.
// Input: a little-endian u16 length of the reklama.ini part, that part, then
// the synchronization.dat part.
#include "common/Exceptions.h"
#include "store/UReklama.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, data[0] | std::size_t{data[1]} << 8);
    const QByteArray reklama(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(split));
    const QByteArray sync(reinterpret_cast<const char*>(data + 2 + split), static_cast<qsizetype>(size - 2 - split));
    TReklama state;
    try {
        if (state.LoadFrom(reklama, sync)) {
            // What loads must save and load again to the same.
            QByteArray r2;
            QByteArray s2;
            state.SaveTo(r2, s2);
            TReklama again;
            if (!again.LoadFrom(r2, s2) || again.Ads != state.Ads || again.Polls != state.Polls
                || again.GradeLog != state.GradeLog)
                __builtin_trap();
        }
    } catch (const EInOutError&) {
    }
    return 0;
}
