// Inline rate and pitch codes as the library reads them: "%" or "!" and one
// to three decimal digits (a fourth digit is text), found by the engine's
// own reading of them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "api/stages.h"

namespace parlanox::reader::preparation {

// The length of the code starting at text[i], or 0 when none starts there.
inline size_t inline_code_length(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  const char *at = text.data() + i;
  const auto available = static_cast<int64_t>(text.size() - i);
  if (!parlanox::begins_inline_code(at, available)) return 0;
  return static_cast<size_t>(parlanox::read_inline_code(at, available).length);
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
