// The fast renderer. It produces exactly the samples of the step-for-step
// renderer (tests/support/render_reference.cpp) while doing a small part of
// its work:
//
// - The chip is never run. The renderer only ever sets mixer 63 (every
//   channel a constant level) or 31 (channel C gated by the noise), so the
//   tone generators can never be heard, and a sample's chip output is the
//   volume sum that the last tick's level selected, plus channel C while the
//   noise bit is 1.
// - The noise generator is advanced a whole sample at a time: its counter is
//   plain arithmetic (noise_runs) and its shift register emits a fixed
//   sequence, so only a position in that sequence is kept (noise_bits).
// - The chip-step accumulator is kept as an exact integer (chip_steps.h).
//
// Samples are made in blocks, in two passes. The first runs the block's ticks
// back to back and writes after each one a word describing the chip's
// registers (wave_ticks.h). The second, free of branches, picks for each sample the word of
// its last tick, advances the noise and runs the one-pole filter: the serial
// chain that bounds the speed. Beside it runs the other chain, the tick
// accumulator, which counts the ticks of the next block's samples.
#include "synth/render_frames.h"

#include <cstdlib>

#include "synth/chip_steps.h"
#include "synth/noise_sequence.h"
#include "synth/render_plan.h"
#include "synth/tick_clock.h"
#include "synth/wave_ticks.h"

namespace parlanox {
namespace {

// A sample holds at most floor(tick_step) + 1 ticks; blocks are cut so that
// their ticks fit BLOCK_TICKS.
constexpr int32_t BLOCK_SAMPLES = 1024;
constexpr int32_t BLOCK_TICKS = 2048;

// For each sample of a block, the number of the block's ticks up to and
// including that sample.
struct block_schedule {
  uint16_t ticks_through[BLOCK_SAMPLES];
  int32_t total;
};

template <bool WHOLE_TICKS>
void schedule_block(tick_clock &clock, block_schedule &s, int32_t length) {
  tick_clock c = clock;
  int32_t scheduled = 0;
  for (int32_t k = 0; k < length; ++k) {
    scheduled += clock_sample<WHOLE_TICKS>(c);
    s.ticks_through[k] = static_cast<uint16_t>(scheduled);
  }
  s.total = scheduled;
  clock = c;
}

struct chip_noise {
  int64_t step_acc;  // chip-step accumulator in 2^-46 units
  int32_t count;     // steps since the last noise shift
  int32_t position;  // in the noise sequence: noise_out is the bit there
};

// Advances the noise by one sample's chip steps and returns the chip output.
inline uint32_t sample_output(chip_noise &noise, uint32_t word) {
  noise.step_acc += CHIP_STEP_UNITS;
  auto extra = static_cast<int32_t>(noise.step_acc >> CHIP_FRACTION_BITS) - NOISE_RUN_SHORTEST;
  noise.step_acc &= CHIP_ONE - 1;
  noise_run run = noise_runs[word >> 24][noise.count][extra];
  noise.count = run.count;
  noise.position += run.shifts;
  if (noise.position >= YM_NOISE_CYCLE) noise.position -= YM_NOISE_CYCLE;
  uint32_t gate = 0u - static_cast<uint32_t>(noise_sequence_bit(noise.position));
  return (word & 0xFFFFu) + ((word >> 16 & 0xFFu) & gate);
}

// The samples are summed as integers: every partial sum is a whole number
// below 2^31 x 32767 < 2^53, so the double sum of the step-for-step renderer
// is exact and equal to it.
struct output_state {
  chip_noise noise;
  double lp_out;
  int64_t sum;
};

// The second pass over one block; also schedules the next block's ticks.
// The state is copied into locals so that the compiler keeps it in
// registers: the stores to the buffers could otherwise alias it.
template <bool WHOLE_TICKS>
void filter_block(output_state &o, const uint32_t *tick_words, const block_schedule &now,
                  tick_clock &clock, block_schedule &next, int16_t *samples, int32_t length) {
  output_state s = o;
  tick_clock c = clock;
  int32_t scheduled = 0;
  for (int32_t k = 0; k < length; ++k) {
    scheduled += clock_sample<WHOLE_TICKS>(c);
    next.ticks_through[k] = static_cast<uint16_t>(scheduled);
    uint32_t output = sample_output(s.noise, tick_words[now.ticks_through[k]]);
    s.lp_out = low_pass(s.lp_out, static_cast<double>(output));
    int16_t pcm = scale_to_pcm(s.lp_out);
    samples[k] = pcm;
    s.sum += pcm;
  }
  next.total = scheduled;
  clock = c;
  o = s;
}

template <bool WHOLE_TICKS>
void render_samples(wave_ticker &w, tick_clock &clock, int16_t *samples, int32_t sample_count,
                    output_state &o) {
  const plain_ticks_fn plain_ticks = fast_plain_ticks();
  int32_t block = BLOCK_TICKS / (clock.whole_ticks + 1);
  if (block > BLOCK_SAMPLES) block = BLOCK_SAMPLES;
  block_schedule schedules[2];
  uint32_t tick_words[BLOCK_TICKS + 1];
  int32_t now = 0;
  schedule_block<WHOLE_TICKS>(clock, schedules[now], sample_count < block ? sample_count : block);
  // The start advances by the block just made, never past sample_count, so it
  // cannot overflow however close to the 32-bit limit the count is.
  for (int32_t first = 0, length = 0; first < sample_count; first += length) {
    length = sample_count - first < block ? sample_count - first : block;
    // Word 0 is the chip before the block's first tick.
    tick_words[0] = w.chip;
    run_ticker_ticks(w, tick_words, ~uint64_t{0}, 1, static_cast<uint64_t>(schedules[now].total),
                     plain_ticks);
    filter_block<WHOLE_TICKS>(o, tick_words, schedules[now], clock, schedules[1 - now],
                              samples + first, length);
    now = 1 - now;
  }
}

}  // namespace

int32_t render_frames(const speech_frame *frames, int32_t frame_count, int32_t rate, int32_t pitch,
                      int16_t **out) {
  render_plan plan{};
  if (!plan_render(frames, frame_count, rate, pitch, out, plan)) return -1;
  auto *samples = static_cast<int16_t *>(std::calloc(plan.sample_count, sizeof(int16_t)));
  if (samples == nullptr) return -1;

  wave_ticker w;
  start_wave_ticker(w, frames, frame_count, plan.ticks_per_frame);

  tick_clock clock = make_tick_clock(plan.tick_step);
  output_state o{{0, 0, NOISE_START_POSITION}, 0.0, 0};
  if (clock.whole_ticks == 0)
    render_samples<false>(w, clock, samples, plan.sample_count, o);
  else
    render_samples<true>(w, clock, samples, plan.sample_count, o);

  subtract_mean(samples, plan.sample_count, static_cast<double>(o.sum));
  *out = samples;
  return plan.sample_count;
}

}  // namespace parlanox
