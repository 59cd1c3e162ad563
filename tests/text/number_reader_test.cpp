/*
 * Checks the spelling of decimal strings as English cardinals, and the limits on input and buffer
 * size. A parameterized test runs a table of accepted and rejected strings through
 * number_to_words, which returns the length written or -1. Plain tests then cover the longest
 * result, the exact room needed and the range group_to_words takes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/number_reader.h"

namespace parlanox {
namespace {

struct words_case {
  const char *text;
  const char *words;  // null: rejected
};

// GoogleTest finds this by argument lookup and uses it to print a case. The null check is needed
// because a std::string must not be built from a null pointer.
void PrintTo(const words_case &c, std::ostream *os) {
  *os << (c.text ? testing::PrintToString(std::string(c.text)) : "null");
}

// The instantiation names become prefixes, as in Numbers/NumberToWords, which keeps these cases
// apart from the plain tests of the suite NumberToWords.
class NumberToWords : public testing::TestWithParam<words_case> {};

TEST_P(NumberToWords, SpellsCardinals) {
  const words_case &c = GetParam();
  // More than the longest result needs, so a rejection here comes from the text and not from lack
  // of room.
  char out[256];
  const int32_t n = number_to_words(c.text, out, sizeof out);
  if (c.words == nullptr) {
    EXPECT_EQ(n, -1);
  } else {
    EXPECT_STREQ(out, c.words);
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.words)));
  }
}

// Leading zeros do not count towards the limit of 15 digits: 0000999999999999999 has 19 digits but
// is read as 15 nines. Zero drops its minus sign, and a group of three zeros is left out with its
// scale word, so 1000010 has no "thousand".
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberToWords,
    testing::Values(
        words_case{"0", "zero"}, words_case{"00", "zero"}, words_case{"000", "zero"},
        words_case{"-0", "zero"}, words_case{"-000", "zero"}, words_case{"7", "seven"},
        words_case{"007", "seven"}, words_case{"-007", "minus seven"}, words_case{"13", "thirteen"},
        words_case{"20", "twenty"}, words_case{"21", "twenty one"},
        words_case{"100", "one hundred"}, words_case{"101", "one hundred one"},
        words_case{"110", "one hundred ten"}, words_case{"999", "nine hundred ninety nine"},
        words_case{"1000", "one thousand"}, words_case{"1001", "one thousand one"},
        words_case{"1000010", "one million ten"}, words_case{"2000001", "two million one"},
        words_case{"1000000", "one million"}, words_case{"-1000000", "minus one million"},
        words_case{"1000000000000", "one trillion"},
        words_case{"123456789012345",
                   "one hundred twenty three trillion four hundred fifty six billion seven "
                   "hundred eighty nine million twelve thousand three hundred forty five"},
        words_case{"999999999999999",
                   "nine hundred ninety nine trillion nine hundred ninety nine billion nine "
                   "hundred ninety nine million nine hundred ninety nine thousand nine hundred "
                   "ninety nine"},
        words_case{"0000999999999999999",
                   "nine hundred ninety nine trillion nine hundred ninety nine billion nine "
                   "hundred ninety nine million nine hundred ninety nine thousand nine hundred "
                   "ninety nine"},
        words_case{"-373373373373373",
                   "minus three hundred seventy three trillion three hundred seventy three "
                   "billion three hundred seventy three million three hundred seventy three "
                   "thousand three hundred seventy three"}));

// The first case is the smallest value with 16 digits. The others show that only digits after at
// most one leading minus are accepted: no plus, point, comma, trailing sign or byte above 0x7F.
INSTANTIATE_TEST_SUITE_P(Rejected, NumberToWords,
                         testing::Values(words_case{"1000000000000000", nullptr},
                                         words_case{"", nullptr}, words_case{"-", nullptr},
                                         words_case{"--5", nullptr}, words_case{"+5", nullptr},
                                         words_case{"12a", nullptr}, words_case{"3.5", nullptr},
                                         words_case{"1,000", nullptr}, words_case{"5-", nullptr},
                                         words_case{"\xB9", nullptr},
                                         words_case{nullptr, nullptr}));

TEST(NumberToWords, LongestResultHas179Characters) {
  // Each group "three hundred seventy three" has 27 characters, so five give 135. The four scale
  // words add 30, "minus" adds 5 and the nine blanks between these ten parts add 9, which makes
  // 179.
  char out[256];
  EXPECT_EQ(number_to_words("-373373373373373", out, sizeof out), 179);
}

TEST(NumberToWords, NeedsRoomForTheWordsAndTheNul) {
  char out[16];
  std::memset(out, 'x', sizeof out);
  // "twenty one" has 10 characters, so 10 bytes are one too few and 11 are just enough. In the
  // same way "zero" fails with 4 bytes and fits in 5.
  EXPECT_EQ(number_to_words("21", out, 10), -1);
  EXPECT_EQ(out[9], 'x') << "the last byte is kept for the NUL";
  EXPECT_EQ(number_to_words("21", out, 11), 10);
  EXPECT_STREQ(out, "twenty one");
  EXPECT_EQ(number_to_words("0", out, 4), -1);
  EXPECT_EQ(number_to_words("0", out, 5), 4);
  EXPECT_EQ(number_to_words("5", out, 0), -1);
  EXPECT_EQ(number_to_words("5", nullptr, 8), -1);
}

TEST(GroupToWords, RejectsValuesOutsideAGroup) {
  char out[32];
  int32_t pos = 0;
  // A group is three digits, so 1000 and -1 are the nearest values outside it. A rejected value
  // must leave pos where it was, so the caller's write position stays valid.
  EXPECT_EQ(group_to_words(1000, out, pos, sizeof out), -1);
  EXPECT_EQ(group_to_words(-1, out, pos, sizeof out), -1);
  EXPECT_EQ(pos, 0);
}

}  // namespace
}  // namespace parlanox
