// Numbers as people write them: separators, decimals, signs, money,
// percentages, degrees, units, ordinals, decades, years, times, dates,
// fractions, ranges, dimensions and phone numbers.
#include <string>

#include "number_words.h"
#include "reading_context.h"
#include "reading_tables.h"
#include "script_to_ascii.h"

namespace parlanox_reader::preparation {
namespace {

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
  bool decimal = false;
  uint32_t sign_at = 0, integer_at = 0, point_at = 0, fraction_at = 0;

  bool plain() const { return sign == 0 && !grouped && !decimal && !integer.empty(); }
  bool is_one() const { return !decimal && !integer.empty() && digits_value(integer) == 1; }
};

// [sign] digits [,ddd ...] [.digits] or [sign] .digits, starting at atom i.
bool parse_number(const reading &r, size_t i, bool allow_sign, number &n) {
  n = number{};
  if (allow_sign && (r.is_symbol(i, '-') || r.is_symbol(i, '+')) &&
      (r.is(i + 1, atom_kind::digits) || (r.is_symbol(i + 1, '.') && r.is(i + 2, atom_kind::digits)))) {
    n.sign = r.w.text[r.at(i)];
    n.sign_at = r.at(i);
    ++i;
  }
  if (r.is(i, atom_kind::digits)) {
    n.integer_at = r.at(i);
    n.integer = std::string(r.text(i));
    ++i;
    if (n.integer.size() <= 3) {
      while (r.is_symbol(i, ',') && r.is_digits(i + 1, 3, 3)) {
        n.integer += r.text(i + 1);
        n.grouped = true;
        i += 2;
      }
    }
  } else if (!r.is_symbol(i, '.')) {
    return false;
  }
  if (r.is_symbol(i, '.') && r.is(i + 1, atom_kind::digits)) {
    n.decimal = true;
    n.point_at = r.at(i);
    n.fraction_at = r.at(i + 1);
    n.fraction = std::string(r.text(i + 1));
    i += 2;
  }
  if (n.integer.empty() && !n.decimal) return false;
  n.last = i;
  return true;
}

void say_number(sayer &say, const number &n) {
  if (n.sign != 0) say(n.sign == '-' ? "minus" : "plus", n.sign_at);
  if (!n.integer.empty()) say(number_words(n.integer), n.integer_at);
  if (n.decimal) {
    say("point", n.point_at);
    say(digit_words(n.fraction), n.fraction_at);
  }
}

// Minutes after the hour, as said after it: "oh five", "thirty".
std::string minute_words(std::string_view two_digits) {
  if (two_digits[0] == '0') return "oh " + number_words(two_digits.substr(1));
  return number_words(two_digits);
}

// "am", "p.m.", "PM" at atom k: returns the atom after it (its closing full
// stop included) and sets `pm`, or returns k.
size_t match_meridiem(const reading &r, size_t k, bool &pm) {
  const std::string_view t = r.text(k);
  if (r.is(k, atom_kind::letters) && (t == "am" || t == "pm" || t == "AM" || t == "PM")) {
    pm = t[0] == 'p' || t[0] == 'P';
    return k + 1;
  }
  if (r.is(k, atom_kind::letters) && t.size() == 1 && (t == "a" || t == "p" || t == "A" || t == "P") &&
      r.is_symbol(k + 1, '.') && (r.is_word(k + 2, "m") || r.is_word(k + 2, "M"))) {
    pm = t == "p" || t == "P";
    return r.is_symbol(k + 3, '.') ? k + 4 : k + 3;
  }
  return k;
}

struct clock_time {
  size_t last = 0;
  std::string hour, minutes, seconds;
  uint32_t minutes_at = 0, seconds_at = 0, meridiem_at = 0;
  int meridiem = 0;        // 0 none, 1 am, 2 pm
  size_t meridiem_dot = 0;  // atom of the full stop that closed "p.m.", or 0
};

// h:mm[:ss] [am|pm] or h [am|pm] at atom i.
bool parse_time(const reading &r, size_t i, clock_time &t) {
  t = clock_time{};
  if (!r.is_digits(i, 1, 2)) return false;
  if (i > 0 && (r.is_symbol(i - 1, ':') || r.is_symbol(i - 1, '.') || r.is(i - 1, atom_kind::letters))) return false;
  t.hour = std::string(r.text(i));
  const unsigned long long hour = digits_value(t.hour);
  size_t k = i + 1;
  if (r.is_symbol(k, ':') && r.is_digits(k + 1, 2, 2)) {
    t.minutes = std::string(r.text(k + 1));
    t.minutes_at = r.at(k + 1);
    if (hour > 24 || digits_value(t.minutes) > 59) return false;
    k += 2;
    if (r.is_symbol(k, ':') && r.is_digits(k + 1, 2, 2) && digits_value(r.text(k + 1)) <= 59) {
      t.seconds = std::string(r.text(k + 1));
      t.seconds_at = r.at(k + 1);
      k += 2;
    }
    if (r.is_symbol(k, ':') || (r.is_symbol(k, '.') && r.is(k + 1, atom_kind::digits))) return false;
  }
  size_t m = r.is_gap(k) ? k + 1 : k;
  bool pm = false;
  const size_t after = match_meridiem(r, m, pm);
  if (after != m && !r.is_alnum(after) && hour >= 1 && hour <= 12) {
    t.meridiem = pm ? 2 : 1;
    t.meridiem_at = r.at(m);
    if (r.is_symbol(after - 1, '.')) t.meridiem_dot = after - 1;
    k = after;
  } else if (t.minutes.empty() || r.is(k, atom_kind::letters)) {
    return false;  // a bare number, or "10:30abc"
  }
  t.last = k;
  return true;
}

void say_time(sayer &say, const clock_time &t, uint32_t hour_at) {
  say(number_words(t.hour), hour_at);
  const unsigned long long hour = digits_value(t.hour);
  if (!t.minutes.empty()) {
    if (t.minutes != "00") {
      say(minute_words(t.minutes), t.minutes_at);
    } else if (t.meridiem == 0) {
      // "o'clock" is not in the engine's dictionary and its letter rules
      // misplace the stress; "oh clock" is said right.
      say(hour == 0 || hour > 12 ? "hundred" : "oh clock", t.minutes_at);
    }
  }
  if (!t.seconds.empty() && t.seconds != "00") {
    say("and " + number_words(t.seconds) + (t.seconds == "01" ? " second" : " seconds"), t.seconds_at);
  }
  if (t.meridiem != 0) say(t.meridiem == 2 ? "P M" : "Ay M", t.meridiem_at);
}

size_t read_time(reading &r, size_t i) {
  clock_time t;
  if (!parse_time(r, i, t)) return i;
  sayer say{r, r.at(i)};
  say_time(say, t, r.at(i));
  size_t end = t.last;
  clock_time second;
  if (r.is_symbol(end, '-') && parse_time(r, end + 1, second)) {
    say("to", r.at(end));
    say_time(say, second, r.at(end + 1));
    end = second.last;
    t = second;
  }
  if (t.meridiem_dot != 0 && r.sentence_ends_after(t.meridiem_dot, true)) r.out.mark('.', r.at(t.meridiem_dot));
  return end;
}

// The year of a date: as a year where it is one, else as a number.
std::string date_year_words(std::string_view digits) {
  if (digits.size() == 2) return digits[0] == '0' ? "oh " + number_words(digits.substr(1)) : number_words(digits);
  const std::string year = year_words(digits);
  return year.empty() ? number_words(digits) : year;
}

void say_date(sayer &say, reading &r, int month, std::string_view day, uint32_t month_at, uint32_t day_at,
              std::string_view year, uint32_t year_at) {
  say(month_name(month), month_at);
  say(ordinal_words(day), day_at);
  if (!year.empty()) {
    r.out.mark(',', year_at);
    say(date_year_words(year), year_at);
  }
}

bool valid_day(std::string_view digits) {
  const unsigned long long d = digits_value(digits);
  return d >= 1 && d <= 31;
}

// 2026-12-18
size_t read_iso_date(reading &r, size_t i) {
  if (!(r.is_digits(i, 4, 4) && r.is_symbol(i + 1, '-') && r.is_digits(i + 2, 2, 2) && r.is_symbol(i + 3, '-') &&
        r.is_digits(i + 4, 2, 2)) ||
      r.is_alnum(i + 5) || (r.is_symbol(i + 5, '-') && r.is(i + 6, atom_kind::digits))) {
    return i;
  }
  const unsigned long long month = digits_value(r.text(i + 2));
  if (month < 1 || month > 12 || !valid_day(r.text(i + 4))) return i;
  sayer say{r, r.at(i)};
  say_date(say, r, static_cast<int>(month), r.text(i + 4), r.at(i + 2), r.at(i + 4), r.text(i), r.at(i));
  return i + 5;
}

// 12/18/2026 (month first, as in American English) or 18/12/2026 when the
// first number cannot be a month.
size_t read_numeric_date(reading &r, size_t i) {
  if (!(r.is_digits(i, 1, 2) && r.is_symbol(i + 1, '/') && r.is_digits(i + 2, 1, 2) && r.is_symbol(i + 3, '/') &&
        (r.is_digits(i + 4, 2, 2) || r.is_digits(i + 4, 4, 4))) ||
      r.is_alnum(i + 5) || r.is_symbol(i + 5, '/')) {
    return i;
  }
  const unsigned long long a = digits_value(r.text(i)), b = digits_value(r.text(i + 2));
  size_t month_atom = i, day_atom = i + 2;
  if (a > 12 && b >= 1 && b <= 12) std::swap(month_atom, day_atom);
  const unsigned long long month = digits_value(r.text(month_atom));
  if (month < 1 || month > 12 || !valid_day(r.text(day_atom))) return i;
  sayer say{r, r.at(i)};
  say_date(say, r, static_cast<int>(month), r.text(day_atom), r.at(i), r.at(i + 2), r.text(i + 4), r.at(i + 4));
  return i + 5;
}

bool is_ordinal_suffix(std::string_view s) {
  return s == "st" || s == "nd" || s == "rd" || s == "th" || s == "ST" || s == "ND" || s == "RD" || s == "TH";
}

// 18 December [2026], 18th of Dec. 2026: "the eighteenth of December ...".
size_t read_day_month(reading &r, size_t i) {
  if (!r.is_digits(i, 1, 2) || !valid_day(r.text(i))) return i;
  size_t k = i + 1;
  if (r.is(k, atom_kind::letters) && is_ordinal_suffix(r.text(k))) ++k;
  if (!r.is_gap(k)) return i;
  ++k;
  if (r.is_word(k, "of") && r.is_gap(k + 1)) k += 2;
  const int month = r.is(k, atom_kind::letters) ? month_number(r.text(k)) : 0;
  if (month == 0) return i;
  sayer say{r, r.at(i)};
  const std::string_view before = r.word_before(i);
  say((before == "the" || before == "The" ? "" : "the ") + ordinal_words(r.text(i)) + " of", r.at(i));
  say(month_name(month), r.at(k));
  size_t end = k + 1;
  const bool dotted = r.text(k) != month_name(month) && r.is_symbol(end, '.');  // "Dec."
  if (dotted && !(r.is_gap(end + 1) && r.is_digits(end + 2, 4, 4)) && r.sentence_ends_after(end, true)) {
    r.out.mark('.', r.at(end));
    return end + 1;
  }
  if (dotted) ++end;
  if (r.is_gap(end) && r.is_digits(end + 1, 4, 4) && !r.is_alnum(end + 2) && !year_words(r.text(end + 1)).empty()) {
    say(year_words(r.text(end + 1)), r.at(end + 1));
    end += 2;
  }
  return end;
}

// Groups of digits joined by dashes, read digit by digit with a pause
// between groups: 555-1234, 1-800-555-0199. Returns the atoms of the
// groups, or none when the digits are no phone number.
std::vector<size_t> phone_groups(const reading &r, size_t i, size_t &end) {
  std::vector<size_t> groups{i};
  size_t k = i + 1;
  while (r.is_symbol(k, '-') && r.is(k + 1, atom_kind::digits)) {
    groups.push_back(k + 1);
    k += 2;
  }
  end = k;
  const bool local = groups.size() == 2 && r.text(groups[0]).size() == 3 && r.text(groups[1]).size() == 4 &&
                     !(r.text(groups[0]).back() == '0' && r.text(groups[1]).back() == '0');
  if (r.is_alnum(k) || (groups.size() < 3 && !local)) groups.clear();
  return groups;
}

void say_phone(sayer &say, reading &r, const std::vector<size_t> &groups) {
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) r.out.mark(',', r.at(groups[g] - 1));
    say(digit_words(r.text(groups[g])), r.at(groups[g]));
  }
}

