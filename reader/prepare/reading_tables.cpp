/*
 * Answers small vocabulary questions from constant tables: what an abbreviation, unit, currency
 * sign, month or weekday stands for, and whether a word belongs to a given set. The lookups return
 * a pointer into a table, or null when nothing matches; the calendar ones return a number counted
 * from 1, with 0 for no match. That number is what the matching name function takes, so a caller
 * has to rule out 0 in between. No call changes any state, so order and repetition don't matter.
 * Comparisons against the tables are exact, including case, so a caller must pass text in the form
 * the tables use.
 */
#include "reading_tables.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace parlanox::reader::preparation {
namespace {

using use = abbreviation_use;

// clang-format off
constexpr abbreviation ABBREVIATIONS[] = {
    // Titles. "St." and "Dr." are decided by the rules (street or saint,
    // drive or doctor); they are here for their title reading.
    {"Mr.", "Mister", use::honorific}, {"Mrs.", "Missus", use::honorific}, {"Ms.", "Miz", use::honorific},
    {"Messrs.", "Messieurs", use::honorific}, {"Prof.", "Professor", use::honorific},
    {"Dr.", "Doctor", use::title}, {"St.", "Saint", use::title},
    {"Mt.", "Mount", use::title}, {"Ft.", "Fort", use::title}, {"Gen.", "General", use::title},
    {"Capt.", "Captain", use::title}, {"Lt.", "Lieutenant", use::title}, {"Sgt.", "Sergeant", use::title},
    {"Col.", "Colonel", use::title}, {"Maj.", "Major", use::title}, {"Adm.", "Admiral", use::title},
    {"Gov.", "Governor", use::title}, {"Sen.", "Senator", use::title}, {"Rep.", "Representative", use::title},
    {"Rev.", "Reverend", use::title}, {"Fr.", "Father", use::title}, {"Pres.", "President", use::title},
    {"Hon.", "Honorable", use::title}, {"Mr", "Mister", use::title}, {"Mrs", "Missus", use::title},
    {"Ms", "Miz", use::title}, {"Dr", "Doctor", use::title}, {"St", "Saint", use::title},
    {"Mt", "Mount", use::title}, {"Prof", "Professor", use::title},
    {"v.", "versus", use::title}, {"Jr.", "Junior", use::after_name}, {"Sr.", "Senior", use::after_name},
    {"Jr", "Junior", use::after_name}, {"Sr", "Senior", use::after_name},
    {"No.", "number", use::before_number}, {"no.", "number", use::before_number},
    {"Nos.", "numbers", use::before_number}, {"nos.", "numbers", use::before_number},
    {"Vol.", "volume", use::before_number}, {"vol.", "volume", use::before_number},
    {"Ch.", "chapter", use::before_number}, {"ch.", "chapter", use::before_number},
    {"p.", "page", use::before_number}, {"pp.", "pages", use::before_number},
    {"Fig.", "figure", use::before_number}, {"fig.", "figure", use::before_number},
    {"Sec.", "section", use::before_number}, {"sec.", "section", use::before_number},
    {"Art.", "article", use::before_number}, {"Eq.", "equation", use::before_number},
    {"Apt.", "Apartment", use::before_number}, {"Ste.", "Suite", use::before_number},
    {"Bldg.", "Building", use::before_number}, {"ca.", "circa", use::before_number}, {"c.", "circa", use::before_number},
    {"e.g.", "for example", use::leading}, {"i.e.", "that is", use::leading},
    {"E.g.", "For example", use::leading}, {"I.e.", "That is", use::leading},
    {"etc.", "et cetera", use::anywhere}, {"vs.", "versus", use::leading}, {"vs", "versus", use::leading},
    {"cf.", "compare", use::leading}, {"viz.", "namely", use::leading}, {"et al.", "et al", use::anywhere},
    {"a.k.a.", "also known as", use::leading}, {"aka", "also known as", use::leading},
    {"approx.", "approximately", use::leading}, {"Approx.", "Approximately", use::leading},
    {"dept.", "department", use::anywhere}, {"Dept.", "Department", use::anywhere},
    {"Ave.", "Avenue", use::anywhere}, {"Blvd.", "Boulevard", use::anywhere}, {"Rd.", "Road", use::anywhere},
    {"Ln.", "Lane", use::anywhere}, {"Hwy.", "Highway", use::anywhere}, {"Sq.", "Square", use::anywhere},
    {"Ltd.", "Limited", use::anywhere}, {"Corp.", "Corporation", use::anywhere},
    {"Inc.", "Inc", use::anywhere}, {"Bros.", "Brothers", use::anywhere}, {"Co.", "Company", use::anywhere},
    {"Ph.D.", "P H D", use::anywhere}, {"w/o", "without", use::leading}, {"w/", "with", use::leading},
    {"n/a", "not applicable", use::anywhere}, {"N/A", "not applicable", use::anywhere},
    {"and/or", "and or", use::anywhere},
    // Letters, forms and recipes.
    {"ext.", "extension", use::before_number}, {"Ext.", "extension", use::before_number},
    {"incl.", "including", use::leading}, {"Incl.", "Including", use::leading},
    {"excl.", "excluding", use::leading}, {"para.", "paragraph", use::before_number},
    {"Para.", "paragraph", use::before_number}, {"paras.", "paragraphs", use::before_number},
    {"art.", "article", use::before_number}, {"pg.", "page", use::before_number},
    {"est.", "established", use::before_number}, {"Est.", "established", use::before_number},
    {"tel.", "telephone", use::leading}, {"Tel.", "telephone", use::leading},
    {"Re:", "regarding", use::leading}, {"RE:", "regarding", use::leading},
    {"re:", "regarding", use::leading}, {"qtr.", "quarter", use::anywhere},
    {"Qtr.", "Quarter", use::anywhere},
    {"misc.", "miscellaneous", use::anywhere}, {"govt.", "government", use::anywhere},
    {"Govt.", "Government", use::anywhere}, {"max.", "maximum", use::leading},
    {"min.", "minimum", use::leading}, {"Ave", "Avenue", use::after_name},
    {"Blvd", "Boulevard", use::after_name}, {"Rd", "Road", use::after_name},
    {"Ct.", "Court", use::after_name}, {"Pl.", "Place", use::after_name},
    {"Pkwy.", "Parkway", use::after_name}, {"Univ.", "University", use::leading},
    {"Assn.", "Association", use::leading}, {"Intl.", "International", use::leading},
    {"Sect.", "section", use::before_number}, {"sect.", "section", use::before_number},
    {"Temp.", "Temperature", use::leading}, {"temp.", "temperature", use::leading},
    {"Esq.", "Esquire", use::after_name},
};
// clang-format on

// clang-format off
constexpr unit UNITS[] = {
    {"km", "kilometer", "kilometers", false}, {"m", "meter", "meters", false},
    {"cm", "centimeter", "centimeters", false}, {"mm", "millimeter", "millimeters", false},
    {"nm", "nanometer", "nanometers", false}, {"mi", "mile", "miles", false},
    {"ft", "foot", "feet", false}, {"yd", "yard", "yards", false}, {"in", "inch", "inches", true},
    {"kg", "kilogram", "kilograms", false}, {"g", "gram", "grams", false},
    {"mg", "milligram", "milligrams", false}, {"lb", "pound", "pounds", false},
    {"lbs", "pound", "pounds", false}, {"oz", "ounce", "ounces", false},
    {"l", "liter", "liters", false}, {"L", "liter", "liters", false},
    {"ml", "milliliter", "milliliters", false}, {"mL", "milliliter", "milliliters", false},
    {"gal", "gallon", "gallons", false}, {"mph", "mile per hour", "miles per hour", false},
    {"kph", "kilometer per hour", "kilometers per hour", false},
    {"mpg", "mile per gallon", "miles per gallon", false},
    {"Hz", "hertz", "hertz", false}, {"kHz", "kilohertz", "kilohertz", false},
    {"MHz", "megahertz", "megahertz", false}, {"GHz", "gigahertz", "gigahertz", false},
    {"W", "watt", "watts", false}, {"kW", "kilowatt", "kilowatts", false},
    {"MW", "megawatt", "megawatts", false}, {"kWh", "kilowatt hour", "kilowatt hours", false},
    {"V", "volt", "volts", false}, {"mA", "milliamp", "milliamps", false},
    {"mAh", "milliamp hour", "milliamp hours", false},
    {"KB", "kilobyte", "kilobytes", false}, {"kB", "kilobyte", "kilobytes", false},
    {"MB", "megabyte", "megabytes", false}, {"GB", "gigabyte", "gigabytes", false},
    {"TB", "terabyte", "terabytes", false}, {"kbps", "kilobit per second", "kilobits per second", false},
    {"Mbps", "megabit per second", "megabits per second", false},
    {"Gbps", "gigabit per second", "gigabits per second", false},
    {"ms", "millisecond", "milliseconds", false}, {"ns", "nanosecond", "nanoseconds", false},
    {"sec", "second", "seconds", false},
    {"secs", "second", "seconds", false}, {"min", "minute", "minutes", false},
    {"mins", "minute", "minutes", false}, {"h", "hour", "hours", true}, {"hr", "hour", "hours", false},
    {"hrs", "hour", "hours", false}, {"yr", "year", "years", false}, {"yrs", "year", "years", false},
    {"px", "pixel", "pixels", false}, {"dB", "decibel", "decibels", false},
    {"cal", "calorie", "calories", false}, {"kcal", "kilocalorie", "kilocalories", false},
    {"rpm", "revolution per minute", "revolutions per minute", false},
    {"bpm", "beat per minute", "beats per minute", false},
    {"fps", "frame per second", "frames per second", false},
    {"psi", "pound per square inch", "pounds per square inch", false},
    {"ppm", "part per million", "parts per million", false},
    {"tsp", "teaspoon", "teaspoons", false}, {"tbsp", "tablespoon", "tablespoons", false},
    {"Tbsp", "tablespoon", "tablespoons", false}, {"pt", "pint", "pints", false},
    {"qt", "quart", "quarts", false}, {"pts", "point", "points", false},
    {"s", "second", "seconds", false}, {"mmol", "millimole", "millimoles", false},
    {"mol", "mole", "moles", false}, {"mg/dL", "milligram per deciliter", "milligrams per deciliter", false},
    {"dL", "deciliter", "deciliters", false}, {"N", "newton", "newtons", false},
    {"Nm", "newton meter", "newton meters", false}, {"Pa", "pascal", "pascals", false},
    {"kPa", "kilopascal", "kilopascals", false}, {"hPa", "hectopascal", "hectopascals", false},
    {"A", "amp", "amps", false}, {"kV", "kilovolt", "kilovolts", false},
    {"mV", "millivolt", "millivolts", false}, {"kJ", "kilojoule", "kilojoules", false},
    {"J", "joule", "joules", false}, {"MWh", "megawatt hour", "megawatt hours", false},
    {"GWh", "gigawatt hour", "gigawatt hours", false}, {"Wh", "watt hour", "watt hours", false},
    {"ha", "hectare", "hectares", false}, {"ac", "acre", "acres", false},
    {"pp", "percentage point", "percentage points", false},
    {"ohm", "ohm", "ohms", false}, {"kohm", "kilohm", "kilohms", false},
    {"Mohm", "megohm", "megohms", false},
    {"wk", "week", "weeks", false}, {"wks", "week", "weeks", false},
    {"mo", "month", "months", false}, {"mos", "month", "months", false},
    {"d", "day", "days", true},
    {"mcg", "microgram", "micrograms", false}, {"IU", "international unit", "international units", false},
};
// clang-format on

// clang-format off
constexpr currency CURRENCIES[] = {
    {U'$', "dollar", "dollars", "cent", "cents"},     {U'\u00A3', "pound", "pounds", "penny", "pence"},
    {U'\u20AC', "euro", "euros", "cent", "cents"},    {U'\u00A5', "yen", "yen", "", ""},
    {U'\u00A2', "cent", "cents", "", ""},             {U'\u20B9', "rupee", "rupees", "paisa", "paise"},
    {U'\u20A9', "won", "won", "", ""},                {U'\u20BD', "ruble", "rubles", "kopek", "kopeks"},
    {U'\u20BA', "lira", "lira", "kurus", "kurus"},    {U'\u20AA', "shekel", "shekels", "agora", "agorot"},
    {U'\u20B1', "peso", "pesos", "centavo", "centavos"}, {U'\u20BF', "bitcoin", "bitcoins", "", ""},
    {U'\u20A6', "naira", "naira", "kobo", "kobo"},    {U'\u20AB', "dong", "dong", "", ""},
    {U'\u0E3F', "baht", "baht", "satang", "satang"},  {U'\u20B4', "hryvnia", "hryvnias", "", ""},
};
// clang-format on

constexpr std::array<std::string_view, 12> MONTHS = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

// Finds the longest table entry that text begins with; the rest of text may be anything. Nothing
// here looks at the character after the match, so "Strand" yields the entry for "St", and a caller
// that wants whole words must check that boundary itself. The entry's use label is not consulted
// either: it comes back with the entry for the caller to weigh against the surrounding words. The
// pointer refers to a constant table, so it stays valid and must not be freed.
const abbreviation *find_abbreviation(std::string_view text) {
  const abbreviation *best = nullptr;
  // Has to come before the loop, which reads text[0]; an empty view has no first character to
  // read.
  if (text.empty()) return nullptr;
  for (const auto &a : ABBREVIATIONS) {
    // Two cheap tests before the full comparison: the first character must agree, and the entry
    // must be longer than the best match so far. The null test stands first so that best is not
    // dereferenced before there is a match. Every entry needs at least one character, since
    // written[0] is read unconditionally.
    if (a.written[0] != text[0] || (best != nullptr && a.written.size() <= best->written.size()))
      continue;
    // substr stops at the end of text, so when text is shorter than the entry the comparison
    // simply fails instead of reading past the end: "e.g" does not match "e.g.".
    if (text.substr(0, a.written.size()) == a.written) {
      // The search goes on after a hit because a longer entry may stand further down. For "Ste. 4"
      // the entry "St" matches first with 2 characters, then "Ste." with 4 replaces it, giving
      // Suite rather than Saint. Table order therefore does not affect the result, as long as no
      // written form is listed twice.
      best = &a;
    }
  }
  // Still null if no entry was a prefix of text.
  return best;
}

// Unlike find_abbreviation, this compares the whole string, so the caller must cut the unit out of
// the text first, without a trailing period. "min" is the minute here, while "min." finds nothing
// in this table and is "minimum" among the abbreviations.
const unit *find_unit(std::string_view written) {
  for (const auto &u : UNITS) {
    // Case carries meaning and must not be folded before the call: "nm" is the nanometer and "Nm"
    // the newton meter, "mW" is not listed but "MW" is the megawatt. Spellings that should work in
    // both cases, such as "ml" and "mL", have an entry for each.
    if (u.written == written) return &u;
  }
  // Also the result for an empty string, as no unit has an empty written form.
  return nullptr;
}

// Takes one decoded code point, not bytes. The euro sign is three bytes in UTF-8, so the text has
// to be decoded before a sign from it can be looked up.
const currency *find_currency(char32_t sign) {
  for (const auto &c : CURRENCIES) {
    // Signs are unique in the table, so the first hit is the only one. A second entry for the same
    // sign would never be reached.
    if (c.sign == sign) return &c;
  }
  // Letter codes such as USD are not signs and can't be found here; is_spelled_acronym knows that
  // one as letters to be spelled.
  return nullptr;
}

// Accepts a full English month name or its first three letters, capitalized and without a period,
// and returns 1 to 12. "March" and "Mar" both give 3; "march" and "Mar." give 0.
int month_number(std::string_view word) {
  // The one four-letter short form needs its own line: "Sept" is neither the full name nor three
  // letters long, so the loop below would miss it.
  if (word == "Sept") return 9;
  for (size_t i = 0; i < MONTHS.size(); ++i) {
    // The first three letters differ for all twelve months, so at most one index can match. "Sep"
    // equals the start of MONTHS[8], and adding 1 to the index gives 9. "May" is its own short
    // form and passes the first test.
    if (word == MONTHS[i] || (word.size() == 3 && MONTHS[i].substr(0, 3) == word))
      return static_cast<int>(i + 1);
  }
  // Zero is free to mean "not a month" because real months start at 1. is_year_cue relies on this.
  return 0;
}

// The month must be 1 to 12, as operator[] on the array does no range check. A 0 from month_number
// would become -1 and then a huge index once cast to size_t, so test for it before calling.
std::string_view month_name(int month) { return MONTHS[static_cast<size_t>(month - 1)]; }

// Recognizes short forms only, numbered from Monday as 1 to Sunday as 7. A full name such as
// "Monday" gives 0, as does a short form with its period still attached.
int weekday_number(std::string_view word) {
  // Tuesday and Thursday have several short forms, so the number is stored beside each word
  // instead of being worked out from its position.
  static constexpr std::pair<std::string_view, int> days[] = {
      {"Mon", 1},  {"Tue", 2},   {"Tues", 2}, {"Wed", 3}, {"Thu", 4},
      {"Thur", 4}, {"Thurs", 4}, {"Fri", 5},  {"Sat", 6}, {"Sun", 7}};
  for (const auto &[w, d] : days) {
    if (w == word) return d;
  }
  // Zero lies outside the 1 to 7 that weekday_name accepts, so it must be handled before that
  // call.
  return 0;
}

// Turns a number from weekday_number back into the full name, so "Thurs" becomes 4 and then
// "Thursday". The day must be 1 to 7.
std::string_view weekday_name(int day) {
  static constexpr std::array<std::string_view, 7> names = {
      "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  // Shifts the Monday-is-1 numbering to the array's index from 0. The order of names must stay in
  // step with the numbers in weekday_number.
  return names[static_cast<size_t>(day - 1)];
}

// Picks out the weekday short forms that are also ordinary English words, as in "Sat down" or "Sun
// and rain". weekday_number accepts all three as well, so its answer alone can't tell the two
// readings apart.
bool is_worded_weekday(std::string_view word) {
  return word == "Wed" || word == "Sat" || word == "Sun";
}

// Tells whether a word makes it likely that a number next to it is a year, as in "since 1990" or
// "March 1990". It judges the word alone; the number is not seen here.
bool is_year_cue(std::string_view word) {
  // Capitalized forms are separate entries, because matching is by case. The array size is written
  // out by hand: with too many words it won't compile, but with too few the spare places become
  // empty strings without a warning. The same holds for the other fixed-size lists below.
  static constexpr std::array<std::string_view, 25> cues = {
      "in",   "In",     "since",  "Since",  "by",     "from",   "From",   "until", "till",
      "year", "Year",   "circa",  "before", "after",  "around", "during", "early", "late",
      "mid",  "summer", "winter", "spring", "autumn", "born",   "died"};
  // Any word month_number accepts counts too, including "Sept" and the short forms, so a change
  // there also changes what is taken as a year cue.
  return is_one_of(word, cues) || month_number(word) != 0;
}

// Lists words that are commonly followed by a numeral read as a plain count: "Chapter IV" is
// chapter four, not "the fourth". Only the capitalized singular is listed, so "chapter" and
// "Chapters" give false.
bool counts_roman_numeral(std::string_view word) {
  static constexpr std::array<std::string_view, 22> counters = {
      "Chapter", "Part",     "Book",  "Volume", "Act",   "Scene",   "War",    "Phase",
      "Section", "Article",  "Type",  "Class",  "Stage", "Level",   "Season", "Episode",
      "Title",   "Appendix", "Round", "Step",   "Grade", "Category"};
  return is_one_of(word, counters);
}

// Covers names that rulers and popes bear with an ordinal, as in "Henry VIII", read "the eighth".
// Names are held as single words, so "John Paul" is found as "John" or as "Paul" but not as one
// string. Many are everyday first names too, so a match says nothing without a numeral after it.
bool is_regnal_name(std::string_view word) {
  static constexpr std::array<std::string_view, 64> names = {
      "Henry",       "Elizabeth", "Charles",   "George",   "Edward",    "William",   "James",
      "Louis",       "Pius",      "John",      "Paul",     "Benedict",  "Gregory",   "Leo",
      "Innocent",    "Clement",   "Richard",   "Mary",     "Alexander", "Peter",     "Nicholas",
      "Frederick",   "Philip",    "Ferdinand", "Isabella", "Catherine", "Ivan",      "Napoleon",
      "Constantine", "Justinian", "Ramesses",  "Otto",     "Rudolf",    "Boniface",  "Urban",
      "Sixtus",      "Felix",     "Francis",   "Joseph",   "Wilhelm",   "Friedrich", "Carlos",
      "Juan",        "Alfonso",   "Umberto",   "Victor",   "Haakon",    "Olav",      "Harald",
      "Gustav",      "Christian", "Frederik",  "Willem",   "Albert",    "Ptolemy",   "Cleopatra",
      "Darius",      "Mehmed",    "Selim",     "Murad",    "David",     "Robert",    "Malcolm",
      "Stephen"};
  return is_one_of(word, names);
}

// Matches the title itself, not the name that follows: in "King Henry" only the first word passes
// here, and the second is a matter for is_regnal_name.
bool is_ruler_title(std::string_view word) {
  static constexpr std::array<std::string_view, 10> titles = {
      "King", "Queen", "Pope", "Emperor", "Empress", "Tsar", "Czar", "Sultan", "Pharaoh", "Prince"};
  return is_one_of(word, titles);
}

// Holds words and sounds written without A, E, I, O or U. A test that looks only for those vowels
// would take "RHYTHM" or "WHY" for a set of initials. The argument must already be in capitals;
// "why" is not found.
bool is_consonant_word(std::string_view upper) {
  static constexpr std::array<std::string_view, 36> words = {
      "HMM", "HM",   "MMM",  "SHH",  "SH",   "PSST",   "BRR",   "GRR",   "ZZZ",
      "TSK", "PFFT", "NTH",  "MY",   "BY",   "WHY",    "SKY",   "FLY",   "TRY",
      "DRY", "CRY",  "SHY",  "SPY",  "PLY",  "FRY",    "PRY",   "SLY",   "WRY",
      "GYM", "MYTH", "LYNX", "HYMN", "SYNC", "RHYTHM", "NYMPH", "CRYPT", "TRYST"};
  return is_one_of(upper, words);
}

// The opposite exception to is_consonant_word: each entry contains a vowel and could pass for a
// word, yet is said letter by letter, like "FAQ" or "UAE". No entry here appears in
// is_capital_word, and new ones should keep it that way so that the two never both say yes.
bool is_spelled_acronym(std::string_view upper) {
  static constexpr std::array<std::string_view, 20> words = {
      "US",  "UN",   "UAE", "AI",  "ID",  "IQ",  "OS",  "UX",   "FAQ",  "DIY",
      "ICU", "NCAA", "EA",  "IMF", "UTC", "USD", "EUR", "ACLU", "USSR", "BCE"};
  return is_one_of(upper, words);
}

// Recognizes short words that may turn up in capitals, as in a heading or a shout, so "THE" can be
// told from initials. Entries have at most three letters, so longer words give false. Common words
// without a vowel, such as "BY" and "WHY", are in is_consonant_word instead, and a caller needs
// both checks to cover them.
bool is_capital_word(std::string_view upper) {
  static constexpr std::string_view words[] = {
      "A",   "I",   "AM",  "AN",  "AS",  "AT",  "BE",  "DO",  "GO",  "HE",  "HI",  "IF",  "IN",
      "IS",  "IT",  "ME",  "NO",  "OF",  "OH",  "OK",  "ON",  "OR",  "OX",  "SO",  "TO",  "UP",
      "WE",  "AH",  "EH",  "HA",  "LO",  "YA",  "YO",  "ADD", "AGE", "AGO", "AID", "AIM", "AIR",
      "ALL", "AND", "ANY", "APE", "ARE", "ARK", "ARM", "ART", "ASH", "ASK", "ATE", "AWE", "AXE",
      "BAD", "BAG", "BAN", "BAR", "BAT", "BED", "BEE", "BET", "BID", "BIG", "BIN", "BIT", "BOB",
      "BOW", "BOX", "BOY", "BUD", "BUG", "BUN", "BUS", "BUT", "BUY", "CAB", "CAN", "CAP", "CAR",
      "CAT", "COP", "COW", "CUP", "CUT", "DAD", "DAY", "DEN", "DID", "DIE", "DIG", "DIM", "DOG",
      "DOT", "DUE", "DUG", "EAR", "EAT", "EGG", "EGO", "ELF", "END", "ERA", "EVE", "EYE", "FAN",
      "FAR", "FAT", "FED", "FEE", "FEW", "FIG", "FIN", "FIT", "FIX", "FOE", "FOG", "FOR", "FOX",
      "FUN", "FUR", "GAP", "GAS", "GET", "GOD", "GOT", "GUM", "GUN", "GUT", "GUY", "HAD", "HAM",
      "HAS", "HAT", "HEN", "HER", "HEY", "HID", "HIM", "HIP", "HIS", "HIT", "HOG", "HOP", "HOT",
      "HOW", "HUB", "HUE", "HUG", "HUT", "ICE", "ILL", "INK", "INN", "ION", "ITS", "JAM", "JAR",
      "JAW", "JET", "JOB", "JOG", "JOY", "JUG", "KEG", "KEY", "KID", "KIN", "KIT", "LAB", "LAD",
      "LAP", "LAW", "LAY", "LED", "LEG", "LET", "LID", "LIE", "LIP", "LIT", "LOG", "LOT", "LOW",
      "MAD", "MAN", "MAP", "MAT", "MAY", "MEN", "MET", "MIX", "MOB", "MOM", "MUD", "MUG", "NAP",
      "NET", "NEW", "NOD", "NOR", "NOT", "NOW", "NUT", "OAK", "ODD", "OFF", "OFT", "OIL", "OLD",
      "ONE", "OPT", "ORE", "OUR", "OUT", "OWE", "OWL", "OWN", "PAD", "PAN", "PAT", "PAW", "PAY",
      "PEA", "PEN", "PER", "PET", "PIE", "PIG", "PIN", "PIT", "POP", "POT", "PUT", "RAG", "RAM",
      "RAN", "RAT", "RAW", "RAY", "RED", "RIB", "RID", "RIG", "RIM", "RIP", "ROB", "ROD", "ROT",
      "ROW", "RUB", "RUG", "RUN", "SAD", "SAT", "SAW", "SAY", "SEA", "SEE", "SET", "SEW", "SHE",
      "SIN", "SIP", "SIR", "SIS", "SIT", "SIX", "SON", "SOY", "SUE", "SUM", "SUN", "TAB", "TAG",
      "TAN", "TAP", "TAR", "TAX", "TEA", "TEN", "THE", "TIE", "TIN", "TIP", "TOE", "TON", "TOO",
      "TOP", "TOY", "TUB", "TUG", "TWO", "USE", "VAN", "VAT", "VET", "VIA", "WAR", "WAS", "WAX",
      "WAY", "WEB", "WED", "WET", "WHO", "WIG", "WIN", "WIT", "WON", "WOO", "YAK", "YAM", "YAP",
      "YES", "YET", "YEW", "YOU", "ZAP", "ZEN", "ZIP", "ZOO", "GIF", "SIM", "ROM", "LOL", "OMG",
      "BOT", "APP", "DEV", "PUB", "GIG", "POD", "SUB", "TEE", "TOW", "VOW", "HAY", "RYE", "MAX",
      "MIN", "SUM"};
  // A plain linear search, so the list needs no sorted order and words can be added anywhere. The
  // array takes its size from its contents, with no count to update.
  return std::find(std::begin(words), std::end(words), upper) != std::end(words);
}

// Expects the extension in lower case and without its dot: "pdf" matches, while ".pdf" and "PDF"
// do not. Several entries are also ordinary words, such as "go", "so" and "am", so a match is only
// meaningful when the text before it looks like a file name.
bool is_file_extension(std::string_view ext) {
  static constexpr std::string_view exts[] = {
      "cfg",  "txt",  "md",  "py",    "js",   "ts",    "tsx", "jsx", "json", "yaml",  "yml",
      "toml", "ini",  "am",  "ac",    "c",    "h",     "cpp", "hpp", "cc",   "rs",    "java",
      "rb",   "sh",   "bat", "exe",   "dll",  "so",    "pdf", "doc", "docx", "xls",   "xlsx",
      "ppt",  "pptx", "csv", "png",   "jpg",  "jpeg",  "gif", "svg", "mp3",  "mp4",   "wav",
      "zip",  "tar",  "gz",  "xz",    "html", "css",   "xml", "log", "conf", "lock",  "cmake",
      "mk",   "o",    "lib", "dylib", "wasm", "sql",   "db",  "tex", "rst",  "ipynb", "env",
      "mjs",  "cjs",  "vue", "php",   "pl",   "swift", "kt",  "go",  "lua",  "r",     "iso",
      "img",  "dmg",  "apk", "deb",   "rpm",  "bak",   "tmp", "ttf", "woff", "ico",   "webp"};
  return std::find(std::begin(exts), std::end(exts), ext) != std::end(exts);
}

// Takes the last label of a host name, in lower case and without the dot, so "co.uk" has to be
// passed as "uk". Entries such as "in", "it" and "me" are ordinary words as well. No entry is
// shared with is_file_extension, so a suffix can't count as both; adding "pl" or "sh" here would
// end that.
bool is_web_domain(std::string_view tld) {
  static constexpr std::array<std::string_view, 30> domains = {
      "com", "org", "net", "edu", "gov", "io", "co",   "uk",  "us", "de",
      "fr",  "ca",  "au",  "jp",  "ru",  "cn", "info", "biz", "me", "tv",
      "app", "dev", "ai",  "nl",  "es",  "it", "ch",   "se",  "eu", "in"};
  return is_one_of(tld, domains);
}

}  // namespace parlanox::reader::preparation
