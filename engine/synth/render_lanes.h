// The sample pass of the batch renderer (render_batch.cpp): LANES segments
// at once, each in a lane of its own, so that their serial chains (the tick
// accumulator and the output filter) overlap instead of waiting on each
// other. Every lane makes exactly the samples render_frames would: the same
// double operations in the same order, only side by side.
//
// A lane reads the chip words of its ticks from its part of a shared ring
// (the wave side, wave_ticks.h, fills it ahead of time) and follows the noise
// lazily (noise_stretch.h). The pass writes the samples lane by lane into
// `stage` and adds them up per lane; the caller copies them out.
#pragma once

#include <cstdint>

#include "data/level_map.h"
#include "data/wave_tables.h"
#include "synth/noise_stretch.h"
#include "synth/wave_ticks.h"

namespace parlanox {

inline constexpr int32_t LANES = 8;
inline constexpr int32_t ROUND_SAMPLES = 256;  // samples of one pass at most
inline constexpr int32_t RING_WORDS = 512;     // per lane, a power of two
// Lanes come in groups of four; a pass can leave the second group out.
inline constexpr int32_t LANE_GROUP = 4;
// Where an idle lane reads: a word of silence after the lanes' rings.
inline constexpr uint32_t IDLE_WORD = LANES * RING_WORDS;

static_assert((RING_WORDS & (RING_WORDS - 1)) == 0);
static_assert(LANES == 2 * LANE_GROUP);
// One pass adds at most 91 steps a sample to a total below 31, and the noise
// position it reaches must stay within one more cycle.
static_assert(31 + 91 * uint64_t{ROUND_SAMPLES} < NOISE_TOTAL_LIMIT);
static_assert(31 + 91 * int64_t{ROUND_SAMPLES} < YM_NOISE_CYCLE);

// One lane's state between passes.
struct lane_state {
  double clock_sum;    // tick accumulator after this sample's step (tick_clock.h)
  double clock_step;   // ticks per sample
  double clock_whole;  // floor(clock_step)
  double lp_out;       // the output filter
  uint64_t whole_ticks;
  uint64_t ticks;       // ticks run through the last sample made
  uint64_t ring_mask;   // RING_WORDS - 1, or 0 for an idle lane
  uint64_t ring_first;  // index of the lane's first ring word, or IDLE_WORD
  uint64_t chip_acc;    // chip-step fraction in 2^-46 units (chip_steps.h)
  noise_stretch noise;
};

struct lane_set {
  lane_state lane[LANES];
  const uint8_t *noise_bits;  // noise_sequence.h's table, for a pass that reads it in words
  int32_t sums[LANES];        // of this pass's samples
  alignas(32) int16_t stage[ROUND_SAMPLES][LANES];
  alignas(32) uint32_t scratch[ROUND_SAMPLES][LANES];  // for a pass's own use
};

// Makes `count` (1..ROUND_SAMPLES) samples in each of the first `groups`
// (1 or 2) groups of lanes. The ring holds LANES * RING_WORDS + 1 words: the
// words of each lane's ticks up to at least ticks + (whole_ticks + 1) *
// count, then IDLE_WORD.
// The tables the vector ticker looks up, laid out for gathers of 32-bit
// words: the wave bytes after three bytes of padding, so that the word
// gathered at index i ends with wave byte i, and the level outputs widened.
struct tick_tables {
  uint8_t wave_bytes[3 + WAVE_STEPS * WAVE_PHASES];
  uint32_t voiced[LEVEL_MAP_SIZE];
  uint32_t noise[LEVEL_MAP_SIZE];
};
extern const tick_tables plain_tick_tables;

void run_lanes_portable(lane_set &s, const uint32_t *ring, int32_t count, int32_t groups);
#if PARLANOX_LANES_AVX2
void run_lanes_avx2(lane_set &s, const uint32_t *ring, int32_t count, int32_t groups);
uint32_t run_plain_ticks_avx2(const plain_run &r);
#endif

}  // namespace parlanox
