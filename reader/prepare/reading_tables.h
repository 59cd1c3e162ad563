// The words the reading rules say for abbreviations, units, currencies,
// months and the like. Plain constant tables; lookups return null or an
// empty view when a word is not in them.
#pragma once

#include <cstdint>
#include <string_view>

namespace parlanox::reader::preparation {

// True when `word` is one of `list` (an array of words, searched in order).
template <typename List>
bool is_one_of(std::string_view word, const List &list) {
  for (const std::string_view w : list) {
    if (w == word) return true;
  }
  return false;
}

enum class abbreviation_use {
  title,          // before a capitalised name: "Dr. Smith", "Mt. Everest"
  honorific,      // a title wherever it stands, never a sentence's end: "Mr.", "Mrs."
  after_name,     // after a name: "John Smith Jr."
  before_number,  // before digits: "No. 5", "p. 12"
  anywhere,       // wherever it is written, and may end a sentence: "etc.", "Inc."
  leading,        // wherever it is written, and leads on to more: "e.g.", "vs."
};

struct abbreviation {
  std::string_view written;  // as written, with its full stops ("e.g.", "Dr.")
  std::string_view said;
  abbreviation_use use;
};

// The longest entry that `text` starts with (case as written), or null.
const abbreviation *find_abbreviation(std::string_view text);

struct unit {
  std::string_view written;
  std::string_view one;   // "kilometer"
  std::string_view many;  // "kilometers"
  bool attached_only;     // only right after the digits ("5in", not "5 in")
};

const unit *find_unit(std::string_view written);

struct currency {
  char32_t sign;
  std::string_view one, many;            // "dollar", "dollars"
  std::string_view cent_one, cent_many;  // "cent", "cents"; empty when none
};

const currency *find_currency(char32_t sign);

// 1 to 12 for a month's name or its usual short form ("Dec", "Sept"); 0 else.
int month_number(std::string_view word);
std::string_view month_name(int month);

// 1 (Monday) to 7 for a weekday's usual short form ("Tue", "Thurs"); 0 else.
int weekday_number(std::string_view word);
std::string_view weekday_name(int day);
// Short forms that are also words ("Sat", "Sun", "Wed"): read as days only
// where the text around says so.
bool is_worded_weekday(std::string_view word);

// Words before a number that say it is a year ("in 2026", "since 2010").
bool is_year_cue(std::string_view word);
// Words before a Roman numeral that count rather than name ("World War II").
bool counts_roman_numeral(std::string_view word);
// Names that rulers and popes bear, whose numerals are ordinals ("Pius
// XII"), and the titles before them ("King", "Pope").
bool is_regnal_name(std::string_view word);
bool is_ruler_title(std::string_view word);
// Capital-letter words without vowels that are still words ("HMM", "MY").
bool is_consonant_word(std::string_view upper);
// Capital-letter words with vowels that are said letter by letter ("US", "AI").
bool is_spelled_acronym(std::string_view upper);
// Short words in capitals that are English words ("THE", "CAT") or
// acronyms said as words ("RAM", "GIF"), not spelled letter by letter.
bool is_capital_word(std::string_view upper);
// File name extensions ("cfg", "tsx") after a name and a dot.
bool is_file_extension(std::string_view ext);

// Top-level domains that mark a bare word.word as a web address.
bool is_web_domain(std::string_view tld);

}  // namespace parlanox::reader::preparation
