/*
 * Finds and measures rate and pitch codes: one function looks for the next candidate sign, the
 * other parses and clamps the code that starts there.
 */
#include "inline_codes.h"

#include "parlanox.h"

namespace parlanox_cli {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '%' || c == '!'; }

}  // namespace

std::optional<inline_code> read_inline_code(std::string_view text) {
  if (text.size() < 2 || !is_sign(text[0]) || !is_digit(text[1])) return std::nullopt;
  int value = 0;
  std::size_t i = 1;
  // i counts the sign too, so this stops after three digits: "%1505" gives 150 with length 4, and
  // the 5 stays text.
  while (i < text.size() && i <= 3 && is_digit(text[i])) {
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (value < PARLANOX_SETTING_MIN) value = PARLANOX_SETTING_MIN;
  if (value > PARLANOX_SETTING_MAX) value = PARLANOX_SETTING_MAX;
  return inline_code{text[0] == '%', value, i};
}

std::size_t find_inline_code(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_sign(text[i])) continue;
    if (i + 1 == text.size() || is_digit(text[i + 1])) return i;
  }
  return text.size();
}

}  // namespace parlanox_cli
