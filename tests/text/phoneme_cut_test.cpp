#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "text/phoneme_cut.h"

namespace parlanox {
namespace {

struct cut_case {
  const char *phonemes;
  int32_t limit;
  int32_t length;
};

void PrintTo(const cut_case &c, std::ostream *os) {
  *os << testing::PrintToString(std::string(c.phonemes)) << " to " << c.limit;
}

class WholeNamesLength : public testing::TestWithParam<cut_case> {};

TEST_P(WholeNamesLength, NeverEndsBetweenTheLettersOfAName) {
  const cut_case &c = GetParam();
  EXPECT_EQ(whole_names_length(c.phonemes, c.limit), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, WholeNamesLength,
    testing::Values(
        // /H AX L OW 1: whole names, and the digit that follows as far as it fits.
        cut_case{"/HAXLOW1", 8, 8}, cut_case{"/HAXLOW1", 100, 8}, cut_case{"/HAXLOW1", 7, 7},
        cut_case{"/HAXLOW1", 6, 5}, cut_case{"/HAXLOW1", 5, 5}, cut_case{"/HAXLOW1", 3, 2},
        cut_case{"/HAXLOW1", 1, 0},
        // Stress digits and length marks are bytes of their own.
        cut_case{"EH12N", 3, 3}, cut_case{"AA<>T", 3, 3},
        // A one-letter name that begins a two-letter one is not that name.
        cut_case{"DHAX", 1, 0}, cut_case{"S/HAX", 2, 1}, cut_case{"SHAX", 1, 0},
        cut_case{"INAX", 1, 0},
        cut_case{"\xFF\xFF"
                 "AX",
                 1, 0},
        // Names are read from the start, as the parser reads them: in ZZH the
        // limit 2 falls between Z and ZH.
        cut_case{"ZZHAX", 2, 1}, cut_case{"ZZHAX", 3, 3},
        // Lower case reads as upper case.
        cut_case{"dhax", 1, 0}, cut_case{"dhax", 3, 2},
        // A byte that begins no name stands alone; the parser refuses it anyway.
        cut_case{"AA0AA", 3, 3}, cut_case{"AA0AA", 4, 3}, cut_case{"A", 1, 1}, cut_case{"", 5, 0},
        cut_case{"AX", 0, 0}, cut_case{"AX", -3, 0}));

TEST(WholeNamesLength, NullIsEmpty) { EXPECT_EQ(whole_names_length(nullptr, 10), 0); }

// /HAXLOW1 appended at position 3 with room for 0 to 9 bytes.
TEST(AppendWholeNames, CutsOnlyWhatDoesNotFitAndThereAfterAWholeName) {
  const char *const by_room[] = {"",      "",      "/H",      "/H",       "/HAX",
                                 "/HAXL", "/HAXL", "/HAXLOW", "/HAXLOW1", "/HAXLOW1"};
  constexpr int32_t POSITION = 3;
  for (int32_t room = 0; room < static_cast<int32_t>(std::size(by_room)); ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    const std::string expected = by_room[room];
    char out[32];
    std::memset(out, '.', sizeof out);
    const int32_t n = append_whole_names(out, POSITION, POSITION + room + 1, "/HAXLOW1");
    EXPECT_EQ(std::string(out + POSITION, static_cast<size_t>(n)), expected);
    EXPECT_EQ(out[POSITION + n], '.') << "no NUL is written";
    EXPECT_EQ(std::string(out, POSITION), "...");
  }
  char out[8];
  EXPECT_EQ(append_whole_names(out, 8, 8, "AX"), 0) << "position past the room";
  EXPECT_EQ(append_whole_names(out, 0, 8, ""), 0);
}

TEST(AppendWholeNames, RejectsMissingArguments) {
  char out[8] = "";
  EXPECT_EQ(append_whole_names(nullptr, 0, 8, "AX"), 0);
  EXPECT_EQ(append_whole_names(out, 0, 8, nullptr), 0);
  EXPECT_EQ(append_whole_names(out, -1, 8, "AX"), 0);
}

}  // namespace
}  // namespace parlanox
