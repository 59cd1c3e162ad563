// say-as: the words each kind makes, and the part of the input each says.
#include "say_as.h"

#include <gtest/gtest.h>

namespace {

using namespace parlanox::reader::control;

// Content at input offset 100, byte for byte.
source_text content(std::string_view text) {
  source_text s{std::string(text), {}, 100 + text.size()};
  for (std::size_t i = 0; i < text.size(); ++i) s.origins.push_back(100 + i);
  return s;
}

TEST(SayAs, WordsPointAtWhatTheySay) {
  const auto words = say_as("telephone", "", content("+1 555"));
  ASSERT_TRUE(words);
  ASSERT_EQ(words->size(), 5u);
  EXPECT_EQ((*words)[0].text, "plus");
  EXPECT_EQ((*words)[1].text, "one,");
  EXPECT_EQ((*words)[1].from, 101u);
  EXPECT_EQ((*words)[4].text, "five");
  EXPECT_EQ((*words)[4].from, 105u);
  EXPECT_EQ((*words)[4].to, 106u);
  const auto date = say_as("date", "ymd", content("2026-12-18"));
  ASSERT_TRUE(date);
  EXPECT_EQ((*date)[0].text, "December");
  EXPECT_EQ((*date)[0].from, 105u);  // the month's digits
  EXPECT_EQ((*date)[2].from, 100u);  // the year's
}

TEST(SayAs, WhatAKindCannotReadIsLeftToText) {
  const char *const cases[][3] = {
      {"cardinal", "", "12a"},       {"cardinal", "", "1,,2"}, {"ordinal", "", "first"},
      {"date", "mdy", "13/01/2026"}, {"date", "dmy", "1/2"},   {"date", "mdq", "1/2/3"},
      {"time", "", "25:00"},         {"time", "", "9"},        {"time", "", "9:5"},
      {"interpretive", "", "x"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(say_as(c[0], c[1], content(c[2])), std::nullopt) << c[0] << " " << c[2];
  }
}

TEST(SayAs, CharacterNames) {
  EXPECT_EQ(character_words('a'), "Ay");
  EXPECT_EQ(character_words('q'), "Q");
  EXPECT_EQ(character_words('7'), "seven");
  EXPECT_EQ(character_words('('), "open paren");
  EXPECT_EQ(character_words('~'), "tilde");
  EXPECT_EQ(character_words(' '), "");
  EXPECT_EQ(character_words('\x7F'), "");
  // Every ASCII punctuation mark and symbol has a name.
  for (char c = '!'; c <= '~'; ++c) EXPECT_FALSE(character_words(c).empty()) << c;
}

}  // namespace
