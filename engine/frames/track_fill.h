// Quantisers and the linear track fills with which the frame generator
// writes its frames.
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"

namespace parlanox {

// Hz to a formant byte: hz / 32 rounded, halves up. Only the low 16 bits
// of hz count; the caller stores the low 8 bits of the result.
constexpr int32_t hz_to_byte(uint16_t hz) { return (hz + 16) >> 5; }

// Amplitude 0..255 to a level: 15 at 50, 0 up to 30. Not capped; the
// renderer plays only the low 4 bits.
constexpr int32_t amp_to_level(uint8_t a) {
  const int32_t x = 3 * a - 89;
  return (x > 0 ? x : 0) >> 2;
}

// The share of the other phoneme's target that enters a boundary value:
// none (mode 0), half (mode 1) or all (any other mode).
constexpr int32_t blend_share(int32_t value, int32_t mode) {
  if (mode == 0) return 0;
  if (mode == 1) return value >> 1;
  return value;
}

// Lay a linear movement from `from` to `to` (Hz) over frames first ..
// first + count - 1 at byte byte_index, sampling the middle of each of the
// count parts. A field is written when it is empty (0) or when the new
// byte lies further in the movement's direction, so a movement in and a
// movement out can share the frames of a short phoneme. Frames outside
// 0 .. max_frames - 1 are not written but keep their place in the movement.
void fill_freq(speech_frame *frames, int32_t max_frames, int32_t first, int32_t count, int32_t from,
               int32_t to, int32_t byte_index);

// The same for amplitudes, stored as levels; the movement is kept in 24.8
// fixed point and each value is clamped to 0..255 before the level mapping.
void fill_amp(speech_frame *frames, int32_t max_frames, int32_t first, int32_t count, int32_t from,
              int32_t to, int32_t byte_index);

}  // namespace parlanox
