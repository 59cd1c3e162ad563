// Primary stress for rule-made pronunciations, which carry only the digits
// single rules happen to write.
#pragma once

#include <cstdint>

#include "text/rule_engine.h"

namespace parlanox {

// Room for any rule output with the digit mark_stress inserts, and its NUL.
inline constexpr int32_t STRESSED_BUFFER_SIZE = RULE_OUTPUT_SIZE + 1;

// True if the two characters, as they stand, name a stressable vowel; the
// names are upper case, so callers fold first.
bool is_stress_vowel(uint8_t a, uint8_t b);

// Copies source into destination (capacity bytes, NUL included) and inserts
// "1" after the first stressable vowel name, tested at every position. A
// digit already there is left alone: the inserted 1 stands in front of it,
// and the last digit after a vowel is the one that counts. The digit is
// written only with its whole vowel and when it still fits. Returns the
// bytes written before the NUL.
int32_t mark_stress(const char *source, char *destination, int32_t capacity);

// The pronunciation of a word by rule with its primary stress, as the
// tokenizer speaks a word the dictionary lacks: rules_to_phonemes, mark_stress,
// then cut after whole phoneme names to at most max_length bytes
// (phoneme_cut.h). Returns stressed.
const char *stressed_rule_pronunciation(const char *word, int32_t max_length,
                                        char (&stressed)[STRESSED_BUFFER_SIZE]);

}  // namespace parlanox
