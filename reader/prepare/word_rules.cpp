// Words that are not said as written: abbreviations, letters said one by
// one, Roman numerals, and letters run together with digits.
#include <string>
#include <vector>

#include "number_reading.h"
#include "number_words.h"
#include "reading_context.h"
#include "reading_tables.h"

namespace parlanox::reader::preparation {
namespace {

bool capital_word_after(const reading &r, size_t k) {
  return r.is_gap(k) && r.is(k + 1, atom_kind::letters) && is_capitalised(r.text(k + 1));
}

// A capitalised word right before atom i that is not just the first word
// of a sentence: "Main" in "123 Main St.", not "Visit" in "Visit St. Louis".
bool name_before(const reading &r, size_t i) {
  if (i < 2 || !r.is_gap(i - 1) || !r.is(i - 2, atom_kind::letters) ||
      !is_capitalised(r.text(i - 2)))
    return false;
  if (i < 3 || !r.is_gap(i - 3)) return false;
  return i >= 4 && !(r.is_symbol(i - 4, '.') || r.is_symbol(i - 4, '!') || r.is_symbol(i - 4, '?'));
}

int roman_numeral_value(std::string_view t);

// "NW", "SE" after a street: a part of the city.
std::string_view compass_point(std::string_view t) {
  if (t == "NW") return "Northwest";
  if (t == "NE") return "Northeast";
  if (t == "SW") return "Southwest";
  if (t == "SE") return "Southeast";
  return {};
}

size_t read_abbreviation(reading &r, size_t i) {
  // Every entry is a short word, or has a full stop or slash after its
  // first letters.
  if ((r.text(i).size() > 4 && !r.is_symbol(i + 1, '.') && !r.is_symbol(i + 1, '/')) ||
      !word_starts_at(r, i)) {
    return i;
  }
  const uint32_t start = r.at(i);
  const abbreviation *a = find_abbreviation(std::string_view(r.w.text).substr(start, 16));
  if (a == nullptr) return i;
  const uint32_t stop = start + static_cast<uint32_t>(a->written.size());
  size_t end = i;
  while (end < r.size() && r.at(end) < stop) ++end;
  if (r.at(end) != stop) return i;
  const char last = a->written.back();
  const bool full_stop = last == '.';
  if (is_letter_byte(last) && (r.is_alnum(end) || r.is_symbol(end, '\''))) return i;
  std::string_view said = a->said;
  bool keep_stop = full_stop;  // the full stop may also end the sentence
  switch (a->use) {
    case abbreviation_use::title: {
      keep_stop = false;
      const bool name_after =
          capital_word_after(r, end) ||
          (full_stop && r.is(end, atom_kind::letters) && is_capitalised(r.text(end)));
      const std::string_view key = a->written.substr(0, 2);
      if (key == "St") {
        // Saint before a name, Street after one: "St. Louis", "Main St."
        if (name_before(r, i) || (!name_after && full_stop)) {
          said = "Street", keep_stop = full_stop;
        } else if (!name_after) {
          return i;
        }
      } else if (key == "Dr") {
        // Drive after a street's name ("Elm Dr."), else Doctor.
        const bool street =
            full_stop && (name_before(r, i) || (!name_after && is_capitalised(r.word_before(i))));
        if (street) {
          said = "Drive", keep_stop = true;
        } else if (!name_after) {
          if (!full_stop) return i;
          keep_stop = true;
        }
      } else if (!name_after) {
        return i;
      }
      break;
    }
    case abbreviation_use::honorific:
      keep_stop = false;
      break;
    case abbreviation_use::after_name:
      if (!is_capitalised(r.word_before(i))) return i;
      break;
    case abbreviation_use::before_number: {
      const size_t k = r.is_gap(end) ? end + 1 : end;
      // "vol. III", "Ch. IV": a Roman numeral is the number.
      if (r.is(k, atom_kind::letters) && is_all_upper(r.text(k)) && !r.is_alnum(k + 1) &&
          roman_numeral_value(r.text(k)) > 0) {
        r.out.word(said, start);
        r.out.word(number_words(std::to_string(roman_numeral_value(r.text(k)))), r.at(k));
        return k + 1;
      }
      if (!r.is(k, atom_kind::digits)) return i;
      keep_stop = false;
      break;
    }
    case abbreviation_use::anywhere:
      break;
    case abbreviation_use::leading:
      keep_stop = false;
      break;
  }
  r.out.word(said, start);
  // "Pennsylvania Ave. NW": the part of the city goes with the street.
  if (r.is_gap(end) && r.is(end + 1, atom_kind::letters) &&
      !compass_point(r.text(end + 1)).empty() && !r.is_alnum(end + 2)) {
    r.out.word(compass_point(r.text(end + 1)), r.at(end + 1));
    return end + 2;
  }
  if (keep_stop && r.sentence_ends_after(end - 1, true)) r.out.mark('.', r.at(end - 1));
  return end;
}

// U.S., U.S.A., a.m.: letters with full stops, said one by one.
size_t read_dotted_letters(reading &r, size_t i) {
  if (!word_starts_at(r, i)) return i;
  size_t k = i;
  std::string letters;
  while (r.is(k, atom_kind::letters) && r.text(k).size() == 1 && r.is_symbol(k + 1, '.')) {
    letters += r.text(k);
    k += 2;
  }
  if (letters.size() < 2 || r.is_alnum(k)) return i;
  r.out.word(spelled(letters), r.at(i));
  if (r.sentence_ends_after(k - 1, false)) r.out.mark('.', r.at(k - 1));
  return k;
}

bool short_capitals(std::string_view t) { return is_all_upper(t) && t.size() <= 3; }

// AT&T, Q&A, R&D.
size_t read_letters_and_letters(reading &r, size_t i) {
  if (!word_starts_at(r, i) || !short_capitals(r.text(i)) || !r.is_symbol(i + 1, '&') ||
      !r.is(i + 2, atom_kind::letters) || !short_capitals(r.text(i + 2)) || r.is_alnum(i + 3)) {
    return i;
  }
  r.out.word(spelled(r.text(i)), r.at(i));
  r.out.word("and", r.at(i + 1));
  r.out.word(spelled(r.text(i + 2)), r.at(i + 2));
  return i + 3;
}

// C#, F#: a note or a language, "sharp".
size_t read_sharp(reading &r, size_t i) {
  const std::string_view t = r.text(i);
  if (t.size() != 1 || t[0] < 'A' || t[0] > 'G' || !word_starts_at(r, i) ||
      !r.is_symbol(i + 1, '#') || r.is_alnum(i + 2)) {
    return i;
  }
  r.out.word(std::string(t) + " sharp", r.at(i));
  return i + 2;
}

bool has_triple_letter(std::string_view t) {
  for (size_t i = 2; i < t.size(); ++i) {
    if (t[i] == t[i - 1] && t[i] == t[i - 2]) return true;
  }
  return false;
}

// A neighbouring word in capitals with vowels ("HELP US") means the text
// is shouted, not that "US" is an acronym.
bool shouted_around(const reading &r, size_t i) {
  const auto shouted = [&](size_t k) {
    const std::string_view t = r.text(k);
    return r.is(k, atom_kind::letters) && t.size() >= 3 && is_all_upper(t) && has_vowel(t);
  };
  return (i >= 2 && r.is_gap(i - 1) && shouted(i - 2)) || (r.is_gap(i + 1) && shouted(i + 2));
}

// TV, BBC, NFL (capitals without vowels), and the few with vowels a
// listener expects letter by letter (US, AI); plurals "TVs" too.
size_t read_acronym(reading &r, size_t i) {
  if (!word_starts_at(r, i) || r.is_alnum(i + 1)) return i;
  const std::string_view t = r.text(i);
  const bool plural = t.size() >= 3 && t.back() == 's' && is_all_upper(t.substr(0, t.size() - 1));
  const std::string_view stem = plural ? t.substr(0, t.size() - 1) : t;
  if (stem.size() < 2 || stem.size() > 6 || !is_all_upper(stem)) return i;
  // Two or three capitals are letters ("GPU", "NSA") unless they make a
  // word ("THE", "RAM"); longer ones with vowels are words ("NASA") but for
  // the few known to be spelled.
  const bool short_letters = stem.size() <= 3 && !is_capital_word(stem);
  const bool spell = has_vowel(stem)
                         ? (is_spelled_acronym(stem) || short_letters) && !shouted_around(r, i)
                         : !is_consonant_word(stem) && !has_triple_letter(stem);
  // "AD 79": the era before a year.
  const bool era = stem == "AD" && r.is_gap(i + 1) && r.is_digits(i + 2, 1, 4);
  if (!spell && !era) return i;
  r.out.word(spelled(stem) + (plural ? "'s" : ""), r.at(i));
  // "UTF-16", "MP-40": the number after the letters is a name's part.
  if (!plural && r.is_symbol(i + 1, '-') && r.is_digits(i + 2, 1, 3) && !r.is_alnum(i + 3) &&
      !r.is_symbol(i + 3, '-')) {
    r.out.word(number_words(r.text(i + 2)), r.at(i + 2));
    return i + 3;
  }
  return i + 1;
}

// L and C count only in numerals of three letters or more: "XL" is a
// size, "CV" a résumé. D and M are left to acronyms ("DC", "MD").
int roman_value(char c) {
  switch (c) {
    case 'I':
      return 1;
    case 'V':
      return 5;
    case 'X':
      return 10;
    case 'L':
      return 50;
    case 'C':
      return 100;
    default:
      return 0;
  }
}

std::string to_roman(int value) {
  static constexpr std::pair<int, const char *> parts[] = {{100, "C"}, {90, "XC"}, {50, "L"},
                                                           {40, "XL"}, {10, "X"},  {9, "IX"},
                                                           {5, "V"},   {4, "IV"},  {1, "I"}};
  std::string out;
  for (const auto &[v, s] : parts) {
    while (value >= v) out += s, value -= v;
  }
  return out;
}

// The value of a Roman numeral of two letters or more, or 0.
int roman_numeral_value(std::string_view t) {
  if (t.size() < 2 || t.size() > 7) return 0;
  int value = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    const int v = roman_value(t[k]);
    if (v == 0 || (v >= 50 && t.size() < 3)) return 0;
    value += k + 1 < t.size() && v < roman_value(t[k + 1]) ? -v : v;
  }
  return value > 0 && to_roman(value) == t ? value : 0;
}

// Words after which "I" is the pronoun, even after a ruler's name
// ("Elizabeth I think").
bool pronoun_follows(const reading &r, size_t i) {
  static constexpr std::string_view verbs[] = {
      "am",   "think",   "know",  "have", "will", "would", "can",  "had", "said",  "do",
      "feel", "believe", "guess", "want", "love", "hope",  "mean", "was", "could", "should"};
  if (!r.is_gap(i + 1) || !r.is(i + 2, atom_kind::letters)) return false;
  return is_one_of(r.text(i + 2), verbs);
}

// Numerals after a name: ordinals after rulers and popes ("Elizabeth II",
// "Pope Pius XII": "the second", "the twelfth"), cardinals after anything
// else that is numbered ("World War II", "Apollo XIII", "Super Bowl LIX").
size_t read_roman_numeral(reading &r, size_t i) {
  const std::string_view t = r.text(i);
  if (t.empty() || t.size() > 7 || !word_starts_at(r, i) || r.is_alnum(i + 1) ||
      r.is_symbol(i + 1, '\''))
    return i;
  if (i < 2 || !r.is_gap(i - 1) || !r.is(i - 2, atom_kind::letters)) return i;
  const std::string_view before = r.text(i - 2);
  if (!is_capitalised(before)) return i;
  // "CHAPTER IV" in a heading counts as "Chapter IV" does; other capitals
  // around it are shouting, not a name.
  std::string counter(before);
  for (size_t k = 1; k < counter.size(); ++k) {
    counter[k] = static_cast<char>(lower_byte(counter[k]));
  }
  const bool counts = counts_roman_numeral(counter);
  if (is_all_upper(before) && !counts) return i;
  const bool ruler = !counts && (is_regnal_name(before) ||
                                 (i >= 4 && r.is_gap(i - 3) && r.is(i - 4, atom_kind::letters) &&
                                  is_ruler_title(r.text(i - 4))));
  // A lone "I" is the pronoun but after a counting word or a ruler.
  // "Henry I of England", "Queen Elizabeth I": not "Mary I think".
  const bool titled = i >= 4 && r.is_gap(i - 3) && is_ruler_title(r.text(i - 4));
  const bool of_after = r.is_gap(i + 1) && r.is_word(i + 2, "of");
  if (t.size() == 1 &&
      (t != "I" || !(counts || (ruler && (titled || of_after))) || pronoun_follows(r, i)))
    return i;
  int value = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    const int v = roman_value(t[k]);
    if (v == 0 || (v >= 50 && t.size() < 3)) return i;
    value += k + 1 < t.size() && v < roman_value(t[k + 1]) ? -v : v;
  }
  if (value < 1 || to_roman(value) != t) return i;
  const std::string digits = std::to_string(value);
  r.out.word(ruler ? "the " + ordinal_words(digits) : number_words(digits), r.at(i));
  return i + 1;
}

