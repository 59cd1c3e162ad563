// Primary stress for rule-made pronunciations, which carry only the digits
// single rules happen to write.
#ifndef PARLANOX_TEXT_STRESS_H
#define PARLANOX_TEXT_STRESS_H

#include <cstdint>

namespace parlanox {

// 1 if the two characters, as they stand, name a stressable vowel; the
// names are upper case, so callers fold first.
int32_t is_stress_vowel(char a, char b);

// Copies source into destination (capacity bytes, NUL included) and inserts
// "1" after the first stressable vowel name, tested at every position. A
// digit already there is left alone: the inserted 1 stands in front of it,
// and the last digit after a vowel is the one that counts. The digit is
// written only with its whole vowel and when it still fits. Returns the
// bytes written before the NUL.
int32_t mark_stress(const char *source, char *destination, int32_t capacity);

}  // namespace parlanox

#endif  // PARLANOX_TEXT_STRESS_H
