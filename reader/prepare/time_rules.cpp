// Times of day: 10:30, 7:05 p.m., 7am, 14:00, 3:45:20, and ranges of them.
#include <string>

#include "number_reading.h"

namespace parlanox::reader::preparation {
namespace {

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
  if (r.is(k, atom_kind::letters) && t.size() == 1 &&
      (t == "a" || t == "p" || t == "A" || t == "P") && r.is_symbol(k + 1, '.') &&
      (r.is_word(k + 2, "m") || r.is_word(k + 2, "M"))) {
    pm = t == "p" || t == "P";
    return r.is_symbol(k + 3, '.') ? k + 4 : k + 3;
  }
  return k;
}

struct clock_time {
  size_t last = 0;
  std::string hour, minutes, seconds;
  uint32_t minutes_at = 0, seconds_at = 0, meridiem_at = 0;
  int meridiem = 0;         // 0 none, 1 am, 2 pm
  size_t meridiem_dot = 0;  // atom of the full stop that closed "p.m.", or 0
};

// h:mm[:ss] [am|pm] or h [am|pm] at atom i.
bool parse_time(const reading &r, size_t i, clock_time &t) {
  t = clock_time{};
  if (!r.is_digits(i, 1, 2)) return false;
  if (i > 0 &&
      (r.is_symbol(i - 1, ':') || r.is_symbol(i - 1, '.') || r.is(i - 1, atom_kind::letters)))
    return false;
  t.hour = std::string(r.text(i));
  const unsigned long long hour = digits_value(t.hour);
  size_t k = i + 1;
  // "7.15pm": a full stop between hour and minutes, where am or pm follows.
  bool pm_after = false;
  const bool dotted = r.is_symbol(k, '.') && r.is_digits(k + 1, 2, 2) &&
                      match_meridiem(r, r.is_gap(k + 2) ? k + 3 : k + 2, pm_after) !=
                          (r.is_gap(k + 2) ? k + 3 : k + 2);
  if ((r.is_symbol(k, ':') || dotted) && r.is_digits(k + 1, 2, 2)) {
    t.minutes = std::string(r.text(k + 1));
    t.minutes_at = r.at(k + 1);
    if (hour > 24 || digits_value(t.minutes) > 59) return false;
    k += 2;
    if (r.is_symbol(k, ':') && r.is_digits(k + 1, 2, 2) && digits_value(r.text(k + 1)) <= 59) {
      t.seconds = std::string(r.text(k + 1));
      t.seconds_at = r.at(k + 1);
      k += 2;
    }
    if (r.is_symbol(k, ':') || (r.is_symbol(k, '.') && r.is(k + 1, atom_kind::digits)))
      return false;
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
    say("and " + number_words(t.seconds) + (t.seconds == "01" ? " second" : " seconds"),
        t.seconds_at);
  }
  if (t.meridiem != 0) say(t.meridiem == 2 ? "P M" : "Ay M", t.meridiem_at);
}

}  // namespace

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
  if (t.meridiem_dot != 0 && r.sentence_ends_after(t.meridiem_dot, true))
    r.out.mark('.', r.at(t.meridiem_dot));
  return end;
}

}  // namespace parlanox::reader::preparation