// Prefixes of numbered documents and identifiers, whose numbers are
// codes: "RFC 9110", "ISO 8601".
bool is_identifier_prefix(std::string_view t) {
  static constexpr std::string_view prefixes[] = {"RFC",  "ISO",  "CVE",  "IEC",  "IEEE", "EN",
                                                  "DIN",  "ANSI", "PEP",  "JSR",  "KB",   "ISBN",
                                                  "ISSN", "NIST", "FIPS", "ECMA", "CWE",  "GHSA"};
  return is_one_of(t, prefixes);
}

// Identifiers in their written groups: the letters one by one, each group
// of digits digit by digit ("CVE-2023-4863", "RFC 9110", "flight UA 93").
size_t read_identifier(reading &r, size_t i) {
  const std::string_view t = r.text(i);
  if (!word_starts_at(r, i) || !is_all_upper(t) || t.size() < 2 || t.size() > 5) return i;
  std::vector<size_t> groups;
  size_t k = i + 1;
  const std::string_view before = r.word_before(i);
  const bool flight = (before == "flight" || before == "Flight") && t.size() == 2;
  if (r.is_gap(k) && r.is_digits(k + 1, flight ? 1 : 3, 8) && !r.is_alnum(k + 2) &&
      (is_identifier_prefix(t) || flight)) {
    groups.push_back(k + 1);
    k += 2;
  } else {
    while (r.is_symbol(k, '-') && r.is(k + 1, atom_kind::digits)) {
      groups.push_back(k + 1);
      k += 2;
    }
    bool long_group = false;
    for (const size_t g : groups) long_group = long_group || r.text(g).size() >= 3;
    if (groups.empty() || !long_group || r.is_alnum(k) ||
        !(is_identifier_prefix(t) || groups.size() >= 2))
      return i;
  }
  r.out.word(spelled(t), r.at(i));
  for (const size_t g : groups) {
    if (g != groups.front() || r.is_symbol(g - 1, '-')) r.out.mark(',', r.at(g - 1));
    r.out.word(digit_words(r.text(g)), r.at(g));
  }
  return k;
}

