#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "data/pron_dict.h"
#include "text/dictionary.h"

namespace parlanox {
namespace {

const char *word_of(uint32_t i) { return pron_dict_pool + pron_dict_index[i].word_offset; }
const char *pron_of(uint32_t i) { return pron_dict_pool + pron_dict_index[i].pron_offset; }

// Length of the phoneme name at p (two-letter names first), or 0.
size_t phoneme_name_length(const char *p) {
  static const char *const names[] = {"AX", "IH", "IY", "ER", "EH", "AA", "AE", "OW", "EY", "AO",
                                      "AY", "NX", "UW", "/H", "SH", "AH", "CH", "AW", "TH", "UH",
                                      "OY", "DH", "ZH", "N",  "L",  "S",  "T",  "R",  "K",  "D",
                                      "M",  "Z",  "B",  "P",  "G",  "F",  "V",  "W",  "J",  "Y"};
  for (const char *name : names) {
    if (std::strncmp(p, name, std::strlen(name)) == 0) return std::strlen(name);
  }
  return 0;
}

bool is_stressable(const std::string &name) {
  static const char *const vowels[] = {"EH", "AE", "AA", "IH", "IY", "EY", "OW", "AY",
                                       "AO", "AH", "UW", "ER", "AW", "UH", "OY"};
  for (const char *v : vowels) {
    if (name == v) return true;
  }
  return false;
}

// Phoneme names back to back, with a stress digit 1 or 2 only straight
// after a stressable vowel.
bool is_phoneme_string(const char *p) {
  std::string last;
  while (*p != '\0') {
    if (*p == '1' || *p == '2') {
      if (!is_stressable(last)) return false;
      last.clear();
      ++p;
      continue;
    }
    const size_t n = phoneme_name_length(p);
    if (n == 0) return false;
    last.assign(p, n);
    p += n;
  }
  return true;
}

TEST(PronDictData, PoolIsLaidOutEntryAfterEntry) {
  uint32_t offset = 0;
  for (uint32_t i = 0; i < pron_dict_count; ++i) {
    ASSERT_EQ(pron_dict_index[i].word_offset, offset) << "entry " << i;
    ASSERT_EQ(pron_dict_index[i].pron_offset, offset + std::strlen(word_of(i)) + 1)
        << "entry " << i;
    offset = pron_dict_index[i].pron_offset + static_cast<uint32_t>(std::strlen(pron_of(i))) + 1;
  }
  EXPECT_EQ(offset, pron_dict_pool_size);
}

TEST(PronDictData, WordsAreUpperCaseLettersSortedStrictly) {
  size_t longest = 0;
  for (uint32_t i = 0; i < pron_dict_count; ++i) {
    const char *w = word_of(i);
    const size_t n = std::strlen(w);
    ASSERT_GE(n, 1u);
    longest = std::max(longest, n);
    for (const char *p = w; *p != '\0'; ++p) ASSERT_TRUE(*p >= 'A' && *p <= 'Z') << w;
    if (i > 0) {
      ASSERT_LT(std::strcmp(word_of(i - 1), w), 0) << w;  // strcmp compares unsigned bytes
    }
  }
  EXPECT_EQ(longest, 28u);
  EXPECT_STREQ(word_of(0), "A");
  EXPECT_STREQ(word_of(1), "AAA");
}

TEST(PronDictData, PronunciationsArePhonemeStrings) {
  uint32_t several_primary = 0;
  uint32_t only_secondary = 0;
  uint32_t no_digit = 0;
  for (uint32_t i = 0; i < pron_dict_count; ++i) {
    const std::string p = pron_of(i);
    ASSERT_GE(p.size(), 1u) << word_of(i);
    ASSERT_LE(p.size(), 46u) << word_of(i);
    ASSERT_TRUE(is_phoneme_string(p.c_str())) << word_of(i) << " " << p;
    const auto ones = std::count(p.begin(), p.end(), '1');
    const auto twos = std::count(p.begin(), p.end(), '2');
    several_primary += ones > 1;
    only_secondary += ones == 0 && twos > 0;
    no_digit += ones == 0 && twos == 0;
  }
  EXPECT_EQ(several_primary, 1028u);
  EXPECT_EQ(only_secondary, 36u);
  EXPECT_EQ(no_digit, 34u);
}

TEST(PronDictData, HoldsEveryWordTheNumberReaderSays) {
  const char *const words[] = {
      "ZERO",     "ONE",      "TWO",     "THREE",     "FOUR",     "FIVE",     "SIX",
      "SEVEN",    "EIGHT",    "NINE",    "TEN",       "ELEVEN",   "TWELVE",   "THIRTEEN",
      "FOURTEEN", "FIFTEEN",  "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN", "TWENTY",
      "THIRTY",   "FORTY",    "FIFTY",   "SIXTY",     "SEVENTY",  "EIGHTY",   "NINETY",
      "HUNDRED",  "THOUSAND", "MILLION", "BILLION",   "TRILLION", "MINUS"};
  for (const char *w : words) EXPECT_NE(dict_lookup(w), nullptr) << w;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char single[2] = {letter, '\0'};
    EXPECT_NE(dict_lookup(single), nullptr) << single;
  }
}

struct lookup_case {
  const char *query;
  const char *pronunciation;  // null: not found
};

void PrintTo(const lookup_case &c, std::ostream *os) {
  *os << (c.query ? testing::PrintToString(std::string(c.query)) : "null");
}

class DictLookup : public testing::TestWithParam<lookup_case> {};

TEST_P(DictLookup, FindsStoredWordsOnly) {
  const lookup_case &c = GetParam();
  const char *found = dict_lookup(c.query);
  if (c.pronunciation == nullptr) {
    EXPECT_EQ(found, nullptr);
  } else {
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, c.pronunciation);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TellingEntries, DictLookup,
    testing::Values(lookup_case{"A", "AX"}, lookup_case{"B", "BIY1"}, lookup_case{"H", "EY1CH"},
                    lookup_case{"W", "DAH1BAXLYUW"}, lookup_case{"ZERO", "ZIH1ROW"},
                    lookup_case{"ONE", "WAH1N"}, lookup_case{"TWO", "TUW1"},
                    lookup_case{"THREE", "THRIY1"}, lookup_case{"SEVEN", "SEH1VAXN"},
                    lookup_case{"ELEVEN", "IHLEH1VAXN"}, lookup_case{"TWELVE", "TWEH1LV"},
                    lookup_case{"MINUS", "MAY1NAXS"}, lookup_case{"ABHOR", "AEB/HAO1R"},
                    lookup_case{"THIRTEEN", "THER1TIY1N"}, lookup_case{"EIGHTEEN", "EYTIY1N"},
                    lookup_case{"TWENTY", "TWEH1NTIY"}, lookup_case{"THIRTY", "THER1DIY2"},
                    lookup_case{"FORTY", "FAO1RTIY"}, lookup_case{"NINETY", "NAY1NTIY"},
                    lookup_case{"HUNDRED", "/HAH1NDRAXD"}, lookup_case{"THOUSAND", "THAW1ZAXND"},
                    lookup_case{"MILLION", "MIH1LYAXN"}, lookup_case{"BILLION", "BIH1LYAXN"},
                    lookup_case{"TRILLION", "TRIH1LYAXN"}, lookup_case{"HELLO", "/HAXLOW1"},
                    lookup_case{"AARDVARK", "AA1RDVAA2RK"}, lookup_case{"THE", "DHAX"},
                    lookup_case{"AND", "AXND"}, lookup_case{"MM", "M"}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DictLookup,
    testing::Values(lookup_case{nullptr, nullptr}, lookup_case{"", nullptr},
                    lookup_case{"hello", "/HAXLOW1"}, lookup_case{"HeLLo", "/HAXLOW1"},
                    lookup_case{"a", "AX"},
                    lookup_case{"ANTIDISESTABLISHMENTARIANISM",
                                "AE2NTAYDIH2SAXSTAE2BLIHSHMAXNTEH1RIYAXNIH2ZAXM"},
                    lookup_case{"AACHEN", "AA1KAXN"}, lookup_case{"don't", nullptr},
                    lookup_case{"hell0", nullptr}, lookup_case{"well-known", nullptr},
                    lookup_case{"caf\xC3\xA9", nullptr}, lookup_case{"HELL", "/HEH1L"},
                    lookup_case{"HELLOS", nullptr}, lookup_case{"ANTIDISESTABLISH", nullptr},
                    lookup_case{"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", nullptr},
                    lookup_case{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", nullptr}));

TEST(DictLookup, LastEntryIsFound) {
  const uint32_t last = pron_dict_count - 1;
  EXPECT_EQ(dict_lookup(word_of(last)), pron_of(last));
}

struct compare_case {
  const char *query;
  const char *word;
  int sign;
};

TEST(DictCompare, UpperCasesOnlyTheQuery) {
  const compare_case cases[] = {
      {"abc", "ABC", 0}, {"ab", "ABC", -1}, {"abcd", "ABC", 1}, {"ABC", "abc", -1},
      {"abd", "ABC", 1}, {"\xE9", "Z", 1},  {"", "A", -1},      {"[", "A", 1},
  };
  for (const compare_case &c : cases) {
    const int32_t r = dict_compare(c.query, c.word);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.query << " vs " << c.word;
  }
}

}  // namespace
}  // namespace parlanox
