/*
 * Recognises one character reference or one tag at a given position and reports how many bytes it
 * takes, leaving the text itself unchanged. Both matchers keep no state and answer 0 for whatever
 * they do not accept, so the caller can go on treating that position as plain text. They read
 * in[pos] at once, so pos must lie inside the text. References go through a numeric parse or a
 * case-sensitive table search; tag names are lower-cased and looked up among the block names, then
 * the inline ones. The out parameters count only when the length is not 0.
 */
#include "markup.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "api/stages.h"

namespace parlanox::reader::preparation {
namespace {

// The named references text usually holds: markup's own, the Latin-1
// letters and signs, and the typography of word processors.
constexpr std::pair<std::string_view, char32_t> ENTITIES[] = {
    {"amp", U'&'},         {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},
    {"apos", U'\''},       {"nbsp", U'\u00A0'},   {"shy", U'\u00AD'},    {"copy", U'\u00A9'},
    {"reg", U'\u00AE'},    {"trade", U'\u2122'},  {"hellip", U'\u2026'}, {"mdash", U'\u2014'},
    {"ndash", U'\u2013'},  {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'},  {"ldquo", U'\u201C'},
    {"rdquo", U'\u201D'},  {"laquo", U'\u00AB'},  {"raquo", U'\u00BB'},  {"bull", U'\u2022'},
    {"middot", U'\u00B7'}, {"euro", U'\u20AC'},   {"pound", U'\u00A3'},  {"yen", U'\u00A5'},
    {"cent", U'\u00A2'},   {"deg", U'\u00B0'},    {"times", U'\u00D7'},  {"divide", U'\u00F7'},
    {"plusmn", U'\u00B1'}, {"minus", U'\u2212'},  {"frac12", U'\u00BD'}, {"frac14", U'\u00BC'},
    {"frac34", U'\u00BE'}, {"sect", U'\u00A7'},   {"para", U'\u00B6'},   {"micro", U'\u00B5'},
    {"sup2", U'\u00B2'},   {"sup3", U'\u00B3'},   {"iexcl", U'\u00A1'},  {"iquest", U'\u00BF'},
    {"szlig", U'\u00DF'},  {"aelig", U'\u00E6'},  {"AElig", U'\u00C6'},  {"oslash", U'\u00F8'},
    {"Oslash", U'\u00D8'}, {"ccedil", U'\u00E7'}, {"Ccedil", U'\u00C7'}, {"ntilde", U'\u00F1'},
    {"Ntilde", U'\u00D1'}, {"aacute", U'\u00E1'}, {"Aacute", U'\u00C1'}, {"agrave", U'\u00E0'},
    {"Agrave", U'\u00C0'}, {"acirc", U'\u00E2'},  {"auml", U'\u00E4'},   {"Auml", U'\u00C4'},
    {"aring", U'\u00E5'},  {"Aring", U'\u00C5'},  {"atilde", U'\u00E3'}, {"eacute", U'\u00E9'},
    {"Eacute", U'\u00C9'}, {"egrave", U'\u00E8'}, {"Egrave", U'\u00C8'}, {"ecirc", U'\u00EA'},
    {"euml", U'\u00EB'},   {"iacute", U'\u00ED'}, {"igrave", U'\u00EC'}, {"icirc", U'\u00EE'},
    {"iuml", U'\u00EF'},   {"oacute", U'\u00F3'}, {"Oacute", U'\u00D3'}, {"ograve", U'\u00F2'},
    {"ocirc", U'\u00F4'},  {"ouml", U'\u00F6'},   {"Ouml", U'\u00D6'},   {"otilde", U'\u00F5'},
    {"uacute", U'\u00FA'}, {"ugrave", U'\u00F9'}, {"ucirc", U'\u00FB'},  {"uuml", U'\u00FC'},
    {"Uuml", U'\u00DC'},   {"yacute", U'\u00FD'}, {"yuml", U'\u00FF'},   {"thinsp", U'\u2009'},
    {"ensp", U'\u2002'},   {"emsp", U'\u2003'},   {"larr", U'\u2190'},   {"rarr", U'\u2192'},
    {"le", U'\u2264'},     {"ge", U'\u2265'},     {"ne", U'\u2260'},     {"infin", U'\u221E'},
    {"alpha", U'\u03B1'},  {"beta", U'\u03B2'},   {"gamma", U'\u03B3'},  {"delta", U'\u03B4'},
    {"pi", U'\u03C0'},     {"mu", U'\u03BC'},     {"sigma", U'\u03C3'},  {"omega", U'\u03C9'},
    {"Omega", U'\u03A9'},  {"permil", U'\u2030'}, {"dagger", U'\u2020'}, {"prime", U'\u2032'},
};

// HTML's elements; those that break the text into blocks first.
constexpr std::string_view BLOCK_TAGS[] = {
    "p",          "div",     "br",      "li",         "ul",      "ol",   "h1",   "h2",
    "h3",         "h4",      "h5",      "h6",         "tr",      "td",   "th",   "table",
    "blockquote", "section", "article", "header",     "footer",  "hr",   "dd",   "dt",
    "dl",         "pre",     "title",   "figcaption", "caption", "main", "nav",  "aside",
    "address",    "details", "summary", "thead",      "tbody",   "body", "html", "head"};
// Names here and in BLOCK_TAGS must be in lower case, because html_tag folds the name before it
// searches. The longest, "blockquote" and "figcaption", have ten letters, which is the limit
// html_tag sets.
constexpr std::string_view INLINE_TAGS[] = {
    "a",   "abbr",   "b",      "i",      "em",    "strong", "span",    "code",   "small", "sub",
    "sup", "u",      "s",      "q",      "cite",  "font",   "big",     "del",    "ins",   "mark",
    "kbd", "var",    "samp",   "tt",     "img",   "meta",   "link",    "label",  "time",  "wbr",
    "dfn", "center", "strike", "button", "input", "source", "picture", "figure", "video", "audio"};

// Digits have to count for "h1" to "h6". A hyphen ends the name, so "<a-b>" gives "a" and is then
// refused for what follows it.
bool is_name_char(char c) { return is_alnum_byte(c); }

}  // namespace

size_t html_entity(std::string_view in, size_t pos, char32_t &c) {
  if (in[pos] != '&') return 0;
  const size_t end = in.find(';', pos + 1);
  // Allows at most eleven characters between the two marks, so that a loose "&" does not pair with
  // a semicolon far along the text. "&;" is refused as empty.
  if (end == std::string_view::npos || end - pos > 12 || end == pos + 1) return 0;
  const std::string_view name = in.substr(pos + 1, end - pos - 1);
  if (name[0] == '#') {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    char32_t value = 0;
    for (const char d : digits) {
      int v;
      if (is_digit_byte(d)) {
        v = d - '0';
      } else if (hex && d >= 'a' && d <= 'f') {
        v = d - 'a' + 10;
      } else if (hex && d >= 'A' && d <= 'F') {
        v = d - 'A' + 10;
      } else {
        return 0;
      }
      // The range check after every digit also prevents overflow: value is at most 0x10FFFF before
      // the next multiplication, which fits 32 bits. For "&#xE9;" it goes 14, then 14 * 16 + 9 =
      // 233.
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
      if (value > 0x10FFFF) return 0;
    }
    // Zero and the surrogates D800 to DFFF are not characters that text can hold.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    c = value;
    return end - pos + 1;
  }
  for (const auto &[n, v] : ENTITIES) {
    if (n == name) {
      c = v;
      return end - pos + 1;
    }
  }
  return 0;
}

size_t html_tag(std::string_view in, size_t pos, bool &block) {
  if (in[pos] != '<' || pos + 1 >= in.size()) return 0;
  // A comment may run over several lines, unlike a tag. The search starts after the opening four
  // characters, so the dashes of "<!-->" cannot close it.
  if (in.substr(pos, 4) == "<!--") {
    const size_t end = in.find("-->", pos + 4);
    block = false;
    return end == std::string_view::npos ? 0 : end + 3 - pos;
  }
  size_t k = pos + 1;
  if (in[k] == '/') ++k;
  const size_t name_start = k;
  while (k < in.size() && is_name_char(in[k])) ++k;
  if (k == name_start || k - name_start > 10) return 0;
  std::string name(in.substr(name_start, k - name_start));
  for (char &ch : name) ch = static_cast<char>(lower_byte(ch));
  const auto known = [&](const auto &list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
  };
  // Set before the rest of the tag is checked, so an unfinished "<p" leaves it true although the
  // result is 0.
  block = known(BLOCK_TAGS);
  if (!block && !known(INLINE_TAGS)) return 0;
  // Attributes, then the tag's end, on the same line.
  if (k < in.size() && !(in[k] == '>' || in[k] == '/' || in[k] == ' ' || in[k] == '\t')) return 0;
  // Inside quotes ">" and "<" are plain characters, so title="a>b" does not end the tag early.
  // Outside them a second "<" shows that the first opened no tag.
  char quote = 0;
  for (; k < in.size(); ++k) {
    const char ch = in[k];
    if (ch == '\n' || ch == '\r') return 0;
    if (quote != 0) {
      if (ch == quote) quote = 0;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '<') {
      return 0;
    } else if (ch == '>') {
      return k + 1 - pos;
    }
  }
  return 0;
}

}  // namespace parlanox::reader::preparation
