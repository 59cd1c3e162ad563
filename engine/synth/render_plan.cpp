#include "synth/render_plan.h"

#include "synth/tick_clock.h"

namespace parlanox {
namespace {

// Products wrap as 32-bit two's complement instead of overflowing.
int32_t wrapping_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

bool plan_render(const speech_frame *frames, int32_t frame_count, int32_t rate, int32_t pitch,
                 int16_t *const *out, render_plan &plan) {
  if (frames == nullptr || out == nullptr) return false;
  return plan_timing(frame_count, rate, pitch, plan);
}

bool plan_timing(int32_t frame_count, int32_t rate, int32_t pitch, render_plan &plan) {
  if (frame_count <= 0 || pitch <= 0) return false;
  plan.tick_rate = TICK_CLOCK / (4.0 * pitch);
  plan.ticks_per_frame = wrapping_mul(rate, FRAME_TICK_SCALE) / pitch;
  if (plan.ticks_per_frame < 1) plan.ticks_per_frame = 1;
  int32_t total_ticks = wrapping_mul(frame_count, plan.ticks_per_frame);
  double length = static_cast<double>(total_ticks) * SAMPLE_RATE / plan.tick_rate;
  // A length past the 32-bit range could never be allocated; a wrapped,
  // negative tick total gives the one-sample minimum.
  if (length >= 2147483647.0) return false;
  plan.sample_count = length > 0.0 ? static_cast<int32_t>(length) + 1 : 1;
  plan.tick_step = plan.tick_rate / SAMPLE_RATE;
  return true;
}

namespace {

template <bool WHOLE_TICKS>
void walk_frames_with(frame_walk &walk, int32_t count, int32_t limit, int32_t *starts) {
  // The walk is copied into locals so that the clock stays in registers:
  // the stores to starts could otherwise alias it, and every sample's step
  // would wait on memory.
  frame_walk w = walk;
  // Frames whose first tick ran in the last sample passed, where a walk
  // stopped short of them.
  while (w.sample > 0 && w.found < count && int64_t{w.found} * w.ticks_per_frame <= w.ticks) {
    starts[w.found++] = w.sample - 1;
  }
  for (; w.sample < limit && w.found < count; ++w.sample) {
    w.ticks += clock_sample<WHOLE_TICKS>(w.clock);
    while (w.found < count && int64_t{w.found} * w.ticks_per_frame <= w.ticks)
      starts[w.found++] = w.sample;
  }
  walk = w;
}

}  // namespace

bool begin_frame_walk(int32_t rate, int32_t pitch, frame_walk &walk, int32_t *starts) {
  render_plan plan{};
  if (!plan_timing(1, rate, pitch, plan)) return false;
  walk.clock = make_tick_clock(plan.tick_step);
  walk.whole_ticks = static_cast<int32_t>(plan.tick_step) != 0;
  walk.ticks_per_frame = plan.ticks_per_frame;
  walk.ticks = 0;
  walk.sample = 0;
  walk.found = 1;
  starts[0] = 0;
  return true;
}

void walk_frames(frame_walk &walk, int32_t count, int32_t limit, int32_t *starts) {
  if (walk.whole_ticks)
    walk_frames_with<true>(walk, count, limit, starts);
  else
    walk_frames_with<false>(walk, count, limit, starts);
}

int32_t frame_start_samples(int32_t frame_count, int32_t rate, int32_t pitch, int32_t *starts) {
  render_plan plan{};
  if (starts == nullptr || !plan_timing(frame_count, rate, pitch, plan)) return -1;
  frame_walk walk{};
  begin_frame_walk(rate, pitch, walk, starts);
  walk_frames(walk, frame_count, plan.sample_count, starts);
  // Frames whose first tick lies past the block (possible only when a
  // wrapped tick total cut it short) start at its last sample.
  for (int32_t next = walk.found; next < frame_count; ++next) starts[next] = plan.sample_count - 1;
  return plan.sample_count;
}

void subtract_mean(int16_t *samples, int32_t count, double sum) {
  auto mean = static_cast<int16_t>(static_cast<int32_t>(sum / count));
  for (int32_t k = 0; k < count; ++k) samples[k] = static_cast<int16_t>(samples[k] - mean);
}

}  // namespace parlanox
