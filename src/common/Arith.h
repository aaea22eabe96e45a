#pragma once

#include <cmath>
#include <cstdint>

namespace mq {

// Rounds to the nearest integer, halves to the even neighbour (the default
// floating-point rounding mode), as every Round of the program does.
inline std::int64_t Round(double x) { return static_cast<std::int64_t>(std::nearbyint(x)); }

// Drops the fraction, toward zero.
inline std::int64_t Trunc(double x) { return static_cast<std::int64_t>(std::trunc(x)); }

// Values that are 32-bit by design wrap around in two's complement; these do the
// arithmetic in unsigned so that nothing overflows a signed type.
inline std::int32_t Wrap32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
inline std::int32_t Add32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t Sub32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t Mul32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

} // namespace mq
