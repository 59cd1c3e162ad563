// Inline rate and pitch codes: not kept, a "%" or "!" before digits is
// text and no code is left; kept, the codes stay exactly where the library
// would find them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inline_codes.h"
#include "prepared_checks.h"

namespace {

struct code_case {
  const char *input;
  const char *prepared;
};

void PrintTo(const code_case &c, std::ostream *os) { *os << c.input; }

class CodesAsText : public testing::TestWithParam<code_case> {};

TEST_P(CodesAsText, LeaveNoCode) {
  const code_case &c = GetParam();
  const parlanox::reader::prepared_text p = parlanox::reader::prepare_text(c.input, {false});
  EXPECT_EQ(p.text, c.prepared);
  prepare_test::expect_well_formed(p, c.input, false);
}

INSTANTIATE_TEST_SUITE_P(Codes, CodesAsText,
                         testing::Values(code_case{"Call !911", "Call 911"},
                                         code_case{"Great!5 stars", "Great! 5 stars"},
                                         code_case{"50%off", "fifty percent off"},
                                         code_case{"abc%100def", "abc percent one hundred def"},
                                         code_case{"wow!!7", "wow!! 7"},
                                         code_case{"%%5", "percent percent 5"},
                                         code_case{"\u00a15 and \uff055", "5 and percent 5"}));

class CodesKept : public testing::TestWithParam<code_case> {};

TEST_P(CodesKept, StayAsTheLibraryReadsThem) {
  const code_case &c = GetParam();
  const parlanox::reader::prepared_text p = parlanox::reader::prepare_text(c.input, {true});
  EXPECT_EQ(p.text, c.prepared);
  using parlanox::reader::preparation::inline_codes;
  EXPECT_EQ(inline_codes(p.text), inline_codes(c.input));
  prepare_test::expect_well_formed(p, c.input, true);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CodesKept,
    testing::Values(code_case{"abc%100def", "abc%100def"}, code_case{"%150hello", "%150hello"},
                    code_case{"hi!30%180there", "hi!30%180there"},
                    code_case{"Great!5 stars", "Great!5 stars"},
                    // A fourth digit is text, as in the library.
                    code_case{"%1234 apples", "%1234 apples"},
                    // Preparation must not lengthen a short code with a digit of its own making.
                    code_case{"%10\uff11", "%10 1"},
                    // Marks that only look like codes after transliteration stay text.
                    code_case{"\uff055 and \u00a17", "percent 5 and 7"},
                    code_case{"50%off $5", "fifty percent off five dollars"}));

}  // namespace