// 1.2.3 (a version: "one point two point three") and 192.168.0.1 (an
// address: "... dot ...").
size_t read_dotted(reading &r, size_t i) {
  std::vector<size_t> groups{i};
  size_t k = i + 1;
  while (r.is_symbol(k, '.') && r.is(k + 1, atom_kind::digits)) {
    groups.push_back(k + 1);
    k += 2;
  }
  if (groups.size() < 3 || r.is_alnum(k)) return i;
  sayer say{r, r.at(i)};
  for (size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) say(groups.size() == 3 ? "point" : "dot", r.at(groups[g] - 1));
    say(number_words(r.text(groups[g])), r.at(groups[g]));
  }
  return k;
}

// What follows a number and says what it counts: percent, degrees, units.
struct measure {
  size_t last;
  std::string one, many;
  uint32_t at;
};

bool match_unit(const reading &r, size_t k, bool attached, measure &m) {
  if (r.is_marker(k, MARK_MICRO) && r.is(k + 1, atom_kind::letters) && !r.is_alnum(k + 2)) {
    const unit *u = find_unit(r.text(k + 1));
    if (u == nullptr || r.text(k + 1).size() != 1) return false;
    m = {k + 2, "micro" + std::string(u->one), "micro" + std::string(u->many), r.at(k)};
    return true;
  }
  if (!r.is(k, atom_kind::letters)) return false;
  const unit *u = find_unit(r.text(k));
  if (u == nullptr || (u->attached_only && !attached)) return false;
  size_t end = k + 1;
  std::string prefix;
  if (r.is_marker(end, MARK_SQUARED)) prefix = "square ", ++end;
  else if (r.is_marker(end, MARK_CUBED)) prefix = "cubic ", ++end;
  m = {end, prefix + std::string(u->one), prefix + std::string(u->many), r.at(k)};
  // "km/h": per the second unit.
  if (r.is_symbol(end, '/') && r.is(end + 1, atom_kind::letters) && !r.is_alnum(end + 2)) {
    if (const unit *per = find_unit(r.text(end + 1))) {
      m.one += " per " + std::string(per->one);
      m.many += " per " + std::string(per->one);
      m.last = end + 2;
    }
  }
  if (r.is_alnum(m.last) || (r.is_symbol(m.last, '\'') && r.is_alnum(m.last + 1))) return false;
  return true;
}

