// The sample pass in plain C++: the lanes' chains are written out one after
// the other within each sample, which is enough for the processor to run
// them side by side.
#include "synth/render_lanes.h"

#include "synth/chip_steps.h"
#include "synth/cpu_features.h"
#include "synth/level_outputs.h"
#include "synth/render_plan.h"

namespace parlanox {
namespace {

constexpr tick_tables make_tick_tables() {
  tick_tables t{};
  for (int32_t a = 0; a < WAVE_STEPS; ++a)
    for (int32_t p = 0; p < WAVE_PHASES; ++p)
      t.wave_bytes[3 + a * WAVE_PHASES + p] = static_cast<uint8_t>(wave_tables[a][p]);
  for (int32_t i = 0; i < LEVEL_MAP_SIZE; ++i) {
    t.voiced[i] = voiced_level_outputs[i];
    t.noise[i] = noise_level_outputs[i];
  }
  return t;
}

}  // namespace

alignas(64) constexpr tick_tables plain_tick_tables = make_tick_tables();

plain_ticks_fn fast_plain_ticks() {
#if PARLANOX_LANES_AVX2
  if (cpu_has_avx2()) return run_plain_ticks_avx2;
#endif
  return nullptr;
}

void run_lanes_portable(lane_set &s, const uint32_t *ring, int32_t count, int32_t groups) {
  // Idle lanes are left out: here they would cost as much as busy ones.
  int32_t busy[LANES];
  int32_t used = 0;
  for (int32_t l = 0; l < groups * LANE_GROUP; ++l)
    if (s.lane[l].ring_first != IDLE_WORD) busy[used++] = l;
  lane_state lanes[LANES];
  int32_t sums[LANES];
  for (int32_t l = 0; l < used; ++l) {
    lanes[l] = s.lane[busy[l]];
    sums[l] = 0;
  }
  for (int32_t k = 0; k < count; ++k) {
    for (int32_t l = 0; l < used; ++l) {
      lane_state &a = lanes[l];
      // The tick accumulator, as tick_clock.h does it; subtracting a whole
      // of 0.0 leaves the sum unchanged.
      double left = a.clock_sum - a.clock_whole;
      bool extra = left >= 1.0;
      a.clock_sum = (extra ? left - 1.0 : left) + a.clock_step;
      a.ticks += a.whole_ticks + (extra ? 1 : 0);
      uint32_t word = ring[(a.ticks & a.ring_mask) + a.ring_first];

      a.chip_acc += CHIP_STEP_UNITS;
      uint64_t steps = a.chip_acc >> CHIP_FRACTION_BITS;
      a.chip_acc &= CHIP_ONE - 1;
      if (word >> 24 != a.noise.reg) change_noise_period(a.noise, word >> 24);
      a.noise.total += steps;

      uint32_t output = word & 0xFFFFu;
      uint32_t amplitude = word >> 16 & 0xFFu;
      if (amplitude != 0 && noise_stretch_bit(a.noise) != 0) output += amplitude;

      a.lp_out = low_pass(a.lp_out, static_cast<double>(output));
      int16_t pcm = scale_to_pcm(a.lp_out);
      s.stage[k][busy[l]] = pcm;
      sums[l] += pcm;
    }
  }
  for (int32_t l = 0; l < used; ++l) {
    s.lane[busy[l]] = lanes[l];
    s.sums[busy[l]] = sums[l];
  }
}

}  // namespace parlanox
