/*
 * Applies a gain to 16-bit samples in place, in integer arithmetic, with no state kept between
 * calls.
 */
#include "volume.h"

#include <algorithm>

namespace parlanox::reader::control {

void scale_samples(int16_t *samples, int32_t count, int32_t percent, int32_t thousandths) {
  if (percent == DEFAULT_VOLUME && thousandths == 1000) return;
  constexpr int64_t DENOMINATOR = 100000;
  const int64_t factor = int64_t{percent} * thousandths;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t p = samples[i] * factor;
    // Division truncates toward zero, so a negative product is negated around it: -3 at factor
    // 50000 gives (150000 + 50000) / 100000 = 2, then -2.
    const int64_t r =
        p >= 0 ? (p + DENOMINATOR / 2) / DENOMINATOR : -((-p + DENOMINATOR / 2) / DENOMINATOR);
    samples[i] = static_cast<int16_t>(std::clamp<int64_t>(r, INT16_MIN, INT16_MAX));
  }
}

}  // namespace parlanox::reader::control
