// say-as: text read as what the host says it is (letters, digits, a number,
// a telephone number, a date, a time), as words the engine reads well, each
// with the part of the input it says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlanox::reader::control {

// Text gathered from the input, each byte with its input offset; `end` is
// the offset just past it.
struct source_text {
  std::string text;
  std::vector<uint64_t> origins;
  uint64_t end = 0;
};

struct spoken_word {
  std::string text;
  uint64_t from, to;  // the input it says
};

// The words for `content` read as interpret_as ("characters", "spell-out",
// "verbatim", "digits", "cardinal", "number", "ordinal", "telephone",
// "date" with format ("mdy", "dmy", "ymd", "md", "dm", "ym", "my", "d",
// "m", "y"), "time"); nullopt for another kind, or content that kind cannot
// read, which is then read as ordinary text.
std::optional<std::vector<spoken_word>> say_as(std::string_view interpret_as,
                                               std::string_view format, const source_text &content);

// The words that say one character on its own: a letter as its letter
// ("A" is "Ay", which the engine says as the letter, not the article), a
// digit as its name, an ASCII punctuation mark or symbol by its name
// ("comma", "open paren"); "" for a blank and for anything else.
std::string character_words(char c);

}  // namespace parlanox::reader::control