// Small letters without a vowel, not even "y", are letters: "gcc", "std",
// "npm"; "usr" too. Not "hmm" or "shh".
size_t read_lower_letters(reading &r, size_t i) {
  const std::string_view t = r.text(i);
  if (t.size() < 2 || t.size() > 4 || !word_starts_at(r, i) || r.is_alnum(i + 1) ||
      r.is_symbol(i + 1, '\'') || (r.is_symbol(i + 1, '.') && r.is(i + 2, atom_kind::letters)))
    return i;
  for (const char c : t) {
    if (!is_lower_byte(c)) return i;
  }
  if (t != "usr" && (t.find_first_of("aeiouy") != std::string_view::npos)) return i;
  std::string upper(t);
  for (char &c : upper) c = static_cast<char>(upper_byte(c));
  if (is_consonant_word(upper) || has_triple_letter(upper)) return i;
  r.out.word(spelled(t), r.at(i));
  return i + 1;
}

// Words joined with capitals inside ("SpringBreak", "JavaScript"), and a
// word with letters in capitals at its end ("macOS", "iOS"): read part by
// part, the capitals one by one.
size_t read_camel_case(reading &r, size_t i) {
  const std::string_view t = r.text(i);
  if (t.size() < 3 || !word_starts_at(r, i) || r.is_alnum(i + 1) || is_all_upper(t)) return i;
  // Names with a capital inside them are left whole.
  for (const std::string_view prefix :
       {"Mc", "Mac", "De", "Di", "Da", "Du", "La", "Le", "Van", "Von", "O"}) {
    if (t.substr(0, prefix.size()) == prefix && t.size() > prefix.size() &&
        is_upper_byte(t[prefix.size()]))
      return i;
  }
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t k = 1; k < t.size(); ++k) {
    const bool lower_to_upper = is_lower_byte(t[k - 1]) && is_upper_byte(t[k]);
    if (lower_to_upper) {
      parts.push_back(t.substr(start, k - start));
      start = k;
    }
  }
  parts.push_back(t.substr(start));
  if (parts.size() < 2) return i;
  // A single capital at the end ("PhD") is no part of its own.
  if (parts.back().size() == 1) return i;
  uint32_t at = r.at(i);
  for (const std::string_view p : parts) {
    if (is_all_upper(p) || p.size() == 1) {
      r.out.word(spelled(p), at);
    } else if (p.size() > 1 && is_all_upper(p.substr(0, p.size() - 1))) {
      // "HTMLElement": the capitals before the next word are letters.
      r.out.word(spelled(p.substr(0, p.size() - 1)), at);
      r.out.word(p.substr(p.size() - 1), at);
    } else {
      r.out.word(p, at);
    }
    at += static_cast<uint32_t>(p.size());
  }
  return i + 1;
}