bool match_measure(const reading &r, size_t j, measure &m) {
  const size_t k = r.is_gap(j) ? j + 1 : j;
  if (r.is_symbol(k, '%')) {
    m = {k + 1, "percent", "percent", r.at(k)};
    return true;
  }
  if (r.is_marker(k, MARK_DEGREE)) {
    m = {k + 1, "degree", "degrees", r.at(k)};
    std::string scale;
    if (r.is_word(k + 1, "C")) scale = " Celsius";
    if (r.is_word(k + 1, "F")) scale = " Fahrenheit";
    if (r.is_word(k + 1, "K")) scale = " kelvin";
    if (!scale.empty() && !r.is_alnum(k + 2)) {
      m.one += scale, m.many += scale, m.last = k + 2;
    }
    return true;
  }
  return match_unit(r, k, k == j, m);
}

// A currency sign written before or after the amount.
struct money_unit {
  std::string one, many, cent_one, cent_many;
};

money_unit money_of(char32_t sign) {
  if (const currency *c = find_currency(sign)) {
    return {std::string(c->one), std::string(c->many), std::string(c->cent_one), std::string(c->cent_many)};
  }
  const std::string name = character_name(sign);
  return {name, name, "", ""};
}

bool currency_at(const reading &r, size_t k, char32_t &sign) {
  if (r.is_symbol(k, '$')) {
    sign = U'$';
    return true;
  }
  if (r.is_marker(k, MARK_CURRENCY)) {
    sign = r.w.value_at(r.at(k));
    return true;
  }
  return false;
}

