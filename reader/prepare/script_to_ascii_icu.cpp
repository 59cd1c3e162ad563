// ICU's view of characters and its "Any-Latin; Latin-ASCII" transliterator,
// through ICU's C interface. ICU is loaded when the first character outside
// ASCII is read, not linked: linked, its libraries cost every process more
// than a megabyte and a half of relocated pages, and plain ASCII text never
// needs them. Where ICU cannot be loaded (its libraries not installed) the
// fixed characters stand in (fixed_characters.h): blanks, quotation marks,
// dashes, joiners and currency signs read as usual, the accented letters of
// Latin-1 and Latin Extended-A as their letters, and the other characters
// outside ASCII (other scripts, emoji, flags) are left out.
#include "script_to_ascii.h"

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/utrans.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "api/stages.h"
#include "fixed_characters.h"
#include "loaded_library.h"

// ICU's headers rename each function after their version (u_charType is
// u_charType_72): the names looked up are those the macros expand to, in
// the libraries of the headers' version, the only ones with these layouts.
#define PARLANOX_ICU_STRING_(x) #x
#define PARLANOX_ICU_STRING(x) PARLANOX_ICU_STRING_(x)
#define PARLANOX_ICU_FIND(library, field, function) \
  library.find(PARLANOX_ICU_STRING(function), field)
#define PARLANOX_ICU_SONAME(name) name ".so." PARLANOX_ICU_STRING(U_ICU_VERSION_MAJOR_NUM)

namespace parlanox::reader::preparation {
namespace {

// The functions of ICU preparation calls, loaded by the first call that
// needs one; complete is false when ICU could not be loaded.
struct icu_api {
  loaded_library uc{PARLANOX_ICU_SONAME("libicuuc")};
  loaded_library i18n{PARLANOX_ICU_SONAME("libicui18n")};
  decltype(&u_charType) char_type = nullptr;
  decltype(&u_hasBinaryProperty) has_binary_property = nullptr;
  decltype(&u_charName) char_name = nullptr;
  decltype(&uloc_getDisplayCountry) display_country = nullptr;
  decltype(&utrans_openU) open_transliterator = nullptr;
  decltype(&utrans_transUChars) transliterate = nullptr;
  decltype(&utrans_close) close_transliterator = nullptr;
  const bool complete = PARLANOX_ICU_FIND(uc, char_type, u_charType) &&
                        PARLANOX_ICU_FIND(uc, has_binary_property, u_hasBinaryProperty) &&
                        PARLANOX_ICU_FIND(uc, char_name, u_charName) &&
                        PARLANOX_ICU_FIND(uc, display_country, uloc_getDisplayCountry) &&
                        PARLANOX_ICU_FIND(i18n, open_transliterator, utrans_openU) &&
                        PARLANOX_ICU_FIND(i18n, transliterate, utrans_transUChars) &&
                        PARLANOX_ICU_FIND(i18n, close_transliterator, utrans_close);
};

// nullptr without ICU.
const icu_api *icu() {
  const icu_api &api = loaded_for_good<icu_api>();
  return api.complete ? &api : nullptr;
}

// Short runs (a curly quote, a dash, one accented letter) repeat all through
// a text, and a transliterator call costs a few microseconds, so their
// results are kept. The cache is per thread and emptied when full, which
// bounds its memory.
constexpr size_t CACHED_RUN_LENGTH = 8;
constexpr size_t CACHE_ENTRIES = 4096;

struct thread_transliterator {
  UTransliterator *latin_ascii = nullptr;
  std::unordered_map<std::u32string, std::u32string> cache;

  explicit thread_transliterator(const icu_api &l) : library(l) {
    UErrorCode status = U_ZERO_ERROR;
    latin_ascii = l.open_transliterator(u"Any-Latin; Latin-ASCII", -1, UTRANS_FORWARD, nullptr, 0,
                                        nullptr, &status);
    if (U_FAILURE(status)) close();
  }
  ~thread_transliterator() { close(); }
  thread_transliterator(const thread_transliterator &) = delete;
  thread_transliterator &operator=(const thread_transliterator &) = delete;

