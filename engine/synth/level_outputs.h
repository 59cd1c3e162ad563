// The chip output each level-map entry produces, worked out once from the
// level map and the volume law, for a renderer that does not run the chip's
// registers: with all channels constant (voiced frames), and with channel C
// left to the noise (noise frames), where a tick sets only A and B.
#pragma once

#include <array>
#include <cstdint>

#include "data/level_map.h"
#include "data/volume_table.h"

namespace parlanox {

using level_output_table = std::array<uint16_t, LEVEL_MAP_SIZE>;

constexpr level_output_table make_level_outputs(int32_t channels) {
  level_output_table outputs{};
  for (int32_t i = 0; i < LEVEL_MAP_SIZE; ++i) {
    int32_t sum = 0;
    for (int32_t c = 0; c < channels; ++c) sum += volume_table[level_map[i][2 * c + 1]];
    outputs[i] = static_cast<uint16_t>(sum);
  }
  return outputs;
}

inline constexpr level_output_table voiced_level_outputs = make_level_outputs(3);
inline constexpr level_output_table noise_level_outputs = make_level_outputs(2);

static_assert(voiced_level_outputs[0x00] == 91 && noise_level_outputs[0x00] == 44 + 31);
static_assert(voiced_level_outputs[0x80] == 196 && noise_level_outputs[0x81] == 127 + 2);

}  // namespace parlanox
