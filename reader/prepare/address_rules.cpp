// Web addresses and e-mail addresses, read part by part: "example dot org
// slash a", "jane dot doe at example dot com".
#include <string>

#include "number_words.h"
#include "reading_context.h"
#include "reading_tables.h"

namespace parlanox::reader::preparation {
namespace {

bool is_label_char(char c) { return is_alnum_byte(c) || c == '-'; }

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (static_cast<char>(lower_byte(s[i])) != prefix[i]) return false;
  }
  return true;
}

// Host labels separated by dots, the last one letters only: its length, or
// 0. Sets `tld` to the last label.
size_t host_length(std::string_view s, std::string_view &tld) {
  size_t i = 0, labels = 0, label_start = 0;
  while (true) {
    label_start = i;
    while (i < s.size() && is_label_char(s[i])) ++i;
    if (i == label_start) return 0;
    ++labels;
    if (i < s.size() && s[i] == '.' && i + 1 < s.size() && is_label_char(s[i + 1])) {
      ++i;
      continue;
    }
    break;
  }
  tld = s.substr(label_start, i - label_start);
  for (const char c : tld) {
    if (!is_letter_byte(c)) return 0;
  }
  return labels >= 2 && tld.size() >= 2 ? i : 0;
}

bool is_email(std::string_view s) {
  const size_t at = s.find('@');
  if (at == 0 || at == std::string_view::npos) return false;
  for (size_t i = 0; i < at; ++i) {
    const char c = s[i];
    if (!(is_label_char(c) || c == '.' || c == '_' || c == '+' || c == '%')) return false;
  }
  std::string_view tld;
  return host_length(s.substr(at + 1), tld) == s.size() - at - 1;
}

bool is_path_char(char c) { return c > ' ' && c < 0x7F && c != '"' && c != '<' && c != '>'; }

// The length of "https://" or another scheme `s` starts with, or 0.
size_t scheme_length(std::string_view s) {
  for (const std::string_view scheme : {"https://", "http://", "ftp://"}) {
    if (starts_with_nocase(s, scheme)) return scheme.size();
  }
  return 0;
}

// The length of the web address `s` starts with, or 0; `tld` is set to its
// host's last label.
size_t web_address_length(std::string_view s, std::string_view &tld) {
  const size_t start = scheme_length(s);
  const size_t host = host_length(s.substr(start), tld);
  if (host == 0) return 0;
  if (start == 0 && !starts_with_nocase(s, "www.")) {
    // A bare host: only a known domain, in lower case ("example.org", not
    // "end.Then" or "Node.js").
    std::string low;
    for (const char c : tld) low.push_back(static_cast<char>(lower_byte(c)));
    if (!is_web_domain(low) || low != tld) return 0;
    for (size_t i = 0; i < host; ++i) {
      if (is_upper_byte(s[i])) return 0;
    }
  }
  size_t end = start + host;
  if (end < s.size() && (s[end] == '/' || s[end] == ':' || s[end] == '?' || s[end] == '#')) {
    while (end < s.size() && is_path_char(s[end])) ++end;
  }
  return end;
}

int hex_value(char c) {
  if (is_digit_byte(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view symbol_word(char c) {
  switch (c) {
    case '.':
      return "dot";
    case '/':
      return "slash";
    case '-':
      return "dash";
    case '_':
      return "underscore";
    case '~':
      return "tilde";
    case '?':
      return "question mark";
    case '=':
      return "equals";
    case '&':
      return "and";
    case '#':
      return "hash";
    case ':':
      return "colon";
    case '@':
      return "at";
    case '+':
      return "plus";
    default:
      return "";
  }
}

// Says s (at working position base) part by part: the scheme letter by
// letter ("h t t p s colon slash slash"), and the last label of the host
// too when it is short ("uk", "io").
void say_parts(reading &r, std::string_view s, uint32_t base, size_t scheme, size_t tld_start,
               size_t tld_end) {
  size_t i = 0;
  if (scheme > 0) {
    r.out.word(spelled(s.substr(0, scheme)), base);
    r.out.word("colon slash slash", base + static_cast<uint32_t>(scheme));
    i = scheme + 3;
  }
  while (i < s.size()) {
    const uint32_t at = base + static_cast<uint32_t>(i);
    const char c = s[i];
    size_t j = i + 1;
    if (is_letter_byte(c)) {
      while (j < s.size() && is_letter_byte(s[j])) ++j;
      const std::string_view word = s.substr(i, j - i);
      const bool short_tld = i == tld_start && j == tld_end && word.size() == 2;
      const bool letters = word.size() == 1 || short_tld || (word.size() <= 4 && !has_vowel(word));
      r.out.word(letters ? spelled(word) : word, at);
    } else if (is_digit_byte(c)) {
      while (j < s.size() && is_digit_byte(s[j])) ++j;
      const std::string_view digits = s.substr(i, j - i);
      r.out.word(
          digits.size() <= 4 && digits[0] != '0' ? number_words(digits) : digit_words(digits), at);
    } else if (c == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
               hex_value(s[i + 2]) >= 0) {
      // An escaped character: say what it stands for; an escaped blank is
      // just a break between words.
      const char decoded = static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      if (is_letter_byte(decoded) || is_digit_byte(decoded)) {
        r.out.word(spelled(std::string_view(&decoded, 1)), at);
      } else {
        r.out.word(symbol_word(decoded), at);
      }
      j = i + 3;
    } else {
      r.out.word(symbol_word(c), at);
    }
    i = j;
  }
}

}  // namespace

size_t read_address(reading &r, size_t i) {
  if (!r.starts_token(i)) return i;
  size_t token_end = i;
  while (token_end < r.size() && !r.is(token_end, atom_kind::space) &&
         !r.is(token_end, atom_kind::marker)) {
    ++token_end;
  }
  const uint32_t base = r.at(i);
  std::string_view s = std::string_view(r.w.text).substr(base, r.at(token_end) - base);
  if (s.find_first_of(".@") == std::string_view::npos) return i;
  // Marks after the address belong to the sentence.
  while (!s.empty() && std::string_view(".,;:!?)]}\"'").find(s.back()) != std::string_view::npos) {
    s.remove_suffix(1);
  }
  std::string_view tld;
  size_t length = 0, scheme = 0;
  if (is_email(s)) {
    length = s.size();
    host_length(s.substr(s.find('@') + 1), tld);
  } else {
    length = web_address_length(s, tld);
    scheme = scheme_length(s);
  }
  if (length == 0) return i;
  s = s.substr(0, length);
  size_t end = i;
  while (end < r.size() && r.at(end) < base + length) ++end;
  if (r.at(end) != base + length) return i;
  const size_t tld_start = static_cast<size_t>(tld.data() - s.data());
  say_parts(r, s, base, scheme > 0 ? scheme - 3 : 0, tld_start, tld_start + tld.size());
  return end;
}

}  // namespace parlanox::reader::preparation
