#include "text/stress.h"

#include "common/bytes.h"
#include "data/stress_vowels.h"
#include "text/phoneme_cut.h"

namespace parlanox {

bool is_stress_vowel(uint8_t a, uint8_t b) {
  for (const auto &name : stress_vowels) {
    if (static_cast<uint8_t>(name[0]) == a && static_cast<uint8_t>(name[1]) == b) return true;
  }
  return false;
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
    const uint8_t a = upper_byte(static_cast<uint8_t>(s[0]));
    const uint8_t b = upper_byte(static_cast<uint8_t>(s[1]));
    destination[count++] = *s++;
    if (!marked && *s != '\0' && is_stress_vowel(a, b) && count < capacity - 2) {
      destination[count++] = *s++;
      destination[count++] = '1';
      marked = true;
    }
  }
  while (*s != '\0' && count < capacity - 1) destination[count++] = *s++;
  destination[count] = '\0';
  return count;
}

const char *stressed_rule_pronunciation(const char *word, int32_t max_length,
                                        char (&stressed)[STRESSED_BUFFER_SIZE]) {
  // Marked whole first, so that the cut sees which name the bytes at the
  // limit belong to.
  const int32_t length = mark_stress(rules_to_phonemes(word), stressed, STRESSED_BUFFER_SIZE);
  if (length > max_length) stressed[whole_names_length(stressed, max_length)] = '\0';
  return stressed;
}

}  // namespace parlanox
