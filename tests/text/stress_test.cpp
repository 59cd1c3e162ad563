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
  const stress_case cases[] = {
      {" KAET", 256, " KAE1T"},       {" /HEHLOW", 256, " /HEH1LOW"},
      {" ZIHZZIY", 256, " ZIH1ZZIY"}, {" EH2NIY", 256, " EH12NIY"},
      {" FER2ST", 256, " FER12ST"},   {" ZZ", 256, " ZZ"},
      {" kaet", 256, " kae1t"},       {"", 256, ""},
      {" KAET", 5, " KAE"},           {" KAET", 6, " KAE1"},
      {" KAET", 2, " "},              {" KAET", 1, ""},
      {"AE", 3, "AE"},                 {"AE", 4, "AE1"},
  };
  for (const stress_case &c : cases) {
    char out[300];
    std::memset(out, 'x', sizeof out);
    const int32_t n = mark_stress(c.source, out, c.capacity);
    EXPECT_STREQ(out, c.result) << c.source << " with capacity " << c.capacity;
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(c.result)));
    EXPECT_EQ(out[c.capacity], 'x') << "wrote past the capacity";
  }
}

TEST(MarkStress, CutsLongSourcesAtTheCapacity) {
  const std::string source = " " + std::string(400, 'Z') + "AE";
  char out[256];
  EXPECT_EQ(mark_stress(source.c_str(), out, 256), 255);
  EXPECT_EQ(std::string(out), source.substr(0, 255));
}

TEST(IsStressVowel, KnowsTheVowelNames) {
  EXPECT_EQ(is_stress_vowel('E', 'Y'), 1);
  EXPECT_EQ(is_stress_vowel('E', 'H'), 1);
  EXPECT_EQ(is_stress_vowel('e', 'h'), 0);
  EXPECT_EQ(is_stress_vowel('E', 'h'), 0);
  EXPECT_EQ(is_stress_vowel('A', 'R'), 1);
  EXPECT_EQ(is_stress_vowel('W', 'X'), 0);
  EXPECT_EQ(is_stress_vowel('Y', 'X'), 0);
  EXPECT_EQ(is_stress_vowel('E', '\0'), 0);
}

}  // namespace
}  // namespace parlanox
