// The fixed characters (fixed_characters.h), and the Windows-1252 reading
// of stray bytes, the same on every platform.
#include "fixed_characters.h"

#include <array>

#include "script_to_ascii.h"

namespace parlanox::reader::preparation {
namespace {

bool in(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

}  // namespace

char_kind fixed_kind(char32_t c) {
  if (c == 0xFFFD || in(c, 0x80, 0x9F) || c == 0x00A0 || c == 0x1680 || in(c, 0x2000, 0x200A) ||
      c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000) {
    return char_kind::space;
  }
  if (in(c, 0x200B, 0x200F) || in(c, 0x202A, 0x202E) || in(c, 0x2060, 0x2064) || c == 0xFEFF ||
      c == 0x00AD || in(c, 0xFE00, 0xFE0F) || in(c, 0xE0000, 0xE007F) || in(c, 0x1F3FB, 0x1F3FF) ||
      c == 0x20E3) {
    return char_kind::ignorable;
  }
  switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x2039:
    case 0x203A:
    case 0x02BC:
      return char_kind::quote_single;
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
    case 0x00AB:
    case 0x00BB:
      return char_kind::quote_double;
    default:
      break;
  }
  if (c == 0x00A3 || c == 0x00A5 || c == 0x00A2 || in(c, 0x20A0, 0x20C0))
    return char_kind::currency;
  // Two regional indicators make a flag, named by the name table.
  if (in(c, 0x1F1E6, 0x1F1FF)) return char_kind::flag_letter;
  return char_kind::other;
}

// Latin letters and marks without a decomposition, and punctuation that
// normalisation leaves alone.
std::u32string_view latin_fallback(char32_t c) {
  switch (c) {
    case U'\u00DF':
      return U"ss";
    case U'\u00E6':
      return U"ae";
    case U'\u00C6':
      return U"AE";
    case U'\u0153':
      return U"oe";
    case U'\u0152':
      return U"OE";
    case U'\u00F8':
      return U"o";
    case U'\u00D8':
      return U"O";
    case U'\u0111':
      return U"d";
    case U'\u0110':
      return U"D";
    case U'\u0142':
      return U"l";
    case U'\u0141':
      return U"L";
    case U'\u00FE':
      return U"th";
    case U'\u00DE':
      return U"TH";
    case U'\u00F0':
      return U"d";
    case U'\u00D0':
      return U"D";
    case U'\u0131':
      return U"i";
    case U'\u014B':
      return U"n";
    case U'\u014A':
      return U"N";
    case U'\u00A1':
      return U"!";
    case U'\u00BF':
      return U"?";
    case U'\u2044':
      return U"/";  // fraction slash, from the vulgar fractions' decomposition
    default:
      break;
  }
  if (in(c, 0x2010, 0x2015) || c == 0x2212) return U"-";
  if (c == 0x2022 || c == 0x00B7) return U" ";
  return U"";
}

char32_t legacy_byte(unsigned char b) {
  // Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined are
  // U+FFFD. Below and above, the byte is the character (ASCII, Latin-1).
  static constexpr std::array<char16_t, 32> WINDOWS_1252 = {
      u'\u20AC', u'\uFFFD', u'\u201A', u'\u0192',
      u'\u201E', u'\u2026', u'\u2020', u'\u2021',  // 0x80
      u'\u02C6', u'\u2030', u'\u0160', u'\u2039',
      u'\u0152', u'\uFFFD', u'\u017D', u'\uFFFD',  // 0x88
      u'\uFFFD', u'\u2018', u'\u2019', u'\u201C',
      u'\u201D', u'\u2022', u'\u2013', u'\u2014',  // 0x90
      u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
      u'\u0153', u'\uFFFD', u'\u017E', u'\u0178',  // 0x98
  };
  if (b < 0x80 || b >= 0xA0) return b;
  return WINDOWS_1252[b - 0x80];
}

}  // namespace parlanox::reader::preparation