// "million", "bn", "k" after an amount of money.
size_t match_scale(const reading &r, size_t j, std::string &scale) {
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"thousand", "thousand"}, {"million", "million"}, {"billion", "billion"}, {"trillion", "trillion"}};
  static constexpr std::pair<std::string_view, std::string_view> suffixes[] = {
      {"k", "thousand"}, {"K", "thousand"}, {"m", "million"}, {"M", "million"}, {"mn", "million"},
      {"bn", "billion"}, {"b", "billion"}, {"B", "billion"}, {"tn", "trillion"}};
  if (r.is_gap(j) && r.is(j + 1, atom_kind::letters) && !r.is_alnum(j + 2)) {
    for (const auto &[w, s] : words) {
      if (r.text(j + 1) == w) return scale = s, j + 2;
    }
  }
  if (r.is(j, atom_kind::letters) && !r.is_alnum(j + 1)) {
    for (const auto &[w, s] : suffixes) {
      if (r.text(j) == w) return scale = s, j + 1;
    }
  }
  return j;
}

void say_money(sayer &say, const number &n, const money_unit &u, const std::string &scale,
               uint32_t unit_at) {
  const bool cents = n.decimal && n.fraction.size() == 2 && !u.cent_one.empty() && scale.empty();
  if (!cents) {
    say_number(say, n);
    if (!scale.empty()) say(scale, unit_at);
    say(n.is_one() && scale.empty() ? u.one : u.many, unit_at);
    return;
  }
  if (n.sign != 0) say(n.sign == '-' ? "minus" : "plus", n.sign_at);
  const unsigned long long whole = n.integer.empty() ? 0 : digits_value(n.integer);
  const unsigned long long part = digits_value(n.fraction);
  if (whole > 0 || part == 0) {
    say(number_words(n.integer.empty() ? "0" : n.integer), n.integer_at);
    say(whole == 1 ? u.one : u.many, unit_at);
  }
  if (part > 0) {
    if (whole > 0) say("and", n.point_at);
    say(number_words(n.fraction), n.fraction_at);
    say(part == 1 ? u.cent_one : u.cent_many, n.fraction_at);
  }
}

