// Windows has no ICU for mingw-w64 builds: characters are decomposed with
// the system's own normalisation (NormalizeString, compatibility form KD)
// and their combining marks dropped, which brings accented Latin letters,
// ligatures, full-width forms and the like to ASCII. What normalisation
// does not reach (quotation marks, dashes, a few Latin letters without a
// decomposition, joiners) is mapped here. There are no character names and
// no transliteration of other scripts: their letters, and emoji, are left
// out. README.md lists the differences.
#include "script_to_ascii.h"

#include <windows.h>
#include <winnls.h>

#include <array>
#include <mutex>

namespace parlanox::reader::preparation {
namespace {

bool in(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool is_nonspacing(char32_t c) {
  if (c > 0xFFFF) return false;
  const wchar_t unit = static_cast<wchar_t>(c);
  WORD type = 0;
  // Precomposed letters ("\u00e9") carry the mark flags too, with C3_ALPHA.
  return GetStringTypeW(CT_CTYPE3, &unit, 1, &type) != 0 && (type & C3_NONSPACING) != 0 && (type & C3_ALPHA) == 0;
}

// Latin letters and marks without a decomposition, and punctuation that
// normalisation leaves alone.
std::u32string_view latin_fallback(char32_t c) {
  switch (c) {
    case U'\u00DF': return U"ss";
    case U'\u00E6': return U"ae";
    case U'\u00C6': return U"AE";
    case U'\u0153': return U"oe";
    case U'\u0152': return U"OE";
    case U'\u00F8': return U"o";
    case U'\u00D8': return U"O";
    case U'\u0111': return U"d";
    case U'\u0110': return U"D";
    case U'\u0142': return U"l";
    case U'\u0141': return U"L";
    case U'\u00FE': return U"th";
    case U'\u00DE': return U"TH";
    case U'\u00F0': return U"d";
    case U'\u00D0': return U"D";
    case U'\u0131': return U"i";
    case U'\u014B': return U"n";
    case U'\u014A': return U"N";
    case U'\u00A1': return U"!";
    case U'\u00BF': return U"?";
    case U'\u2044': return U"/";  // fraction slash, from the vulgar fractions' decomposition
    default: break;
  }
  if (in(c, 0x2010, 0x2015) || c == 0x2212) return U"-";
  if (c == 0x2022 || c == 0x00B7) return U" ";
  return U"";
}

std::u32string nfkd(char32_t c) {
  wchar_t in_units[2];
  int length = 1;
  if (c > 0xFFFF) {
    in_units[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    in_units[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    length = 2;
  } else {
    in_units[0] = static_cast<wchar_t>(c);
  }
  wchar_t out_units[32];
  const int n = NormalizeString(NormalizationKD, in_units, length, out_units, 32);
  std::u32string out;
  if (n <= 0) return std::u32string(1, c);
  for (int i = 0; i < n; ++i) {
    const char32_t u = static_cast<char16_t>(out_units[i]);
    if (in(u, 0xD800, 0xDBFF) && i + 1 < n) {
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (static_cast<char16_t>(out_units[i + 1]) - 0xDC00));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

}  // namespace

char_kind classify(char32_t c) {
  if (c == 0xFFFD || in(c, 0x80, 0x9F) || c == 0x00A0 || c == 0x1680 || in(c, 0x2000, 0x200A) ||
      c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000) {
    return char_kind::space;
  }
  if (in(c, 0x200B, 0x200F) || in(c, 0x202A, 0x202E) || in(c, 0x2060, 0x2064) || c == 0xFEFF || c == 0x00AD ||
      in(c, 0xFE00, 0xFE0F) || in(c, 0xE0000, 0xE007F) || in(c, 0x1F3FB, 0x1F3FF) || c == 0x20E3) {
    return char_kind::ignorable;
  }
  switch (c) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2039: case 0x203A: case 0x02BC:
      return char_kind::quote_single;
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: case 0x00AB: case 0x00BB:
      return char_kind::quote_double;
    default: break;
  }
  if (is_nonspacing(c)) return char_kind::mark;
  if (c == 0x00A3 || c == 0x00A5 || c == 0x00A2 || in(c, 0x20A0, 0x20C0)) return char_kind::currency;
  return char_kind::other;
}

std::u32string transliterate(std::u32string_view run) {
  std::u32string out;
  for (const char32_t c : run) {
    const std::u32string fallback(latin_fallback(c));
    if (!fallback.empty()) {
      out += fallback;
      continue;
    }
    const std::u32string decomposed = nfkd(c);
    // "1" and a vulgar fraction stay apart, as "1 1/2".
    if (decomposed.find(U'\u2044') != std::u32string::npos) out.push_back(U' ');
    for (const char32_t d : decomposed) {
      if (is_nonspacing(d)) continue;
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

char32_t legacy_byte(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  static std::array<char32_t, 32> table;
  static std::once_flag filled;
  std::call_once(filled, [] {
    for (int i = 0; i < 32; ++i) {
      const char byte = static_cast<char>(0x80 + i);
      wchar_t unit = 0;
      const int n = MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1);
      table[static_cast<size_t>(i)] = n == 1 ? static_cast<char16_t>(unit) : 0xFFFD;
    }
  });
  return table[b - 0x80];
}

}  // namespace parlanox::reader::preparation
