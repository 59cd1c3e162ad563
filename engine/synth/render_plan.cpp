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
void find_frame_starts(const render_plan &plan, int32_t frame_count, int32_t *starts) {
  tick_clock clock = make_tick_clock(plan.tick_step);
  starts[0] = 0;
  int32_t next = 1;
  int64_t ticks = 0;
  for (int32_t k = 0; k < plan.sample_count && next < frame_count; ++k) {
    ticks += clock_sample<WHOLE_TICKS>(clock);
    while (next < frame_count && int64_t{next} * plan.ticks_per_frame <= ticks) starts[next++] = k;
  }
  // Frames whose first tick lies past the block (possible only when a
  // wrapped tick total cut it short) start at its last sample.
  for (; next < frame_count; ++next) starts[next] = plan.sample_count - 1;
}

}  // namespace

int32_t frame_start_samples(int32_t frame_count, int32_t rate, int32_t pitch, int32_t *starts) {
  render_plan plan{};
  if (starts == nullptr || !plan_timing(frame_count, rate, pitch, plan)) return -1;
  if (static_cast<int32_t>(plan.tick_step) == 0)
    find_frame_starts<false>(plan, frame_count, starts);
  else
    find_frame_starts<true>(plan, frame_count, starts);
  return plan.sample_count;
}

void subtract_mean(int16_t *samples, int32_t count, double sum) {
  auto mean = static_cast<int16_t>(static_cast<int32_t>(sum / count));
  for (int32_t k = 0; k < count; ++k) samples[k] = static_cast<int16_t>(samples[k] - mean);
}

}  // namespace parlanox
