#include "api/segments.h"

#include <cstdint>

#include "api/voice.h"

namespace parlanox {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t split_segments(const char *input, int32_t rate, int32_t pitch, speech_segment *segs,
                       int32_t capacity) {
  if (input == nullptr || segs == nullptr) return 0;
  int32_t count = 0;
  const char *stretch = input;
  const char *scan = input;

  auto emit = [&](const char *end) {
    // A stretch longer than any 32-bit length is still spoken from its start.
    const auto span = end - stretch;
    const auto length = static_cast<int32_t>(span > INT32_MAX ? INT32_MAX : span);
    if (length > 0 && count < capacity) {
      speech_segment &seg = segs[count++];
      seg.text = stretch;
      seg.length = length;
      seg.rate = rate;
      seg.pitch = pitch;
    }
  };

  while (*scan != '\0') {
    const char c = *scan;
    if ((c == '%' || c == '!') && is_digit(scan[1])) {
      emit(scan);
      ++scan;
      int32_t value = 0;
      for (int digits = 0; digits < 3 && is_digit(*scan); ++digits, ++scan) {
        value = value * 10 + (*scan - '0');
      }
      value = clamp_setting(value);
      if (c == '%') {
        rate = value;
      } else {
        pitch = value;
      }
      stretch = scan;
    } else {
      ++scan;
    }
  }
  emit(scan);
  return count;
}

}  // namespace parlanox
