/*
 * Checks where find_cut_points lets a text or phoneme string be split and how strong each split
 * is. Every table row goes through marked, which writes the cuts into the string, so position and
 * strength are compared in one step. In the rows, 3 follows a sentence end, 2 a comma or dash, 1 a
 * word or line end, and 0 marks a weaker place, such as after the hyphen in "well-known".
 */
#include "cut_points.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace parlanox_cli;

// Cuts rendered as the text with "|N" at each, N the strength.
std::string marked(std::string_view text, input_kind kind) {
  std::string out;
  std::size_t from = 0;
  for (const cut_point& c : find_cut_points(text, kind)) {
    // Both offsets are unsigned and count from the start of text, so the cuts must come in
    // ascending order or the length would wrap.
    out.append(text.substr(from, c.pos - from));
    out += '|';
    out += std::to_string(static_cast<int>(c.strength));
    from = c.pos;
  }
  // The tail has no cut after it: "end. " comes back unmarked, because the end of the text is not
  // a cut.
  out.append(text.substr(from));
  return out;
}

TEST(TextCutPoints, FollowWholeRunsOfWordEnds) {
  const struct {
    const char* text;
    const char* cuts;
  } cases[] = {
      {"Hello, world. This is it", "Hello, |2world. |3This |1is |1it"},
      {"He said \"Stop.\" Then", "He |1said |1\"Stop.|0\" |3Then"},
      {"(really?) yes", "(really?|0) |3yes"},
      {"3.14 apples", "3.|014 |1apples"},
      {"well-known fact", "well-|0known |1fact"},
      {"Wait - what?", "Wait - |2what?"},
      {"Wait...   Go", "Wait...   |3Go"},
      {"  lead", "  lead"},
      {"end. ", "end. "},
      {"a\nb", "a\n|1b"},
  };
  for (const auto& c : cases) EXPECT_EQ(marked(c.text, input_kind::text), c.cuts) << c.text;
}

TEST(PhonemeCutPoints, KeepPausesAndMarksWithThePieceTheyEnd) {
  const struct {
    const char* text;
    const char* cuts;
  } cases[] = {
      {"AX1B", "AX1|0B"},
      {"/HAX. WER, AX AX", "/H|0AX. |3W|0ER, |2AX |1AX"},
      {"AA?-.B", "AA?-.|3B"},
      {"SH1OW", "SH1|0OW"},
  };
  for (const auto& c : cases) EXPECT_EQ(marked(c.text, input_kind::phonemes), c.cuts) << c.text;
}

}  // namespace
