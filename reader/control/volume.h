// Loudness applied to rendered samples: the reader's volume and the volume
// of prosody, as whole-number factors, so every build gives the same
// samples.
#pragma once

#include <cstdint>

namespace parlanox::reader::control {

inline constexpr int32_t DEFAULT_VOLUME = 100;  // percent: the samples as rendered
inline constexpr int32_t MAX_VOLUME = 200;

// Scales samples[0, count) by percent / 100 x thousandths / 1000: each
// sample s becomes s x percent x thousandths / 100000 rounded to the
// nearest, halves away from zero (so 50 percent makes 3 into 2 and -3 into
// -2), and saturated to -32768..32767, never wrapped. 100 percent of 1000
// thousandths leaves the samples untouched.
void scale_samples(int16_t *samples, int32_t count, int32_t percent, int32_t thousandths = 1000);

}  // namespace parlanox::reader::control
