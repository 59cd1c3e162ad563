#include "api/segments.h"

#include <cstdint>

namespace parlanox {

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
    // The string is NUL-terminated, so two bytes can always be looked at
    // and a code's digits end at the NUL.
    if (begins_inline_code(scan, 2)) {
      emit(scan);
      const inline_code code = read_inline_code(scan, CODE_MAX_DIGITS + 1);
      (code.sets_rate ? rate : pitch) = code.value;
      scan += code.length;
      stretch = scan;
    } else {
      ++scan;
    }
  }
  emit(scan);
  return count;
}

}  // namespace parlanox
