// What the platform's text library tells preparation about characters
// outside ASCII, and its transliteration of them. Two implementations: ICU
// (script_to_ascii_icu.cpp) and, on Windows and in WebAssembly, the
// platform's normalisation (script_to_ascii_normalised.cpp); README.md says
// how they differ.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parlanox::reader::preparation {

enum class char_kind {
  ignorable,     // format and joining characters, variation selectors, emoji modifiers: dropped
  space,         // any blank or line separator
  mark,          // a combining mark (kept with its letter for transliteration)
  quote_single,  // a quotation mark read like "'"
  quote_double,  // a quotation mark read like '"'
  emoji,         // read by its name
  flag_letter,   // regional indicator: two of them make a flag
  currency,      // a currency sign
  other,         // letters, digits, punctuation, symbols: transliterated
};

// Makes ready, outside the reading of any text, all that the platform's
// text library needs before characters outside ASCII are read on this
// thread: true when it is (or the library is not installed, and the
// fallback reads them), false when it cannot be had now (memory), to be
// tried again by a later call. Reading such characters without it sets it
// up there and then, and throws std::bad_alloc where this gives false.
bool script_library_ready();

char_kind classify(char32_t c);

// Transliterates a run of characters of kind other (with their marks) to
// Latin script in ASCII. The result may still hold characters the library
// could not map; callers name the symbols among them and drop the rest.
std::u32string transliterate(std::u32string_view run);

// True for symbols worth their name (math, currency and other symbols).
bool is_symbol(char32_t c);

// The character's name in lower case with its words separated by blanks
// ("grinning face"), or "" when the platform has no names.
std::string character_name(char32_t c);

// The English name of the country of a two-letter region code ("FR" ->
// "France"), or "" when unknown.
std::string country_name(char first, char second);

// The character a byte stands for in Windows-1252, for bytes that are not
// part of valid UTF-8; U+FFFD where that code page has none.
char32_t legacy_byte(unsigned char b);

}  // namespace parlanox::reader::preparation