// $5.99, -$5, $1.5 million, $5-10, EUR sign 20.
size_t read_money_before(reading &r, size_t i) {
  size_t k = i;
  char sign_char = 0;
  uint32_t sign_at = 0;
  if ((r.is_symbol(k, '-') || r.is_symbol(k, '+')) && r.starts_token(k)) {
    sign_char = r.w.text[r.at(k)], sign_at = r.at(k);
    ++k;
  }
  char32_t sign;
  if (!currency_at(r, k, sign)) return i;
  const uint32_t unit_at = r.at(k);
  ++k;
  if (r.is_gap(k) && r.is(k + 1, atom_kind::digits)) ++k;
  number n;
  if (!parse_number(r, k, sign_char == 0, n)) return i;
  if (sign_char != 0) n.sign = sign_char, n.sign_at = sign_at;
  const money_unit u = money_of(sign);
  sayer say{r, r.at(i)};
  // A range of amounts: "$5-10", "$5-$10".
  if (r.is_symbol(n.last, '-')) {
    size_t m = n.last + 1;
    char32_t again;
    if (currency_at(r, m, again) && again == sign) ++m;
    number to;
    if (parse_number(r, m, false, to) && !r.is_alnum(to.last)) {
      say_number(say, n);
      say("to", r.at(n.last));
      say_number(say, to);
      say(u.many, unit_at);
      return to.last;
    }
  }
  // "EUR-sign 3,50": comma decimals, as written where that sign is used.
  if (sign != U'$' && !n.decimal && !n.grouped && r.is_symbol(n.last, ',') && r.is_digits(n.last + 1, 2, 2) &&
      !r.is_alnum(n.last + 2)) {
    n.decimal = true;
    n.point_at = r.at(n.last), n.fraction_at = r.at(n.last + 1);
    n.fraction = std::string(r.text(n.last + 1));
    n.last += 2;
  }
  std::string scale;
  size_t end = match_scale(r, n.last, scale);
  if (scale.empty() && r.is_alnum(end)) return i;
  say_money(say, n, u, scale, unit_at);
  // "$15/hr", "$1,200/month".
  if (r.is_symbol(end, '/') && r.is(end + 1, atom_kind::letters) && !r.is_alnum(end + 2)) {
    const unit *per = find_unit(r.text(end + 1));
    say("per", r.at(end));
    say(per != nullptr ? per->one : r.text(end + 1), r.at(end + 1));
    end += 2;
  }
  return end;
}

