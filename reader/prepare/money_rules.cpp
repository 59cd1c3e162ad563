// Amounts of money, with the currency sign before ("$5.99", "-$5",
// "$1.5 million", "$5-10", "$15/hr") or after ("5 EUR sign", "99 cent
// sign"), cents and pence said as such.
#include <string>

#include "number_reading.h"
#include "reading_tables.h"
#include "script_to_ascii.h"

namespace parlanox::reader::preparation {
namespace {

// A currency sign written before or after the amount.
struct money_unit {
  // Empty cent names mean that no smaller unit is spoken; say_money then reads the decimals as
  // part of the number.
  std::string one, many, cent_one, cent_many;
};

money_unit money_of(char32_t sign) {
  if (const currency *c = find_currency(sign)) {
    return {std::string(c->one), std::string(c->many), std::string(c->cent_one),
            std::string(c->cent_many)};
  }
  // A sign without a currency entry is called by its character name, the same for one and many.
  const std::string name = character_name(sign);
  return {name, name, "", ""};
}

bool currency_at(const reading &r, size_t k, char32_t &sign) {
  if (r.is_symbol(k, '$')) {
    sign = U'$';
    return true;
  }
  // Signs other than the dollar come as marker atoms, and the character itself is fetched by the
  // atom's place in the text. When neither form matches, sign is left unset.
  if (r.is_marker(k, MARK_CURRENCY)) {
    sign = r.w.value_at(r.at(k));
    return true;
  }
  return false;
}

// "million", "bn", "k" after an amount of money.
size_t match_scale(const reading &r, size_t j, std::string &scale) {
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"thousand", "thousand"}, {"lakh", "lakh"},       {"crore", "crore"},
      {"million", "million"},   {"billion", "billion"}, {"trillion", "trillion"}};
  // Short forms must touch the number, while the full words above need a gap: "$5m" is five
  // million, but the "m" of "$5 m" is not taken as a scale. Case counts, so each accepted spelling
  // has its own row.
  static constexpr std::pair<std::string_view, std::string_view> suffixes[] = {
      {"k", "thousand"}, {"K", "thousand"}, {"m", "million"}, {"M", "million"},  {"mn", "million"},
      {"bn", "billion"}, {"b", "billion"},  {"B", "billion"}, {"tn", "trillion"}};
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
  // No scale: the position comes back unchanged and scale stays empty, which is what read_amount
  // tests.
  return j;
}

void say_money(sayer &say, const number &n, const money_unit &u, const std::string &scale,
               uint32_t unit_at) {
  // Dollars and cents are spoken apart only for exactly two decimals, a unit that has cents and no
  // scale word. "$5.99" qualifies; "$1.5 million" and "$5.999" are read as one number followed by
  // the unit.
  const bool cents = n.decimal && n.fraction.size() == 2 && !u.cent_one.empty() && scale.empty();
  if (!cents) {
    say_number(say, n);
    if (!scale.empty()) say(scale, unit_at);
    // A scale word forces the plural: "$1 million" is one million dollars.
    say(n.is_one() && scale.empty() ? u.one : u.many, unit_at);
    return;
  }
  if (n.sign != 0) say(n.sign == '-' ? "minus" : "plus", n.sign_at);
  const unsigned long long whole = n.integer.empty() ? 0 : digits_value(n.integer);
  const unsigned long long part = digits_value(n.fraction);
  // The whole part is left out when it is zero and there are cents: "$0.99" gives just the cents.
  // "$0.00" still needs something said, so it gives zero of the main unit, and "$5.00" gives five
  // dollars without cents.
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

}  // namespace

