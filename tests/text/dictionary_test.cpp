/*
 * Checks the packed pronunciation dictionary and the lookup over it against a separate, plain
 * decoding of the same bytes. decode_all walks the blocks in order, rebuilds each word from the
 * one before it and expands the code bytes to phoneme text. stored_entries keeps that list for the
 * tests that share it. Some tests then hold the list to the stated counts, order, digest and key
 * table, while others feed its words and hand-picked queries to dict_lookup. Most tests that use
 * the shared list check its size first, because a broken block leaves it short.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/pron_dict.h"
#include "text/dictionary.h"

namespace parlanox {
namespace {

// Length of the phoneme name at p (two-letter names first), or 0.
size_t phoneme_name_length(const char *p) {
  // The two-letter names must come first. In "SH" a match on "S" would leave an "H", which is no
  // name by itself, and a good string would be refused.
  static const char *const names[] = {"AX", "IH", "IY", "ER", "EH", "AA", "AE", "OW", "EY", "AO",
                                      "AY", "NX", "UW", "/H", "SH", "AH", "CH", "AW", "TH", "UH",
                                      "OY", "DH", "ZH", "N",  "L",  "S",  "T",  "R",  "K",  "D",
                                      "M",  "Z",  "B",  "P",  "G",  "F",  "V",  "W",  "J",  "Y"};
  for (const char *name : names) {
    if (std::strncmp(p, name, std::strlen(name)) == 0) return std::strlen(name);
  }
  return 0;
}

// AX is a phoneme name but is missing here, so "AX1" is refused.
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
  // The name just read, or empty at the start and after a digit. That refuses a leading digit and
  // a second digit in a row, as in "IY12". An empty string passes, so the callers check the length
  // themselves.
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

struct stored_entry {
  std::string word;
  std::string pron;
};

// Reads the codes at p into pron and returns the byte after them.
const uint8_t *read_codes(const uint8_t *p, std::string &pron) {
  // Codes are the bytes from PRON_DICT_FIRST_CODE up. The run ends at the first lower byte: the
  // next entry's count, the next block's first letter, or the 0 after the whole data.
  for (; *p >= PRON_DICT_FIRST_CODE; ++p) pron += pron_dict_codes[*p - PRON_DICT_FIRST_CODE];
  return p;
}

// Every entry, decoded block by block on its own (the lookup skips what it
// can); fails the calling test on a block that breaks the layout.
void decode_all(std::vector<stored_entry> &entries) {
  for (uint32_t b = 0; b < pron_dict_block_count; ++b) {
    const uint8_t *p = pron_dict_data + pron_dict_block_offsets[b];
    // A block ends where the next one starts. The last block has no next offset and ends with the
    // data.
    const uint8_t *end =
        pron_dict_data +
        (b + 1 < pron_dict_block_count ? pron_dict_block_offsets[b + 1] : pron_dict_data_size);
    for (uint32_t i = 0; p < end; ++i) {
      stored_entry e;
      if (i == 0) {
        while (*p != 0) e.word += static_cast<char>(*p++);
        ++p;
      } else {
        // This refers into the vector, so it must not be used after the push_back below, which may
        // move the entries.
        const std::string &before = entries.back().word;
        // Later entries of a block store how many leading letters they share with the word before,
        // then the remaining letters. HELLO straight after HELL would be the count 4 and the
        // letter O.
        const uint32_t shared = *p++;
        ASSERT_LE(shared, before.size()) << "block " << b << " entry " << i;
        e.word = before.substr(0, shared);
        while (*p >= 'A' && *p <= 'Z') e.word += static_cast<char>(*p++);
        // The lookup relies on the stored count being the most they share.
        ASSERT_GT(e.word.size(), shared) << before;
        // If the previous word goes on past the shared part, the next letters must differ, or the
        // count would be too small. If it ends there, as HELL does before HELLO, there is no
        // letter to compare.
        if (shared < before.size()) {
          ASSERT_NE(e.word[shared], before[shared]) << e.word;
        }
      }
      p = read_codes(p, e.pron);
      entries.push_back(e);
      // Catches an entry that runs over into the next block, whose start would otherwise be read
      // as part of this one.
      ASSERT_LE(p, end) << e.word;
      ASSERT_LT(i, PRON_DICT_BLOCK_ENTRIES) << "block " << b;
    }
    if (b + 1 < pron_dict_block_count) {
      // Blocks before the last must be full. That lets other tests find the first word of block b
      // at index b * PRON_DICT_BLOCK_ENTRIES.
      ASSERT_EQ(entries.size(), (b + 1) * PRON_DICT_BLOCK_ENTRIES) << "block " << b;
    }
  }
}

const std::vector<stored_entry> &stored_entries() {
  // Decoded once, on first use. If a check in decode_all fails, it returns early and the failure
  // is reported in the test that made this first call. Later tests see only a short list.
  static const std::vector<stored_entry> entries = [] {
    std::vector<stored_entry> all;
    decode_all(all);
    return all;
  }();
  return entries;
}

TEST(PronDictData, BlocksHoldTheStatedEntries) {
  std::vector<stored_entry> entries;
  decode_all(entries);
  // An ASSERT inside decode_all leaves only that function, so the test has to ask whether one
  // failed before it judges the entries.
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(entries.size(), pron_dict_count);
  // This 0 past the counted bytes is what stops read_codes after the last pronunciation.
  EXPECT_EQ(pron_dict_data[pron_dict_data_size], 0);
  // A 64-bit FNV-1a over each word and each pronunciation, both with their NUL. The NULs mark the
  // borders, so a letter moved from a word to its pronunciation changes the digest.
  uint64_t digest = 0xcbf29ce484222325u;
  for (const stored_entry &e : entries) {
    for (const std::string *s : {&e.word, &e.pron}) {
      for (const char c : *s) digest = (digest ^ static_cast<uint8_t>(c)) * 0x100000001b3u;
      // XOR with 0 changes nothing, so the multiplication alone takes in the NUL.
      digest *= 0x100000001b3u;  // the NUL after it
    }
  }
  EXPECT_EQ(digest, pron_dict_digest);
}

TEST(PronDictData, WordsAreUpperCaseLettersSortedStrictly) {
  const std::vector<stored_entry> &entries = stored_entries();
  ASSERT_EQ(entries.size(), pron_dict_count);
  size_t longest = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string &w = entries[i].word;
    ASSERT_GE(w.size(), 1u);
    longest = std::max(longest, w.size());
    for (const char c : w) ASSERT_TRUE(c >= 'A' && c <= 'Z') << w;
    if (i > 0) {
      // Strictly less, so a duplicate word fails as well as one out of order.
      ASSERT_LT(std::strcmp(entries[i - 1].word.c_str(), w.c_str()), 0) << w;  // unsigned bytes
    }
  }
  // The constant must be the exact maximum and not just an upper limit.
  EXPECT_EQ(longest, static_cast<size_t>(PRON_DICT_LONGEST_WORD));
  EXPECT_EQ(entries.front().word, "A");
  EXPECT_EQ(entries[1].word, "AAA");
  EXPECT_EQ(entries.back().word, "ZYWICKI");
}

TEST(PronDictData, PronunciationsArePhonemeStrings) {
  const std::vector<stored_entry> &entries = stored_entries();
  ASSERT_EQ(entries.size(), pron_dict_count);
  size_t longest = 0;
  // Three exact counts of unusual stress patterns: more than one 1, a 2 without a 1, and no digit
  // at all. Changed dictionary data can shift them even when each string is still well formed.
  uint32_t several_primary = 0;
  uint32_t only_secondary = 0;
  uint32_t no_digit = 0;
  for (const stored_entry &e : entries) {
    const std::string &p = e.pron;
    ASSERT_GE(p.size(), 1u) << e.word;
    longest = std::max(longest, p.size());
    ASSERT_TRUE(is_phoneme_string(p.c_str())) << e.word << " " << p;
    const auto ones = std::count(p.begin(), p.end(), '1');
    const auto twos = std::count(p.begin(), p.end(), '2');
    several_primary += ones > 1;
    only_secondary += ones == 0 && twos > 0;
    no_digit += ones == 0 && twos == 0;
  }
  EXPECT_EQ(longest, static_cast<size_t>(PRON_DICT_LONGEST_PRONUNCIATION));
  EXPECT_EQ(several_primary, 1028u);
  EXPECT_EQ(only_secondary, 36u);
  EXPECT_EQ(no_digit, 34u);
}

TEST(PronDictData, KeyBlocksCountTheBlocksOfSmallerKeys) {
  const std::vector<stored_entry> &entries = stored_entries();
  ASSERT_EQ(entries.size(), pron_dict_count);
  std::vector<uint32_t> blocks_of_key(PRON_DICT_KEY_COUNT, 0);
  for (uint32_t b = 0; b < pron_dict_block_count; ++b) {
    const std::string &w = entries[b * PRON_DICT_BLOCK_ENTRIES].word;
    // The key is the first letter's group plus 0 for a one-letter word or 1 to 26 for the second
    // letter. "A" gives key 0, "AAA" gives 1 and "B" gives PRON_DICT_KEYS_PER_LETTER.
    ++blocks_of_key[(w[0] - 'A') * PRON_DICT_KEYS_PER_LETTER + (w.size() > 1 ? w[1] - 'A' + 1 : 0)];
  }
  uint32_t smaller = 0;
  // The table has one element more than there are keys, and the last must equal the number of
  // blocks. The blocks whose first word has a given key then run from its element up to the next
  // one.
  for (uint32_t key = 0; key <= PRON_DICT_KEY_COUNT; ++key) {
    EXPECT_EQ(pron_dict_key_blocks[key], smaller) << "key " << key;
    if (key < PRON_DICT_KEY_COUNT) smaller += blocks_of_key[key];
  }
}

// Each code must be well formed alone, so none may begin with a stress digit that belongs to a
// vowel in the code before it.
TEST(PronDictData, CodesArePhonemeStrings) {
  for (uint32_t i = 0; i < PRON_DICT_CODE_COUNT; ++i) {
    const char *text = pron_dict_codes[i];
    EXPECT_GE(std::strlen(text), 1u) << i;
    EXPECT_TRUE(is_phoneme_string(text)) << i << " " << text;
  }
}

TEST(DictLookup, FindsEveryEntryInUpperAndLowerCase) {
  const std::vector<stored_entry> &entries = stored_entries();
  ASSERT_EQ(entries.size(), pron_dict_count);
  char out[DICT_PRONUNCIATION_SIZE];
  for (const stored_entry &e : entries) {
    // The returned length leaves out the NUL.
    ASSERT_EQ(dict_lookup(e.word.c_str(), out, DICT_PRONUNCIATION_SIZE),
              static_cast<int32_t>(e.pron.size()))
        << e.word;
    ASSERT_EQ(out, e.pron) << e.word;
    std::string lower = e.word;
    for (char &c : lower) c = static_cast<char>(c - 'A' + 'a');
    ASSERT_EQ(dict_lookup(lower.c_str(), out, DICT_PRONUNCIATION_SIZE),
              static_cast<int32_t>(e.pron.size()))
        << lower;
    ASSERT_EQ(out, e.pron) << lower;
  }
}

TEST(PronDictData, HoldsEveryWordTheNumberReaderSays) {
  const char *const words[] = {
      "ZERO",     "ONE",      "TWO",     "THREE",     "FOUR",     "FIVE",     "SIX",
      "SEVEN",    "EIGHT",    "NINE",    "TEN",       "ELEVEN",   "TWELVE",   "THIRTEEN",
      "FOURTEEN", "FIFTEEN",  "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN", "TWENTY",
      "THIRTY",   "FORTY",    "FIFTY",   "SIXTY",     "SEVENTY",  "EIGHTY",   "NINETY",
      "HUNDRED",  "THOUSAND", "MILLION", "BILLION",   "TRILLION", "MINUS"};
  char out[DICT_PRONUNCIATION_SIZE];
  // Above 0 means found and written. A missing word gives 0 and a buffer that is too small gives
  // -1.
  for (const char *w : words) EXPECT_GT(dict_lookup(w, out, DICT_PRONUNCIATION_SIZE), 0) << w;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char single[2] = {letter, '\0'};
    EXPECT_GT(dict_lookup(single, out, DICT_PRONUNCIATION_SIZE), 0) << single;
  }
}

struct lookup_case {
  const char *query;
  const char *pronunciation;  // null: not found
};

// GoogleTest finds this by argument-dependent lookup and shows the query when a case fails. A null
// query needs its own branch, since a std::string cannot be built from null.
void PrintTo(const lookup_case &c, std::ostream *os) {
  *os << (c.query ? testing::PrintToString(std::string(c.query)) : "null");
}

class DictLookup : public testing::TestWithParam<lookup_case> {};

TEST_P(DictLookup, FindsStoredWordsOnly) {
  const lookup_case &c = GetParam();
  // The starting text shows whether a failed lookup clears the buffer: a word that is not found
  // must leave an empty string and not "untouched".
  char out[DICT_PRONUNCIATION_SIZE] = "untouched";
  const int32_t length = dict_lookup(c.query, out, DICT_PRONUNCIATION_SIZE);
  const char *expected = c.pronunciation == nullptr ? "" : c.pronunciation;
  EXPECT_EQ(length, static_cast<int32_t>(std::strlen(expected)));
  EXPECT_STREQ(out, expected);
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

// HELL and HELLO are stored but HELLOS is not, and ANTIDISESTABLISH is only the beginning of a
// stored word, so a partial match must not count. Digits, apostrophes, hyphens and accented bytes
// make a query unknown and are not skipped.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DictLookup,
    testing::Values(lookup_case{nullptr, nullptr}, lookup_case{"", nullptr},
                    lookup_case{"hello", "/HAXLOW1"}, lookup_case{"HeLLo", "/HAXLOW1"},
                    lookup_case{"a", "AX"},
                    lookup_case{"ANTIDISESTABLISHMENTARIANISM",
                                "AE2NTAYDIH2SAXSTAE2BLIHSHMAXNTEH1RIYAXNIH2ZAXM"},
                    lookup_case{"AACHEN", "AA1KAXN"}, lookup_case{"don't", nullptr},
                    lookup_case{"hell0", nullptr}, lookup_case{"well-known", nullptr},
                    lookup_case{"I'm", nullptr}, lookup_case{"x1", nullptr},
                    lookup_case{"1st", nullptr}, lookup_case{"QX", nullptr},
                    lookup_case{"caf\xC3\xA9", nullptr}, lookup_case{"HELL", "/HEH1L"},
                    lookup_case{"HELLOS", nullptr}, lookup_case{"ANTIDISESTABLISH", nullptr},
                    lookup_case{"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", nullptr},
                    lookup_case{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", nullptr}));

// The first words of blocks are found by the search over the blocks, the
// others by the scan of one: the words on both sides of every block's edge,
// and a query that sorts between them, try both.
TEST(DictLookup, FindsWordsAtAndAroundBlockEdges) {
  const std::vector<stored_entry> &entries = stored_entries();
  ASSERT_EQ(entries.size(), pron_dict_count);
  char out[DICT_PRONUNCIATION_SIZE];
  // Starts at 1 because block 0 has no block before it.
  for (uint32_t b = 1; b < pron_dict_block_count; ++b) {
    const uint32_t first = b * PRON_DICT_BLOCK_ENTRIES;
    for (const uint32_t i : {first - 1, first, first + 1}) {
      EXPECT_GT(dict_lookup(entries[i].word.c_str(), out, DICT_PRONUNCIATION_SIZE), 0);
      EXPECT_EQ(out, entries[i].pron) << entries[i].word;
    }
    // Sorts after the block's last word and before the next block's first.
    const std::string between = entries[first - 1].word + "A";
    // Adding "A" gives the very next string of capitals in sorted order. It is therefore either
    // the next block's first word, which is left out here, or not in the dictionary.
    if (between != entries[first].word) {
      EXPECT_EQ(dict_lookup(between.c_str(), out, DICT_PRONUNCIATION_SIZE), 0) << between;
    }
  }
}

TEST(DictLookup, NeedsRoomForThePronunciationAndItsNul) {
  const stored_entry &longest = *std::max_element(
      stored_entries().begin(), stored_entries().end(),
      [](const stored_entry &a, const stored_entry &b) { return a.pron.size() < b.pron.size(); });
  const char *word = longest.word.c_str();
  const auto size = static_cast<int32_t>(longest.pron.size());
  char out[DICT_PRONUNCIATION_SIZE + 1];
  EXPECT_EQ(dict_lookup(word, out, size + 1), size);
  EXPECT_EQ(out, longest.pron);
  // A buffer of exactly the pronunciation's length lacks the byte for the NUL. The result is -1
  // and an empty string, not a shortened pronunciation.
  EXPECT_EQ(dict_lookup(word, out, size), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(dict_lookup("HELLO", out, 8), -1);  // "/HAXLOW1" is 8 characters
  EXPECT_EQ(dict_lookup("HELLO", out, 9), 8);
  EXPECT_EQ(dict_lookup("HELLO", out, 0), -1);
  EXPECT_EQ(dict_lookup("HELLO", nullptr, 64), -1);
  // Whether the word exists is settled before the buffer is looked at, so an unknown word gives 0
  // even with a null buffer, where HELLO gives -1.
  EXPECT_EQ(dict_lookup("HELLOS", nullptr, 64), 0);  // not stored: nothing to fit
}

struct compare_case {
  const char *query;
  const char *word;
  int sign;
};

TEST(DictCompare, UpperCasesOnlyTheQuery) {
  // "ABC" sorts below "abc" because the stored word is compared as it is, and 'A' is 65 while 'a'
  // is 97. Bytes count as unsigned, which puts 0xE9 (233) above 'Z' (90). The "[" is the character
  // just after 'Z'.
  const compare_case cases[] = {
      {"abc", "ABC", 0}, {"ab", "ABC", -1}, {"abcd", "ABC", 1}, {"ABC", "abc", -1},
      {"abd", "ABC", 1}, {"\xE9", "Z", 1},  {"", "A", -1},      {"[", "A", 1},
  };
  for (const compare_case &c : cases) {
    const int32_t r = dict_compare(c.query, c.word);
    // Reduces the result to -1, 0 or 1, so the test depends on its sign and not its size.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.query << " vs " << c.word;
  }
}

}  // namespace
}  // namespace parlanox
