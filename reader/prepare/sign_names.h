// The names preparation says for symbols, signs, emoji, Greek letters and
// flags. A table of its own, compiled into every build, so that Linux,
// Windows and WebAssembly read them alike; the platform's names (ICU's, on
// Linux) only fill in what the table lacks.
#pragma once

#include <string_view>

namespace parlanox::reader::preparation {

// The name of a symbol, sign or emoji ("plus or minus", "thumbs up"), or
// empty when the table has none.
std::string_view sign_name(char32_t c);

// A Greek letter's name ("gamma", "Delta"), for one standing in Latin
// text; empty for anything else.
std::string_view greek_letter_name(char32_t c);

// The English name of the country of a two-letter region code ("FR" ->
// "France"), or empty when the table has none.
std::string_view flag_country(char first, char second);

}  // namespace parlanox::reader::preparation
