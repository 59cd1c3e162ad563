// Where there is no ICU (Windows, whose mingw-w64 builds have none, and the
// WebAssembly module) characters are decomposed with the platform's own
// normalisation (compatibility form KD, normalisation.h) and their
// combining marks dropped, which brings accented Latin letters, ligatures,
// full-width forms and the like to ASCII. What normalisation does not reach
// (quotation marks, dashes, a few Latin letters without a decomposition,
// joiners) is in the fixed characters (fixed_characters.h). There are no
// character names and no transliteration of other scripts: their letters,
// and emoji, are left out. README.md lists the differences.
#include "fixed_characters.h"
#include "normalisation.h"
#include "script_to_ascii.h"

namespace parlanox::reader::preparation {

bool script_library_ready() { return true; }

char_kind classify(char32_t c) {
  const char_kind kind = fixed_kind(c);
  if (kind == char_kind::other && is_nonspacing_mark(c)) return char_kind::mark;
  return kind;
}

std::u32string transliterate(std::u32string_view run) {
  std::u32string out;
  for (const char32_t c : run) {
    const std::u32string fallback(latin_fallback(c));
    if (!fallback.empty()) {
      out += fallback;
      continue;
    }
    const std::u32string decomposed = decompose_kd(c);
    // "1" and a vulgar fraction stay apart, as "1 1/2".
    if (decomposed.find(U'\u2044') != std::u32string::npos) out.push_back(U' ');
    for (const char32_t d : decomposed) {
      if (is_nonspacing_mark(d)) continue;
      const std::u32string_view mapped = latin_fallback(d);
      if (!mapped.empty()) {
        out += mapped;
      } else {
        out.push_back(d);  // ASCII, or dropped by the caller
      }
    }
  }
  return out;
}

bool is_symbol(char32_t) { return false; }

std::string character_name(char32_t) { return ""; }

std::string country_name(char, char) { return ""; }

}  // namespace parlanox::reader::preparation