// A currency sign after the amount: "5 EUR sign", "3,50 EUR sign" (comma
// decimals, as written where that sign follows), "99 cent sign".
size_t match_money_after(const reading &r, number &n, char32_t &sign) {
  size_t j = n.last;
  if (!n.decimal && !n.grouped && r.is_symbol(j, ',') && r.is_digits(j + 1, 2, 2)) {
    const size_t k = r.is_gap(j + 2) ? j + 3 : j + 2;
    if (currency_at(r, k, sign) && r.is_marker(k, MARK_CURRENCY)) {
      n.decimal = true;
      n.point_at = r.at(j), n.fraction_at = r.at(j + 1);
      n.fraction = std::string(r.text(j + 1));
      return k + 1;
    }
  }
  const size_t k = r.is_gap(j) ? j + 1 : j;
  if (r.is_marker(k, MARK_CURRENCY)) {
    sign = r.w.value_at(r.at(k));
    return k + 1;
  }
  return 0;
}

// Denominators people read as fractions; "9/11" and "12/18" are not.
bool is_fraction_denominator(unsigned long long d) {
  return (d >= 2 && d <= 10) || d == 12 || d == 16 || d == 20 || d == 25 || d == 32 || d == 50 || d == 64 ||
         d == 100 || d == 1000;
}

// AD, BC, BCE, CE after a year.
bool is_era(const reading &r, size_t k) {
  const std::string_view e = r.text(k);
  return r.is(k, atom_kind::letters) && (e == "AD" || e == "BC" || e == "BCE" || e == "CE") && !r.is_alnum(k + 1);
}

// "from 1990 to 2020": a year, a joining word, and this number.
bool follows_year(const reading &r, size_t i) {
  if (i < 4 || !r.is_gap(i - 1) || !r.is_gap(i - 3) || !r.is_digits(i - 4, 4, 4)) return false;
  const std::string_view joining = r.text(i - 2);
  return r.is(i - 2, atom_kind::letters) &&
         (joining == "to" || joining == "and" || joining == "or" || joining == "through" || joining == "until") &&
         !year_words(r.text(i - 4)).empty();
}

