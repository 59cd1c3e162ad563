// Where a stretch of input may be cut into pieces without changing how its
// words are read, and how natural each cut is.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace parlanox_cli {

enum class input_kind { text, phonemes };

// Stronger cuts are preferred; a piece always ends at the strongest cut that
// fits, the latest among equals.
enum class cut_strength {
  inner = 0,     // between two words or phonemes with no blank between them
  word = 1,      // after a blank
  clause = 2,    // after a comma, semicolon, colon or dash and a blank
  sentence = 3,  // after a full stop, exclamation or question mark and a blank
};

struct cut_point {
  std::size_t pos;  // the piece would be text[0, pos)
  cut_strength strength;
};

// Every allowed cut strictly inside text, in increasing order. In text, a
// cut follows a whole run of the characters that end a word (blanks and the
// seven punctuation marks), so every word is read as it would be whole. In
// the phoneme notation a cut follows a whole phoneme with its stress digit
// or length mark, and after a run of pauses the pauses stay with the piece
// they end.
std::vector<cut_point> find_cut_points(std::string_view text, input_kind kind);

// True for the characters that end a word in text: the blank-like
// characters and . ! ? , ; : -
bool ends_word(char c);

}  // namespace parlanox_cli