namespace {

// Currency codes, written before or after an amount ("CAD 40", "40 CHF").
struct currency_code {
  std::string_view code, one, many, cent_one, cent_many;
};
// clang-format off
constexpr currency_code CODES[] = {
    {"USD", "U S dollar", "U S dollars", "cent", "cents"},
    {"CAD", "Canadian dollar", "Canadian dollars", "cent", "cents"},
    {"AUD", "Australian dollar", "Australian dollars", "cent", "cents"},
    {"NZD", "New Zealand dollar", "New Zealand dollars", "cent", "cents"},
    {"HKD", "Hong Kong dollar", "Hong Kong dollars", "cent", "cents"},
    {"SGD", "Singapore dollar", "Singapore dollars", "cent", "cents"},
    {"EUR", "euro", "euros", "cent", "cents"}, {"GBP", "pound", "pounds", "penny", "pence"},
    {"CHF", "Swiss franc", "Swiss francs", "", ""}, {"JPY", "yen", "yen", "", ""},
    {"CNY", "yuan", "yuan", "", ""}, {"INR", "rupee", "rupees", "paisa", "paise"},
    {"Rs", "rupee", "rupees", "paisa", "paise"}, {"SEK", "Swedish krona", "Swedish kronor", "", ""},
    {"NOK", "Norwegian krone", "Norwegian kroner", "", ""},
    {"DKK", "Danish krone", "Danish kroner", "", ""}, {"ZAR", "rand", "rand", "cent", "cents"},
    {"MXN", "Mexican peso", "Mexican pesos", "centavo", "centavos"},
    {"BRL", "real", "reais", "centavo", "centavos"}, {"KRW", "won", "won", "", ""},
    {"RUB", "ruble", "rubles", "kopek", "kopeks"}, {"PLN", "zloty", "zlotys", "", ""},
    {"CZK", "koruna", "korunas", "", ""}, {"TRY", "lira", "lira", "", ""},
    {"AED", "dirham", "dirhams", "", ""},
};
// Dollars with the country's letters before the sign ("NZ$10").
constexpr currency_code DOLLARS[] = {
    {"US", "U S dollar", "U S dollars", "cent", "cents"},
    {"NZ", "New Zealand dollar", "New Zealand dollars", "cent", "cents"},
    {"A", "Australian dollar", "Australian dollars", "cent", "cents"},
    {"AU", "Australian dollar", "Australian dollars", "cent", "cents"},
    {"C", "Canadian dollar", "Canadian dollars", "cent", "cents"},
    {"CA", "Canadian dollar", "Canadian dollars", "cent", "cents"},
    {"HK", "Hong Kong dollar", "Hong Kong dollars", "cent", "cents"},
    {"S", "Singapore dollar", "Singapore dollars", "cent", "cents"},
};
// clang-format on

template <size_t N>
const currency_code *find_code(const currency_code (&table)[N], std::string_view code) {
  // The match is exact, so "usd" finds nothing. The pointer goes into a constant table and stays
  // valid.
  for (const currency_code &c : table) {
    if (c.code == code) return &c;
  }
  return nullptr;
}

money_unit unit_of(const currency_code &c) {
  return {std::string(c.one), std::string(c.many), std::string(c.cent_one),
          std::string(c.cent_many)};
}

// Declared ahead for the two readers below. i is where the whole match began and is returned on
// failure; k is where the amount starts. sign is 0 for a currency code, and sign_char is 0 when no
// plus or minus came before the unit.
size_t read_amount(reading &r, size_t i, size_t k, const money_unit &u, char32_t sign,
                   uint32_t unit_at, char sign_char, uint32_t sign_at);

}  // namespace

size_t read_money_before(reading &r, size_t i) {
  size_t k = i;
  char sign_char = 0;
  uint32_t sign_at = 0;
  // A hyphen inside a token is no minus. k then stays on it, no currency sign is found there, and
  // i is returned.
  if ((r.is_symbol(k, '-') || r.is_symbol(k, '+')) && r.starts_token(k)) {
    sign_char = r.w.text[r.at(k)], sign_at = r.at(k);
    ++k;
  }
  char32_t sign;
  if (!currency_at(r, k, sign)) return i;
  const uint32_t unit_at = r.at(k);
  return read_amount(r, i, k + 1, money_of(sign), sign, unit_at, sign_char, sign_at);
}

size_t read_money_code(reading &r, size_t i) {
  // Each form below also demands digits after the letters, so a code standing alone in a sentence
  // remains a word.
  if (!r.is(i, atom_kind::letters) || !r.starts_token(i)) return i;
  const std::string_view t = r.text(i);
  // "NZ$10"
  if (r.is_symbol(i + 1, '$') && r.is(i + 2, atom_kind::digits)) {
    if (const currency_code *c = find_code(DOLLARS, t)) {
      return read_amount(r, i, i + 2, unit_of(*c), U'$', r.at(i), 0, 0);
    }
  }
  // "Rs. 500"
  if (t == "Rs" && r.is_symbol(i + 1, '.') && r.is_gap(i + 2) && r.is(i + 3, atom_kind::digits)) {
    // The result of find_code is used without a null check, which relies on the "Rs" row staying
    // in CODES.
    return read_amount(r, i, i + 3, unit_of(*find_code(CODES, t)), 0, r.at(i), 0, 0);
  }
  // "CAD 40", "USD 5.99"
  if (r.is_gap(i + 1) && r.is(i + 2, atom_kind::digits)) {
    if (const currency_code *c = find_code(CODES, t)) {
      // Passing 0 instead of the dollar sign lets read_amount accept comma decimals, as in "EUR
      // 3,50".
      return read_amount(r, i, i + 2, unit_of(*c), 0, r.at(i), 0, 0);
    }
  }
  return i;
}

