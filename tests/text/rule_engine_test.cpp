#include <gtest/gtest.h>

#include <string>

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
                    rules_case{"4-4", "  FOH2R- FOH2R"}, rules_case{"4-B", "  FOH2RBIY2"},
                    // The first and the last section of the rules.
                    rules_case{"@", "  AE1T"}, rules_case{"Z", " ZEH1D"}));

// Each pair of words differs in the one context a rule tests, so the rule
// applies to the first word and not to the second.
INSTANTIATE_TEST_SUITE_P(LeftContexts, RulesToPhonemes,
                         testing::Values(
                             // 1, a non-letter: 1[A]1 after the leading blank, [A]1 after B.
                             rules_case{"A", " AE1"}, rules_case{"BA", " BUH1"},
                             // 2, a vowel: 2[S]2.
                             rules_case{"ASA", " AEZUH1"}, rules_case{"ATSA", " UHTSUH1"},
                             // 3, a consonant: 3[SION], where a vowel takes 2[SION].
                             rules_case{"TENSION", " TEHNSHUN"}, rules_case{"VISION", " VIHZHUN"},
                             // 4, a voiced consonant: 4[S]1.
                             rules_case{"DOGS", " DAAGZ"}, rules_case{"CATS", " KAETS"},
                             // 5, a sibilant or the pair SH, not TH: 285[ES]1.
                             rules_case{"BUSES", " BIH2ZIHZ"}, rules_case{"WISHES", " WIHSHIHZ"},
                             rules_case{"BATHES", " BAETHS"},
                             // 6, a coronal or the pair CH, SH or TH, not KH: 6[U].
                             rules_case{"LU", " LUW"}, rules_case{"THU", " THUW"},
                             rules_case{"CHU", " CHUW"}, rules_case{"SHU", " SHUW"},
                             rules_case{"KHU", " K/HYUW"}, rules_case{"KU", " KYUW"},
                             // 8, any consonants, here three, down to the blank: 18[A]371.
                             rules_case{"STRAKE", " STREY2K"}, rules_case{"ASTRAKE", " AESTRAEK"}));

INSTANTIATE_TEST_SUITE_P(RightContexts, RulesToPhonemes,
                         testing::Values(
                             // 1: the end of the word counts as a non-letter, a letter does not.
                             rules_case{"AB", " AEB"},
                             // 2, a vowel: [AR]2.
                             rules_case{"BARE", " BEH2R"}, rules_case{"BART", " BAA1RT"},
                             // 5, a sibilant that is no coronal: [AL]5 after [AL]6 failed.
                             rules_case{"BALG", " BAELG"},
                             // 6, a coronal or a pair: [AL]6; else [AL]3.
                             rules_case{"BALSH", " BAOLSH"}, rules_case{"BALTH", " BAOLTH"},
                             rules_case{"BALT", " BAOLT"}, rules_case{"BALP", " BAELP"},
                             // 7, E, I or Y, which the end of the word is not: [C]7.
                             rules_case{"ICY", " AYSIY"}, rules_case{"ICO", " IHKOW"},
                             rules_case{"IC", " IHK"},
                             // 8, any consonants, here three, before a vowel: 3R[O]82.
                             rules_case{"BROSTRA", " BROW1STRUH1"}, rules_case{"BROST", " BROWST"},
                             // 9, a suffix: [A]39 and [E]39 take ING, ER, ES, ED, ELY and EFUL ...
                             rules_case{"TAPING", " TEYPIHNX"}, rules_case{"TAPER", " TEYPER"},
                             rules_case{"TAPES", " TEYPS"}, rules_case{"TAPED", " TEYPD"},
                             rules_case{"TAPELY", " TEYPLIY"}, rules_case{"TAPEFUL", " TEYPFUHL"},
                             rules_case{"KEPES", " KIY2PS"},
                             // ... but no part of one, nor E alone.
                             rules_case{"TAPIN", " TAEPIHN"}, rules_case{"TAPEX", " TAEPEHKS"},
                             rules_case{"TAPEL", " TAEPEHL"}, rules_case{"TAPEFU", " TAEPEHFYUW"},
                             rules_case{"KEPE", " KEHP"}));

INSTANTIATE_TEST_SUITE_P(OddBytes, RulesToPhonemes,
                         testing::Values(rules_case{"", " "}, rules_case{"()", " "},
                                         rules_case{"AB\x80"
                                                    "CD",
                                                    " AEB"},
                                         rules_case{"CAF\xC3\xA9", " KAEFK"},
                                         // Folded, brackets dropped, 0xE3 read as C, the digit and
                                         // the apostrophe kept.
                                         rules_case{"a(b)\xE3"
                                                    "9'",
                                                    " AEBK NAY2N"},
                                         rules_case{"TEA`S", " TIY1 AE1TEH2S"},
                                         rules_case{"X]Y", " EH2KSWAY2"},
                                         rules_case{"X}Y", " EH2KSWAY2"}, rules_case{"X~Y", " ZAY"},
                                         rules_case{"X{Y", " ZAY"}, rules_case{"X|Y", " ZAY"},
                                         rules_case{"X\x7FY", " ZAY"}, rules_case{"X(Y", " ZAY"},
                                         rules_case{"X)Y", " ZAY"}, rules_case{"X[Y", " ZAY"},
                                         rules_case{"X\\Y", " ZAY"}, rules_case{"X_Y", " ZAY"},
                                         rules_case{"X^Y", " ZAY"}));

// Of the word 510 characters are read, and the output stops at 511 bytes,
// even inside the output of a rule. After the first M, M[M] writes nothing,
// so only the letter limit decides whether the A is heard.
INSTANTIATE_TEST_SUITE_P(
    Limits, RulesToPhonemes,
    testing::Values(rules_case{std::string(509, 'M') + "A", " MUH1"},
                    rules_case{std::string(510, 'M') + "A", " M"},
                    rules_case{std::string(600, 'A'), blank_then_repeated("AE", 255)},
                    rules_case{std::string(60, '#'),
                               blank_then_repeated(" NUH2MBER", 56) + " NUH2M"}));

TEST(RulesToPhonemes, NullWordReadsAsEmpty) { EXPECT_STREQ(rules_to_phonemes(nullptr), " "); }

}  // namespace
}  // namespace parlanox
