/*
 * Pins how codes made of a sign and digits are found in running text: find_inline_code gives the
 * place to stop and read_inline_code decodes what begins there. A sign before a non-digit is
 * passed over, as in "50%off", but one that ends the text is a stop, since its digits may still
 * follow.
 */
#include "inline_codes.h"

#include <gtest/gtest.h>

namespace {

using namespace parlanox_cli;

TEST(ReadInlineCode, ReadsUpToThreeDigitsAndClamps) {
  const struct {
    const char* text;
    bool is_code;
    bool sets_rate;
    int value;
    // Counts the sign and the digits read, so "%1234x" yields 123 with length 4 and leaves "4x" as
    // text. Clamping to 20..200 changes only the value.
    std::size_t length;
  } cases[] = {
      {"%100def", true, true, 100, 4}, {"!30", true, false, 30, 3}, {"%1234x", true, true, 123, 4},
      {"%5", true, true, 20, 2},       {"%0", true, true, 20, 2},   {"!999", true, false, 200, 4},
      {"%off", false, false, 0, 0},    {"!", false, false, 0, 0},   {"x%1", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto code = read_inline_code(c.text);
    ASSERT_EQ(code.has_value(), c.is_code) << c.text;
    if (!code) continue;
    EXPECT_EQ(code->sets_rate, c.sets_rate) << c.text;
    EXPECT_EQ(code->value, c.value) << c.text;
    EXPECT_EQ(code->length, c.length) << c.text;
  }
}

TEST(FindInlineCode, StopsAtCodesAndAtASignThatMayBeOne) {
  const struct {
    const char* text;
    std::size_t pos;
  } cases[] = {
      {"abc%100def", 3}, {"50%off", 6}, {"wow!", 3}, {"hi!30%180there", 2}, {"", 0}, {"plain", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(find_inline_code(c.text), c.pos) << c.text;
}

}  // namespace
