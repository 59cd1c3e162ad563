// What the number rules share: a parsed number, the words of one token,
// and the rule families for money, times and dates that the number rules
// try in turn (money_rules.cpp, time_rules.cpp, date_rules.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "number_words.h"
#include "reading_context.h"

namespace parlanox::reader::preparation {

// Writes the words of one written token: the first word takes the token's
// start, so the whole token is covered, the others their own places.
struct sayer {
  reading &r;
  uint32_t first;
  bool started = false;
  void operator()(std::string_view words, uint32_t position) {
    r.out.word(words, started ? position : first);
    started = true;
  }
};

struct number {
  size_t last = 0;  // the atom after the number
  char sign = 0;    // '-', '+' or 0
  std::string integer;
  std::string fraction;
  bool grouped = false;
  bool indian = false;  // grouped in lakhs and crores: 3,40,000
  bool decimal = false;
  uint32_t sign_at = 0, integer_at = 0, point_at = 0, fraction_at = 0;

  bool plain() const { return sign == 0 && !grouped && !decimal && !integer.empty(); }
  bool is_one() const { return !decimal && !integer.empty() && digits_value(integer) == 1; }
};

// [sign] digits [,ddd ...] [.digits] or [sign] .digits, starting at atom i.
bool parse_number(const reading &r, size_t i, bool allow_sign, number &n);
void say_number(sayer &say, const number &n);
// "st", "nd", "rd", "th" after digits.
bool is_ordinal_suffix(std::string_view s);

// $5.99, -$5, $1.5 million, $5-10: a currency sign, then the amount.
size_t read_money_before(reading &r, size_t i);
// A currency code or a country's letters before the amount: "CAD 40",
// "NZ$10".
size_t read_money_code(reading &r, size_t i);
// The amount `n` (parsed at atom i) with a currency sign after it: says it
// and returns the atom after the sign, or returns 0 and says nothing.
size_t read_money_after(reading &r, size_t i, number &n);

// 10:30, 7:05 p.m., 9am-5pm.
size_t read_time(reading &r, size_t i);

// 2026-12-18, 12/18/2026, 18 December 2026.
size_t read_iso_date(reading &r, size_t i);
size_t read_numeric_date(reading &r, size_t i);
size_t read_short_date(reading &r, size_t i);
size_t read_day_month(reading &r, size_t i);

}  // namespace parlanox::reader::preparation
