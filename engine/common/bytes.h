// The byte helpers of the engine and of the reader, and the one place they
// are written. Text is handled as unsigned bytes with the classification of
// the default "C" locale, written out here so that a host that changes the
// process locale cannot change what the engine says.
#pragma once

#include <cstdint>

namespace parlanox {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_space_byte(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool is_digit_byte(uint8_t c) { return c >= '0' && c <= '9'; }

constexpr bool is_upper_byte(uint8_t c) { return c >= 'A' && c <= 'Z'; }

constexpr bool is_lower_byte(uint8_t c) { return c >= 'a' && c <= 'z'; }

constexpr bool is_letter_byte(uint8_t c) { return is_upper_byte(c) || is_lower_byte(c); }

constexpr bool is_alnum_byte(uint8_t c) { return is_letter_byte(c) || is_digit_byte(c); }

// Only "a" to "z" change.
constexpr uint8_t upper_byte(uint8_t c) {
  return is_lower_byte(c) ? static_cast<uint8_t>(c - ('a' - 'A')) : c;
}

// Only "A" to "Z" change.
constexpr uint8_t lower_byte(uint8_t c) {
  return is_upper_byte(c) ? static_cast<uint8_t>(c + ('a' - 'A')) : c;
}

// Copies source to out[position] onward while the source lasts and the
// index stays below out_size - 1, so one byte is always left for the
// caller's NUL, and advances position past what it copied. Writes no NUL.
// True when the whole source was copied; false when it was cut, and for a
// null out or source or a negative position (nothing is copied).
inline bool append_text(char *out, int32_t &position, int32_t out_size, const char *source) {
  if (out == nullptr || source == nullptr || position < 0) return false;
  for (; *source != '\0'; ++source) {
    if (position >= out_size - 1) return false;
    out[position++] = *source;
  }
  return true;
}

}  // namespace parlanox
