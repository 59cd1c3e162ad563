// The fast renderer. It produces exactly the samples of the step-for-step
// renderer (render_reference.cpp) while doing a small part of its work:
//
// - The chip is never run. The renderer only ever sets mixer 63 (every
//   channel a constant level) or 31 (channel C gated by the noise), so the
//   tone generators can never be heard, and a sample's chip output is the
//   volume sum that the last tick's level selected, plus channel C while the
//   noise bit is 1.
// - The noise generator is advanced a whole sample at a time: its counter is
//   plain arithmetic (noise_runs) and its shift register emits a fixed
//   sequence, so only a position in that sequence is kept (noise_bits).
// - The chip-step accumulator is kept as an exact integer (see below).
//
// Each block of samples is made in two passes: the ticks, which branch on
// frame changes and glottal pulses, write one word per sample describing the
// chip's registers; then a branch-free pass advances the noise and runs the
// one-pole filter, the only long serial chain that is left.
#include "synth/render_frames.h"

#include <cstdlib>

#include "data/wave_tables.h"
#include "synth/level_outputs.h"
#include "synth/noise_sequence.h"
#include "synth/render_plan.h"

namespace parlanox {
namespace {

// The chip-step accumulator, exactly. CHIP_STEPS_PER_SAMPLE lies in [64, 128)
// where doubles are the multiples of 2^-46. The accumulator starts at 0, and
// whenever it holds a multiple of 2^-46 below 1, adding the step gives a sum
// in [64, 128) that is again such a multiple, so the addition is exact.
// Subtracting 1.0 from a double x >= 1 below 2^52 is always exact, so the
// loop "while (acc >= 1.0) acc -= 1.0" runs floor(x) times and leaves
// x - floor(x). In units of 2^-46 that is: add CHIP_STEP_UNITS, the whole
// part is the step count, the low 46 bits are what remains.
constexpr int32_t CHIP_FRACTION_BITS = 46;
constexpr int64_t CHIP_ONE = int64_t{1} << CHIP_FRACTION_BITS;
constexpr int64_t CHIP_STEP_UNITS = static_cast<int64_t>(CHIP_STEPS_PER_SAMPLE * CHIP_ONE);
static_assert(CHIP_STEPS_PER_SAMPLE >= 64.0 && CHIP_STEPS_PER_SAMPLE + 1.0 < 128.0);
static_assert(static_cast<double>(CHIP_STEP_UNITS) == CHIP_STEPS_PER_SAMPLE * CHIP_ONE,
              "the step is a whole number of 2^-46 units");
static_assert(30 + (CHIP_STEP_UNITS >> CHIP_FRACTION_BITS) + 1 < NOISE_RUN_LIMIT);

// What the chip holds after a sample's ticks, packed in one word:
// bits 0..15  output of the channels that are constant levels;
// bits 16..23 amplitude of channel C when the noise gates it, else 0;
// bits 24..28 the noise period register.
constexpr uint32_t chip_word(uint32_t constant, uint32_t noise_amplitude, uint32_t period_reg) {
  return constant | noise_amplitude << 16 | period_reg << 24;
}

constexpr int32_t BLOCK_SAMPLES = 512;

struct wave_state {
  const speech_frame *frames;
  int32_t last_frame;
  int32_t ticks_per_frame;
  int32_t frame_index;
  int32_t frame_tick;
  int32_t pitch_period;
  int32_t pitch_count;
  bool noise;
  uint8_t freq[3];
  uint8_t phase[3];
  const int8_t *wave[3];
  const uint16_t *outputs;  // level byte -> output of the channels a tick sets
  uint32_t frame_bits;      // the frame's part of the chip word
  uint32_t chip;            // the chip word now
};

void load_frame(wave_state &w, const speech_frame &f) {
  w.pitch_period = f.pitch == 0 ? BASE_PITCH : f.pitch;
  w.noise = f.noise_amp != 0;
  w.freq[0] = f.f1;
  w.freq[1] = f.f2;
  w.freq[2] = f.f3;
  w.wave[0] = wave_tables[f.a1 & 0x0F];
  w.wave[1] = wave_tables[f.a2 & 0x0F];
  w.wave[2] = wave_tables[f.a3 & 0x0F];
  w.outputs = w.noise ? noise_level_outputs.data() : voiced_level_outputs.data();
  uint32_t noise_amplitude = w.noise ? volume_table[f.noise_amp & 0x0F] : 0;
  w.frame_bits = chip_word(0, noise_amplitude, f.noise_period & 0x1Fu);
}

inline void run_tick(wave_state &w) {
  w.frame_tick += 1;
  if (w.frame_tick >= w.ticks_per_frame && w.frame_index < w.last_frame) {
    w.frame_index += 1;
    w.frame_tick = 0;
    load_frame(w, w.frames[w.frame_index]);
  }
  if (!w.noise) {
    w.pitch_count -= 1;
    if (w.pitch_count < 0) {
      w.pitch_count = w.pitch_period;
      w.phase[0] = w.phase[1] = w.phase[2] = 0;
    }
  }
  w.phase[0] = static_cast<uint8_t>(w.phase[0] + w.freq[0]);
  w.phase[1] = static_cast<uint8_t>(w.phase[1] + w.freq[1]);
  w.phase[2] = static_cast<uint8_t>(w.phase[2] + w.freq[2]);
  auto level = static_cast<uint8_t>(w.wave[0][w.phase[0]] + w.wave[1][w.phase[1]] +
                                    w.wave[2][w.phase[2]]);
  w.chip = w.outputs[level] | w.frame_bits;
}

struct chip_noise {
  int64_t step_acc;  // chip-step accumulator in 2^-46 units
  int32_t count;     // steps since the last noise shift
  int32_t position;  // in the noise sequence: noise_out is the bit there
};

}  // namespace

int32_t render_frames(const speech_frame *frames, int32_t frame_count, int32_t rate,
                      int32_t pitch, int16_t **out) {
  render_plan plan{};
  if (!plan_render(frames, frame_count, rate, pitch, out, plan)) return -1;
  auto *samples = static_cast<int16_t *>(std::calloc(plan.sample_count, sizeof(int16_t)));
  if (samples == nullptr) return -1;

  wave_state w{};
  w.frames = frames;
  w.last_frame = frame_count - 1;
  w.ticks_per_frame = plan.ticks_per_frame;
  load_frame(w, frames[0]);
  w.pitch_count = w.pitch_period;
  w.chip = w.frame_bits;  // no tick yet: channels A and B (and a voiced C) are at 0

  chip_noise noise{0, 0, NOISE_START_POSITION};
  double tick_acc = 0.0;
  double lp_out = 0.0;
  double sum = 0.0;
  uint32_t words[BLOCK_SAMPLES];

  for (int32_t first = 0; first < plan.sample_count; first += BLOCK_SAMPLES) {
    int32_t length = plan.sample_count - first < BLOCK_SAMPLES ? plan.sample_count - first
                                                               : BLOCK_SAMPLES;
    for (int32_t k = 0; k < length; ++k) {
      tick_acc += plan.tick_step;
      if (tick_acc >= 1.0) {
        // Subtracting 1.0 is exact here, so one subtraction of the whole
        // part is the same as subtracting 1.0 that many times.
        auto ticks = static_cast<int32_t>(tick_acc);
        tick_acc -= ticks;
        for (int32_t t = 0; t < ticks; ++t) run_tick(w);
      }
      words[k] = w.chip;
    }

    for (int32_t k = 0; k < length; ++k) {
      uint32_t word = words[k];
      noise.step_acc += CHIP_STEP_UNITS;
      auto steps = static_cast<int32_t>(noise.step_acc >> CHIP_FRACTION_BITS);
      noise.step_acc &= CHIP_ONE - 1;
      uint32_t period_reg = word >> 24;
      int32_t period = period_reg == 0 ? 1 : static_cast<int32_t>(period_reg);
      // A count left over from a longer period shifts at the very next step,
      // as a count of period - 1 does.
      if (noise.count >= period) noise.count = period - 1;
      noise_run run = noise_runs[period_reg][noise.count + steps];
      noise.count = run.count;
      noise.position += run.shifts;
      if (noise.position >= YM_NOISE_CYCLE) noise.position -= YM_NOISE_CYCLE;
      uint32_t gate = 0u - static_cast<uint32_t>(noise_sequence_bit(noise.position));
      uint32_t output = (word & 0xFFFFu) + ((word >> 16 & 0xFFu) & gate);
      lp_out = low_pass(lp_out, static_cast<double>(output));
      int16_t s = scale_to_pcm(lp_out);
      samples[first + k] = s;
      sum += s;
    }
  }

  subtract_mean(samples, plan.sample_count, sum);
  *out = samples;
  return plan.sample_count;
}

}  // namespace parlanox