// A number with what follows it, or nothing when it is a plain integer the
// engine reads as it is.
size_t read_general(reading &r, size_t i) {
  number n;
  if (i > 0 && (r.is(i - 1, atom_kind::letters) || r.is(i - 1, atom_kind::digits))) return i;
  const bool sign_allowed = r.starts_token(i) || (i > 0 && (r.is_symbol(i - 1, '=') || r.is_symbol(i - 1, '(')));
  if (!parse_number(r, i, sign_allowed, n)) return i;
  size_t j = n.last;
  sayer say{r, r.at(i)};

  // Ordinals: 1st, 22nd, 103rd, 1,000th.
  if (n.sign == 0 && !n.decimal && r.is(j, atom_kind::letters) && is_ordinal_suffix(r.text(j)) &&
      !r.is_alnum(j + 1)) {
    say(ordinal_words(n.integer), r.at(i));
    return j + 1;
  }
  // Decades: 1990s, 1990's, 80s.
  if (n.plain()) {
    size_t s = j;
    if (r.is_symbol(s, '\'')) ++s;
    if (r.is_word(s, "s") && !r.is_alnum(s + 1)) {
      const std::string decade = decade_words(n.integer);
      if (!decade.empty()) {
        say(decade, r.at(i));
        return s + 1;
      }
    }
  }
  // Dimensions and multiples: 4x4, 1920x1080, 2x.
  if (n.plain() && (r.is_word(j, "x") || r.is_word(j, "X"))) {
    if (r.is(j + 1, atom_kind::digits)) {
      say(number_words(n.integer), r.at(i));
      size_t k = j;
      while ((r.is_word(k, "x") || r.is_word(k, "X")) && r.is(k + 1, atom_kind::digits)) {
        say("by", r.at(k));
        say(number_words(r.text(k + 1)), r.at(k + 1));
        k += 2;
      }
      return k;
    }
    if (!r.is_alnum(j + 1)) {
      say(number_words(n.integer) + " times", r.at(i));
      return j + 1;
    }
  }
  // Ranges: 3-5, 1990-95, 10-20%, 5-10 km.
  if (r.is_symbol(j, '-') && r.is(j + 1, atom_kind::digits)) {
    number to;
    if (parse_number(r, j + 1, false, to) && !r.is_alnum(to.last) && !r.is_symbol(to.last, '-')) {
      const std::string from_year = n.plain() ? year_words(n.integer) : "";
      if (!from_year.empty()) {
        say(from_year, r.at(i));
      } else {
        say_number(say, n);
      }
      say("to", r.at(j));
      const std::string to_year = to.plain() && !from_year.empty() ? year_words(to.integer) : "";
      if (!to_year.empty()) {
        say(to_year, to.integer_at);
      } else {
        say_number(say, to);
      }
      measure m;
      if (match_measure(r, to.last, m)) {
        say(m.many, m.at);
        return m.last;
      }
      return to.last;
    }
  }
  // Fractions: 1/2, 3/4, 24/7.
  if (n.plain() && r.is_symbol(j, '/') && r.is(j + 1, atom_kind::digits) && !r.is_alnum(j + 2) &&
      !r.is_symbol(j + 2, '/')) {
    const std::string_view den = r.text(j + 1);
    const unsigned long long a = digits_value(n.integer), b = digits_value(den);
    if (a >= b || !is_fraction_denominator(b)) {
      // "24/7", "50/50", "9/11": two numbers; "3/2000": "over".
      say(number_words(n.integer), r.at(i));
      say(b > 1000 ? "over " + number_words(den) : number_words(den), r.at(j + 1));
    } else {
      say(fraction_words(n.integer, den), r.at(i));
      measure m;
      if (match_measure(r, j + 2, m)) {
        say(m.one, m.at);
        return m.last;
      }
    }
    return j + 2;
  }
  // A whole number and a fraction: 1 1/2 is "one and a half".
  if (n.plain() && r.is_gap(j) && r.is(j + 1, atom_kind::digits) && r.is_symbol(j + 2, '/') &&
      r.is_digits(j + 3, 1, 3) && !r.is_alnum(j + 4) && !r.is_symbol(j + 4, '/')) {
    const std::string_view num = r.text(j + 1), den = r.text(j + 3);
    if (digits_value(num) < digits_value(den) && digits_value(num) > 0) {
      say(number_words(n.integer) + " and", r.at(i));
      std::string part = fraction_words(num, den);
      if (digits_value(num) == 1) part = "a" + part.substr(part.find(' '));
      say(part, r.at(j + 1));
      return j + 4;
    }
  }
  // Feet and inches: 6'2".
  if (n.plain() && r.is_symbol(j, '\'') && r.is_digits(j + 1, 1, 2) && digits_value(r.text(j + 1)) < 12) {
    size_t end = j + 2;
    if (r.is_symbol(end, '"')) ++end;
    if (!r.is_alnum(end)) {
      say(number_words(n.integer) + (n.is_one() ? " foot" : " feet"), r.at(i));
      say(number_words(r.text(j + 1)), r.at(j + 1));
      return end;
    }
  }
  // Money with the sign after it.
  char32_t sign;
  if (const size_t end = match_money_after(r, n, sign); end != 0) {
    say_money(say, n, money_of(sign), "", r.at(end - 1));
    return end;
  }
  // Percent, degrees and units.
  measure m;
  if (match_measure(r, j, m)) {
    say_number(say, n);
    say(n.is_one() ? m.one : m.many, m.at);
    return m.last;
  }
  if (r.is(j, atom_kind::letters) && n.plain()) return read_mixed(r, i);
  if (!n.plain()) {
    say_number(say, n);  // "1.5x": the letters follow as a word of their own
    return j;
  }
  // Plain integers. The engine reads them as cardinals itself, which is
  // right for most; years, leading zeros and very long ones are not.
  const std::string_view digits = n.integer;
  if (digits.size() > MAX_NUMBER_DIGITS || (digits.size() > 1 && digits[0] == '0')) {
    say(digit_words(digits), r.at(i));
    return j;
  }
  const std::string year = year_words(digits);
  const size_t era = r.is_gap(j) ? j + 1 : j;
  const bool has_era = is_era(r, era);
  if (has_era && digits.size() <= 4) {
    say(year.empty() ? number_words(digits) : year, r.at(i));
    say(spelled(r.text(era)), r.at(era));
    return era + 1;
  }
  if (!year.empty()) {
    const unsigned long long value = digits_value(digits);
    if (value < 2000 || (value >= 2010 && (is_year_cue(r.word_before(i)) || follows_year(r, i)))) {
      say(year, r.at(i));
      return j;
    }
  }
  return i;
}

}  // namespace

