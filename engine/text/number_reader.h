// Number reader: digit strings as English cardinal words in the short scale,
// group of three digits by group, with no "and" and no hyphens (1205 is
// "one thousand two hundred five"). The tokenizer speaks the words as it
// speaks any other word; every one of them is in the dictionary.
#pragma once

#include <cstdint>

namespace parlanox {

// Largest number of significant digits read: up to 999,999,999,999,999.
inline constexpr int32_t NUMBER_MAX_DIGITS = 15;

// Appends the words of a value 0..999 (nothing for 0) at out[pos], advancing
// pos; 0, or -1 when the value is out of range or out is full (what was
// copied stays, without NUL).
int32_t group_to_words(int32_t value, char *out, int32_t &pos, int32_t capacity);

// Spells an optional "-" and digits as lower-case words separated by blanks
// into out (NUL-terminated). Returns the characters written, or -1 for
// anything else (a sign alone, a non-digit, more than 15 digits after
// leading zeros) or when out is too small.
int32_t number_to_words(const char *text, char *out, int32_t capacity);

}  // namespace parlanox
