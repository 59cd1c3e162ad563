// Bytes that are not UTF-8: each is read as the Windows-1252 character it
// would be, never refused, and the result is still well formed.
#include <gtest/gtest.h>

#include <string>

#include "prepared_checks.h"

namespace {

struct bad_case {
  std::string bytes;
  std::string prepared;
};

void PrintTo(const bad_case &c, std::ostream *os) { *os << testing::PrintToString(c.bytes); }

class BadBytes : public testing::TestWithParam<bad_case> {};

TEST_P(BadBytes, AreReadAsWindows1252) {
  const bad_case &c = GetParam();
  const parlanox::reader::prepared_text p = parlanox::reader::prepare_text(c.bytes, {});
  EXPECT_EQ(p.text, c.prepared);
  prepare_test::expect_well_formed(p, c.bytes, false);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, BadBytes,
    testing::Values(
        bad_case{"caf\xe9 cr\xe8me", "cafe creme"},                // Latin-1 letters
        bad_case{"\x93quoted\x94 \x96 it\x92s", "quoted - it's"},  // Windows quotes and dash
        bad_case{"x\x81y", "x y"},                          // a byte Windows-1252 has no letter for
        bad_case{"\xc3(", "A"},                             // a lead byte with no continuation
        bad_case{"over\xc0\xaflong", "over Along"},         // an overlong "/", and a lone macron
        bad_case{"\xed\xa0\x80", "i euro"},                 // an encoded surrogate
        bad_case{"\xf4\x90\x80\x80", "o euro euro"},        // beyond U+10FFFF
        bad_case{"end\xe2\x82", "enda"},                    // cut off at the end
        bad_case{"\x80 5 and \x85", "five euros and ..."},  // lone continuation bytes
        bad_case{std::string("a\0b", 3), "a b"},            // a NUL byte
        bad_case{"bell\x07"
                 "and\x7f"
                 "del",
                 "bell and del"}));  // control characters

TEST(BadBytes, EveryByteValueGivesWellFormedText) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (const bool keep : {false, true}) {
    const parlanox::reader::prepared_text p = parlanox::reader::prepare_text(all, {keep});
    prepare_test::expect_well_formed(p, all, keep);
  }
}

TEST(BadBytes, EmptyInputGivesEmptyText) {
  const parlanox::reader::prepared_text p = parlanox::reader::prepare_text("", {});
  EXPECT_EQ(p.text, "");
  ASSERT_EQ(p.source.size(), 1u);
  EXPECT_EQ(p.source[0], 0u);
}

}  // namespace
