/*
 * Decodes the packed rule table byte by byte and checks its layout against fixed expectations.
 * read_rules splits a byte range into rules, taking three fields from read_field and then the
 * output text. One test walks the sections in order and checks rule counts, first letters and
 * closing rules; the other pins the exact content of a few rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/letter_rules.h"

namespace parlanox {
namespace {

// One rule read back from the stored bytes.
struct stored_rule {
  std::string body;
  std::string left;  // items as stored, nearest first
  std::string right;
  std::string output;
};

// Reads one field that ends at the byte with bit 7 set.
std::string read_field(size_t &pos) {
  std::string field;
  while (pos < letter_rules.size()) {
    const uint8_t b = letter_rules[pos++];
    field += static_cast<char>(b & 0x7F);
    // The byte with bit 7 set also carries the last character, so it is added before the loop
    // ends: 0xD4 adds 'T' (0x54) and closes the field. An empty context is thus the single byte
    // 0x80, which reads back as a string of one NUL, not as an empty string.
    if (b & 0x80) break;
  }
  return field;
}

std::vector<stored_rule> read_rules(size_t begin, size_t end) {
  std::vector<stored_rule> rules;
  size_t pos = begin;
  while (pos < end) {
    stored_rule r;
    r.body = read_field(pos);
    r.left = read_field(pos);
    r.right = read_field(pos);
    while (pos < end && letter_rules[pos] != 0) r.output += static_cast<char>(letter_rules[pos++]);
    // Steps over the zero that ends the output. If the range ran out before a zero came, pos
    // becomes end + 1 and the check below fails.
    ++pos;
    rules.push_back(r);
  }
  // read_field stops at the end of the table, not at end, so a rule that crosses the section
  // boundary shows up here.
  EXPECT_EQ(pos, end);
  return rules;
}

TEST(LetterRules, SectionsHoldTheirOwnRulesAndEndWithTheBareLetter) {
  const int32_t counts[RULE_SECTION_COUNT] = {43, 51, 10, 25, 14, 44, 5,  14, 7, 39, 3, 3,  11, 9,
                                              13, 78, 10, 5,  7,  25, 39, 22, 4, 20, 3, 15, 2};
  size_t total = 0;
  for (int32_t k = 0; k < RULE_SECTION_COUNT; ++k) {
    // An entry holds the section's start minus LETTER_RULES_LENGTH, so adding the length back
    // gives an index from the front.
    const size_t begin = static_cast<size_t>(rule_sections[k] + LETTER_RULES_LENGTH);
    const size_t end = k + 1 < RULE_SECTION_COUNT
                           ? static_cast<size_t>(rule_sections[k + 1] + LETTER_RULES_LENGTH)
                           : letter_rules.size();
    const std::vector<stored_rule> rules = read_rules(begin, end);
    // A wrong count leaves the test at once, so rules.back() below is not called on an empty
    // vector.
    ASSERT_EQ(static_cast<int32_t>(rules.size()), counts[k]) << "section " << k;
    total += rules.size();
    for (const stored_rule &r : rules) {
      const char first = r.body[0];
      if (k == 0) {
        EXPECT_FALSE(first >= 'A' && first <= 'Z') << r.body;
      } else {
        // Section 1 belongs to A, and section 7 to 'A' + 6, which is G.
        EXPECT_EQ(first, 'A' + k - 1) << r.body;
      }
      for (char c : r.output) EXPECT_TRUE(c >= ' ' && c <= '~') << r.body;
    }
    if (k > 0) {
      const stored_rule &last = rules.back();
      EXPECT_EQ(last.body, std::string(1, static_cast<char>('A' + k - 1)));
      EXPECT_EQ(last.left, std::string(1, '\0'));
      EXPECT_EQ(last.right, std::string(1, '\0'));
    }
  }
  EXPECT_EQ(total, 521u);
}

TEST(LetterRules, StoredFormOfTellingRules) {
  const std::vector<stored_rule> section0 =
      read_rules(0, static_cast<size_t>(rule_sections[1] + LETTER_RULES_LENGTH));
  ASSERT_EQ(section0.size(), 43u);
  // The blank that leads every word becomes a blank.
  EXPECT_EQ(section0[0].body, " ");
  EXPECT_EQ(section0[0].output, " ");
  // 1[1ST] "FER2ST": code 1 on the left, nothing on the right.
  EXPECT_EQ(section0[21].body, "1ST");
  EXPECT_EQ(section0[21].left, std::string(1, '\1'));
  EXPECT_EQ(section0[21].right, std::string(1, '\0'));
  EXPECT_EQ(section0[21].output, "FER2ST");
  // The left context is stored nearest first: SU[GGES] keeps U before S.
  const size_t g = static_cast<size_t>(rule_sections[7] + LETTER_RULES_LENGTH);
  const std::vector<stored_rule> section_g =
      read_rules(g, static_cast<size_t>(rule_sections[8] + LETTER_RULES_LENGTH));
  EXPECT_EQ(section_g[5].body, "GGES");
  EXPECT_EQ(section_g[5].left, "US");
  EXPECT_EQ(section_g[5].output, "JIH2S");
}

}  // namespace
}  // namespace parlanox
