// Volume: 100 leaves samples as they are, other levels round half away from
// zero and saturate.
#include "volume.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using parlanox::reader::control::scale_samples;

std::vector<int16_t> scaled(std::vector<int16_t> s, int percent, int thousandths = 1000) {
  scale_samples(s.data(), static_cast<int32_t>(s.size()), percent, thousandths);
  return s;
}

TEST(Volume, Levels) {
  const std::vector<int16_t> s = {0, 1, -1, 3, -3, 1000, -13100, 32767, -32768};
  EXPECT_EQ(scaled(s, 100), s);
  EXPECT_EQ(scaled(s, 50), (std::vector<int16_t>{0, 1, -1, 2, -2, 500, -6550, 16384, -16384}));
  EXPECT_EQ(scaled(s, 200), (std::vector<int16_t>{0, 2, -2, 6, -6, 2000, -26200, 32767, -32768}));
  EXPECT_EQ(scaled(s, 0), std::vector<int16_t>(s.size(), 0));
  // A prosody volume multiplies the reader's.
  EXPECT_EQ(scaled({1000, -20000}, 50, 500), (std::vector<int16_t>{250, -5000}));
  EXPECT_EQ(scaled({1000, -20000}, 200, 4000), (std::vector<int16_t>{8000, -32768}));
}

}  // namespace
