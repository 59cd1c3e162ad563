// Inline rate and pitch codes as the library reads them: "%" or "!" and one
// to three decimal digits (a fourth digit is text).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "api/stages.h"

namespace parlanox::reader::preparation {

// The length of the code starting at text[i], or 0 when none starts there.
inline size_t inline_code_length(std::string_view text, size_t i) {
  const auto digit = [&](size_t k) { return k < text.size() && is_digit_byte(text[k]); };
  if (i >= text.size() || (text[i] != '%' && text[i] != '!') || !digit(i + 1)) return 0;
  size_t end = i + 1;
  while (end - i <= 3 && digit(end)) ++end;
  return end - i;
}

// Every code in the text, in order.
inline std::vector<std::string> inline_codes(std::string_view text) {
  std::vector<std::string> codes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (const size_t n = inline_code_length(text, i); n > 0) {
      codes.emplace_back(text.substr(i, n));
      i += n - 1;
    }
  }
  return codes;
}

}  // namespace parlanox::reader::preparation
