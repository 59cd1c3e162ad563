#include "phoneme_scan.h"

#include <gtest/gtest.h>

namespace {

using namespace parlanox_cli;

TEST(FindPhonemeRow, FindsTheFirstMatchingRow) {
  const struct {
    unsigned char c, c2;
    int row;
  } cases[] = {
      {'D', 'H', 22},  {'D', 'X', 53}, {'D', 0, 53},     {'C', 'H', 24}, {'N', 'X', 29},
      {'N', 0, 60},    {'/', 'H', 31}, {'P', 'P', 41},   {' ', 'Q', 67}, {'.', 0, 64},
      {0xFF, 0xFF, 74}, {'A', 0, -1},   {'H', 'E', -1},   {'/', 'X', -1}, {'0', 0, -1},
      {'I', 'N', 73},
  };
  for (const auto& c : cases) EXPECT_EQ(find_phoneme_row(c.c, c.c2), c.row) << c.c << c.c2;
}

// Slot counts after the engine's expansions, the closing pause and the end
// slot included: glides after diphthongs, glottal stops between vowels (but
// not after AR, IY, ER), pause forms of stops, rows of stops and affricates,
// syllabic pairs.
TEST(CountSlots, CountsEveryInsertion) {
  const struct {
    const char* phonemes;
    int slots;
  } cases[] = {
      {"", 2},          {"AY", 4},       {"OW1", 4},       {"AR", 4},     {"AAIY", 5},
      {"IYAA", 4},      {"EYAA", 6},     {"ARAA", 5},      {"TAA", 6},    {"AAT", 5},
      {"AAB.", 6},      {"AAST.", 7},    {"STAA1", 7},     {"UL", 4},     {"IN1", 4},
      {"LIH1TUL", 8},   {"AAD-AA", 7},   {"AAN-.", 6},     {"CHAA", 5},   {"JAA", 5},
      {"dhax", 4},      {"/HAXLOW1.", 8}, {"AX AX", 5},   {"\xFF\xFF", 4},
      {"HEH1LOW", -1},  {"AA0", -1},     {"AXA", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(count_slots(c.phonemes), c.slots) << c.phonemes;
}

TEST(FirstUnknownName, PointsAtTheCharacterThatBeginsNoName) {
  const struct {
    const char* phonemes;
    std::optional<std::size_t> pos;
  } cases[] = {
      {"/HEH1LOW2", {}}, {"HEH", 0},    {"AX0", 2},     {"AXTA", 3},
      {"AX\tAX", 2},     {"1AA<>", {}}, {"AX;AX", 2},   {"S/H", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(first_unknown_name(c.phonemes), c.pos) << c.phonemes;
}

TEST(SplitPhonemeUnits, KeepsMarksWithTheirPhoneme) {
  const auto units = split_phoneme_units("1AA1<DHX");
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(units[0].row, LEADING_MARKS);
  EXPECT_EQ(units[1].start, 1u);
  EXPECT_EQ(units[1].length, 4u);  // AA1<
  EXPECT_EQ(units[2].row, 22);     // DH
  EXPECT_EQ(units[3].row, UNKNOWN_NAME);
}

}  // namespace
