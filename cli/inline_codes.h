// Inline rate and pitch codes, recognised exactly as the library does so
// that the tool can cut the input at them and give every piece the settings
// that one library call would give it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace parlanox_cli {

struct inline_code {
  bool sets_rate;      // "%" sets the rate, "!" the pitch
  int value;           // clamped to 20..200
  std::size_t length;  // the sign and its one to three digits
};

// The code that starts at text[0], if any. A "%" or "!" not followed by a
// digit is ordinary text. At most three digits belong to a code.
std::optional<inline_code> read_inline_code(std::string_view text);

// Offset of the first code in text, or text.size() when there is none. A
// sign in the last position cannot be judged without the next character and
// is reported as a possible code start, so callers read further first.
std::size_t find_inline_code(std::string_view text);

}  // namespace parlanox_cli
