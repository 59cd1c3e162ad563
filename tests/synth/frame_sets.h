// Frame sets for the renderer tests: random frames of every kind, and a set
// that visits every noise period.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "frames/speech_frame.h"

namespace parlanox {

// Deterministic on every platform: raw engine output, no distributions.
inline std::vector<speech_frame> random_frames(int32_t count, uint32_t seed, int noise_one_in) {
  std::mt19937 rng(seed);
  std::vector<speech_frame> frames(count);
  for (speech_frame &f : frames) {
    uint32_t r = rng();
    f.pitch = static_cast<uint8_t>(r);
    f.noise_amp = (r >> 8) % noise_one_in == 0 ? static_cast<uint8_t>(r >> 16) : 0;
    f.noise_period = static_cast<uint8_t>(r >> 24);
    uint32_t s = rng();
    f.f1 = static_cast<uint8_t>(s);
    f.a1 = static_cast<uint8_t>(s >> 8);
    f.f2 = static_cast<uint8_t>(s >> 16);
    f.a2 = static_cast<uint8_t>(s >> 24);
    uint32_t t = rng();
    f.f3 = static_cast<uint8_t>(t);
    f.a3 = static_cast<uint8_t>(t >> 8);
  }
  return frames;
}

// A voiced and a noise frame at every noise period register value, and at
// bytes above 31 that the chip masks; long and short periods alternate so a
// period often drops below the count already reached.
inline std::vector<speech_frame> every_noise_period() {
  std::vector<speech_frame> frames;
  const int extra[] = {32, 33, 63, 64, 127, 128, 200, 255};
  std::vector<int> periods;
  for (int p = 0; p < 32; ++p) periods.push_back(p % 2 == 0 ? p : 31 - p);
  periods.insert(periods.end(), std::begin(extra), std::end(extra));
  for (int p : periods) {
    auto b = static_cast<uint8_t>(p);
    frames.push_back({60, 0, b, 20, 13, 47, 9, 90, 5});
    frames.push_back({0, 0x1F, b, 33, 11, 71, 14, 11, 7});
    frames.push_back({80, static_cast<uint8_t>(0x20 | (p & 0x0F)), b, 5, 15, 9, 15, 200, 15});
  }
  return frames;
}

}  // namespace parlanox
