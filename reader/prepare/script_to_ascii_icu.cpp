// ICU's view of characters and its "Any-Latin; Latin-ASCII" transliterator.
#include "script_to_ascii.h"

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "common/bytes.h"

namespace parlanox::reader::preparation {
namespace {

// Short runs (a curly quote, a dash, one accented letter) repeat all through
// a text, and a transliterator call costs a few microseconds, so their
// results are kept. The cache is per thread and emptied when full, which
// bounds its memory.
constexpr size_t CACHED_RUN_LENGTH = 8;
constexpr size_t CACHE_ENTRIES = 4096;

struct thread_transliterator {
  std::unique_ptr<icu::Transliterator> latin_ascii;
  std::unordered_map<std::u32string, std::u32string> cache;

  thread_transliterator() {
    UErrorCode status = U_ZERO_ERROR;
    latin_ascii.reset(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) latin_ascii.reset();
  }
};

// Created once per thread: building the transliterator takes tens of
// milliseconds, and one instance must not be used by two threads at once.
thread_transliterator &this_thread_transliterator() {
  thread_local thread_transliterator t;
  return t;
}

std::u32string to_u32(const icu::UnicodeString &s) {
  std::u32string out;
  for (int32_t i = 0; i < s.length();) {
    const UChar32 c = s.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i += U16_LENGTH(c);
  }
  return out;
}

std::u32string run_transliterator(thread_transliterator &t, std::u32string_view run) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32 *>(run.data()), static_cast<int32_t>(run.size()));
  // Without a transliterator (ICU data missing) the characters pass
  // unchanged; callers drop what is not ASCII.
  if (t.latin_ascii) t.latin_ascii->transliterate(s);
  return to_u32(s);
}

bool has(char32_t c, UProperty p) { return u_hasBinaryProperty(static_cast<UChar32>(c), p); }

}  // namespace

char_kind classify(char32_t c) {
  const auto u = static_cast<UChar32>(c);
  const int8_t type = u_charType(u);
  if (c == 0xFFFD || type == U_CONTROL_CHAR || type == U_SPACE_SEPARATOR ||
      type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
    return char_kind::space;
  }
  if (type == U_FORMAT_CHAR || type == U_ENCLOSING_MARK || has(c, UCHAR_VARIATION_SELECTOR) ||
      has(c, UCHAR_EMOJI_MODIFIER)) {
    return char_kind::ignorable;
  }
  if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK) return char_kind::mark;
  if (has(c, UCHAR_REGIONAL_INDICATOR)) return char_kind::flag_letter;
  if (type == U_CURRENCY_SYMBOL) return char_kind::currency;
  if (has(c, UCHAR_QUOTATION_MARK)) {
    const std::u32string single(1, c);
    return transliterate(single) == U"'" ? char_kind::quote_single : char_kind::quote_double;
  }
  // Pictographs that are punctuation ("!!" as one character) read as such.
  const bool punctuation = type >= U_DASH_PUNCTUATION && type <= U_OTHER_PUNCTUATION;
  if (has(c, UCHAR_EXTENDED_PICTOGRAPHIC) && !punctuation) return char_kind::emoji;
  return char_kind::other;
}

std::u32string transliterate(std::u32string_view run) {
  thread_transliterator &t = this_thread_transliterator();
  if (run.size() > CACHED_RUN_LENGTH) return run_transliterator(t, run);
  const std::u32string key(run);
  if (const auto it = t.cache.find(key); it != t.cache.end()) return it->second;
  if (t.cache.size() >= CACHE_ENTRIES) t.cache.clear();
  return t.cache.emplace(key, run_transliterator(t, run)).first->second;
}

bool is_symbol(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  // Not the modifier symbols (a lone accent or macron): they say nothing.
  return type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_OTHER_SYMBOL;
}

std::string character_name(char32_t c) {
  char name[128];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof name)) return "";
  std::string out;
  for (int32_t i = 0; i < length; ++i) {
    const char ch = name[i];
    out.push_back(ch == '-' ? ' ' : static_cast<char>(lower_byte(ch)));
  }
  // "pound sign", "thumbs up sign": the word says nothing a listener needs.
  constexpr std::string_view sign = " sign";
  if (out.size() > sign.size() && out.compare(out.size() - sign.size(), sign.size(), sign) == 0) {
    out.resize(out.size() - sign.size());
  }
  return out;
}

std::string country_name(char first, char second) {
  const char region[3] = {first, second, '\0'};
  const icu::Locale locale("", region);
  icu::UnicodeString name;
  locale.getDisplayCountry(icu::Locale::getEnglish(), name);
  if (name.isEmpty() || name == icu::UnicodeString(region, -1, US_INV)) return "";
  std::string out;
  for (const char32_t c : transliterate(to_u32(name))) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
  }
  return out;
}

char32_t legacy_byte(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;  // ASCII, and Latin-1 from U+00A0 on
  static std::array<char32_t, 32> table;
  static std::once_flag filled;
  std::call_once(filled, [] {
    table.fill(0xFFFD);
    UErrorCode status = U_ZERO_ERROR;
    UConverter *cp1252 = ucnv_open("windows-1252", &status);
    if (U_FAILURE(status)) return;
    for (int i = 0; i < 32; ++i) {
      const char byte = static_cast<char>(0x80 + i);
      UChar out[2];
      status = U_ZERO_ERROR;
      const int32_t n = ucnv_toUChars(cp1252, out, 2, &byte, 1, &status);
      if (U_SUCCESS(status) && n == 1 && out[0] != 0x1A) table[static_cast<size_t>(i)] = out[0];
    }
    ucnv_close(cp1252);
  });
  return table[b - 0x80];
}

}  // namespace parlanox::reader::preparation
