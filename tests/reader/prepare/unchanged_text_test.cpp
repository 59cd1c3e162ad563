// Plain ASCII sentences that need no preparation come out byte for byte
// as they went in, each byte mapped to itself, so the engine speaks them
// exactly as it speaks the unprepared text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prepared_checks.h"

namespace {

void expect_unchanged(const std::string &text, bool keep_codes) {
  const parlanox::reader::prepared_text p = parlanox::reader::prepare_text(text, {keep_codes});
  EXPECT_EQ(p.text, text);
  ASSERT_EQ(p.source.size(), text.size() + 1);
  for (size_t i = 0; i <= text.size(); ++i)
    ASSERT_EQ(p.source[i], i) << "at byte " << i << " of " << text;
}

class PlainSentence : public testing::TestWithParam<const char *> {};

TEST_P(PlainSentence, IsLeftAsItIs) { expect_unchanged(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(
    Sentences, PlainSentence,
    testing::Values("Hello, world.", "It was the best of times, it was the worst of times.",
                    "Call me Ishmael.", "Wait - what?", "The end...", "I have 3 cats and 12 dogs.",
                    "Don't stop; we're almost there!", "Is it raining? I think so.",
                    "He counted to 100 and then stopped.",
                    "A quick brown fox jumps over the lazy dog.", "I am here, and you are there.",
                    "THE END", "Chapter 12: The Return", "She turned 21 last week.",
                    "Oh no! The ship is sinking!", "There were 4 of them, or maybe 5.",
                    "Who's there? It's me.", "NASA sent a probe to Mars.",
                    "He paused: then he spoke.", "OK, fine.", "The 3 little pigs built 3 houses.",
                    "From A to Z.", "well-known and up-to-date", "May I come in?",
                    "It is 2000 miles away.", "Line one\nLine two\r\n\tIndented.",
                    "  leading and trailing blanks  ", "", "a", "I"));

// Inline codes kept: the book-style text with rate and pitch changes stays
// as the library would read it.
TEST(PlainSentence, KeepsItsInlineCodesWhenAsked) {
  expect_unchanged("slow %150 slower !110 and lower", true);
  expect_unchanged("abc%100def and hi!30%180there", true);
}

// A long stretch of plain prose, made up from common words, small numbers
// and ordinary punctuation, in many lines.
TEST(PlainSentence, ALongPlainTextIsLeftAsItIs) {
  static const std::vector<std::string> words = {
      "the",     "river",      "window", "opened", "quiet", "Mary", "London", "it's",   "don't",
      "and",     "but",        "a",      "I",      "she",   "they", "forty",  "walked", "bright",
      "morning", "well-known", "OK",     "NASA",   "11",    "7",    "250",    "3"};
  static const std::vector<std::string> marks = {" ",  " ",  " ",  " ",  ", ", "; ",
                                                 ": ", ". ", "? ", "! ", " - "};
  std::uint32_t state = 12345;
  const auto next = [&](size_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<size_t>((state >> 8) % n);
  };
  std::string text = "The";
  for (int i = 0; i < 20000; ++i) {
    const std::string &mark = marks[next(marks.size())];
    text += mark;
    if (i % 40 == 39) text += "\n";
    text += words[next(words.size())];
  }
  text += ".\n";
  expect_unchanged(text, false);
}

}  // namespace
