// The tool reads the phoneme notation on its own, to find cut points, bad
// names and slot counts; here it is checked against the engine itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/phoneme_table.h"
#include "phoneme_names.h"
#include "phoneme_scan.h"
#include "phonemes/phonemes_to_slots.h"

namespace {

using namespace parlanox_cli;

TEST(EngineAgreement, PhonemeNamesMatchTheInventory) {
  static_assert(PHONEME_ROWS == parlanox::PHONEME_COUNT);
  for (int row = 0; row < PHONEME_ROWS; ++row) {
    EXPECT_EQ(phoneme_row_names[row], std::string_view(parlanox::phoneme_table[row].name, 2)) << row;
  }
}

// Random phoneme strings, rich in the cases that insert slots: vowels next
// to vowels, diphthongs, stops before pauses, pairs, marks, lower case, and
// now and then a character that begins no name.
std::string random_phonemes(std::uint32_t& state, int units) {
  auto next = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  static const char* const marks[] = {"", "", "", "1", "2", "5", "<", ">"};
  static const char* const strays[] = {"0", "!", ";", "\t", "H", "A"};
  std::string s;
  for (int i = 0; i < units; ++i) {
    if (next(200) == 0) s += strays[next(6)];
    std::string name(phoneme_row_names[next(PHONEME_ROWS - 1)]);  // the end row now and then below
    if (next(300) == 0) name = "\xFF\xFF";
    if (name[1] == ' ' && name[0] != ' ') name.resize(1);
    if (next(4) == 0) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    s += name;
    s += marks[next(8)];
  }
  return s;
}

TEST(EngineAgreement, SlotCountsAndBadNamesMatchTheParser) {
  std::uint32_t state = 7;
  int compared = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const std::string s = random_phonemes(state, 1 + trial % 120);
    parlanox::phoneme_slot slots[parlanox::MAX_SLOTS];
    const int engine = parlanox::phonemes_to_slots(s.c_str(), slots);
    const int counted = count_slots(s);
    EXPECT_EQ(first_unknown_name(s).has_value(), engine < 0) << s;
    if (counted >= 0 && counted <= SLOT_CAPACITY) {
      EXPECT_EQ(counted, engine) << s;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
