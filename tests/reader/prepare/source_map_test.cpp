// The source map: each word of the prepared text leads back to the bytes
// of the input it came from, also where characters take several bytes,
// are transliterated into several letters or one token becomes several
// words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "prepared_checks.h"

namespace {

using parlanox::reader::prepare_text;
using parlanox::reader::prepared_text;

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'';
}

// The input bytes a word of the output covers: from the offset of its first
// byte to the offset of the byte after it.
std::string_view covered(const prepared_text &p, std::string_view input, std::string_view word) {
  for (size_t at = p.text.find(word); at != std::string::npos; at = p.text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !is_word_char(p.text[at - 1])) &&
        (end == p.text.size() || !is_word_char(p.text[end]))) {
      return input.substr(p.source[at], p.source[end] - p.source[at]);
    }
  }
  ADD_FAILURE() << "no word \"" << word << "\" in \"" << p.text << "\"";
  return {};
}

struct exact_case {
  const char *input;
  const char *word;     // a word of the prepared text
  const char *written;  // the input bytes it covers
};

void PrintTo(const exact_case &c, std::ostream *os) { *os << c.input << " / " << c.word; }

class WordOffsets : public testing::TestWithParam<exact_case> {};

TEST_P(WordOffsets, CoverTheWrittenForm) {
  const exact_case &c = GetParam();
  const prepared_text p = prepare_text(c.input, {});
  EXPECT_EQ(covered(p, c.input, c.word), std::string_view(c.written)) << p.text;
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordOffsets,
    testing::Values(
        // Accented letters: two bytes in, one letter out.
        exact_case{"Caf\u00e9 au lait", "Cafe", "Caf\u00e9"},
        exact_case{"Caf\u00e9 au lait", "lait", "lait"},
        exact_case{"na\u00efve r\u00e9sum\u00e9 here", "resume", "r\u00e9sum\u00e9"},
        exact_case{"na\u00efve r\u00e9sum\u00e9 here", "here", "here"},
        // A letter and a combining accent: three bytes, one letter.
        exact_case{"e\u0301te\u0301 ok", "ete", "e\u0301te\u0301"},
        exact_case{"e\u0301te\u0301 ok", "ok", "ok"},
        // Another script: each word to its own.
        exact_case{"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440", "Privet",
                   "\u041f\u0440\u0438\u0432\u0435\u0442"},
        exact_case{"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440", "mir",
                   "\u043c\u0438\u0440"},
        // Two Han characters become two words with a blank put in.
        exact_case{"\u6771\u4eac is big", "dong", "\u6771"},
        exact_case{"\u6771\u4eac is big", "jing", "\u4eac"},
        exact_case{"\u6771\u4eac is big", "big", "big"},
        // A ligature: three bytes, two letters.
        exact_case{"\ufb01ne day", "fine", "\ufb01ne"},
        // Curly quotes are dropped; the word keeps its own bytes.
        exact_case{"\u201cHi\u201d, she said", "Hi", "Hi\u201d"},
        exact_case{"\u201cHi\u201d, she said", "she", "she"},
        // Expansions cover what was written.
        exact_case{"Dr. Smith", "Doctor", "Dr."}, exact_case{"Dr. Smith", "Smith", "Smith"},
        exact_case{"3.14 now", "point", "."}, exact_case{"3.14 now", "now", "now"},
        exact_case{"10:30\u201311:00", "to", "\u2013"}, exact_case{"50% off", "percent", "%"},
        exact_case{"see example.org/a", "org", "org"},
        // A byte that is not UTF-8 is one character.
        exact_case{"caf\xe9 ok", "cafe", "caf\xe9"}, exact_case{"caf\xe9 ok", "ok", "ok"}));

struct token_case {
  const char *input;
  const char *token;  // written once in the input
  const char *said;   // the words made of it, in order
};

void PrintTo(const token_case &c, std::ostream *os) { *os << c.input; }

class TokenWords : public testing::TestWithParam<token_case> {};

// The words made of one token cover it from its first byte to its last, in
// order, and nothing outside it.
TEST_P(TokenWords, ShareTheToken) {
  const token_case &c = GetParam();
  const std::string_view input = c.input;
  const prepared_text p = prepare_text(input, {});
  const size_t token_start = input.find(c.token);
  const size_t token_end = token_start + std::string_view(c.token).size();
  const size_t said_at = p.text.find(c.said);
  ASSERT_NE(said_at, std::string::npos) << p.text;
  const size_t said_end = said_at + std::string_view(c.said).size();
  EXPECT_EQ(p.source[said_at], token_start);
  EXPECT_EQ(p.source[said_end], token_end);
  EXPECT_LT(p.source[said_at], p.source[said_end - 1]) << "all words at one offset";
  for (size_t i = said_at; i < said_end; ++i) {
    EXPECT_GE(p.source[i], token_start);
    EXPECT_LT(p.source[i], token_end);
  }
}

INSTANTIATE_TEST_SUITE_P(Tokens, TokenWords,
                         testing::Values(token_case{"It costs $5.99 today", "$5.99",
                                                    "five dollars and ninety nine cents"},
                                         token_case{"1,000,000 people", "1,000,000", "one million"},
                                         token_case{"I \U0001F600 you", "\U0001F600",
                                                    "grinning face"},
                                         token_case{"the 1990s", "1990s", "nineteen nineties"},
                                         token_case{"on 2026-12-18 then", "2026-12-18",
                                                    "December eighteenth, twenty twenty six"},
                                         token_case{"\u00e6on", "\u00e6on", "aeon"}));

}  // namespace

namespace {

struct said_case {
  const char *input;
  std::vector<std::string> said;  // what each word of the prepared text was said for
};

void PrintTo(const said_case &c, std::ostream *os) { *os << c.input; }

class SaidFor : public testing::TestWithParam<said_case> {};

// Each word of the prepared text, by the union of what its letters and
// digits were said for, points at the whole written token it reads.
TEST_P(SaidFor, IsTheWholeWrittenToken) {
  const said_case &c = GetParam();
  const std::string_view input = c.input;
  const prepared_text p = prepare_text(input, {});
  std::vector<std::string> said;
  for (size_t i = 0; i < p.text.size();) {
    if (p.text[i] == ' ') {
      ++i;
      continue;
    }
    size_t begin = input.size(), end = 0;
    for (; i < p.text.size() && p.text[i] != ' '; ++i) {
      if (!std::isalnum(static_cast<unsigned char>(p.text[i]))) continue;
      begin = std::min<size_t>(begin, p.said_begin[i]);
      end = std::max<size_t>(end, p.said_end[i]);
    }
    if (begin < end) said.emplace_back(input.substr(begin, end - begin));
  }
  EXPECT_EQ(said, c.said) << p.text;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, SaidFor,
    testing::Values(
        said_case{"He paid $5.99 today.",
                  {"He", "paid", "$5.99", "$5.99", "$5.99", "$5.99", "$5.99", "$5.99", "today"}},
        said_case{"at 3:45 p.m. sharp", {"at", "3:45", "3:45", "3:45", "p.m.", "p.m.", "sharp"}},
        said_case{"Call AT&T.", {"Call", "AT&T", "AT&T", "AT&T", "AT&T"}},
        said_case{"(Dr. Smith)", {"Dr.", "Smith"}},
        said_case{"Caf\u00e9 \u6771\u4eac", {"Caf\u00e9", "\u6771", "\u4eac"}},
        said_case{"I \U0001F44D\U0001F3FD it",
                  {"I", "\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD", "it"}},
        said_case{"on 18 December 2026",
                  {"on", "18", "18", "18", "December", "2026", "2026", "2026"}}));

}  // namespace
