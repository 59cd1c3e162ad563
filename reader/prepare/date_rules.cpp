// Dates: 2026-12-18, 12/18/2026, 18 December 2026, December 18, 2026,
// Dec. 5th, each with its month named and its day as an ordinal.
#include <string>

#include "number_reading.h"
#include "reading_tables.h"

namespace parlanox::reader::preparation {

bool is_ordinal_suffix(std::string_view s) {
  return s == "st" || s == "nd" || s == "rd" || s == "th" || s == "ST" || s == "ND" || s == "RD" ||
         s == "TH";
}

namespace {

// The year of a date: as a year where it is one, else as a number.
std::string date_year_words(std::string_view digits) {
  if (digits.size() == 2)
    return digits[0] == '0' ? "oh " + number_words(digits.substr(1)) : number_words(digits);
  const std::string year = year_words(digits);
  return year.empty() ? number_words(digits) : year;
}

void say_date(sayer &say, reading &r, int month, std::string_view day, uint32_t month_at,
              uint32_t day_at, std::string_view year, uint32_t year_at) {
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

}  // namespace

// 2026-12-18, 2023/11/05, 2023.11.05: the year first, one separator.
size_t read_iso_date(reading &r, size_t i) {
  const char separator = r.is(i + 1, atom_kind::symbol) ? r.w.text[r.at(i + 1)] : '\0';
  if (separator != '-' && separator != '/' && separator != '.') return i;
  if (!(r.is_digits(i, 4, 4) && r.is_digits(i + 2, 1, 2) && r.is_symbol(i + 3, separator) &&
        r.is_digits(i + 4, 1, 2)) ||
      r.is_alnum(i + 5) ||
      ((r.is_symbol(i + 5, '-') || r.is_symbol(i + 5, separator)) &&
       r.is(i + 6, atom_kind::digits))) {
    return i;
  }
  if (separator == '-' && (r.text(i + 2).size() != 2 || r.text(i + 4).size() != 2)) return i;
  const unsigned long long month = digits_value(r.text(i + 2));
  if (month < 1 || month > 12 || !valid_day(r.text(i + 4))) return i;
  sayer say{r, r.at(i)};
  say_date(say, r, static_cast<int>(month), r.text(i + 4), r.at(i + 2), r.at(i + 4), r.text(i),
           r.at(i));
  return i + 5;
}

// 12/18/2026 (month first, as in American English) or 18/12/2026 when the
// first number cannot be a month.
size_t read_numeric_date(reading &r, size_t i) {
  // With full stops the day comes first, as where they are written
  // (05.11.2023), and the year has four digits.
  const bool dots = r.is_symbol(i + 1, '.');
  const char separator = dots ? '.' : '/';
  if (!(r.is_digits(i, 1, 2) && r.is_symbol(i + 1, separator) && r.is_digits(i + 2, 1, 2) &&
        r.is_symbol(i + 3, separator) &&
        ((!dots && r.is_digits(i + 4, 2, 2)) || r.is_digits(i + 4, 4, 4))) ||
      r.is_alnum(i + 5) || r.is_symbol(i + 5, separator) ||
      (dots && r.is_symbol(i + 5, '.') && r.is(i + 6, atom_kind::digits))) {
    return i;
  }
  if (dots && (i > 0 && r.is_symbol(i - 1, '.'))) return i;
  const unsigned long long a = digits_value(r.text(i)), b = digits_value(r.text(i + 2));
  size_t month_atom = i, day_atom = i + 2;
  if (dots ? !(b > 12 && a <= 12) : (a > 12 && b >= 1 && b <= 12)) std::swap(month_atom, day_atom);
  const unsigned long long month = digits_value(r.text(month_atom));
  if (month < 1 || month > 12 || !valid_day(r.text(day_atom))) return i;
  sayer say{r, r.at(i)};
  say_date(say, r, static_cast<int>(month), r.text(day_atom), r.at(i), r.at(i + 2), r.text(i + 4),
           r.at(i + 4));
  return i + 5;
}

// A month and a day without a year where the words before say it is a
// date: "on Tue 11/7", "due 3/15", "by 6/30" (but "by 1/2" is a half).
size_t read_short_date(reading &r, size_t i) {
  if (!r.is_digits(i, 1, 2) || !r.is_symbol(i + 1, '/') || !r.is_digits(i + 2, 1, 2) ||
      r.is_alnum(i + 3) || r.is_symbol(i + 3, '/'))
    return i;
  const unsigned long long month = digits_value(r.text(i)), day = digits_value(r.text(i + 2));
  if (month < 1 || month > 12 || !valid_day(r.text(i + 2))) return i;
  const std::string_view before = r.word_before(i);
  static constexpr std::string_view cues[] = {
      "on",  "On",       "until",   "till",   "from", "since", "before", "after", "due",
      "Due", "starting", "through", "ending", "thru", "by",    "By",     "of"};
  bool cued = weekday_number(before) != 0;
  for (size_t d = 1; d <= 7 && !cued; ++d) cued = before == weekday_name(static_cast<int>(d));
  for (const std::string_view c : cues) cued = cued || before == c;
  if (!cued) return i;
  if ((before == "by" || before == "By" || before == "of") && day <= 10 && month < day) return i;
  sayer say{r, r.at(i)};
  say_date(say, r, static_cast<int>(month), r.text(i + 2), r.at(i), r.at(i + 2), {}, 0);
  return i + 3;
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
  say((before == "the" || before == "The" ? "" : "the ") + ordinal_words(r.text(i)) + " of",
      r.at(i));
  say(month_name(month), r.at(k));
  size_t end = k + 1;
  const bool dotted = r.text(k) != month_name(month) && r.is_symbol(end, '.');  // "Dec."
  if (dotted && !(r.is_gap(end + 1) && r.is_digits(end + 2, 4, 4)) &&
      r.sentence_ends_after(end, true)) {
    r.out.mark('.', r.at(end));
    return end + 1;
  }
  if (dotted) ++end;
  if (r.is_gap(end) && r.is_digits(end + 1, 4, 4) && !r.is_alnum(end + 2) &&
      !year_words(r.text(end + 1)).empty()) {
    say(year_words(r.text(end + 1)), r.at(end + 1));
    end += 2;
  }
  return end;
}

namespace {

// A weekday's short form at atom k, with its full stop: the atom after it,
// or k.
size_t match_weekday(const reading &r, size_t k, int &day) {
  day = r.is(k, atom_kind::letters) ? weekday_number(r.text(k)) : 0;
  if (day == 0 || !word_starts_at(r, k)) return k;
  size_t end = k + 1;
  if (r.is_symbol(end, '.')) ++end;
  if (r.is_alnum(end) || r.is_symbol(end, '\'')) return k;
  return end;
}

}  // namespace

// Mon, Tue., Thurs, and ranges of them ("Tue-Thu"). "Sat", "Sun" and "Wed"
// are words too: they are days only in a range, before a number, with a
// full stop or beside another day.
size_t read_weekday(reading &r, size_t i) {
  int day, other;
  const size_t end = match_weekday(r, i, day);
  if (end == i) return i;
  const bool dotted = r.is_symbol(end - 1, '.');
  const size_t after = r.is_gap(end) ? end + 1 : end;
  size_t range_end = 0;
  if (r.is_symbol(end, '-') || (r.is_gap(end) && r.is_word(end + 1, "to") && r.is_gap(end + 2))) {
    const size_t second = r.is_symbol(end, '-') ? end + 1 : end + 3;
    range_end = match_weekday(r, second, other);
    if (range_end == second) range_end = 0;
  }
  if (is_worded_weekday(r.text(i)) && range_end == 0 && !dotted &&
      !r.is(after, atom_kind::digits) &&
      !(r.is_symbol(end, ',') && r.is_gap(end + 1) &&
        match_weekday(r, end + 2, other) != end + 2)) {
    const bool listed =
        weekday_number(r.word_before(i)) != 0 ||
        (i >= 2 && r.is_gap(i - 1) && (r.is_word(i - 2, "and") || r.is_word(i - 2, "or")) &&
         weekday_number(r.word_before(i - 2)) != 0);
    if (!listed) return i;
  }
  if (r.word_before(i) == "the" || r.word_before(i) == "The") return i;  // "the Sun"
  r.out.word(weekday_name(day), r.at(i));
  if (range_end != 0) {
    r.out.word("to", r.at(end));
    r.out.word(weekday_name(other), r.at(range_end - 1));
    if (r.is_symbol(range_end - 1, '.') && r.sentence_ends_after(range_end - 1, true))
      r.out.mark('.', r.at(range_end - 1));
    return range_end;
  }
  // "Thurs. Jan. 9": a date goes on after the full stop.
  const bool date_follows =
      r.is_gap(end) && (r.is(end + 1, atom_kind::digits) ||
                        (r.is(end + 1, atom_kind::letters) && month_number(r.text(end + 1)) != 0));
  if (dotted && !date_follows && r.sentence_ends_after(end - 1, true))
    r.out.mark('.', r.at(end - 1));
  return end;
}

// A month's short form with its full stop and no day after it: "in Sept."
size_t read_month_alone(reading &r, size_t i) {
  const int month = r.is(i, atom_kind::letters) ? month_number(r.text(i)) : 0;
  if (month == 0 || r.text(i) == month_name(month) || !word_starts_at(r, i) ||
      !r.is_symbol(i + 1, '.') || r.is_alnum(i + 2))
    return i;
  r.out.word(month_name(month), r.at(i));
  if (r.sentence_ends_after(i + 1, true)) r.out.mark('.', r.at(i + 1));
  return i + 2;
}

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
  if (r.is_gap(y) && r.is_digits(y + 1, 4, 4) && !r.is_alnum(y + 2) &&
      !year_words(r.text(y + 1)).empty()) {
    year = r.text(y + 1);
    end = y + 2;
  }
  sayer say{r, r.at(i)};
  say_date(say, r, month, r.text(day), r.at(i), r.at(day), year, year.empty() ? 0 : r.at(y + 1));
  return end;
}

}  // namespace parlanox::reader::preparation
