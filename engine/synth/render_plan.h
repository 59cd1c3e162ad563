// What both renderers share: argument checks, timing, the output filter and
// mean removal. Keeping these in one place means the fast renderer can only
// differ from the literal one in how it steps the chip and the waves.
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"
#include "parlanox.h"
#include "synth/tick_clock.h"

namespace parlanox {

inline constexpr int32_t SAMPLE_RATE = PARLANOX_SAMPLE_RATE;
inline constexpr double TICK_CLOCK = 2457600.0;  // ticks per second = TICK_CLOCK / (4 x pitch)
inline constexpr int32_t FRAME_TICK_SCALE = 77;  // ticks per frame = rate x 77 / pitch

// 2,000,000 chip steps per second against SAMPLE_RATE samples: 90 or 91 a sample.
inline constexpr double CHIP_STEPS_PER_SAMPLE = 90.70294784580499;
static_assert(CHIP_STEPS_PER_SAMPLE == 2000000.0 / SAMPLE_RATE, "written for the published rate");

// One-pole low-pass at about 8 kHz (pi taken as 3.1416): alpha = dt / (RC + dt).
inline constexpr double FILTER_DT = 1.0 / SAMPLE_RATE;
inline constexpr double FILTER_RC = 1.98943213649096e-05;
inline constexpr double FILTER_ALPHA = FILTER_DT / (FILTER_RC + FILTER_DT);
inline constexpr double OUTPUT_GAIN = 150.0;

struct render_plan {
  double tick_rate;         // ticks per second
  double tick_step;         // ticks per output sample
  int32_t ticks_per_frame;  // at least 1
  int32_t sample_count;     // at least 1
};

// Checks the arguments and works out the timing. False when the call must
// return -1: a null pointer, no frames, pitch <= 0, or an output too long to
// count in 32 bits.
bool plan_render(const speech_frame *frames, int32_t frame_count, int32_t rate, int32_t pitch,
                 int16_t *const *out, render_plan &plan);

// The timing alone: false for no frames, pitch <= 0 or a length past 32 bits.
bool plan_timing(int32_t frame_count, int32_t rate, int32_t pitch, render_plan &plan);

// The sample in which each frame's first tick runs, so where its sound
// begins in the rendered block: starts[0 .. frame_count-1], non-decreasing,
// starts[0] = 0. Frame 0 runs ticks_per_frame - 1 ticks and every later
// frame ticks_per_frame, counted by the renderer's own tick clock. Returns
// the block's sample count, or -1 as plan_timing fails.
int32_t frame_start_samples(int32_t frame_count, int32_t rate, int32_t pitch, int32_t *starts);

// The same tick clock walked on frame by frame, as far as asked: for a
// caller that times many blocks at one rate and pitch, where the clock of
// each block runs exactly as every other's, so the starts found once serve
// them all (for the frames that start within a block, frame_start_samples
// gives the same).
struct frame_walk {
  tick_clock clock;
  bool whole_ticks;  // at least one tick every sample
  int32_t ticks_per_frame;
  int64_t ticks;   // run in the samples passed
  int32_t sample;  // samples passed
  int32_t found;   // frames whose start is known
};

// Starts a walk; starts[0] = 0 is then known. False as plan_timing fails.
bool begin_frame_walk(int32_t rate, int32_t pitch, frame_walk &walk, int32_t *starts);
// Finds starts[walk.found .. count-1], passing no sample at or past limit;
// walk.found tells how far it got.
void walk_frames(frame_walk &walk, int32_t count, int32_t limit, int32_t *starts);

// The filter, written out so that both renderers round the same way.
inline double low_pass(double lp_out, double level) {
  return lp_out + FILTER_ALPHA * (level - lp_out);
}

inline int16_t scale_to_pcm(double lp_out) {
  int32_t s = static_cast<int32_t>(lp_out * OUTPUT_GAIN);
  if (s > 32767) s = 32767;
  if (s < -32768) s = -32768;
  return static_cast<int16_t>(s);
}

// The renderers subtract the buffer's truncated mean so that segments
// rendered apart join without a step in their DC level; sum is the sum of
// the samples, which each renderer keeps as it goes.
void subtract_mean(int16_t *samples, int32_t count, double sum);

}  // namespace parlanox
