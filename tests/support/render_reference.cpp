#include "render_reference.h"

#include <cstdlib>

#include "data/level_map.h"
#include "data/wave_tables.h"
#include "synth/render_plan.h"
#include "ym_chip_model.h"

namespace parlanox {
namespace {

struct voice_state {
  int32_t pitch_period;
  int32_t pitch_count;
  int32_t noise_amp;
  uint8_t freq[3];   // phase increments per tick
  uint8_t level[3];  // amplitude steps, low 4 bits used
  uint8_t phase[3];
};

// The glottal countdown is left alone: a new period starts at the next pulse.
void load_frame(voice_state &v, ym_state &ym, const speech_frame &f) {
  v.pitch_period = f.pitch == 0 ? BASE_PITCH : f.pitch;
  v.noise_amp = f.noise_amp;
  v.freq[0] = f.f1;
  v.freq[1] = f.f2;
  v.freq[2] = f.f3;
  v.level[0] = f.a1;
  v.level[1] = f.a2;
  v.level[2] = f.a3;
  ym_select(ym, YM_REG_MIXER);
  ym_write(ym, v.noise_amp != 0 ? YM_MIX_NOISE_ON_C : YM_MIX_ALL_OFF);
  if (v.noise_amp != 0) {
    ym_select(ym, YM_REG_VOLUME_A + 2);
    ym_write(ym, static_cast<uint8_t>(v.noise_amp & 0x0F));
  }
  ym_select(ym, YM_REG_NOISE_PERIOD);
  ym_write(ym, f.noise_period);
}

// One tick of the waves: pulse, advance the phases, sum the three waves and
// set the channel volumes. In a noise frame channel C carries the noise, so
// its volume is left as the frame load set it.
void run_wave_tick(voice_state &v, ym_state &ym) {
  if (v.noise_amp == 0) {
    v.pitch_count -= 1;
    if (v.pitch_count < 0) {
      v.pitch_count = v.pitch_period;
      v.phase[0] = v.phase[1] = v.phase[2] = 0;
    }
  }
  int32_t sum = 0;
  for (int32_t w = 0; w < 3; ++w) {
    v.phase[w] = static_cast<uint8_t>(v.phase[w] + v.freq[w]);
    sum += wave_tables[v.level[w] & 0x0F][v.phase[w]];
  }
  const level_map_entry &entry = level_map[static_cast<uint8_t>(sum)];
  ym_select(ym, entry[0]);
  ym_write(ym, entry[1]);
  ym_select(ym, entry[2]);
  ym_write(ym, entry[3]);
  if (v.noise_amp == 0) {
    ym_select(ym, entry[4]);
    ym_write(ym, entry[5]);
  }
}

double sample_sum(const int16_t *samples, int32_t count) {
  double sum = 0.0;
  for (int32_t k = 0; k < count; ++k) sum += samples[k];
  return sum;
}

}  // namespace

int32_t render_frames_reference(const speech_frame *frames, int32_t frame_count, int32_t rate,
                                int32_t pitch, int16_t **out) {
  render_plan plan{};
  if (!plan_render(frames, frame_count, rate, pitch, out, plan)) return -1;
  auto *samples = static_cast<int16_t *>(std::calloc(plan.sample_count, sizeof(int16_t)));
  if (samples == nullptr) return -1;

  ym_state ym;
  ym_reset(ym);
  voice_state v{};
  double tick_acc = 0.0;
  double chip_acc = 0.0;
  int32_t frame_index = 0;
  int32_t frame_tick = 0;
  double lp_out = 0.0;
  load_frame(v, ym, frames[0]);
  v.pitch_count = v.pitch_period;

  for (int32_t k = 0; k < plan.sample_count; ++k) {
    // Ticks come first, so this sample already hears their register writes.
    tick_acc += plan.tick_step;
    while (tick_acc >= 1.0) {
      tick_acc -= 1.0;
      // The last frame is never left, so its ticks are not counted: a count
      // of them could pass the 32-bit range in a very long last frame.
      if (frame_index < frame_count - 1 && ++frame_tick >= plan.ticks_per_frame) {
        frame_index += 1;
        frame_tick = 0;
        load_frame(v, ym, frames[frame_index]);
      }
      run_wave_tick(v, ym);
    }
    chip_acc += CHIP_STEPS_PER_SAMPLE;
    while (chip_acc >= 1.0) {
      chip_acc -= 1.0;
      ym_clock(ym);
    }
    lp_out = low_pass(lp_out, static_cast<double>(ym_output(ym)));
    samples[k] = scale_to_pcm(lp_out);
  }

  subtract_mean(samples, plan.sample_count, sample_sum(samples, plan.sample_count));
  *out = samples;
  return plan.sample_count;
}

}  // namespace parlanox
