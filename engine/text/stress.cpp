#include "text/stress.h"

#include "data/stress_vowels.h"
#include "text/text_bytes.h"

namespace parlanox {

int32_t is_stress_vowel(char a, char b) {
  const auto ua = static_cast<char>(upper_byte(static_cast<uint8_t>(a)));
  const auto ub = static_cast<char>(upper_byte(static_cast<uint8_t>(b)));
  for (const auto &name : stress_vowels) {
    if (name[0] == ua && name[1] == ub) return 1;
  }
  return 0;
}

int32_t mark_stress(const char *source, char *destination, int32_t capacity) {
  if (destination == nullptr || capacity <= 0) return 0;
  int32_t count = 0;
  if (source == nullptr) {
    destination[0] = '\0';
    return 0;
  }
  const char *s = source;
  bool marked = false;
  // Two bytes stay free for a vowel's second letter and the digit.
  while (*s != '\0' && count < capacity - 2) {
    const char a = s[0];
    const char b = s[1];
    destination[count++] = *s++;
    if (!marked && *s != '\0' && is_stress_vowel(a, b) != 0 && count < capacity - 2) {
      destination[count++] = *s++;
      destination[count++] = '1';
      marked = true;
    }
  }
  while (*s != '\0' && count < capacity - 1) destination[count++] = *s++;
  destination[count] = '\0';
  return count;
}

}  // namespace parlanox