// File names: "setup.cfg", "index.tsx", "Makefile.am": the name, "dot",
// and the extension, spelled when short.
size_t read_file_name(reading &r, size_t i) {
  if (!word_starts_at(r, i)) return i;
  size_t k = i + 1;
  std::vector<size_t> exts;
  while (r.is_symbol(k, '.') && r.is(k + 1, atom_kind::letters) &&
         is_file_extension(r.text(k + 1))) {
    exts.push_back(k + 1);
    k += 2;
  }
  if (exts.empty() || r.is_alnum(k) || (r.is_symbol(k, '.') && r.is_alnum(k + 1))) return i;
  if (read_camel_case(r, i) == i) r.out.word(r.text(i), r.at(i));
  for (const size_t e : exts) {
    const std::string_view ext = r.text(e);
    r.out.word("dot", r.at(e - 1));
    r.out.word(ext.size() <= 3 || !has_vowel(ext) ? spelled(ext) : std::string(ext), r.at(e));
  }
  return k;
}

}  // namespace

size_t read_mixed(reading &r, size_t i) {
  size_t k = i;
  bool letters = false, digits = false;
  for (; r.is_alnum(k); ++k) (r.is(k, atom_kind::letters) ? letters : digits) = true;
  if (!letters || !digits || !word_starts_at(r, i)) return i;
  // "BA117", "A380": a code of capitals and three or more digits, read
  // digit by digit.
  const bool code = k == i + 2 && is_all_upper(r.text(i)) && r.text(i).size() <= 3 &&
                    r.is(i + 1, atom_kind::digits) && r.text(i + 1).size() >= 3;
  for (size_t p = i; p < k; ++p) {
    const std::string_view t = r.text(p);
    if (r.is(p, atom_kind::digits)) {
      r.out.word(t.size() <= 4 && t[0] != '0' && !code ? number_words(t) : digit_words(t), r.at(p));
    } else if (t.size() == 1 || (t.size() <= 3 && (is_all_upper(t) || !has_vowel(t))) ||
               (t.size() <= 4 && is_upper_byte(t[0]) && is_lower_byte(t.back()) &&
                is_all_upper(t.substr(0, t.size() - 1)))) {
      r.out.word(spelled(t), r.at(p));  // "IPv4": "I P V four"
    } else {
      r.out.word(t, r.at(p));
    }
  }
  // "v1.2", "v2.0.1": a version, each part a number.
  if (r.is(k - 1, atom_kind::digits)) {
    while (r.is_symbol(k, '.') && r.is(k + 1, atom_kind::digits) &&
           !r.is(k + 2, atom_kind::letters)) {
      r.out.word("point", r.at(k));
      r.out.word(number_words(r.text(k + 1)), r.at(k + 1));
      k += 2;
    }
  }
  return k;
}

