// ICU's view of characters and its "Any-Latin; Latin-ASCII" transliterator,
// through ICU's C interface. ICU is loaded, and asked once for all it will
// be asked, when the first text with a character outside ASCII comes (the
// reader does that before it reads: script_library_ready), not linked:
// linked, its libraries cost every process more than a megabyte and a half
// of relocated pages, and plain ASCII text never needs them. Where ICU cannot be loaded (its
// libraries not installed) the fixed characters stand in (fixed_characters.h): blanks, quotation
// marks, dashes, joiners and currency signs read as usual, the accented letters of Latin-1 and
// Latin Extended-A as their letters, and the other characters outside ASCII (other scripts, emoji,
// flags) are left out.
#include "script_to_ascii.h"

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ures.h>
#include <unicode/utrans.h>

#include <atomic>
#include <mutex>
#include <new>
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

// The functions of ICU preparation calls; complete is false when ICU could
// not be loaded.
struct icu_api {
  loaded_library uc{PARLANOX_ICU_SONAME("libicuuc")};
  loaded_library i18n{PARLANOX_ICU_SONAME("libicui18n")};
  decltype(&u_charType) char_type = nullptr;
  decltype(&u_hasBinaryProperty) has_binary_property = nullptr;
  decltype(&u_charName) char_name = nullptr;
  decltype(&ures_openDirect) open_bundle = nullptr;
  decltype(&ures_getByKey) bundle_by_key = nullptr;
  decltype(&ures_getStringByKey) bundle_string = nullptr;
  decltype(&ures_close) close_bundle = nullptr;
  decltype(&utrans_openU) open_transliterator = nullptr;
  decltype(&utrans_clone) clone_transliterator = nullptr;
  decltype(&utrans_transUChars) transliterate = nullptr;
  decltype(&utrans_close) close_transliterator = nullptr;
  const bool complete = PARLANOX_ICU_FIND(uc, char_type, u_charType) &&
                        PARLANOX_ICU_FIND(uc, has_binary_property, u_hasBinaryProperty) &&
                        PARLANOX_ICU_FIND(uc, char_name, u_charName) &&
                        PARLANOX_ICU_FIND(uc, open_bundle, ures_openDirect) &&
                        PARLANOX_ICU_FIND(uc, bundle_by_key, ures_getByKey) &&
                        PARLANOX_ICU_FIND(uc, bundle_string, ures_getStringByKey) &&
                        PARLANOX_ICU_FIND(uc, close_bundle, ures_close) &&
                        PARLANOX_ICU_FIND(i18n, open_transliterator, utrans_openU) &&
                        PARLANOX_ICU_FIND(i18n, clone_transliterator, utrans_clone) &&
                        PARLANOX_ICU_FIND(i18n, transliterate, utrans_transUChars) &&
                        PARLANOX_ICU_FIND(i18n, close_transliterator, utrans_close);
  // The transliterator every thread's is copied from, opened with ICU.
  UTransliterator *model = nullptr;
  // The English names of regions, straight from ICU's data: the display
  // name functions would go through ICU's default locale, whose setup
  // deadlocks on its own lock when an allocation fails in it.
  UResourceBundle *english_regions = nullptr;
  UResourceBundle *countries = nullptr;
};

// ICU as the process has it: loaded and set up once (ready), or found not
// to be installed (missing). A load or a setup that failed otherwise, for
// want of memory, leaves neither, and the next call tries again. Once
// ready it is kept to the process's end, so it is never closed under a
// thread still in it.
std::mutex icu_setup;
std::atomic<const icu_api *> icu_ready{nullptr};
std::atomic<bool> icu_missing{false};

