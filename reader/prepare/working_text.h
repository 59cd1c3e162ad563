// The text between the two stages of preparation: ASCII as transliteration
// left it, with a few marker bytes standing for characters the reading rules
// need to know about, and the input offset of every byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace parlanox::reader::preparation {

// Marker bytes. Input control characters become blanks before anything is
// written here, so these values never come from the input itself.
enum : char {
  MARK_CURRENCY = 0x01,  // a currency sign other than "$"; value: its code point
  MARK_DEGREE = 0x02,    // degree sign
  MARK_CODE =
      0x03,  // each byte of a kept inline code; value of the first: index into working_text::codes
  MARK_MICRO = 0x04,    // micro sign, a unit prefix
  MARK_SQUARED = 0x05,  // superscript two
  MARK_CUBED = 0x06,    // superscript three
  MARK_DIVIDE = 0x07,   // division sign
};

inline bool is_marker(char c) { return c >= MARK_CURRENCY && c <= MARK_DIVIDE; }

struct working_text {
  std::string text;
  std::vector<uint32_t> source;  // input offset of each byte, and the input length at the end
  std::vector<bool> named;       // each byte: part of a name said for a character (an emoji's)
  std::vector<std::pair<uint32_t, uint32_t>> mark_values;  // (position, value), by position
  std::vector<std::string> codes;  // kept inline codes, "%" or "!" and digits

  uint32_t value_at(uint32_t position) const {
    const auto it = std::lower_bound(mark_values.begin(), mark_values.end(),
                                     std::make_pair(position, uint32_t{0}));
    return it != mark_values.end() && it->first == position ? it->second : 0;
  }
};

}  // namespace parlanox::reader::preparation