size_t read_month_date(reading &r, size_t i) {
  const int month = r.is(i, atom_kind::letters) ? month_number(r.text(i)) : 0;
  if (month == 0 || !word_starts_at(r, i)) return i;
  size_t k = i + 1;
  if (r.text(i) != month_name(month) && r.is_symbol(k, '.')) ++k;  // "Dec."
  if (!r.is_gap(k) || !r.is_digits(k + 1, 1, 2) || !valid_day(r.text(k + 1))) return i;
  const size_t day = k + 1;
  size_t end = day + 1;
  if (r.is(end, atom_kind::letters) && is_ordinal_suffix(r.text(end))) ++end;
  if (r.is_alnum(end) || r.is_symbol(end, ':') || r.is_symbol(end, '/') ||
      ((r.is_symbol(end, '.') || r.is_symbol(end, '-')) && r.is(end + 1, atom_kind::digits))) {
    return i;
  }
  size_t y = r.is_symbol(end, ',') ? end + 1 : end;
  std::string_view year;
  if (r.is_gap(y) && r.is_digits(y + 1, 4, 4) && !r.is_alnum(y + 2) && !year_words(r.text(y + 1)).empty()) {
    year = r.text(y + 1);
    end = y + 2;
  }
  sayer say{r, r.at(i)};
  say_date(say, r, month, r.text(day), r.at(i), r.at(day), year, year.empty() ? 0 : r.at(y + 1));
  return end;
}

size_t read_number(reading &r, size_t i) {
  if (r.is(i, atom_kind::symbol) || r.is(i, atom_kind::marker)) {
    const size_t money = read_money_before(r, i);
    if (money != i) return money;
    size_t end;
    // (555) 123-4567
    if (r.is_symbol(i, '(') && r.is_digits(i + 1, 3, 3) && r.is_symbol(i + 2, ')') && r.is_gap(i + 3) &&
        r.is(i + 4, atom_kind::digits)) {
      const std::vector<size_t> groups = phone_groups(r, i + 4, end);
      if (!groups.empty()) {
        sayer say{r, r.at(i + 1)};
        r.out.pause_after_last_word(r.at(i));
        say(digit_words(r.text(i + 1)), r.at(i + 1));
        r.out.mark(',', r.at(i + 2));
        say_phone(say, r, groups);
        return end;
      }
    }
    if (r.is_symbol(i, '+') && r.starts_token(i) && r.is(i + 1, atom_kind::digits)) {
      const std::vector<size_t> groups = phone_groups(r, i + 1, end);
      if (!groups.empty()) {
        sayer say{r, r.at(i)};
        say("plus", r.at(i));
        say_phone(say, r, groups);
        return end;
      }
    }
    if (r.is_symbol(i, '-') || r.is_symbol(i, '+') || r.is_symbol(i, '.')) return read_general(r, i);
    return i;
  }
  if (!r.is(i, atom_kind::digits)) return i;
  if (i > 0 && r.is(i - 1, atom_kind::letters)) return i;
  size_t next = read_time(r, i);
  if (next == i) next = read_iso_date(r, i);
  if (next == i) next = read_numeric_date(r, i);
  if (next == i && r.starts_token(i)) {
    size_t end;
    const std::vector<size_t> groups = phone_groups(r, i, end);
    if (!groups.empty()) {
      sayer say{r, r.at(i)};
      say_phone(say, r, groups);
      next = end;
    }
  }
  if (next == i) next = read_dotted(r, i);
  if (next == i) next = read_day_month(r, i);
  if (next == i) next = read_general(r, i);
  return next;
}

}  // namespace parlanox_reader::preparation
