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

// A segment's ticker before its first tick: frame 0 loaded, and channels A
// and B (and a voiced C) still at 0.
inline void start_wave_ticker(wave_ticker &w, const speech_frame *frames, int32_t frame_count,
                              int32_t ticks_per_frame) {
  w = {};
  w.frames = frames;
  w.last_frame = frame_count - 1;
  w.ticks_per_frame = ticks_per_frame;
  load_ticker_frame(w, frames[0]);
  w.pitch_count = w.pitch_period;
  w.chip = w.frame_bits;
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
  auto level =
      static_cast<uint8_t>(w.wave[0][w.phase[0]] + w.wave[1][w.phase[1]] + w.wave[2][w.phase[2]]);
  w.chip = w.outputs[level] | w.frame_bits;
}

// A stretch of ticks that load no frame and start no pulse, for a routine
// that runs it: the phases move on by `count` ticks, the word after tick t
// goes to words[t & mask] for t = first .. first + count - 1, and the last
// word is returned. Only the phases change, so the ticks do not depend on
// each other and can be made several at a time.
struct plain_run {
  uint32_t *words;
  uint64_t mask;
  uint64_t first;
  uint64_t count;
  uint8_t *phase;
  const uint8_t *freq;
  const int8_t *const *wave;
  const uint16_t *outputs;  // noise_level_outputs when noise, else voiced_level_outputs
  bool noise;
  uint32_t bits;
};
using plain_ticks_fn = uint32_t (*)(const plain_run &);

// The routine for plain runs on this processor (AVX2 gathers where it has
// it), or null for the loop below. The one-segment renderer uses it; the
// batch renderer does not, as there its gathers measured slower than the
// loop, beside a sample pass that keeps the load ports busy.
plain_ticks_fn fast_plain_ticks();

// Plain runs shorter than this stay in the loop below.
inline constexpr uint64_t FAST_PLAIN_TICKS = 32;

// Runs `count` ticks and stores the chip word after tick t at words[t & mask]
// for t = first, first + 1, ... Between the ticks that load a frame or pulse,
// only the phases and the two countdowns move, so those runs of ticks go
// through a loop of their own, with everything it needs in locals, or
// through `plain_ticks` when it is given and the run is long enough.
inline void run_ticker_ticks(wave_ticker &w, uint32_t *words, uint64_t mask, uint64_t first,
                             uint64_t count, plain_ticks_fn plain_ticks = nullptr) {
  wave_ticker v = w;
  uint64_t t = first;
  const uint64_t end = first + count;
  while (t < end) {
    uint64_t plain = end - t;
    const bool counting = v.frame_index < v.last_frame;
    if (counting && static_cast<uint64_t>(v.ticks_per_frame - v.frame_tick - 1) < plain)
      plain = static_cast<uint64_t>(v.ticks_per_frame - v.frame_tick - 1);
    if (!v.noise && static_cast<uint64_t>(v.pitch_count) < plain)
      plain = static_cast<uint64_t>(v.pitch_count);
    if (plain >= FAST_PLAIN_TICKS && plain_ticks != nullptr) {
      v.chip = plain_ticks(plain_run{words, mask, t, plain, v.phase, v.freq, v.wave, v.outputs,
                                     v.noise, v.frame_bits});
    } else if (plain > 0) {
      uint8_t p0 = v.phase[0], p1 = v.phase[1], p2 = v.phase[2];
      const uint8_t f0 = v.freq[0], f1 = v.freq[1], f2 = v.freq[2];
      const int8_t *w0 = v.wave[0], *w1 = v.wave[1], *w2 = v.wave[2];
      const uint16_t *outputs = v.outputs;
      const uint32_t bits = v.frame_bits;
      uint32_t chip = v.chip;
      for (uint64_t i = 0; i < plain; ++i) {
        p0 = static_cast<uint8_t>(p0 + f0);
        p1 = static_cast<uint8_t>(p1 + f1);
        p2 = static_cast<uint8_t>(p2 + f2);
        chip = outputs[static_cast<uint8_t>(w0[p0] + w1[p1] + w2[p2])] | bits;
        words[(t + i) & mask] = chip;
      }
      v.phase[0] = p0;
      v.phase[1] = p1;
      v.phase[2] = p2;
      v.chip = chip;
    }
    if (plain > 0) {
      if (counting) v.frame_tick += static_cast<int32_t>(plain);
      if (!v.noise) v.pitch_count -= static_cast<int32_t>(plain);
      t += plain;
    }
    if (t < end) {
      run_ticker_tick(v);
      words[t & mask] = v.chip;
      ++t;
    }
  }
  w = v;
}

}  // namespace parlanox
