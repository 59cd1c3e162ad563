// The voice handle: the four settings of a voice and nothing else.
#pragma once

#include <cstdint>

struct parlanox_voice {
  int32_t rate;
  int32_t pitch;
  int32_t monotone;
  int32_t syllable_pitch;
};

namespace parlanox {

constexpr int32_t DEFAULT_RATE = 79;
constexpr int32_t DEFAULT_PITCH = 77;
constexpr int32_t SETTING_MIN = 20;
constexpr int32_t SETTING_MAX = 200;

// Raises to 20 first, then lowers to 200: rate, pitch and inline codes all
// use this one rule.
constexpr int32_t clamp_setting(int32_t value) {
  if (value < SETTING_MIN) value = SETTING_MIN;
  if (value > SETTING_MAX) value = SETTING_MAX;
  return value;
}

}  // namespace parlanox