size_t read_word(reading &r, size_t i) {
  if (r.is_symbol(i, '\'')) {
    // '90s
    if (r.is_digits(i + 1, 2, 2) && r.is_word(i + 2, "s") && !r.is_alnum(i + 3) &&
        r.starts_token(i)) {
      const std::string decade = decade_words(r.text(i + 1));
      if (!decade.empty()) {
        r.out.word(decade, r.at(i));
        return i + 3;
      }
    }
    return i;
  }
  if (!r.is(i, atom_kind::letters)) return i;
  // "o'clock", which the engine's letter rules stress wrongly.
  if (r.is_word(i, "o") && r.is_symbol(i + 1, '\'') && r.is_word(i + 2, "clock") &&
      word_starts_at(r, i) && !r.is_alnum(i + 3)) {
    r.out.word("oh clock", r.at(i));
    return i + 3;
  }
  size_t next = read_money_code(r, i);
  if (next == i) next = read_abbreviation(r, i);
  if (next == i) next = read_month_date(r, i);
  if (next == i) next = read_month_alone(r, i);
  if (next == i) next = read_weekday(r, i);
  if (next == i) next = read_dotted_letters(r, i);
  if (next == i) next = read_letters_and_letters(r, i);
  if (next == i) next = read_sharp(r, i);
  if (next == i) next = read_identifier(r, i);
  if (next == i && r.is(i + 1, atom_kind::digits)) next = read_mixed(r, i);
  if (next == i) next = read_file_name(r, i);
  if (next == i) next = read_roman_numeral(r, i);
  if (next == i) next = read_acronym(r, i);
  if (next == i) next = read_lower_letters(r, i);
  if (next == i) next = read_camel_case(r, i);
  return next;
}

}  // namespace parlanox::reader::preparation