// What preparation asks of ICU, each asked once here so that ICU loads its
// data and takes its own locks now: a failure for want of memory shows here
// rather than while a text is read. The answers are known; any other means
// ICU could not give them.
bool first_answers_right(icu_api &l) {
  if (l.has_binary_property(0x1F600, UCHAR_EXTENDED_PICTOGRAPHIC) == 0) return false;
  if (l.has_binary_property(0x1F1EB, UCHAR_REGIONAL_INDICATOR) == 0) return false;
  char name[64];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = l.char_name(0x1F600, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  if (U_FAILURE(status) ||
      std::string_view(name, static_cast<std::size_t>(length)) != "GRINNING FACE")
    return false;
  status = U_ZERO_ERROR;
  l.english_regions = l.open_bundle(U_ICUDATA_NAME "-region", "en", &status);
  l.countries = l.bundle_by_key(l.english_regions, "Countries", nullptr, &status);
  int32_t country_length = 0;
  const char16_t *country = l.bundle_string(l.countries, "FR", &country_length, &status);
  if (U_FAILURE(status) ||
      std::u16string_view(country, static_cast<std::size_t>(country_length)) != u"France")
    return false;
  status = U_ZERO_ERROR;
  l.model = l.open_transliterator(u"Any-Latin; Latin-ASCII", -1, UTRANS_FORWARD, nullptr, 0,
                                  nullptr, &status);
  // ICU's own data holds the transliterator's rules: a failure to open it
  // is one of memory, whatever ICU calls it.
  if (U_FAILURE(status)) return false;
  // Other scripts make the transliterator open one of its own each, the
  // first time it meets them: the common ones now.
  char16_t probe[64] = u"\u03b1\u05d0\u0627\u0905\u6771\u3042\ud55c\u0e01";
  int32_t probe_length = 8;
  int32_t limit = probe_length;
  status = U_ZERO_ERROR;
  l.transliterate(l.model, probe, &probe_length, 64, 0, &limit, &status);
  if (U_FAILURE(status)) return false;
  // A transliterator ICU could build only in part (a failed allocation it
  // passed over) reads these wrong.
  char16_t known[16] = u"\u041f\u0440\u0438\u0432\u0435\u0442 \u00e9";
  int32_t known_length = 8;
  limit = known_length;
  l.transliterate(l.model, known, &known_length, 16, 0, &limit, &status);
  return !U_FAILURE(status) &&
         std::u16string_view(known, static_cast<std::size_t>(known_length)) == u"Privet e";
}

// Sets ICU up if it is not yet: true when it is ready or missing.
bool set_up_icu() {
  if (icu_ready.load(std::memory_order_acquire) != nullptr || icu_missing.load()) return true;
  const std::lock_guard<std::mutex> hold(icu_setup);
  if (icu_ready.load() != nullptr || icu_missing.load()) return true;
  auto *api = new (std::nothrow) icu_api;
  if (api == nullptr) return false;
  if (!api->complete) {
    const bool missing = api->uc.missing() || api->i18n.missing();
    delete api;
    icu_missing = missing;
    return missing;
  }
  if (!first_answers_right(*api)) {
    if (api->model != nullptr) api->close_transliterator(api->model);
    if (api->countries != nullptr) api->close_bundle(api->countries);
    if (api->english_regions != nullptr) api->close_bundle(api->english_regions);
    delete api;
    return false;
  }
  icu_ready.store(api, std::memory_order_release);
  return true;
}

// nullptr without ICU; throws std::bad_alloc when it cannot be set up now.
const icu_api *icu() {
  if (!set_up_icu()) throw std::bad_alloc();
  return icu_ready.load(std::memory_order_acquire);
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

  // A copy of the model, which one thread at a time may copy; throws
  // std::bad_alloc when ICU has no memory for it.
  explicit thread_transliterator(const icu_api &l) : library(l) {
    if (l.model == nullptr) return;
    UErrorCode status = U_ZERO_ERROR;
    {
      const std::lock_guard<std::mutex> hold(icu_setup);
      latin_ascii = l.clone_transliterator(l.model, &status);
    }
    if (U_FAILURE(status)) {
      close();
      throw std::bad_alloc();
    }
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

// Made once per thread, from the model (opening one takes tens of
// milliseconds), as one instance must not be used by two threads at once;
// a copy that failed is tried again by the next call.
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

bool script_library_ready() {
  try {
    const icu_api *l = icu();
    if (l != nullptr) this_thread_transliterator(*l);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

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
  const char region[3] = {first, second, '\0'};
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  const char16_t *name = l->bundle_string(l->countries, region, &length, &status);
  // An unknown region has no name.
  if (U_FAILURE(status) || name == nullptr || length <= 0) return "";
  std::string out;
  for (const char32_t c : transliterate(to_u32(name, static_cast<size_t>(length)))) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace parlanox::reader::preparation