 private:
  const icu_api &library;
  void close() {
    if (latin_ascii != nullptr) library.close_transliterator(latin_ascii);
    latin_ascii = nullptr;
  }
};

// Created once per thread: building the transliterator takes tens of
// milliseconds, and one instance must not be used by two threads at once.
thread_transliterator &this_thread_transliterator(const icu_api &l) {
  thread_local thread_transliterator t(l);
  return t;
}

// UTF-16 as ICU takes it; a value that is no character becomes U+FFFD.
std::u16string to_utf16(std::u32string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

// A lone surrogate passes as it is.
std::u32string to_u32(const char16_t *s, size_t length) {
  std::u32string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::u32string run_transliterator(const icu_api &l, const thread_transliterator &t,
                                  std::u32string_view run) {
  const std::u16string text = to_utf16(run);
  // Without a transliterator (ICU data missing) the characters pass
  // unchanged; callers drop what is not ASCII.
  if (t.latin_ascii == nullptr) return to_u32(text.data(), text.size());
  // Other scripts come out longer ("tou jing" for two characters): a buffer
  // large enough for nearly every run, and one more try when it is not.
  std::u16string buffer(text.size() * 4 + 16, u'\0');
  for (;;) {
    buffer.replace(0, text.size(), text);
    auto length = static_cast<int32_t>(text.size());
    int32_t limit = length;
    UErrorCode status = U_ZERO_ERROR;
    l.transliterate(t.latin_ascii, buffer.data(), &length, static_cast<int32_t>(buffer.size()), 0,
                    &limit, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && static_cast<size_t>(length) > buffer.size()) {
      buffer.assign(static_cast<size_t>(length), u'\0');
      continue;
    }
    if (U_FAILURE(status)) return to_u32(text.data(), text.size());
    return to_u32(buffer.data(), static_cast<size_t>(length));
  }
}

// Without ICU, the letter under each accented letter of Latin-1 and Latin
// Extended-A, a row of sixteen from the code point shown; '.' where the
// fixed characters have the letter (U+00DF, U+0141) or it is no letter.
constexpr char32_t LATIN_FIRST = 0x00C0;
constexpr std::string_view LATIN_BASES =
    "AAAAAA.CEEEEIIII"   // U+00C0
    ".NOOOOO..UUUUY.."   // U+00D0
    "aaaaaa.ceeeeiiii"   // U+00E0
    ".nooooo..uuuuy.y"   // U+00F0
    "AaAaAaCcCcCcCcDd"   // U+0100
    "..EeEeEeEeEeGgGg"   // U+0110
    "GgGgHhHhIiIiIiIi"   // U+0120
    "I...JjKkqLlLlLlL"   // U+0130
    "l..NnNnNnn..OoOo"   // U+0140
    "Oo..RrRrRrSsSsSs"   // U+0150
    "SsTtTtTtUuUuUuUu"   // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170
static_assert(LATIN_BASES.size() == 0x0180 - LATIN_FIRST);

// Without ICU: the fixed characters' ASCII and the accented letters' bases;
// the others unchanged (callers drop them).
std::u32string fixed_transliteration(std::u32string_view run) {
  std::u32string out;
  for (const char32_t c : run) {
    const std::u32string_view mapped = latin_fallback(c);
    const char base = c >= LATIN_FIRST && c - LATIN_FIRST < LATIN_BASES.size()
                          ? LATIN_BASES[c - LATIN_FIRST]
                          : '.';
    if (!mapped.empty()) {
      out += mapped;
    } else if (base != '.') {
      out.push_back(static_cast<char32_t>(base));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

char_kind classify(char32_t c) {
  const icu_api *l = icu();
  if (l == nullptr) return fixed_kind(c);
  const auto u = static_cast<UChar32>(c);
  const auto has = [&](UProperty p) { return l->has_binary_property(u, p) != 0; };
  const int8_t type = l->char_type(u);
  if (c == 0xFFFD || type == U_CONTROL_CHAR || type == U_SPACE_SEPARATOR ||
      type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
    return char_kind::space;
  }
  if (type == U_FORMAT_CHAR || type == U_ENCLOSING_MARK || has(UCHAR_VARIATION_SELECTOR) ||
      has(UCHAR_EMOJI_MODIFIER)) {
    return char_kind::ignorable;
  }
  if (type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK) return char_kind::mark;
  if (has(UCHAR_REGIONAL_INDICATOR)) return char_kind::flag_letter;
  if (type == U_CURRENCY_SYMBOL) return char_kind::currency;
  if (has(UCHAR_QUOTATION_MARK)) {
    const std::u32string single(1, c);
    return transliterate(single) == U"'" ? char_kind::quote_single : char_kind::quote_double;
  }
  // Pictographs that are punctuation ("!!" as one character) read as such.
  const bool punctuation = type >= U_DASH_PUNCTUATION && type <= U_OTHER_PUNCTUATION;
  if (has(UCHAR_EXTENDED_PICTOGRAPHIC) && !punctuation) return char_kind::emoji;
  return char_kind::other;
}

std::u32string transliterate(std::u32string_view run) {
  const icu_api *l = icu();
  if (l == nullptr) return fixed_transliteration(run);
  thread_transliterator &t = this_thread_transliterator(*l);
  if (run.size() > CACHED_RUN_LENGTH) return run_transliterator(*l, t, run);
  const std::u32string key(run);
  if (const auto it = t.cache.find(key); it != t.cache.end()) return it->second;
  if (t.cache.size() >= CACHE_ENTRIES) t.cache.clear();
  return t.cache.emplace(key, run_transliterator(*l, t, run)).first->second;
}

bool is_symbol(char32_t c) {
  const icu_api *l = icu();
  if (l == nullptr) return false;
  const int8_t type = l->char_type(static_cast<UChar32>(c));
  // Not the modifier symbols (a lone accent or macron): they say nothing.
  return type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_OTHER_SYMBOL;
}

std::string character_name(char32_t c) {
  const icu_api *l = icu();
  if (l == nullptr) return "";
  char name[128];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      l->char_name(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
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
  const icu_api *l = icu();
  if (l == nullptr) return "";
  const char locale[4] = {'_', first, second, '\0'};  // no language, the region alone
  char16_t name[ULOC_FULLNAME_CAPACITY];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = l->display_country(locale, "en", name, ULOC_FULLNAME_CAPACITY, &status);
  // ICU answers an unknown region with the code itself.
  if (U_FAILURE(status) || length <= 0 || length > ULOC_FULLNAME_CAPACITY ||
      (length == 2 && name[0] == static_cast<unsigned char>(first) &&
       name[1] == static_cast<unsigned char>(second))) {
    return "";
  }
  std::string out;
  for (const char32_t c : transliterate(to_u32(name, static_cast<size_t>(length)))) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace parlanox::reader::preparation
