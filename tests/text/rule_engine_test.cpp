#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/letter_class.h"
#include "text/rule_engine.h"

namespace parlanox {
namespace {

struct rules_case {
  std::string word;
  std::string result;
};

// A blank and then piece count times, as the rules write a run of letters.
std::string blank_then_repeated(const char *piece, int count) {
  std::string s(" ");
  for (int i = 0; i < count; ++i) s.append(piece);
  return s;
}

void PrintTo(const rules_case &c, std::ostream *os) { *os << testing::PrintToString(c.word); }

class RulesToPhonemes : public testing::TestWithParam<rules_case> {};

TEST_P(RulesToPhonemes, GivesTheRuleOutput) {
  EXPECT_EQ(rules_to_phonemes(GetParam().word.c_str()), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Words, RulesToPhonemes,
    testing::Values(rules_case{"XYZZY", " ZIHZZIY"}, rules_case{"CAT", " KAET"},
                    rules_case{"Cat", " KAET"}, rules_case{"HELLO", " /HEHLOW"},
                    rules_case{"ANYTHING", " EH2NIYTHIHNX"}, rules_case{"BALCH", " BAOLCH"},
                    rules_case{"EH", " EH"}, rules_case{"A4", " AE1 FOH2R"},
                    rules_case{"1ST", " FER2ST"},
                    // "-" between non-letters is spoken as a pause; next to a
                    // letter the later bare rule drops it.
                    rules_case{"4-4", "  FOH2R- FOH2R"}, rules_case{"4-B", "  FOH2RBIY2"}));

INSTANTIATE_TEST_SUITE_P(
    OddBytes, RulesToPhonemes,
    testing::Values(rules_case{"", " "}, rules_case{"()", " "},
                    rules_case{"AB\x80" "CD", " AEB"}, rules_case{"CAF\xC3\xA9", " KAEFK"},
                    rules_case{"TEA`S", " TIY1 AE1TEH2S"}, rules_case{"X]Y", " EH2KSWAY2"},
                    rules_case{"X}Y", " EH2KSWAY2"}, rules_case{"X~Y", " ZAY"},
                    rules_case{"X{Y", " ZAY"}, rules_case{"X|Y", " ZAY"},
                    rules_case{"X\x7FY", " ZAY"}, rules_case{"X(Y", " ZAY"},
                    rules_case{"X)Y", " ZAY"}, rules_case{"X[Y", " ZAY"},
                    rules_case{"X\\Y", " ZAY"}, rules_case{"X_Y", " ZAY"},
                    rules_case{"X^Y", " ZAY"},
                    rules_case{std::string(600, 'A'), blank_then_repeated("AE", 255)}));

TEST(RulesToPhonemes, NullWordReadsAsEmpty) { EXPECT_STREQ(rules_to_phonemes(nullptr), " "); }

TEST(FillLetterBuffer, KeepsFoldedCharactersWithAClass) {
  uint8_t buffer[LETTER_BUFFER_SIZE];
  fill_letter_buffer("a(b)\xE3" "9'", buffer);
  EXPECT_STREQ(reinterpret_cast<const char *>(buffer), " ABC9'");
}

TEST(FillLetterBuffer, StopsAt510Characters) {
  const std::string word(600, 'z');
  uint8_t buffer[LETTER_BUFFER_SIZE];
  std::memset(buffer, 0xEE, sizeof buffer);
  fill_letter_buffer(word.c_str(), buffer);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char *>(buffer)), 511u);
  EXPECT_EQ(buffer[510], 'Z');
  EXPECT_EQ(buffer[511], 0);
}

TEST(CharClass, UsesTheLow7Bits) {
  EXPECT_EQ(char_class('A'), letter_class['A']);
  EXPECT_EQ(char_class(0xC1), letter_class['A']);
  EXPECT_EQ(char_class('a'), 0);
  EXPECT_EQ(char_class(0x7F), 0);
  EXPECT_EQ(char_class(-1), 0);
}

TEST(SectionStart, MapsSectionsIntoTheBuffer) {
  EXPECT_EQ(section_start(0), 0);
  EXPECT_EQ(section_start(1), 426);
  EXPECT_EQ(section_start(26), load_rules().length - 14);
  EXPECT_EQ(section_start(-1), 0);
  EXPECT_EQ(section_start(27), 0);
}

struct context_case {
  int32_t code;
  const char *text;  // letter buffer: a blank, then the word
  int32_t pos;
  int32_t matches;
  int32_t pos_after;
};

TEST(MatchLeft, ClassCodes) {
  const context_case cases[] = {
      {1, " CAT", 0, 1, 0},   {1, " CAT", -1, 1, -1}, {1, " CAT", 1, 0, 1},
      {2, " CAT", 2, 1, 2},   {2, " CAT", 1, 0, 1},   {3, " CAT", 1, 1, 1},
      {3, " CAY", 3, 0, 3},   {4, " BAT", 1, 1, 1},   {4, " LAT", 1, 0, 1},
      {5, " GA", 1, 1, 1},    {5, " SHA", 2, 1, 1},   {5, " THA", 2, 0, 2},
      {6, " LA", 1, 1, 1},    {6, " THA", 2, 1, 1},   {6, " KHA", 2, 0, 2},
      {6, "H", 0, 0, 0},      {7, " YA", 1, 1, 1},    {7, " AA", 1, 0, 1},
      {8, " STRA", 3, 1, 0},  {8, " A", 1, 1, 1},     {8, " A", -1, 1, -1},
      {9, " A", 1, 0, 1},
  };
  for (const context_case &c : cases) {
    int32_t pos = c.pos;
    const auto *buffer = reinterpret_cast<const uint8_t *>(c.text);
    EXPECT_EQ(match_left(c.code, buffer, pos), c.matches) << c.code << " on '" << c.text << "'";
    EXPECT_EQ(pos, c.pos_after) << c.code << " on '" << c.text << "'";
  }
}

TEST(MatchRight, ClassCodes) {
  const context_case cases[] = {
      {1, " CAT", 4, 1, 5},     {1, " CAT", 1, 0, 1},     {2, " CAT", 2, 1, 3},
      {7, " CAT", 4, 0, 4},     {5, " ASH", 2, 1, 4},     {5, " ACH", 2, 1, 4},
      {5, " ASK", 2, 1, 3},     {5, " AS", 2, 1, 3},      {5, " AT", 2, 0, 2},
      {5, " TH", 1, 0, 1},      {6, " ATH", 2, 1, 4},     {6, " AT", 2, 1, 3},
      {6, " AK", 2, 0, 2},      {8, " ASTRA", 2, 1, 5},   {8, " AB", 3, 1, 3},
      {9, " WALKING", 5, 1, 8}, {9, " WALKER", 5, 1, 7},  {9, " LOVELY", 4, 1, 7},
      {9, " HOPEFUL", 4, 1, 8}, {9, " HOPED", 4, 1, 6},   {9, " HOPE", 4, 0, 4},
      {9, " HOPEX", 4, 0, 4},   {9, " HOPEL", 4, 0, 4},   {9, " IN", 1, 0, 1},
      {9, " HOPEFU", 4, 0, 4},
  };
  for (const context_case &c : cases) {
    int32_t pos = c.pos;
    const auto *buffer = reinterpret_cast<const uint8_t *>(c.text);
    const auto length = static_cast<int32_t>(std::strlen(c.text));
    EXPECT_EQ(match_right(c.code, buffer, length, pos), c.matches) << c.code << " on '" << c.text << "'";
    EXPECT_EQ(pos, c.pos_after) << c.code << " on '" << c.text << "'";
  }
}

TEST(MatchRule, NonLetterWithoutRuleMatchesNothing) {
  const auto *buffer = reinterpret_cast<const uint8_t *>(" X]Y");
  char output[RULE_OUTPUT_SIZE] = {};
  int32_t text_pos = 2;
  int32_t pho_pos = 0;
  EXPECT_EQ(match_rule(buffer, text_pos, output, pho_pos), 0);
  EXPECT_EQ(text_pos, 2);
  EXPECT_EQ(pho_pos, 0);
}

TEST(MatchRule, OutputStopsAt511Bytes) {
  const auto *buffer = reinterpret_cast<const uint8_t *>(" #");
  char output[RULE_OUTPUT_SIZE];
  std::memset(output, 'x', sizeof output);
  int32_t text_pos = 1;
  int32_t pho_pos = 505;
  ASSERT_EQ(match_rule(buffer, text_pos, output, pho_pos), 1);
  EXPECT_EQ(text_pos, 2);
  EXPECT_EQ(pho_pos, 511);
  EXPECT_EQ(std::string(output + 505, 6), " NUH2M");
  EXPECT_EQ(output[511], 'x');
}

}  // namespace
}  // namespace parlanox
