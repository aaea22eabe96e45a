#pragma once

// A database's restore points as the backup store holds them and its .obn
// file keeps them: backup stamps, newest first; -1 is an empty slot.

#include <array>
#include <cstdint>

constexpr int kRestorePointSlots = 4;
using TRestorePoints = std::array<std::int32_t, kRestorePointSlots>;
