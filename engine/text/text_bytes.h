// Byte tests of the text front end. Text is handled as unsigned bytes with
// the classification of the default "C" locale, written out here so that a
// host that changes the process locale cannot change what the engine says.
#ifndef PARLANOX_TEXT_TEXT_BYTES_H
#define PARLANOX_TEXT_TEXT_BYTES_H

#include <cstdint>

namespace parlanox {

// Blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool is_space_byte(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool is_digit_byte(uint8_t c) { return c >= '0' && c <= '9'; }

// Only "a" to "z" change.
constexpr uint8_t upper_byte(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - ('a' - 'A')) : c;
}

}  // namespace parlanox

#endif  // PARLANOX_TEXT_TEXT_BYTES_H
