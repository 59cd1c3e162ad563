// Checks every prepared text must pass, whatever its input.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "prepare_text.h"

namespace prepare_test {

// True when the text holds "%" or "!" right before a digit, which the
// engine would take as a rate or pitch code.
inline bool has_inline_code(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == '%' || text[i] == '!') && text[i + 1] >= '0' && text[i + 1] <= '9') return true;
  }
  return false;
}

// ASCII the engine reads (printable, blanks, tabs and line ends), a map of
// one offset per byte plus the input length, in order and inside the input,
// and no inline code unless they were kept.
inline void expect_well_formed(const parlanox::reader::prepared_text &p, std::string_view input,
                               bool codes_kept) {
  for (const char c : p.text) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE((b >= 0x20 && b < 0x7F) || c == '\t' || c == '\n' || c == '\r')
        << "byte " << int(b);
  }
  ASSERT_EQ(p.source.size(), p.text.size() + 1);
  EXPECT_EQ(p.source.back(), input.size());
  for (size_t i = 0; i < p.text.size(); ++i) {
    EXPECT_LT(p.source[i], input.size()) << "at output byte " << i;
    EXPECT_LE(p.source[i], p.source[i + 1]) << "at output byte " << i;
  }
  if (!codes_kept) {
    EXPECT_FALSE(has_inline_code(p.text)) << p.text;
  }
}

// True when `s` holds a blank of the input: ASCII white space or one of
// the Unicode spaces written between words.
inline bool has_blank(std::string_view s) {
  for (const std::string_view blank :
       {" ", "\t", "\n", "\r", "\u00a0", "\u2009", "\u202f", "\u3000"}) {
    if (s.find(blank) != std::string_view::npos) return true;
  }
  return false;
}

// Every word of the text (a run of bytes between blanks with a letter or a
// digit) stands for input that is not empty, lies inside one token of the
// input, and starts no earlier than the word before it's.
inline void expect_words_said_for_tokens(const parlanox::reader::prepared_text &p,
                                         std::string_view input) {
  ASSERT_EQ(p.said_begin.size(), p.text.size());
  ASSERT_EQ(p.said_end.size(), p.text.size());
  size_t previous = 0;
  for (size_t i = 0; i < p.text.size();) {
    const auto word_byte = [&](size_t k) {
      const char c = p.text[k];
      return c != ' ' && c != '\t' && c != '\n' && c != '\r';
    };
    if (!word_byte(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    size_t begin = input.size(), stop = 0;
    for (; end < p.text.size() && word_byte(end); ++end) {
      const auto b = static_cast<unsigned char>(p.text[end]);
      if (!std::isalnum(b)) continue;
      begin = std::min<size_t>(begin, p.said_begin[end]);
      stop = std::max<size_t>(stop, p.said_end[end]);
    }
    const std::string word = p.text.substr(i, end - i);
    i = end;
    if (stop == 0) continue;  // marks alone
    ASSERT_LT(begin, stop) << word;
    ASSERT_LE(stop, input.size()) << word;
    const std::string_view said = input.substr(begin, stop - begin);
    EXPECT_FALSE(has_blank(said)) << word << " said for \"" << said << "\"";
    EXPECT_GE(begin, previous) << word << " said for \"" << said << "\"";
    previous = begin;
  }
}

}  // namespace prepare_test
