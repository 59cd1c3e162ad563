// The sound chip's logarithmic volume law: the amplitude of each 4-bit volume.
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr int32_t VOLUME_STEPS = 16;

// Roughly 3 dB a step; volume 0 is silence and volumes 1 and 2 are both 1.
inline constexpr uint8_t volume_table[VOLUME_STEPS] = {
    //  0   1   2   3   4   5   6   7
        0,  1,  1,  2,  3,  4,  6,  8,
    //  8   9  10  11  12  13  14  15
       11, 16, 22, 31, 44, 63, 89, 127,
};

static_assert(sizeof(volume_table) == VOLUME_STEPS);
static_assert(volume_table[0] == 0 && volume_table[1] == volume_table[2]);
static_assert(volume_table[12] + volume_table[11] + volume_table[9] == 91);
static_assert(3 * volume_table[15] == 381, "the chip's largest output");

}  // namespace parlanox
