/*
 * Turns strings of decimal digits into English words for cardinals, ordinals, years, decades and
 * fractions. The readings build on one another: a cardinal is made from groups of three digits, an
 * ordinal or plural then rewrites the end of the finished words, and years and fractions join such
 * pieces. Input must hold only the characters 0 to 9, since each is used as a number or a table
 * index without a check. An empty result from the year, decade or fraction reading means that the
 * digits do not fit that form.
 */
#include "number_words.h"

#include <array>
#include <cstdint>

namespace parlanox::reader::preparation {
namespace {

// The engine's number words; its ones say nothing for 0, and it writes the
// blank before "hundred" with the word.
constexpr const char *const *ONES = parlanox::ones_words;
constexpr const char *const *TENS = parlanox::tens_words;
constexpr const char *const *SCALES = parlanox::scale_words;
constexpr int32_t SCALE_COUNT = parlanox::SCALE_WORD_COUNT;
const std::string_view HUNDRED = std::string_view(parlanox::HUNDRED_WORD).substr(1);

void append_word(std::string &out, std::string_view word) {
  if (!out.empty()) out.push_back(' ');
  out.append(word);
}

// Needs a value below 1000 and writes nothing for 0. Each step leaves the remainder to the next:
// 342 gives "three hundred", then "forty" from 42, then "two".
void append_below_thousand(std::string &out, unsigned value) {
  if (value >= 100) {
    append_word(out, ONES[value / 100]);
    append_word(out, HUNDRED);
    value %= 100;
  }
  if (value >= 20) {
    append_word(out, TENS[value / 10]);
    value %= 10;
  }
  if (value > 0) append_word(out, ONES[value]);
}

std::string cardinal(unsigned long long n) {
  if (n == 0) return parlanox::ZERO_WORD;
  // Lowest group first: 1002005 is stored as 5, 2, 1, so the index of a group is also that of its
  // scale word.
  std::array<unsigned, SCALE_COUNT> groups{};
  for (auto &g : groups) {
    g = static_cast<unsigned>(n % 1000);
    n /= 1000;
  }
  std::string out;
  for (size_t i = groups.size(); i-- > 0;) {
    // An empty group drops its scale word too: 1000005 is "one million five".
    if (groups[i] == 0) continue;
    append_below_thousand(out, groups[i]);
    if (i > 0) append_word(out, SCALES[i]);
  }
  return out;
}

// Keeps the last digit, so "000" becomes "0"; an empty string stays empty and later counts as 0.
std::string_view significant(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

size_t last_word_start(const std::string &words) {
  const size_t blank = words.rfind(' ');
  return blank == std::string::npos ? 0 : blank + 1;
}

// The ordinal of the last word of a cardinal ("twenty one" -> "twenty first").
std::string ordinal_of(std::string words) {
  const size_t start = last_word_start(words);
  const std::string last = words.substr(start);
  static constexpr std::array<std::pair<const char *, const char *>, 5> irregular = {
      {{"one", "first"},
       {"two", "second"},
       {"three", "third"},
       {"five", "fifth"},
       {"twelve", "twelfth"}}};
  for (const auto &[word, ordinal] : irregular) {
    if (last == word) return words.replace(start, std::string::npos, ordinal);
  }
  if (last == "eight") return words + "h";
  if (last == "nine") return words.replace(words.size() - 1, 1, "th");
  // "twenty" becomes "twentieth"; "eighty" also ends here, as the test for "eight" compares the
  // whole word.
  if (last.back() == 'y') return words.replace(words.size() - 1, 1, "ieth");
  return words + "th";
}

}  // namespace

unsigned long long digits_value(std::string_view digits) {
  digits = significant(digits);
  if (digits.size() > MAX_NUMBER_DIGITS) return 999'999'999'999'999ULL + 1;
  unsigned long long n = 0;
  for (const char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
  return n;
}

std::string number_words(std::string_view digits) {
  // Must come before the cardinal, which would otherwise speak the saturated value. Leading zeros
  // do not count towards the limit, but are spoken once it is passed.
  if (significant(digits).size() > MAX_NUMBER_DIGITS) return digit_words(digits);
  return cardinal(digits_value(digits));
}

std::string ordinal_words(std::string_view digits) { return ordinal_of(number_words(digits)); }

std::string digit_words(std::string_view digits) {
  std::string out;
  for (const char c : digits) append_word(out, c == '0' ? parlanox::ZERO_WORD : ONES[c - '0']);
  return out;
}

std::string year_words(std::string_view digits) {
  if (digits.size() != 4) return "";
  const unsigned year = static_cast<unsigned>(digits_value(digits));
  if (year < 1100 || year > 2099) return "";
  // 2005 is "two thousand five", while 2010 goes on to be split as "twenty ten".
  if (year >= 2000 && year < 2010) return cardinal(year);
  const unsigned high = year / 100, low = year % 100;
  std::string out = cardinal(high);
  if (low == 0) {
    append_word(out, HUNDRED);
  } else {
    if (low < 10) append_word(out, "oh");
    append_word(out, cardinal(low));
  }
  return out;
}

std::string decade_words(std::string_view digits) {
  if (digits.empty() || digits.back() != '0') return "";
  if (digits.size() == 4) {
    const std::string year = year_words(digits);
    // 1900 becomes "nineteen hundreds".
    return year.empty() ? "" : plural_number(year);
  }
  if (digits.size() == 2 && digits != "00") return plural_number(cardinal(digits_value(digits)));
  return "";
}

std::string fraction_words(std::string_view numerator, std::string_view denominator) {
  const unsigned long long den = digits_value(denominator);
  if (den == 0) return "";
  // Compared by value, so "01" also takes the singular.
  const bool one = digits_value(numerator) == 1;
  std::string out = number_words(numerator) + " ";
  if (den == 2) return out + (one ? "half" : "halves");
  if (den == 4) return out + (one ? "quarter" : "quarters");
  out += ordinal_words(denominator);
  return one ? out : out + "s";
}

std::string plural_number(std::string words) {
  if (words.empty()) return words;
  if (words.back() == 'y') return words.replace(words.size() - 1, 1, "ies");
  if (words.back() == 'x') return words + "es";
  return words + "s";
}

}  // namespace parlanox::reader::preparation
