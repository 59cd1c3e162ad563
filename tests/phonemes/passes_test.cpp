// Slots after the five rewrite passes: glides, glottal stops, pairs, stop
// forms, stress spreading, multi-row sounds and lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "phonemes/phonemes_to_slots.h"
#include "phonemes/rewrite_passes.h"

namespace {

using parlanox::MAX_SLOTS;
using parlanox::phoneme_slot;

// A slot as (index, stress, length).
struct Slot {
  int index;
  int mark;
  int length;
  bool operator==(const Slot &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Slot &s) {
  return os << "(" << s.index << " m" << s.mark << " " << s.length << ")";
}

// The slots before the closing blank pause; checks that the array closes
// with the blank pause (length 0) and the terminating slot.
std::vector<Slot> after_passes(const std::string &text) {
  phoneme_slot slots[MAX_SLOTS];
  const int count = parlanox::phonemes_to_slots(text.c_str(), slots);
  EXPECT_GE(count, 2) << text;
  if (count < 2) return {};
  EXPECT_EQ(slots[count - 1].phon, 0xFFFF) << text;
  EXPECT_EQ(slots[count - 2].phon, 2278) << text;
  EXPECT_EQ(slots[count - 2].length, 0) << text;
  std::vector<Slot> out;
  for (int i = 0; i + 2 < count; ++i) {
    out.push_back({slots[i].phon / 34, slots[i].mark, slots[i].length});
  }
  return out;
}

struct PassCase {
  const char *text;
  std::vector<Slot> slots;
};

TEST(RewritePasses, TableOfStrings) {
  const PassCase cases[] = {
      {"AY", {{1, 0, 12}, {8, 0, 7}}},
      {"OW1", {{4, 1, 14}, {7, 1, 8}}},
      {"AR", {{6, 0, 15}, {11, 0, 11}}},
      {"AAIY", {{16, 0, 11}, {40, 0, 5}, {10, 0, 8}}},
      {"IYAA", {{10, 0, 8}, {16, 0, 11}}},
      {"EYAA", {{0, 0, 13}, {8, 0, 7}, {40, 0, 5}, {16, 0, 11}}},
      {"ARAA", {{6, 0, 15}, {11, 0, 11}, {16, 0, 11}}},  // no stop after the ER glide
      {"TAA", {{44, 0, 4}, {45, 0, 1}, {46, 0, 2}, {16, 0, 11}}},
      {"AAT", {{16, 0, 11}, {45, 0, 2}, {46, 0, 4}}},
      {"AAB.", {{16, 0, 11}, {51, 0, 2}, {52, 0, 2}, {64, 0, 18}}},
      {"AAST.", {{16, 0, 11}, {62, 0, 12}, {45, 0, 2}, {46, 0, 4}, {64, 0, 18}}},
      {"STAA1", {{62, 0, 12}, {44, 1, 6}, {45, 1, 1}, {46, 1, 2}, {16, 1, 15}}},
      {"UL", {{18, 0, 5}, {36, 0, 10}}},
      {"IN1", {{19, 1, 6}, {60, 1, 13}}},
      {"LIH1TUL", {{36, 1, 9}, {20, 1, 9}, {45, 0, 1}, {46, 0, 2}, {18, 0, 5}, {36, 0, 10}}},
      {"AAD-AA", {{16, 0, 11}, {54, 0, 1}, {55, 0, 1}, {63, 0, 8}, {16, 0, 11}}},
      {"AAN-.", {{16, 0, 11}, {60, 0, 11}, {63, 0, 13}, {64, 0, 18}}},
      {"AA<", {{16, 0, 6}}},
      {"AA>", {{16, 0, 17}}},
      {"CHAA", {{24, 0, 6}, {25, 0, 7}, {16, 0, 11}}},
      // A length mark travels to the consonant like a stress digit and
      // lengthens it from its default length (N: 7 -> 11).
      {"NAA>", {{60, 0, 11}, {16, 0, 17}}},
      // The end row splits into index 75, which later passes leave alone.
      {"\xFF\xFF", {{74, 0, 255}, {75, 0, 0}}},
      // The end row counts as a pause for the lengthening (N: 7 -> 11); the
      // closing blank's walk stops at index 75 and lengthens nothing again.
      {"N\xFF\xFF", {{60, 0, 11}, {74, 0, 255}, {75, 0, 0}}},
      {"/HAXLOW1.", {{31, 0, 7}, {18, 0, 5}, {36, 1, 9}, {4, 1, 14}, {7, 1, 8}, {64, 0, 18}}},
  };
  for (const auto &c : cases) EXPECT_EQ(after_passes(c.text), c.slots) << c.text;
}

// 253 phonemes parse into 255 slots, 252 into 254.
std::string repeat(const char *name, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += name;
  return s;
}

TEST(RewritePasses, FullArrayTakesNoInsertion) {
  const auto full = after_passes(repeat("AY", 253));
  ASSERT_EQ(full.size(), 253u);
  for (const Slot &s : full) EXPECT_EQ(s, (Slot{1, 0, 12}));

  // The pair still becomes its vowel, the stop its pause form.
  const auto pair = after_passes("IN1" + repeat("N", 251) + "T");
  ASSERT_EQ(pair.size(), 253u);
  EXPECT_EQ(pair[0], (Slot{19, 1, 6}));
  EXPECT_EQ(pair[1], (Slot{60, 0, 11}));  // lengthened before the closing blank
  EXPECT_EQ(pair[252].index, 45);
}

TEST(RewritePasses, OneFreeSlotGoesToTheFirstInsertion) {
  const auto got = after_passes(repeat("AY", 252));
  ASSERT_EQ(got.size(), 253u);
  EXPECT_EQ(got[0], (Slot{1, 0, 12}));
  EXPECT_EQ(got[1], (Slot{8, 0, 7}));
  for (size_t i = 2; i < got.size(); ++i) EXPECT_EQ(got[i].index, 1) << i;

  // Here the split pass is the first to insert: only the first T gets a
  // second row.
  const auto stops = after_passes(repeat("TAA", 126));
  ASSERT_EQ(stops.size(), 253u);
  EXPECT_EQ(stops[0].index, 44);
  EXPECT_EQ(stops[1].index, 45);
  EXPECT_EQ(stops[2].index, 16);
  EXPECT_EQ(stops[3].index, 44);
  EXPECT_EQ(stops[4].index, 16);
}

TEST(RewritePasses, CountBeyondTheArrayIsReadAsFull) {
  phoneme_slot slots[MAX_SLOTS];
  std::memset(slots, 0xFF, sizeof slots);
  for (int i = 0; i + 1 < MAX_SLOTS; ++i) slots[i] = phoneme_slot{34, 0, 0};  // AY
  int count = 100000;
  parlanox::expand_phonemes(slots, &count);
  parlanox::split_phonemes(slots, &count);
  EXPECT_EQ(count, MAX_SLOTS);
  EXPECT_EQ(slots[MAX_SLOTS - 1].phon, 0xFFFF);
}

}  // namespace
