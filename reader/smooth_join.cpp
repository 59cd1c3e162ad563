#include "smooth_join.h"

namespace parlanox::reader {

void ease_in(int16_t *samples, int32_t count, int16_t from) {
  // Weight of the piece's own sample k: t^2 (3 - 2t) with t = (k + 1) / D,
  // as the exact fraction t^2 (3D - 2t) / D^3 over whole numbers.
  constexpr int64_t D = SMOOTH_JOIN_SAMPLES + 1;
  constexpr int64_t DENOMINATOR = D * D * D;
  const int32_t n = count < SMOOTH_JOIN_SAMPLES ? count : SMOOTH_JOIN_SAMPLES;
  for (int32_t k = 0; k < n; ++k) {
    const int64_t t = k + 1;
    const int64_t weight = t * t * (3 * D - 2 * t);
    const int64_t own = samples[k];
    samples[k] = static_cast<int16_t>(from + (own - from) * weight / DENOMINATOR);
  }
}

}  // namespace parlanox::reader
