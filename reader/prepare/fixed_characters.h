// Characters every backend reads the same way without asking a text
// library: the blanks, joiners, quotation marks and currency signs, and
// the Latin letters and punctuation normalisation does not bring to ASCII.
// The normalisation backend is built on them, and the ICU backend falls
// back to them when ICU cannot be loaded.
#pragma once

#include <string_view>

#include "script_to_ascii.h"

namespace parlanox::reader::preparation {

// The kind of c when it is one of the fixed characters (space, ignorable,
// quote_single, quote_double, currency or flag_letter), else other.
char_kind fixed_kind(char32_t c);

// The ASCII a Latin letter or punctuation mark without a decomposition
// reads as ("ss" for U+00DF, "-" for a dash), or "" for any other.
std::u32string_view latin_fallback(char32_t c);

}  // namespace parlanox::reader::preparation
