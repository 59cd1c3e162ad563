// The wave side of the fast renderer: the same ticks as the step-for-step
// renderer (glottal pulses, phases, the three-wave level), but instead of
// writing the level map's registers a tick records what they amount to, one
// word per tick, for the pass that makes the samples.
#pragma once

#include <cstdint>

#include "data/volume_table.h"
#include "data/wave_tables.h"
#include "frames/speech_frame.h"
#include "synth/level_outputs.h"

namespace parlanox {

// What the chip holds after a sample's ticks, packed in one word:
// bits 0..15  output of the channels that are constant levels;
// bits 16..23 amplitude of channel C when the noise gates it, else 0;
// bits 24..28 the noise period register.
inline constexpr uint32_t chip_word(uint32_t constant, uint32_t noise_amplitude,
                                    uint32_t period_reg) {
  return constant | noise_amplitude << 16 | period_reg << 24;
}

struct wave_ticker {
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

inline void load_ticker_frame(wave_ticker &w, const speech_frame &f) {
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

inline void run_ticker_tick(wave_ticker &w) {
  // As in the step-for-step renderer, the last frame's ticks are not counted.
  if (w.frame_index < w.last_frame && ++w.frame_tick >= w.ticks_per_frame) {
    w.frame_index += 1;
    w.frame_tick = 0;
    load_ticker_frame(w, w.frames[w.frame_index]);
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

}  // namespace parlanox
