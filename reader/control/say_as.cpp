/*
 * Reads a piece of text as a stated kind and returns the words to speak, each tied to the input
 * offsets it covers. say_as picks a reader by kind; the readers for dates and times first split
 * the content into runs of digits and letters, the others walk its bytes. They build words through
 * add and take offsets from span, so the output can be matched to the input. A reader that returns
 * nullopt drops the words it had gathered, so no partial reading gets out. The source_text must
 * outlive the runs, which are views into it.
 */
#include "say_as.h"

#include <array>
#include <iterator>

#include "prepare/number_words.h"

namespace parlanox::reader::control {
namespace {

using preparation::digit_words;
using preparation::number_words;
using preparation::ordinal_words;
using preparation::year_words;

// The names of the printable ASCII characters that are neither letters
// nor digits: the 32 marks and symbols.
struct symbol_name {
  char symbol;
  std::string_view name;
};
constexpr symbol_name SYMBOL_NAMES[] = {
    {'!', "exclamation mark"},
    {'"', "quote"},
    {'#', "hash"},
    {'$', "dollar"},
    {'%', "percent"},
    {'&', "and"},
    {'\'', "apostrophe"},
    {'(', "open paren"},
    {')', "close paren"},
    {'*', "star"},
    {'+', "plus"},
    {',', "comma"},
    {'-', "dash"},
    {'.', "full stop"},
    {'/', "slash"},
    {':', "colon"},
    {';', "semicolon"},
    {'<', "less than"},
    {'=', "equals"},
    {'>', "greater than"},
    {'?', "question mark"},
    {'@', "at"},
    {'[', "open bracket"},
    {'\\', "backslash"},
    {']', "close bracket"},
    {'^', "caret"},
    {'_', "underscore"},
    {'`', "backtick"},
    {'{', "open brace"},
    {'|', "bar"},
    {'}', "close brace"},
    {'~', "tilde"},
};
// 0x21 to 0x7E holds 94 characters; less 52 letters and 10 digits, 32 remain. The check counts
// entries, so it does not notice one mark listed twice.
static_assert(std::size(SYMBOL_NAMES) == 32, "every ASCII mark and symbol has a name");

constexpr std::string_view MONTHS[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// Plain ranges rather than the locale's classes: bytes of UTF-8 characters beyond ASCII are
// neither digits nor letters.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A run of the content, with its input span.
struct run {
  std::string_view text;
  uint64_t from, to;
};

// One past the last byte is a normal argument, as the end of a span that reaches the end of the
// text, and maps to s.end.
uint64_t origin_at(const source_text &s, std::size_t i) {
  return i < s.origins.size() ? s.origins[i] : s.end;
}

// Covers bytes a up to but not including b. The end is the origin of byte b, not that of b - 1
// plus one, so input skipped between the two counts as part of this span.
run span(const source_text &s, std::size_t a, std::size_t b) {
  return {std::string_view(s.text).substr(a, b - a), origin_at(s, a), origin_at(s, b)};
}

// The content's runs of digits, and of letters, in order; everything else
// separates them.
std::vector<run> digit_and_letter_runs(const source_text &s) {
  std::vector<run> runs;
  for (std::size_t i = 0; i < s.text.size();) {
    const bool digits = is_digit(s.text[i]);
    if (!digits && !is_letter(s.text[i])) {
      ++i;
      continue;
    }
    // A run holds one class, so a change of class ends it even without a separator: "7PM" gives
    // "7" and "PM".
    std::size_t j = i;
    while (j < s.text.size() && (digits ? is_digit(s.text[j]) : is_letter(s.text[j]))) ++j;
    runs.push_back(span(s, i, j));
    i = j;
  }
  return runs;
}

// Drops empty text, so the readers never emit an empty word; telephone relies on this when it
// looks at a word's last character.
void add(std::vector<spoken_word> &out, std::string text, const run &r) {
  if (!text.empty()) out.push_back({std::move(text), r.from, r.to});
}

// With digits_only unset, each byte goes through character_words, and blanks vanish because their
// words are empty.
std::vector<spoken_word> each_character(const source_text &s, bool digits_only) {
  std::vector<spoken_word> out;
  for (std::size_t i = 0; i < s.text.size(); ++i) {
    const char c = s.text[i];
    if (digits_only && !is_digit(c)) {
      // Digits by name, the rest as it is, run by run.
      std::size_t j = i;
      while (j < s.text.size() && !is_digit(s.text[j])) ++j;
      const run r = span(s, i, j);
      add(out, std::string(r.text), r);
      // The loop's own increment then lands on j, the next digit or the end.
      i = j - 1;
      continue;
    }
    add(out, character_words(c), span(s, i, i + 1));
  }
  return out;
}

// "1,234", "-5", "+7": digits with separators of thousands and a sign.
std::optional<std::vector<spoken_word>> cardinal(const source_text &s, bool ordinal) {
  std::string_view t = s.text;
  std::size_t a = 0, b = t.size();
  while (a < b && t[a] == ' ') ++a;
  while (b > a && t[b - 1] == ' ') --b;
  std::vector<spoken_word> out;
  if (a < b && (t[a] == '-' || t[a] == '+')) {
    add(out, t[a] == '-' ? "minus" : "plus", span(s, a, a + 1));
    ++a;
  }
  // The length test keeps at least one character before the suffix. The suffix is not matched to
  // the number, and the word's span ends before it.
  if (ordinal && b - a > 2) {
    const std::string_view suffix = t.substr(b - 2, 2);
    if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th") b -= 2;
  }
  std::string digits;
  for (std::size_t i = a; i < b; ++i) {
    if (is_digit(t[i])) {
      // A comma must stand between two digits; the tests against a and b come first so that the
      // neighbours read are inside the number. Group lengths are not checked: "1,234" and "12,34"
      // both pass.
      digits += t[i];
    } else if (t[i] != ',' || i == a || i + 1 == b || !is_digit(t[i - 1]) || !is_digit(t[i + 1])) {
      return std::nullopt;
    }
  }
  if (digits.empty() || digits.size() > preparation::MAX_NUMBER_DIGITS) return std::nullopt;
  add(out, ordinal ? ordinal_words(digits) : number_words(digits), span(s, a, b));
  return out;
}

std::vector<spoken_word> telephone(const source_text &s) {
  // Digit by digit, with a pause between the groups as people read them.
  std::vector<spoken_word> out;
  // Set while digits are being read, so several separators in a row, as in "555 - 0123", give one
  // pause, and an opening bracket gives none.
  bool in_group = false;
  for (std::size_t i = 0; i < s.text.size(); ++i) {
    const char c = s.text[i];
    if (is_digit(c)) {
      add(out, character_words(c), span(s, i, i + 1));
      in_group = true;
    } else if (c == '+') {
      add(out, "plus", span(s, i, i + 1));
    } else if (in_group && !out.empty()) {
      // The pause is a comma on the digit already emitted, so it needs no word or span of its own.
      out.back().text += ',';
      in_group = false;
    }
  }
  // A separator after the last digit, as in "(555)", would otherwise leave a pause at the end.
  if (!out.empty() && out.back().text.back() == ',') out.back().text.pop_back();
  return out;
}

std::optional<std::vector<spoken_word>> date(const source_text &s, std::string_view format) {
  const std::vector<run> parts = digit_and_letter_runs(s);
  if (format.empty()) format = "ymd";
  // Each letter of the format takes one run, so the counts must agree: "12/18/2026" fits "mdy" but
  // not "md".
  if (format.size() != parts.size() || format.size() > 3) return std::nullopt;
  // Said month first, as in American English: "December eighteenth twenty
  // twenty six".
  const run *day = nullptr, *month = nullptr, *year = nullptr;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Any letter other than d or m picks the year's slot for the moment; the test below refuses
    // unknown letters and repeats before anything is stored.
    const run *&slot = format[i] == 'd' ? day : format[i] == 'm' ? month : year;
    if ((format[i] != 'd' && format[i] != 'm' && format[i] != 'y') || slot != nullptr) {
      return std::nullopt;
    }
    slot = &parts[i];
  }
  std::vector<spoken_word> out;
  if (month != nullptr) {
    const unsigned long long m = preparation::digits_value(month->text);
    // Months are accepted as numbers only, so "Dec" is refused; the range also keeps m - 1 inside
    // MONTHS.
    if (!is_digit(month->text.front()) || m < 1 || m > 12) return std::nullopt;
    add(out, std::string(MONTHS[m - 1]), *month);
  }
  if (day != nullptr) {
    const unsigned long long d = preparation::digits_value(day->text);
    if (!is_digit(day->text.front()) || d < 1 || d > 31) return std::nullopt;
    add(out, ordinal_words(day->text), *day);
  }
  if (year != nullptr) {
    if (!is_digit(year->text.front()) || year->text.size() > 4) return std::nullopt;
    std::string words = year_words(year->text);
    // When year_words has nothing for the digits, they are read as a plain number.
    add(out, words.empty() ? number_words(year->text) : words, *year);
  }
  return out;
}

std::optional<std::vector<spoken_word>> time_of_day(const source_text &s) {
  const std::vector<run> parts = digit_and_letter_runs(s);
  if (parts.size() < 2 || !is_digit(parts[0].text.front()) || !is_digit(parts[1].text.front())) {
    return std::nullopt;
  }
  std::vector<spoken_word> out;
  const unsigned long long hours = preparation::digits_value(parts[0].text);
  const unsigned long long minutes = preparation::digits_value(parts[1].text);
  // Minutes need both digits, so "7:5" is refused, and the "oh" branch below can skip a leading
  // zero.
  if (hours > 24 || minutes > 59 || parts[1].text.size() != 2) return std::nullopt;
  add(out, number_words(parts[0].text), parts[0]);
  std::size_t next = 2;
  // True when letters directly follow the minutes and end the text: "7:00 PM" leaves out
  // "o'clock", "7:00" says it.
  const bool half_day =
      parts.size() > next && !is_digit(parts[next].text.front()) && parts.size() == next + 1;
  if (minutes == 0) {
    if (!half_day) add(out, "o'clock", parts[1]);
  } else if (minutes < 10) {
    add(out, "oh " + digit_words(parts[1].text.substr(1)), parts[1]);
  } else {
    add(out, number_words(parts[1].text), parts[1]);
  }
  if (parts.size() > next && is_digit(parts[next].text.front())) {
    const unsigned long long seconds = preparation::digits_value(parts[next].text);
    if (seconds > 59) return std::nullopt;
    add(out, "and " + number_words(parts[next].text) + (seconds == 1 ? " second" : " seconds"),
        parts[next]);
    ++next;
  }
  if (parts.size() > next) {
    std::string letters;
    for (const char c : parts[next].text) letters += static_cast<char>(c & ~0x20);
    // The letters must be one last run, so "7:30 p.m.", which splits into "p" and "m", is refused.
    if ((letters != "AM" && letters != "PM") || parts.size() != next + 1) return std::nullopt;
    add(out, letters == "AM" ? "Ay M" : "P M", parts[next]);
  }
  return out;
}

}  // namespace

std::string character_words(char c) {
  if (is_letter(c)) {
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital; it holds only because
    // is_letter was checked first.
    const char upper = static_cast<char>(c & ~0x20);
    return upper == 'A' ? "Ay" : std::string(1, upper);
  }
  if (is_digit(c)) return digit_words(std::string_view(&c, 1));
  for (const symbol_name &s : SYMBOL_NAMES) {
    if (s.symbol == c) return std::string(s.name);
  }
  return "";
}

// Kinds are compared exactly, case included, and format matters only for dates. The character,
// digit and telephone readers do not refuse content; the others may return nullopt.
std::optional<std::vector<spoken_word>> say_as(std::string_view interpret_as,
                                               std::string_view format,
                                               const source_text &content) {
  if (interpret_as == "characters" || interpret_as == "spell-out" || interpret_as == "verbatim") {
    return each_character(content, false);
  }
  if (interpret_as == "digits") return each_character(content, true);
  if (interpret_as == "cardinal" || interpret_as == "number") return cardinal(content, false);
  if (interpret_as == "ordinal") return cardinal(content, true);
  if (interpret_as == "telephone") return telephone(content);
  if (interpret_as == "date") return date(content, format);
  if (interpret_as == "time") return time_of_day(content);
  return std::nullopt;
}

}  // namespace parlanox::reader::control
