// The chip's noise followed lazily, for renderers that make several samples
// in one step and need the noise bit only in noise frames.
//
// While the period register keeps one value P, a sample's chip steps are
// simply added to `total`, the steps counted since the noise counter was
// last zero: the counter is then total % P and the register has shifted
// total / P times since. Only when the register changes is that folded into
// the sequence position and the counter carried into the new period, as the
// chip carries it (noise_runs: a count past the new period shifts at the
// first step). `total` is folded at every stretch of samples too, so that it
// stays small enough for the shift count to be a multiplication.
#pragma once

#include <cstdint>

#include "synth/noise_sequence.h"

namespace parlanox {

// The register before the first sample: no 5-bit value matches it, so the
// first sample always starts a stretch.
inline constexpr uint32_t NOISE_REG_NONE = 0xFFFFFFFFu;

// total / period as (total x magic) >> 30, exact while total < 2^30 / 31,
// far more than the steps of a stretch of samples; the magic fits 31 bits.
inline constexpr int32_t NOISE_MAGIC_SHIFT = 30;
inline constexpr uint64_t noise_magic(uint32_t period) {
  return (uint64_t{1} << NOISE_MAGIC_SHIFT) / period + 1;
}
inline constexpr uint64_t NOISE_TOTAL_LIMIT = (uint64_t{1} << NOISE_MAGIC_SHIFT) / 31;
static_assert(noise_magic(1) < (uint64_t{1} << 31));

struct noise_stretch {
  uint64_t total;     // chip steps since the counter was zero, this period
  uint64_t position;  // in the noise sequence when the counter was zero
  uint64_t magic;     // noise_magic(period)
  uint32_t period;    // 1..31; the chip plays register 0 as 1
  uint32_t reg;       // the period register, or NOISE_REG_NONE
};

inline constexpr noise_stretch noise_stretch_start() {
  return {0, NOISE_START_POSITION, noise_magic(1), 1, NOISE_REG_NONE};
}

// Moves the shifts counted in total into the position.
inline void fold_noise(noise_stretch &n) {
  uint64_t shifts = n.total / n.period;
  n.position = (n.position + shifts) % YM_NOISE_CYCLE;
  n.total -= shifts * n.period;
}

// The register changes to reg before a sample's steps are counted.
inline void change_noise_period(noise_stretch &n, uint32_t reg) {
  fold_noise(n);
  uint32_t period = reg == 0 ? 1 : reg;
  n.total = n.total < period ? n.total : period - 1;
  n.period = period;
  n.magic = noise_magic(period);
  n.reg = reg;
}

// The noise bit after the steps counted in total. A stretch of samples
// shifts less than a cycle, so the position stays below two cycles.
inline int32_t noise_stretch_bit(const noise_stretch &n) {
  auto position = static_cast<int32_t>(n.position + ((n.total * n.magic) >> NOISE_MAGIC_SHIFT));
  if (position >= YM_NOISE_CYCLE) position -= YM_NOISE_CYCLE;
  return noise_sequence_bit(position);
}

}  // namespace parlanox
