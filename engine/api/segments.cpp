#include "api/segments.h"

#include <cstdint>

#include "api/voice.h"
#include "common/bytes.h"

namespace parlanox {

bool begins_inline_code(const char *text, int64_t available) {
  return available >= 2 && (text[0] == '%' || text[0] == '!') &&
         is_digit_byte(static_cast<uint8_t>(text[1]));
}

inline_code read_inline_code(const char *text, int64_t available) {
  int32_t value = 0;
  int32_t length = 1;
  for (; length <= CODE_MAX_DIGITS && length < available &&
         is_digit_byte(static_cast<uint8_t>(text[length]));
       ++length) {
    value = value * 10 + (text[length] - '0');
  }
  return inline_code{text[0] == '%', clamp_setting(value), length};
}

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
