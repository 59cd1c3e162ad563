// The chip's noise output as one precomputed sequence, so a renderer can jump
// over many noise shifts at once instead of stepping the shift register.
//
// From reset the register emits a fixed bit sequence of period 131,071;
// the bit of shift number j + 1 is noise_sequence_bit(j). After S shifts the
// chip's noise_out is the bit of shift S, or 0 before the first shift, which
// is the bit at position 131,070: start a position at NOISE_START_POSITION
// and add the shift count modulo the period.
#pragma once

#include <array>
#include <cstdint>

#include "synth/ym_chip.h"

namespace parlanox {

inline constexpr int32_t NOISE_START_POSITION = YM_NOISE_CYCLE - 1;

// Bit j at byte j / 8, bit j % 8.
using noise_bit_table = std::array<uint8_t, (YM_NOISE_CYCLE + 1) / 8>;

// The first 24 bits come from stepping the register. After that the emitted
// bits obey b[n] = b[n - 17] ^ b[n - 14] (the taps at bits 16 and 13), which
// gives eight bits a step from bits already known; compilers with a small
// constant-evaluation budget manage that, but not 131,071 single steps.
constexpr noise_bit_table make_noise_bits() {
  noise_bit_table bits{};
  uint32_t lfsr = 1;
  for (int32_t j = 0; j < 24; ++j) {
    uint32_t bit = lfsr & 1u;
    lfsr >>= 1;
    if (bit != 0) lfsr ^= YM_NOISE_TAPS;
    bits[j >> 3] = static_cast<uint8_t>(bits[j >> 3] | bit << (j & 7));
  }
  auto byte_at = [&bits](int32_t first_bit) {
    uint32_t pair = bits[first_bit >> 3] | static_cast<uint32_t>(bits[(first_bit >> 3) + 1]) << 8;
    return (pair >> (first_bit & 7)) & 0xFFu;
  };
  for (int32_t i = 3; i < static_cast<int32_t>(bits.size()); ++i)
    bits[i] = static_cast<uint8_t>(byte_at(8 * i - 17) ^ byte_at(8 * i - 14));
  return bits;
}

inline constexpr noise_bit_table noise_bits = make_noise_bits();

inline int32_t noise_sequence_bit(int32_t position) {
  return (noise_bits[position >> 3] >> (position & 7)) & 1;
}

// The bits of shifts 1, 15 and 18 are the first ones set; the bit of the
// 131,071st shift, which brings the register back to 1, is 0.
static_assert(noise_bits[0] == 0x01 && noise_bits[1] == 0x40 && noise_bits[2] == 0x02);
static_assert((noise_bits[(YM_NOISE_CYCLE - 1) >> 3] >> ((YM_NOISE_CYCLE - 1) & 7) & 1) == 0);

// Noise shifts within one output sample's run of chip steps, 90 or 91 of
// them at one period register value. With count steps carried since the last
// shift, the counter reaches the period after period - count steps, or at
// the first step when a longer period had let it reach the new one already;
// then every period steps. So a run of n steps shifts (c + n) / period times
// and carries (c + n) % period, with c = min(count, period - 1).
inline constexpr int32_t NOISE_RUN_SHORTEST = 90;
inline constexpr int32_t NOISE_COUNT_LIMIT = 31;  // counts stay below the longest period

struct noise_run {
  uint8_t shifts;
  uint8_t count;
};

// Indexed by the 5-bit period register, the carried count, and the run's
// length less NOISE_RUN_SHORTEST.
using noise_run_table = std::array<std::array<std::array<noise_run, 2>, NOISE_COUNT_LIMIT>, 32>;

constexpr noise_run_table make_noise_runs() {
  noise_run_table runs{};
  for (int32_t reg = 0; reg < 32; ++reg) {
    int32_t period = reg == 0 ? 1 : reg;  // the chip plays period 0 as 1
    for (int32_t count = 0; count < NOISE_COUNT_LIMIT; ++count)
      for (int32_t extra = 0; extra < 2; ++extra) {
        int32_t total = (count < period ? count : period - 1) + NOISE_RUN_SHORTEST + extra;
        runs[reg][count][extra] = {static_cast<uint8_t>(total / period),
                                   static_cast<uint8_t>(total % period)};
      }
  }
  return runs;
}

inline constexpr noise_run_table noise_runs = make_noise_runs();

static_assert(noise_runs[0][0][1].shifts == 91 && noise_runs[1][0][0].shifts == 90);
static_assert(noise_runs[31][30][1].shifts == 3 && noise_runs[31][30][1].count == 28);
static_assert(noise_runs[5][30][0].shifts == 18 && noise_runs[5][30][0].count == 4,
              "a count past the period shifts at the first step");

}  // namespace parlanox
