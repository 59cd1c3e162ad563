/*
 * Checks how a stress digit is put into a phoneme string and how the result is cut to fit.
 * mark_stress copies its source and inserts a 1 after the first vowel name, which is_stress_vowel
 * recognizes from two letters. stressed_rule_pronunciation starts from a spelled word instead, and
 * its cut respects whole names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/stress.h"

namespace parlanox {
namespace {

struct stress_case {
  const char *source;
  int32_t capacity;
  const char *result;
};

TEST(MarkStress, InsertsOnePrimaryStress) {
  // A digit already behind the vowel stays, so EH2 becomes EH12, and a string without a vowel is
  // copied unchanged. Capacity includes the NUL: " KAET" with 5 bytes keeps four characters and
  // loses the 1, while 6 bytes have room for it.
  const stress_case cases[] = {
      {" KAET", 256, " KAE1T"},
      {" /HEHLOW", 256, " /HEH1LOW"},
      {" ZIHZZIY", 256, " ZIH1ZZIY"},
      {" EH2NIY", 256, " EH12NIY"},
      {" FER2ST", 256, " FER12ST"},
      {" ZZ", 256, " ZZ"},
      {" kaet", 256, " kae1t"},
      {"", 256, ""},
      {" KAET", 5, " KAE"},
      {" KAET", 6, " KAE1"},
      {" KAET", 2, " "},
      {" KAET", 1, ""},
      {"AE", 3, "AE"},
      {"AE", 4, "AE1"},
  };
  for (const stress_case &c : cases) {
    char out[300];
    // The fill makes the byte just past the capacity a guard. The array is larger than the largest
    // capacity, 256, so that byte exists in each case.
    std::memset(out, 'x', sizeof out);
    const int32_t n = mark_stress(c.source, out, c.capacity);
    EXPECT_STREQ(out, c.result) << c.source << " with capacity " << c.capacity;
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.result)));
    EXPECT_EQ(out[c.capacity], 'x') << "wrote past the capacity";
  }
}

TEST(MarkStress, CutsLongSourcesAtTheCapacity) {
  // The only vowel lies far beyond the cut, so the expected text is the first 255 bytes with no
  // digit.
  const std::string source = " " + std::string(400, 'Z') + "AE";
  char out[256];
  EXPECT_EQ(mark_stress(source.c_str(), out, 256), 255);
  EXPECT_EQ(std::string(out), source.substr(0, 255));
}

struct rule_word_case {
  std::string word;
  std::string pronunciation;
};

// Words whose rule output passes 255 bytes once stressed are cut after
// their last whole name, never inside one (127 letters A would end in the A
// of AE, the hex checksum in the I of THRIY).
TEST(StressedRulePronunciation, CutsLongWordsAfterWholeNames) {
  // With 126 letters the result is 4 + 248 + 3 = 255 bytes and just fits. With 127 it stops at 4 +
  // 248 + 2 = 254, because another two-letter name would need 256.
  std::string aes;
  for (int i = 0; i < 124; ++i) aes += "AE";
  const rule_word_case cases[] = {
      {"xyzzy", " ZIH1ZZIY"},
      {std::string(126, 'a'), " AE1" + aes + "UH1"},
      {std::string(127, 'a'), " AE1" + aes + "AE"},
      {"41579d4a9c3051ce68233f69c35e323ad32bb113e021edd6e1319277f834cc61",
       "  FOH12R WAH2N FAY2V SEH2VUN NAY2NDIY2 FOH2RAE1 NAY2NSIY2 THRIY2 ZIH2ROW FAY2V WAH2NSIY "
       "SIH2KS EY2T TUW2 THRIY2 THRIY2EH2F SIH2KS NAY2NSIY2 THRIY2 FAY2VIY2 THRIY2 TUW2 THRIY2AED "
       "THRIY2 TUW2B WAH2N WAH2N THRIY2IY2 ZIH2ROW TUW2 WAH2NEHD SIH2KSIY2 WAH2N THR"},
  };
  for (const rule_word_case &c : cases) {
    char stressed[STRESSED_BUFFER_SIZE];
    EXPECT_EQ(stressed_rule_pronunciation(c.word.c_str(), 255, stressed), stressed);
    EXPECT_EQ(std::string(stressed), c.pronunciation) << c.word;
  }
}

TEST(IsStressVowel, KnowsTheVowelNames) {
  EXPECT_TRUE(is_stress_vowel('E', 'Y'));
  EXPECT_TRUE(is_stress_vowel('E', 'H'));
  // Lower case is refused here, although mark_stress does find the vowel in " kaet".
  EXPECT_FALSE(is_stress_vowel('e', 'h'));
  EXPECT_FALSE(is_stress_vowel('E', 'h'));
  EXPECT_TRUE(is_stress_vowel('A', 'R'));
  EXPECT_FALSE(is_stress_vowel('W', 'X'));
  EXPECT_FALSE(is_stress_vowel('Y', 'X'));
  EXPECT_FALSE(is_stress_vowel('E', '\0'));
  // 0xC5 is 'E' (0x45) with bit 7 set, so this fails if the high bit is masked off before the
  // comparison.
  EXPECT_FALSE(is_stress_vowel(0xC5, 'Y'));
}

}  // namespace
}  // namespace parlanox
