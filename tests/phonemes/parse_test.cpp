// The phoneme notation read into slots, and the name lookup beneath it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/phoneme_table.h"
#include "phonemes/parse_phonemes.h"

namespace {

using parlanox::find_phoneme;
using parlanox::parse_phonemes;
using parlanox::phoneme_slot;

struct Lookup {
  int first;
  int second;
  int code;
};

TEST(FindPhoneme, FirstMatchingRowWins) {
  const Lookup cases[] = {
      {'D', 'H', 748},                      // DH stands before D
      {'D', 'X', 1802},                     // a one-letter row matches whatever follows
      {'V', 0, 1088},     {'C', 'H', 816},  // the first of the two CH rows
      {'P', 0, 1394},                       // the closure row of P
      {'T', 0, 1496},                       // the first row of every multi-row sound
      {'K', 0, 1598},     {'B', 0, 1700},         {'G', 'X', 1904},
      {'J', 0, 1156},     {'/', 'H', 1054},       {'H', 'H', -1},  // there is no H
      {'/', 'X', -1},     {'A', 0, -1},                            // every A name has two letters
      {'0', 0, -1},       {'a', 'a', -1},                          // no case folding at this level
      {' ', 'Q', 2278},                                            // the blank pause
      {0xFF, 0xFF, 2516},                                          // the end row
      {0xFF, 'A', -1},    {0x100 + 'N', 0, 2040},                  // only the low 8 bits count
      {'I', 'N', 2482},                                            // the pair, not IH followed by N
  };
  for (const auto &c : cases) {
    EXPECT_EQ(find_phoneme(c.first, c.second), c.code) << c.first << "," << c.second;
  }
}

// Every pair of bytes finds what a walk over the rows in order finds.
TEST(FindPhoneme, EveryPairOfBytesFindsTheFirstMatchingRow) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      int expected = -1;
      for (int i = 0; i < parlanox::PHONEME_COUNT && expected < 0; ++i) {
        const auto n1 = static_cast<uint8_t>(parlanox::phoneme_table[i].name[0]);
        const auto n2 = static_cast<uint8_t>(parlanox::phoneme_table[i].name[1]);
        if (n1 == first && (n2 == ' ' || n2 == second)) expected = parlanox::code_of(i);
      }
      ASSERT_EQ(find_phoneme(first, second), expected) << first << "," << second;
    }
  }
}

// The slots up to the terminating slot as (code, mark) pairs; the closing
// blank pause is included.
struct Parsed {
  int count;
  std::vector<std::pair<int, int>> slots;
};

Parsed parse(const std::string &text, int capacity = 256) {
  std::vector<phoneme_slot> slots(256, phoneme_slot{0xFFFF, 0xFF, 0xFF});
  Parsed out{parse_phonemes(text.c_str(), slots.data(), capacity), {}};
  if (out.count < 1) return out;
  EXPECT_EQ(slots[out.count - 1].phon, 0xFFFF) << text;
  EXPECT_EQ(slots[out.count - 1].mark, 0xFF) << text;
  EXPECT_EQ(slots[out.count - 1].length, 0xFF) << text;
  for (int i = 0; i + 1 < out.count; ++i) {
    EXPECT_EQ(slots[i].length, 0) << text;
    out.slots.emplace_back(slots[i].phon, slots[i].mark);
  }
  return out;
}

constexpr int BLANK = 2278;

struct ParseCase {
  std::string text;
  int count;
  std::vector<std::pair<int, int>> slots;
};

TEST(ParsePhonemes, TableOfStrings) {
  const ParseCase cases[] = {
      {"/HEH1LOW2", 6, {{1054, 0}, {714, 1}, {1224, 0}, {136, 2}, {BLANK, 0}}},
      {"HEH1LOW", -1, {}},
      {"dhax", 4, {{748, 0}, {612, 0}, {BLANK, 0}}},
      {"AA1<", 3, {{544, 0x40}, {BLANK, 0}}},
      {"AA<1", 3, {{544, 1}, {BLANK, 0}}},
      {"AA>", 3, {{544, 0x80}, {BLANK, 0}}},
      {"1>AA", 3, {{544, 0}, {BLANK, 0}}},  // marks before any phoneme are dropped
      {"AA0", -1, {}},
      {"SH", 3, {{952, 0}, {BLANK, 0}}},
      {"S/H", 4, {{2108, 0}, {1054, 0}, {BLANK, 0}}},
      {"DAA", 4, {{1802, 0}, {544, 0}, {BLANK, 0}}},
      {"N", 3, {{2040, 0}, {BLANK, 0}}},
      {"n", 3, {{2040, 0}, {BLANK, 0}}},
      {"A", -1, {}},
      {"CHP", 4, {{816, 0}, {1394, 0}, {BLANK, 0}}},
      {"AX AX", 5, {{612, 0}, {BLANK, 0}, {612, 0}, {BLANK, 0}}},
      {"IN", 3, {{2482, 0}, {BLANK, 0}}},
      {"AA.", 4, {{544, 0}, {2176, 0}, {BLANK, 0}}},
      {"-,?", 5, {{2142, 0}, {2210, 0}, {2244, 0}, {BLANK, 0}}},
      {"\xFF\xFF", 3, {{2516, 0}, {BLANK, 0}}},
      {"", 2, {{BLANK, 0}}},
      {"AA!", -1, {}},
      {"AA;", -1, {}},
      {"AA%", -1, {}},
      {"AA\tAA", -1, {}},
      {"AA\n", -1, {}},
  };
  for (const auto &c : cases) {
    const Parsed got = parse(c.text);
    EXPECT_EQ(got.count, c.count) << c.text;
    if (c.count > 0) {
      EXPECT_EQ(got.slots, c.slots) << c.text;
    }
  }
}

TEST(ParsePhonemes, StopsTwoSlotsShortOfCapacity) {
  const Parsed got = parse(std::string(300, 'N'));
  ASSERT_EQ(got.count, 256);
  for (int i = 0; i < 254; ++i) EXPECT_EQ(got.slots[i].first, 2040) << i;
  EXPECT_EQ(got.slots[254].first, BLANK);

  // A digit after the last phoneme that fits is ignored with the rest.
  const Parsed small = parse("NN1", 3);
  ASSERT_EQ(small.count, 3);
  EXPECT_EQ(small.slots, (std::vector<std::pair<int, int>>{{2040, 0}, {BLANK, 0}}));
}

TEST(ParsePhonemes, RefusesWhatCannotHoldTheClosingSlots) {
  phoneme_slot slots[2];
  EXPECT_EQ(parse_phonemes("AA", slots, 1), -1);
  EXPECT_EQ(parse_phonemes(nullptr, slots, 2), -1);
  EXPECT_EQ(parse_phonemes("AA", nullptr, 2), -1);
  EXPECT_EQ(parse_phonemes("AA", slots, 2), 2);  // room for the closing slots only
  EXPECT_EQ(slots[0].phon, BLANK);
}

}  // namespace
