// Numbers as people write them: separators, decimals, signs, percentages,
// degrees, units, ordinals, decades, years, fractions, ranges, dimensions,
// versions and phone numbers. Money, times and dates have files of their
// own; read_number tries them all.
#include <string>
#include <vector>

#include "number_reading.h"
#include "reading_tables.h"

namespace parlanox::reader::preparation {

// [sign] digits [,ddd ...] [.digits] or [sign] .digits, starting at atom i.
bool parse_number(const reading &r, size_t i, bool allow_sign, number &n) {
  n = number{};
  if (allow_sign && (r.is_symbol(i, '-') || r.is_symbol(i, '+')) &&
      (r.is(i + 1, atom_kind::digits) ||
       (r.is_symbol(i + 1, '.') && r.is(i + 2, atom_kind::digits)))) {
    n.sign = r.w.text[r.at(i)];
    n.sign_at = r.at(i);
    ++i;
  }
  if (r.is(i, atom_kind::digits)) {
    n.integer_at = r.at(i);
    n.integer = std::string(r.text(i));
    ++i;
    // Indian grouping: 3,40,000 and 1,00,00,000 (lakhs and crores).
    if (n.integer.size() <= 2 && r.is_symbol(i, ',') && r.is_digits(i + 1, 2, 2)) {
      size_t k = i;
      std::string digits = n.integer;
      while (r.is_symbol(k, ',') && r.is_digits(k + 1, 2, 2)) digits += r.text(k + 1), k += 2;
      if (r.is_symbol(k, ',') && r.is_digits(k + 1, 3, 3) && !r.is_alnum(k + 2) &&
          !(r.is_symbol(k + 2, ',') && r.is(k + 3, atom_kind::digits))) {
        n.integer = digits + std::string(r.text(k + 1));
        n.grouped = n.indian = true;
        i = k + 2;
      }
    }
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

// A number grouped in lakhs and crores, said in them: "three lakh forty
// thousand".
std::string indian_words(std::string_view digits) {
  const unsigned long long v = digits_value(digits);
  std::string out;
  const auto add = [&](unsigned long long part, std::string_view name) {
    if (part == 0) return;
    if (!out.empty()) out += ' ';
    out += number_words(std::to_string(part));
    if (!name.empty()) out += ' ', out += name;
  };
  add(v / 10000000, "crore");
  add(v / 100000 % 100, "lakh");
  add(v % 100000, "");
  return out.empty() ? number_words(digits) : out;
}

void say_number(sayer &say, const number &n) {
  if (n.sign != 0) say(n.sign == '-' ? "minus" : "plus", n.sign_at);
  if (!n.integer.empty())
    say(n.indian && n.integer.size() <= 12 ? indian_words(n.integer) : number_words(n.integer),
        n.integer_at);
  if (n.decimal) {
    say("point", n.point_at);
    say(digit_words(n.fraction), n.fraction_at);
  }
}

namespace {

// Groups of digits joined by dashes, read digit by digit with a pause
// between groups: 555-1234, 1-800-555-0199; joined by dots or blanks when
// they are grouped as telephone numbers are (555.010.2000, 555 010 2000),
// or anyhow after "+" (`international`: +44 20 7946 0000). Returns the
// atoms of the groups, or none when the digits are no phone number.
std::vector<size_t> phone_groups(const reading &r, size_t i, size_t &end,
                                 bool international = false, bool area_code = false) {
  std::vector<size_t> groups{i};
  size_t k = i + 1;
  // One kind of separator throughout.
  const bool dash = r.is_symbol(k, '-'), dot = r.is_symbol(k, '.'), gap = r.is_gap(k);
  size_t digits = r.text(i).size();
  while (((dash && r.is_symbol(k, '-')) || (dot && r.is_symbol(k, '.')) || (gap && r.is_gap(k))) &&
         r.is_digits(k + 1, 1, 4)) {
    if (gap && !international && groups.size() >= 3) break;
    groups.push_back(k + 1);
    digits += r.text(k + 1).size();
    k += 2;
  }
  end = k;
  const auto sizes = [&](std::initializer_list<size_t> want) {
    if (groups.size() != want.size()) return false;
    size_t g = 0;
    for (const size_t w : want) {
      if (r.text(groups[g++]).size() != w) return false;
    }
    return true;
  };
  bool phone;
  if (international) {
    phone = groups.size() >= 2 && digits >= 8 && digits <= 15;
  } else if (area_code) {
    phone = sizes({3, 4});
  } else if (dash) {
    const bool local =
        sizes({3, 4}) && !(r.text(groups[0]).back() == '0' && r.text(groups[1]).back() == '0');
    phone = groups.size() >= 3 || local;
  } else {
    // 555.010.2000, 555 010 2000; with a leading 0 (a trunk prefix) the
    // national groupings: 020 7946 0000, 0800 123 4567, 01632 960123.
    phone = sizes({3, 3, 4}) ||
            (gap && r.text(groups[0])[0] == '0' &&
             (sizes({3, 4, 4}) || sizes({4, 3, 4}) || sizes({5, 6}) || sizes({5, 3, 3})));
  }
  if (r.is_alnum(k) || (r.is_symbol(k, '.') && r.is(k + 1, atom_kind::digits)) || !phone)
    groups.clear();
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
  if (r.is_marker(k, MARK_MICRO) && r.is_word(k + 1, "A") && !r.is_alnum(k + 2)) {
    m = {k + 2, "microamp", "microamps", r.at(k)};
    return true;
  }
  if (!r.is(k, atom_kind::letters)) return false;
  std::string prefix;
  // "sq ft", "sq. m": square measures.
  if ((r.is_word(k, "sq") || r.is_word(k, "Sq")) &&
      (r.is_gap(k + 1) || (r.is_symbol(k + 1, '.') && r.is_gap(k + 2)))) {
    const size_t next = r.is_gap(k + 1) ? k + 2 : k + 3;
    if (r.is(next, atom_kind::letters) && find_unit(r.text(next)) != nullptr) {
      prefix = "square ";
      k = next;
    }
  }
  const unit *u = find_unit(r.text(k));
  if (u == nullptr || (u->attached_only && !attached)) return false;
  size_t end = k + 1;
  if (r.is_marker(end, MARK_SQUARED))
    prefix = "square ", ++end;
  else if (r.is_marker(end, MARK_CUBED))
    prefix = "cubic ", ++end;
  m = {end, prefix + std::string(u->one), prefix + std::string(u->many), r.at(k)};
  // "2 tsp. sugar": the full stop of a short form ends no sentence unless
  // one starts after it.
  if (r.is_symbol(end, '.') && !r.is(end + 1, atom_kind::digits) &&
      !r.sentence_ends_after(end, true) && u->written.size() <= 4) {
    m.last = ++end;
  }
  // "L/100 km": per a number of the second unit.
  if (r.is_symbol(end, '/') && r.is_digits(end + 1, 1, 4) && r.is_gap(end + 2) &&
      r.is(end + 3, atom_kind::letters) && !r.is_alnum(end + 4)) {
    if (const unit *per = find_unit(r.text(end + 3))) {
      const std::string per_words =
          " per " + number_words(r.text(end + 1)) + " " + std::string(per->many);
      m.one += per_words, m.many += per_words, m.last = end + 4;
      return true;
    }
  }
  // "km/h", "km/h²": per the second unit, squared or cubed.
  if (r.is_symbol(end, '/') && r.is(end + 1, atom_kind::letters)) {
    if (const unit *per = find_unit(r.text(end + 1))) {
      std::string per_words = " per " + std::string(per->one);
      size_t last = end + 2;
      if (r.is_marker(last, MARK_SQUARED)) per_words += " squared", ++last;
      if (r.is_marker(last, MARK_CUBED)) per_words += " cubed", ++last;
      if (!r.is_alnum(last)) {
        m.one += per_words;
        m.many += per_words;
        m.last = last;
      }
    }
  }
  if (r.is_alnum(m.last) || (r.is_symbol(m.last, '\'') && r.is_alnum(m.last + 1))) return false;
  // "under-5s": ages, not seconds.
  if (u->written == "s" && attached && k >= 2 && r.is_symbol(k - 2, '-')) return false;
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

// The unit after the second number of a range or of dimensions, in the
// plural ("5-10 km", "10 x 12 ft"): the atom after what was read.
size_t say_measure_after(sayer &say, const reading &r, size_t j) {
  measure m;
  if (!match_measure(r, j, m)) return j;
  say(m.many, m.at);
  return m.last;
}

// Denominators people read as fractions; "9/11" and "12/18" are not.
bool is_fraction_denominator(unsigned long long d) {
  return (d >= 2 && d <= 10) || d == 12 || d == 16 || d == 20 || d == 25 || d == 32 || d == 50 ||
         d == 64 || d == 100 || d == 1000;
}

// AD, BC, BCE, CE after a year.
bool is_era(const reading &r, size_t k) {
  const std::string_view e = r.text(k);
  return r.is(k, atom_kind::letters) && (e == "AD" || e == "BC" || e == "BCE" || e == "CE") &&
         !r.is_alnum(k + 1);
}

// "from 1990 to 2020": a year, a joining word, and this number.
bool follows_year(const reading &r, size_t i) {
  if (i < 4 || !r.is_gap(i - 1) || !r.is_gap(i - 3) || !r.is_digits(i - 4, 4, 4)) return false;
  const std::string_view joining = r.text(i - 2);
  return r.is(i - 2, atom_kind::letters) &&
         (joining == "to" || joining == "and" || joining == "or" || joining == "through" ||
          joining == "until") &&
         !year_words(r.text(i - 4)).empty();
}

bool counts_plural_noun(const reading &r, size_t j);

// A rating's words in the two words before atom i: "rated 8/10", "I give
// it 4/5".
bool rating_before(const reading &r, size_t i) {
  static constexpr std::string_view cues[] = {"rate",   "rated",  "rating", "score",
                                              "scored", "scores", "gave",   "give",
                                              "gives",  "got",    "Rating", "Score"};
  std::string_view words[2] = {r.word_before(i), {}};
  if (i >= 2 && r.is_gap(i - 1) && r.is(i - 2, atom_kind::letters)) words[1] = r.word_before(i - 2);
  return is_one_of(words[0], cues) || is_one_of(words[1], cues);
}

// Words before a version number: "version", and software that people name
// with one ("Python 3.10").
bool is_version_cue(std::string_view w) {
  static constexpr std::string_view cues[] = {
      "version", "Version",  "v",          "release", "Release", "Python",   "Java",
      "Ubuntu",  "Windows",  "Node",       "Android", "iOS",     "macOS",    "Firefox",
      "Chrome",  "PHP",      "Perl",       "Ruby",    "Rust",    "GCC",      "gcc",
      "Linux",   "kernel",   "Debian",     "Fedora",  "Kotlin",  "Swift",    "Django",
      "Rails",   "Qt",       "OpenSSL",    "LLVM",    "Clang",   "CUDA",     "Bluetooth",
      "USB",     "HTTP",     "Unicode",    "Emacs",   "Vim",     "Go",       "Lua",
      "Scala",   "Electron", "Angular",    "React",   "Vue",     "Postgres", "PostgreSQL",
      "MySQL",   "Redis",    "Kubernetes", "Docker",  "TLS",     "SSL",      "OpenGL"};
  return is_one_of(w, cues);
}

// The word that says what the number at atom i is, passing over "is",
// "was", "number", a colon or "#": "PIN is 4821", "code: 3307".
std::string_view cue_before(const reading &r, size_t i) {
  size_t k = i;
  if (k > 0 && r.is_gap(k - 1)) --k;
  if (k > 0 && (r.is_symbol(k - 1, ':') || r.is_symbol(k - 1, '#'))) --k;
  if (k > 0 && r.is_gap(k - 1)) --k;
  if (k == 0 || !r.is(k - 1, atom_kind::letters)) return {};
  const std::string_view w = r.text(k - 1);
  if ((w == "is" || w == "was" || w == "number" || w == "no") && k >= 3 && r.is_gap(k - 2) &&
      r.is(k - 3, atom_kind::letters))
    return r.text(k - 3);
  return w;
}

// Digits that are not a quantity, read digit by digit: emergency and other
// numbers to call ("call 911"), codes ("PIN 4821", "flight 93"), and the
// ZIP code after a state ("IL 62704").
bool said_as_digits(const reading &r, size_t i, size_t j) {
  if (counts_plural_noun(r, j) || r.is_symbol(j, '%')) return false;
  static constexpr std::string_view calls[] = {"call",  "Call", "dial", "Dial", "phone",
                                               "Phone", "text", "Text", "ring", "Ring"};
  static constexpr std::string_view codes[] = {
      "PIN",     "pin",     "code",     "Code",         "passcode",  "OTP",
      "ZIP",     "zip",     "postcode", "extension",    "Extension", "flight",
      "Flight",  "serial",  "Serial",   "confirmation", "reference", "Reference",
      "account", "Account", "tracking", "order",        "Order",     "ticket",
      "invoice", "Invoice", "ID",       "model",        "Model",     "badge"};
  const std::string_view cue = cue_before(r, i);
  if (is_one_of(cue, codes) || (is_one_of(cue, calls) && r.text(i).size() <= 4)) return true;
  // A state's two letters, then five digits: "Springfield, IL 62704".
  return r.text(i).size() == 5 && i >= 2 && r.is_gap(i - 1) && r.is(i - 2, atom_kind::letters) &&
         r.text(i - 2).size() == 2 && is_all_upper(r.text(i - 2)) && i >= 3 &&
         (r.is_gap(i - 3) || r.is_symbol(i - 3, ','));
}

// "a 60 W bulb", "a 5 km run": a measure between "a" and the noun it
// describes takes the singular.
bool describes_noun(const reading &r, size_t i, size_t last) {
  static constexpr std::string_view determiners[] = {"a",   "an",   "A",    "An",    "the",
                                                     "The", "this", "This", "that",  "his",
                                                     "her", "my",   "our",  "their", "your"};
  if (!is_one_of(r.word_before(i), determiners)) return false;
  if (!r.is_gap(last) || !r.is(last + 1, atom_kind::letters)) return false;
  const std::string_view w = r.text(last + 1);
  static constexpr std::string_view not_nouns[] = {
      "of",    "per",   "or",    "and",   "to",    "in",     "from",  "away",  "an",
      "a",     "the",   "at",    "by",    "for",   "long",   "wide",  "high",  "tall",
      "deep",  "thick", "ago",   "later", "ahead", "behind", "above", "below", "between",
      "under", "over",  "each",  "apart", "into",  "on",     "off",   "up",    "down",
      "with",  "is",    "was",   "are",   "were",  "has",    "have",  "had",   "will",
      "would", "can",   "could", "north", "south", "east",   "west",  "more",  "less"};
  if (is_one_of(w, not_nouns)) return false;
  return !is_upper_byte(w.front()) || (w.size() >= 2 && is_all_upper(w));  // "a 2 TB SSD"
}

// True when a quotation opened with '"' before atom i on its line is
// still open: a '"' after a blank or at the start opens one, any other
// closes it.
bool quote_open_before(const reading &r, size_t i) {
  size_t start = i;
  while (start > 0 && !(r.is(start - 1, atom_kind::space) && !r.is_gap(start - 1))) --start;
  bool open = false;
  for (size_t k = start; k < i; ++k) {
    if (!r.is_symbol(k, '"')) continue;
    const bool opening =
        (k == start || r.is(k - 1, atom_kind::space)) && !r.is(k + 1, atom_kind::space);
    open = opening;
  }
  return open;
}

// A plural noun after the number at j ("1850 runners", "1500 words"): a
// word in small letters that ends in "s".
bool counts_plural_noun(const reading &r, size_t j) {
  if (!r.is_gap(j) || !r.is(j + 1, atom_kind::letters)) return false;
  const std::string_view w = r.text(j + 1);
  static constexpr std::string_view irregular[] = {"people", "men",  "women", "children", "feet",
                                                   "teeth",  "mice", "geese", "staff",    "police"};
  if (is_one_of(w, irregular)) return true;
  return w.size() >= 3 && w.back() == 's' && !is_upper_byte(w.front()) && w != "was" && w != "is" &&
         w != "has" && w != "as" && w != "its" && w != "this" && w != "thus" && w != "plus" &&
         w != "minus" && w != "versus";
}

// A number with what follows it, or nothing when it is a plain integer the
// engine reads as it is.
size_t read_general(reading &r, size_t i) {
  number n;
  if (i > 0 && (r.is(i - 1, atom_kind::letters) || r.is(i - 1, atom_kind::digits))) return i;
  const bool sign_allowed =
      r.starts_token(i) || (i > 0 && (r.is_symbol(i - 1, '=') || r.is_symbol(i - 1, '(')));
  if (!parse_number(r, i, sign_allowed, n)) return i;
  size_t j = n.last;
  sayer say{r, r.at(i)};

  // "0900 hours", "1730 hrs": a time of the twenty-four hour clock.
  if (n.plain() && n.integer.size() == 4 && r.is_gap(j) &&
      (r.is_word(j + 1, "hours") || r.is_word(j + 1, "hrs")) &&
      digits_value(n.integer.substr(0, 2)) < 24 && digits_value(n.integer.substr(2)) < 60) {
    const std::string_view hh = std::string_view(n.integer).substr(0, 2),
                           mm = std::string_view(n.integer).substr(2);
    std::string said = hh[0] == '0' ? "oh " : "";
    said += number_words(hh[0] == '0' ? hh.substr(1) : hh);
    if (mm == "00") {
      said += " hundred";
    } else {
      said += mm[0] == '0' ? " oh " : " ";
      said += number_words(mm[0] == '0' ? mm.substr(1) : mm);
    }
    say(said, r.at(i));
    say("hours", r.at(j + 1));
    return j + 2;
  }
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
      // "under-5s", "over-70s": ages, in the plural.
      const std::string decade = i > 0 && r.is_symbol(i - 1, '-') && s == j
                                     ? plural_number(number_words(n.integer))
                                     : decade_words(n.integer);
      if (!decade.empty()) {
        say(decade, r.at(i));
        return s + 1;
      }
    }
  }
  // Dimensions and multiples: 4x4, 1920x1080, 10 x 12 ft, 2x.
  if (n.plain() && r.is_gap(j) && r.is_word(j + 1, "x") && r.is_gap(j + 2) &&
      r.is(j + 3, atom_kind::digits)) {
    number to;
    if (parse_number(r, j + 3, false, to) && !r.is_alnum(to.last)) {
      say(number_words(n.integer), r.at(i));
      say("by", r.at(j + 1));
      say_number(say, to);
      return say_measure_after(say, r, to.last);
    }
  }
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
      // "4x + 4" in an equation is four x; "2x faster" twice as fast.
      say(number_words(n.integer) + (in_equation(r, i) ? " x" : " times"), r.at(i));
      return j + 1;
    }
  }
  // Scientific notation: 3e-4, 6.02E23.
  if ((r.is_word(j, "e") || r.is_word(j, "E")) && n.sign == 0 && !n.grouped) {
    size_t k = j + 1;
    const bool minus = r.is_symbol(k, '-');
    if (minus || r.is_symbol(k, '+')) ++k;
    if (r.is_digits(k, 1, 3) && !r.is_alnum(k + 1)) {
      say_number(say, n);
      say("times ten to the power of", r.at(j));
      say((minus ? "minus " : "") + number_words(r.text(k)), r.at(k));
      return k + 1;
    }
  }
  // A ratio: 4:1, 16:9 (not a time of day: minutes have two digits).
  if (n.plain() && r.is_symbol(j, ':') && r.is_digits(j + 1, 1, 2) && !r.is_alnum(j + 2) &&
      !r.is_symbol(j + 2, ':') && (r.text(j + 1).size() == 1 || digits_value(n.integer) > 24)) {
    say(number_words(n.integer), r.at(i));
    say("to " + number_words(r.text(j + 1)), r.at(j + 1));
    return j + 2;
  }
  // Ranges: 3-5, 1990-95, 10-20%, 5-10 km.
  if (r.is_symbol(j, '-') && r.is(j + 1, atom_kind::digits)) {
    number to;
    if (parse_number(r, j + 1, false, to) && !r.is_alnum(to.last) && !r.is_symbol(to.last, '-')) {
      // "50-50": a chance, not a range.
      if (n.plain() && to.plain() && n.integer == to.integer) {
        say(number_words(n.integer), r.at(i));
        say(number_words(to.integer), to.integer_at);
        return to.last;
      }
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
      return say_measure_after(say, r, to.last);
    }
  }
  // Fractions: 1/2, 3/4, 24/7.
  if (n.plain() && r.is_symbol(j, '/') && r.is(j + 1, atom_kind::digits) && !r.is_alnum(j + 2) &&
      !r.is_symbol(j + 2, '/')) {
    const std::string_view den = r.text(j + 1);
    const unsigned long long a = digits_value(n.integer), b = digits_value(den);
    if ((b == 5 || b == 10 || b == 100) && a <= b && rating_before(r, i)) {
      say(number_words(n.integer), r.at(i));  // "I rate it 8/10"
      say("out of " + number_words(den), r.at(j + 1));
      return j + 2;
    }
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
  if (n.plain() && r.is_symbol(j, '\'') && r.is_digits(j + 1, 1, 2) &&
      digits_value(r.text(j + 1)) < 12) {
    size_t end = j + 2;
    if (r.is_symbol(end, '"')) ++end;
    if (!r.is_alnum(end)) {
      say(number_words(n.integer) + (n.is_one() ? " foot" : " feet"), r.at(i));
      say(number_words(r.text(j + 1)), r.at(j + 1));
      return end;
    }
  }
  // Inches: 'a 6.1" screen', where the mark closes no quotation (no '"'
  // stands open before it on the line).
  if (n.sign == 0 && r.is_symbol(j, '"') && !r.is_alnum(j + 1) && !quote_open_before(r, i)) {
    say_number(say, n);
    say(n.is_one() || describes_noun(r, i, j + 1) ? "inch" : "inches", r.at(j));
    return j + 1;
  }
  // Money with the sign after it.
  if (const size_t end = read_money_after(r, i, n); end != 0) return end;
  // Percent, degrees and units.
  measure m;
  if (match_measure(r, j, m)) {
    say_number(say, n);
    say(n.is_one() || describes_noun(r, i, m.last) ? m.one : m.many, m.at);
    return m.last;
  }
  // "1.2k likes", "3M views": counts in thousands and millions.
  if ((r.is_word(j, "k") || r.is_word(j, "K") || r.is_word(j, "M")) && !r.is_alnum(j + 1) &&
      n.sign == 0 && counts_plural_noun(r, j + 1)) {
    say_number(say, n);
    say(r.is_word(j, "M") ? "million" : "thousand", r.at(j));
    return j + 1;
  }
  if (r.is(j, atom_kind::letters) && n.plain()) return read_mixed(r, i);
  if (!n.plain()) {
    // "Python 3.10", "Ubuntu 22.04": a version's parts are numbers.
    if (n.decimal && n.sign == 0 && !n.grouped && n.fraction.size() <= 2 &&
        is_version_cue(r.word_before(i))) {
      say(number_words(n.integer), n.integer_at);
      say("point", n.point_at);
      say(n.fraction.size() == 2 && n.fraction[0] == '0'
              ? "oh " + number_words(n.fraction.substr(1))
              : number_words(n.fraction),
          n.fraction_at);
      return j;
    }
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
  if (digits.size() >= 3 && said_as_digits(r, i, j)) {
    say(digit_words(digits), r.at(i));
    return j;
  }
  // "Q3 2024", "FY 2025": a quarter or a financial year.
  const bool period_before =
      i >= 2 && r.is_gap(i - 1) &&
      ((r.is_digits(i - 2, 1, 1) && i >= 3 && (r.is_word(i - 3, "Q") || r.is_word(i - 3, "H"))) ||
       r.is_word(i - 2, "FY"));
  const bool cued = is_year_cue(r.word_before(i)) || period_before ||
                    (follows_year(r, i) && !counts_plural_noun(r, j));
  if (!year.empty()) {
    const unsigned long long value = digits_value(digits);
    // A count before a plural noun ("1850 runners") is a quantity.
    if ((value < 2000 && (cued || !counts_plural_noun(r, j))) || (value >= 2010 && cued)) {
      say(year, r.at(i));
      return j;
    }
  }
  // "in 1066": a year of the eleventh century where the words say so.
  if (cued && digits.size() == 4 && digits[0] == '1' && digits[1] == '0' && digits != "1000" &&
      !counts_plural_noun(r, j)) {
    say("ten " + (digits[2] == '0' ? "oh " + number_words(digits.substr(3))
                                   : number_words(digits.substr(2))),
        r.at(i));
    return j;
  }
  return i;
}

}  // namespace

size_t read_number(reading &r, size_t i) {
  if (r.is(i, atom_kind::symbol) || r.is(i, atom_kind::marker)) {
    const size_t money = read_money_before(r, i);
    if (money != i) return money;
    size_t end;
    // (555) 123-4567
    if (r.is_symbol(i, '(') && r.is_digits(i + 1, 3, 3) && r.is_symbol(i + 2, ')') &&
        r.is_gap(i + 3) && r.is(i + 4, atom_kind::digits)) {
      const std::vector<size_t> groups = phone_groups(r, i + 4, end, false, true);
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
      const std::vector<size_t> groups = phone_groups(r, i + 1, end, true);
      if (!groups.empty()) {
        sayer say{r, r.at(i)};
        say("plus", r.at(i));
        say_phone(say, r, groups);
        return end;
      }
    }
    if (r.is_symbol(i, '-') || r.is_symbol(i, '+') || r.is_symbol(i, '.'))
      return read_general(r, i);
    return i;
  }
  if (!r.is(i, atom_kind::digits)) return i;
  if (i > 0 && r.is(i - 1, atom_kind::letters)) return i;
  size_t next = read_time(r, i);
  if (next == i) next = read_iso_date(r, i);
  if (next == i) next = read_numeric_date(r, i);
  if (next == i) next = read_short_date(r, i);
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

}  // namespace parlanox::reader::preparation
