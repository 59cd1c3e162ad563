// Normalisation from the system: NormalizeString (normaliz.dll) and the
// character types of GetStringTypeW, which work in UTF-16.
#include <windows.h>
#include <winnls.h>

#include "normalisation.h"

namespace parlanox::reader::preparation {

std::u32string decompose_kd(char32_t c) {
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
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      out.push_back(0x10000 + ((u - 0xD800) << 10) +
                    (static_cast<char16_t>(out_units[i + 1]) - 0xDC00));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

bool is_nonspacing_mark(char32_t c) {
  if (c > 0xFFFF) return false;
  const wchar_t unit = static_cast<wchar_t>(c);
  WORD type = 0;
  // Precomposed letters ("\u00e9") carry the mark flags too, with C3_ALPHA.
  return GetStringTypeW(CT_CTYPE3, &unit, 1, &type) != 0 && (type & C3_NONSPACING) != 0 &&
         (type & C3_ALPHA) == 0;
}

}  // namespace parlanox::reader::preparation
