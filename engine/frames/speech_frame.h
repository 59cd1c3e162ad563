// The speech frame: one frame of synthesis parameters, 9 bytes, no padding.
// The frame generator and the pitch contour write it; the renderer plays it.
#pragma once

#include <cstdint>

#include "parlanox.h"

namespace parlanox {

struct speech_frame {
  uint8_t pitch;         // glottal period in renderer ticks; 0 plays as 66
  uint8_t noise_amp;     // 0 = voiced; otherwise low 4 bits = noise volume
  uint8_t noise_period;  // sound-chip noise period register value
  uint8_t f1;            // phase increment per tick of formant wave 1
  uint8_t a1;            // level of wave 1; the renderer uses the low 4 bits
  uint8_t f2;
  uint8_t a2;
  uint8_t f3;
  uint8_t a3;
};
static_assert(sizeof(speech_frame) == 9, "frames are packed 9-byte records");
static_assert(alignof(speech_frame) == 1, "frame arrays are contiguous bytes");

// Byte indices of the fields, for code that addresses a field by number.
constexpr int FRAME_PITCH = 0;
constexpr int FRAME_NOISE_AMP = 1;
constexpr int FRAME_NOISE_PERIOD = 2;
constexpr int frame_freq_byte(int formant) { return 2 * formant + 3; }   // formant 0..2
constexpr int frame_level_byte(int formant) { return 2 * formant + 4; }  // formant 0..2

// Field number `index` (0..8) of a frame.
inline uint8_t &frame_byte(speech_frame &frame, int index) {
  return reinterpret_cast<uint8_t *>(&frame)[index];
}
inline uint8_t frame_byte(const speech_frame &frame, int index) {
  return reinterpret_cast<const uint8_t *>(&frame)[index];
}

// A segment has at most this many frames (about 10 seconds at rate 79).
constexpr int32_t MAX_FRAMES = PARLANOX_MAX_STRETCH_FRAMES;

// The neutral glottal period in ticks.
constexpr int32_t BASE_PITCH = 66;

}  // namespace parlanox
