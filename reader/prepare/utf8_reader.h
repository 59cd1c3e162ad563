// Reads one character of UTF-8, refusing what is not well formed: overlong
// forms, surrogates, values above U+10FFFF and cut-off sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parlanox::reader::preparation {

struct utf8_char {
  char32_t code_point;  // meaningful only when length > 0
  size_t length;        // bytes taken; 0 when the bytes at the position are not UTF-8
};

utf8_char read_utf8(std::string_view text, size_t position);

}  // namespace parlanox::reader::preparation