namespace {

size_t read_amount(reading &r, size_t i, size_t k, const money_unit &u, char32_t sign,
                   uint32_t unit_at, char sign_char, uint32_t sign_at) {
  // One gap may stand between the unit and its amount, as in "$ 5".
  if (r.is_gap(k) && r.is(k + 1, atom_kind::digits)) ++k;
  number n;
  // Every return of i in this function comes before the first spoken word, so a refused amount
  // leaves nothing half said.
  if (!parse_number(r, k, sign_char == 0, n)) return i;
  if (sign_char != 0) n.sign = sign_char, n.sign_at = sign_at;
  sayer say{r, r.at(i)};
  // A range of amounts: "$5-10", "$5-$10".
  if (r.is_symbol(n.last, '-')) {
    size_t m = n.last + 1;
    char32_t again;
    // The sign may be repeated before the second amount, but it must be the same one. The unit is
    // then said once, in the plural, after both numbers: "$5-$10" is five to ten dollars.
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
  if (sign != U'$' && !n.decimal && !n.grouped && r.is_symbol(n.last, ',') &&
      r.is_digits(n.last + 1, 2, 2) && !r.is_alnum(n.last + 2)) {
    // Rewrites "3,50" as if it had a decimal point; with two fraction digits say_money can then
    // speak the cents. n.last moves past the comma and the digits, so the scale is looked for
    // after them.
    n.decimal = true;
    n.point_at = r.at(n.last), n.fraction_at = r.at(n.last + 1);
    n.fraction = std::string(r.text(n.last + 1));
    n.last += 2;
  }
  std::string scale;
  size_t end = match_scale(r, n.last, scale);
  // Unknown letters or digits attached to the amount, as in "$5x", mean that it is not money.
  if (scale.empty() && r.is_alnum(end)) return i;
  say_money(say, n, u, scale, unit_at);
  // "$15/hr", "$1,200/month".
  if (r.is_symbol(end, '/') && r.is(end + 1, atom_kind::letters) && !r.is_alnum(end + 2)) {
    const unit *per = find_unit(r.text(end + 1));
    say("per", r.at(end));
    // A word that find_unit does not know is said as written.
    say(per != nullptr ? per->one : r.text(end + 1), r.at(end + 1));
    end += 2;
    // "$19.99/mo. or": the short form's full stop ends no sentence here.
    if (r.is_symbol(end, '.') && !r.is(end + 1, atom_kind::digits) &&
        !r.sentence_ends_after(end, true))
      ++end;
  }
  return end;
}

}  // namespace

// The sign after the amount may come after comma decimals, as written
// where such signs follow ("3,50 EUR sign").
size_t read_money_after(reading &r, size_t i, number &n) {
  // Works on a number the caller has already parsed. No match is reported as 0, not as i, unlike
  // the readers above.
  size_t j = n.last;
  char32_t sign = 0;
  size_t end = 0;
  if (!n.decimal && !n.grouped && r.is_symbol(j, ',') && r.is_digits(j + 1, 2, 2)) {
    const size_t k = r.is_gap(j + 2) ? j + 3 : j + 2;
    if (r.is_marker(k, MARK_CURRENCY)) {
      // n is changed only once the currency sign has been seen, so without one "3,50" goes back to
      // the caller as it came. With a gap the sign is at j + 3, without one at j + 2.
      n.decimal = true;
      n.point_at = r.at(j), n.fraction_at = r.at(j + 1);
      n.fraction = std::string(r.text(j + 1));
      sign = r.w.value_at(r.at(k));
      end = k + 1;
    }
  }
  const size_t k = r.is_gap(j) ? j + 1 : j;
  if (end == 0 && r.is_marker(k, MARK_CURRENCY)) {
    sign = r.w.value_at(r.at(k));
    end = k + 1;
  }
  // "40 CHF", "12.50 EUR"
  if (end == 0 && r.is_gap(j) && r.is(k, atom_kind::letters) && !r.is_alnum(k + 1)) {
    // "Rs" is accepted before an amount but not after it.
    if (const currency_code *c = find_code(CODES, r.text(k)); c != nullptr && c->code != "Rs") {
      sayer say{r, r.at(i)};
      say_money(say, n, unit_of(*c), "", r.at(k));
      return k + 1;
    }
  }
  if (end == 0) return 0;
  sayer say{r, r.at(i)};
  // In both spellings end is one past the sign, so end - 1 places the unit's words on the sign
  // itself.
  say_money(say, n, money_of(sign), "", r.at(end - 1));
  return end;
}

}  // namespace parlanox::reader::preparation
