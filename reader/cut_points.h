// Where a stretch of input may be cut into pieces without changing how its
// words are read, and how natural each cut is.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace parlanox::reader {

enum class input_kind { text, phonemes };

// Stronger cuts are preferred; a piece ends at the strongest cut that fits,
// the latest among equals.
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
// cut follows a whole run of the bytes that end a word (whitespace and the
// seven punctuation marks), so every word is read as it would be whole. In
// the phoneme notation a cut comes before a name, after the previous name
// with its stress digit or length mark, and a run of pauses stays with the
// piece it ends. Phoneme cuts are found only up to the first character that
// begins no name and only within the names one engine call can hold;
// *bad_name (when not null) receives that character's position, or npos.
std::vector<cut_point> find_cut_points(std::string_view text, input_kind kind,
                                       std::size_t *bad_name = nullptr);

// True when the mark at text[at] (".", "!" or "?") ends a sentence: after the
// run of marks, closing quotes and brackets and inline codes that follows
// it comes whitespace, or the end of text when at_end says the input ends
// there; not when that run holds a comma, semicolon, colon or dash, nor
// when a full stop is followed by a word in lower case (it closed an
// abbreviation).
bool ends_sentence(std::string_view text, std::size_t at, bool at_end);

// Where the sentence that begins at text[from] ends: just past its closing
// mark and what closes it, or, when the end is not in sight, text.size()
// less the blanks the text ends in.
std::size_t sentence_end(std::string_view text, std::size_t from, bool at_end);

}  // namespace parlanox::reader
