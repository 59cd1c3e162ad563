// Number reader: digit strings as English cardinal words in the short scale,
// group of three digits by group, with no "and" and no hyphens (1205 is
// "one thousand two hundred five"), and those words as phonemes.
#ifndef PARLANOX_TEXT_NUMBER_READER_H
#define PARLANOX_TEXT_NUMBER_READER_H

#include <cstdint>

namespace parlanox {

// Largest number of significant digits read: up to 999,999,999,999,999.
inline constexpr int32_t NUMBER_MAX_DIGITS = 15;

// Appends piece at out[pos], advancing pos; returns -1 (leaving what was
// copied, without NUL) as soon as pos would reach capacity - 1, else 0.
int32_t append_bounded(char *out, int32_t &pos, int32_t capacity, const char *piece);

// Appends the words of a value 0..999 (nothing for 0); 0, or -1 when out is
// full or the value is out of range.
int32_t group_to_words(int32_t value, char *out, int32_t &pos, int32_t capacity);

// Spells an optional "-" and digits as lower-case words separated by blanks
// into out (NUL-terminated). Returns the characters written, or -1 for
// anything else (a sign alone, a non-digit, more than 15 digits after
// leading zeros) or when out is too small.
int32_t number_to_words(const char *text, char *out, int32_t capacity);

// Appends the phonemes of blank-separated words at out[start] onward, never
// at or beyond index capacity - 1, without NUL; returns the bytes appended.
// A pronunciation that does not fit whole is cut after its last whole
// phoneme name (phoneme_cut.h) and is the last one appended; *cut, when
// given, then becomes true.
int32_t number_words_to_phonemes(const char *words, char *out, int32_t start, int32_t capacity,
                                 bool *cut = nullptr);

}  // namespace parlanox

#endif  // PARLANOX_TEXT_NUMBER_READER_H
