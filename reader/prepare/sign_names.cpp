/*
 * Gives spoken English names to single characters and to two-letter region codes from constant
 * tables held in the program, with no call to a platform library. Signs and emoji are found by a
 * search from the front of one table, Greek letters by their offset from alpha, and regions by
 * comparing both letters of the code. The three lookups are independent: nothing is set up first
 * and nothing is changed, so they may be called in any order. Each answers with a view of a string
 * literal, which stays valid to the process's end, or with an empty view when its table has no
 * entry.
 */
#include "sign_names.h"

#include <utility>

namespace parlanox::reader::preparation {
namespace {

// clang-format off
constexpr std::pair<char32_t, std::string_view> SIGNS[] = {
    // Mathematics and typography.
    {U'\u00B1', "plus or minus"}, {U'\u2213', "minus or plus"}, {U'\u221A', "square root of"},
    {U'\u221B', "cube root of"}, {U'\u221E', "infinity"}, {U'\u2248', "approximately"},
    {U'\u2245', "approximately equal to"}, {U'\u2260', "not equal to"},
    {U'\u2261', "identical to"}, {U'\u2264', "less than or equal to"},
    {U'\u2265', "greater than or equal to"}, {U'\u226A', "much less than"},
    {U'\u226B', "much greater than"}, {U'\u2192', "to"}, {U'\u2190', "from"},
    {U'\u2191', "up"}, {U'\u2193', "down"}, {U'\u21D2', "implies"}, {U'\u2194', "to and from"},
    {U'\u2211', "sum"}, {U'\u220F', "product"}, {U'\u2202', "partial"}, {U'\u222B', "integral"},
    {U'\u2207', "nabla"}, {U'\u2208', "in"}, {U'\u2209', "not in"}, {U'\u2200', "for all"},
    {U'\u2203', "there exists"}, {U'\u2205', "empty set"}, {U'\u2229', "intersection"},
    {U'\u222A', "union"}, {U'\u2282', "subset of"}, {U'\u2227', "and"}, {U'\u2228', "or"},
    {U'\u00AC', "not"}, {U'\u2234', "therefore"}, {U'\u2030', "per mille"},
    {U'\u2031', "per ten thousand"}, {U'\u00B6', "paragraph"}, {U'\u00A9', "copyright"},
    {U'\u00AE', "registered"}, {U'\u2122', "trademark"}, {U'\u2020', "dagger"},
    {U'\u2116', "number"}, {U'\u2713', "check"}, {U'\u2714', "check"}, {U'\u2717', "cross"},
    {U'\u2718', "cross"}, {U'\u2605', "star"}, {U'\u2606', "star"}, {U'\u2665', "heart"},
    {U'\u2661', "heart"}, {U'\u266A', "musical note"}, {U'\u266B', "musical notes"},
    {U'\u2126', "ohm"},
    // Emoji, by the names people give them.
    {U'\U0001F600', "grinning face"}, {U'\U0001F602', "face with tears of joy"},
    {U'\U0001F923', "rolling on the floor laughing"}, {U'\U0001F603', "grinning face with big eyes"},
    {U'\U0001F604', "grinning face with smiling eyes"}, {U'\U0001F605', "grinning face with sweat"},
    {U'\U0001F606', "grinning squinting face"}, {U'\U0001F609', "winking face"},
    {U'\U0001F60A', "smiling face with smiling eyes"}, {U'\U0001F642', "slightly smiling face"},
    {U'\U0001F643', "upside down face"}, {U'\U0001F60D', "smiling face with heart eyes"},
    {U'\U0001F618', "face blowing a kiss"}, {U'\U0001F60E', "smiling face with sunglasses"},
    {U'\U0001F914', "thinking face"}, {U'\U0001F644', "face with rolling eyes"},
    {U'\U0001F610', "neutral face"}, {U'\U0001F62C', "grimacing face"},
    {U'\U0001F622', "crying face"}, {U'\U0001F62D', "loudly crying face"},
    {U'\U0001F621', "pouting face"}, {U'\U0001F620', "angry face"},
    {U'\U0001F631', "face screaming in fear"}, {U'\U0001F633', "flushed face"},
    {U'\U0001F634', "sleeping face"}, {U'\U0001F92F', "exploding head"},
    {U'\U0001F973', "partying face"}, {U'\U0001F97A', "pleading face"},
    {U'\U0001F937', "shrug"}, {U'\U0001F926', "face palm"}, {U'\U0001F64F', "folded hands"},
    {U'\U0001F44D', "thumbs up"}, {U'\U0001F44E', "thumbs down"}, {U'\U0001F44F', "clapping hands"},
    {U'\U0001F64C', "raising hands"}, {U'\U0001F44B', "waving hand"}, {U'\U0001F44C', "OK hand"},
    {U'\u270C', "victory hand"}, {U'\U0001F91D', "handshake"}, {U'\U0001F4AA', "flexed biceps"},
    {U'\U0001F449', "pointing right"}, {U'\U0001F448', "pointing left"},
    {U'\U0001F446', "pointing up"}, {U'\U0001F447', "pointing down"}, {U'\U0001F440', "eyes"},
    {U'\u2764', "red heart"}, {U'\U0001F494', "broken heart"}, {U'\U0001F495', "two hearts"},
    {U'\U0001F496', "sparkling heart"}, {U'\U0001F499', "blue heart"},
    {U'\U0001F49A', "green heart"}, {U'\U0001F49B', "yellow heart"},
    {U'\U0001F49C', "purple heart"}, {U'\U0001F5A4', "black heart"},
    {U'\U0001F525', "fire"}, {U'\u2728', "sparkles"}, {U'\u2B50', "star"},
    {U'\U0001F31F', "glowing star"}, {U'\U0001F389', "party popper"},
    {U'\U0001F38A', "confetti ball"}, {U'\U0001F381', "wrapped gift"},
    {U'\U0001F382', "birthday cake"}, {U'\U0001F388', "balloon"}, {U'\U0001F4AF', "hundred points"},
    {U'\U0001F680', "rocket"}, {U'\u2705', "check mark"}, {U'\u2611', "check box with check"},
    {U'\u274C', "cross mark"}, {U'\u26A0', "warning"}, {U'\U0001F6D1', "stop sign"},
    {U'\U0001F4A1', "light bulb"}, {U'\U0001F4C8', "chart increasing"},
    {U'\U0001F4C9', "chart decreasing"}, {U'\U0001F4F1', "mobile phone"},
    {U'\U0001F4BB', "laptop"}, {U'\U0001F4E7', "e-mail"}, {U'\U0001F517', "link"},
    {U'\U0001F4CC', "pushpin"}, {U'\U0001F4CD', "round pushpin"}, {U'\U0001F3C6', "trophy"},
    {U'\u26BD', "soccer ball"}, {U'\U0001F3B5', "musical note"}, {U'\U0001F3B6', "musical notes"},
    {U'\u2600', "sun"}, {U'\u2601', "cloud"}, {U'\U0001F308', "rainbow"}, {U'\u2614', "umbrella with rain drops"},
    {U'\u2744', "snowflake"}, {U'\U0001F30D', "globe"}, {U'\U0001F30E', "globe"},
    {U'\U0001F355', "pizza"}, {U'\u2615', "hot beverage"}, {U'\U0001F37A', "beer mug"},
    {U'\U0001F377', "wine glass"}, {U'\U0001F436', "dog face"}, {U'\U0001F431', "cat face"},
    {U'\U0001F468', "man"}, {U'\U0001F469', "woman"}, {U'\U0001F467', "girl"},
    {U'\U0001F466', "boy"}, {U'\U0001F476', "baby"}, {U'\U0001F480', "skull"},
    {U'\U0001F4A9', "pile of poo"}, {U'\U0001F648', "see no evil monkey"},
    {U'\U0001F4B0', "money bag"}, {U'\U0001F4B8', "money with wings"}, {U'\u23F0', "alarm clock"},
    {U'\u231B', "hourglass"}, {U'\U0001F4C5', "calendar"}, {U'\U0001F4DE', "telephone receiver"},
    {U'\u260E', "telephone"}, {U'\u2709', "envelope"}, {U'\U0001F512', "locked"},
    {U'\U0001F511', "key"}, {U'\U0001F50D', "magnifying glass"}, {U'\U0001F6A8', "police light"},
    {U'\u267B', "recycling symbol"}, {U'\u263A', "smiling face"}, {U'\U0001F60B', "face savoring food"},
    {U'\U0001F617', "kissing face"}, {U'\U0001F62E', "face with open mouth"},
    {U'\U0001F92A', "zany face"}, {U'\U0001F911', "money mouth face"}, {U'\U0001F917', "hugging face"},
    {U'\U0001F910', "zipper mouth face"}, {U'\U0001F928', "face with raised eyebrow"},
    {U'\U0001F612', "unamused face"}, {U'\U0001F614', "pensive face"}, {U'\U0001F61E', "disappointed face"},
    {U'\U0001F624', "face with steam from nose"}, {U'\U0001F62B', "tired face"},
    {U'\U0001F635', "dizzy face"}, {U'\U0001F637', "face with medical mask"},
    {U'\U0001F912', "face with thermometer"}, {U'\U0001F922', "nauseated face"},
    {U'\U0001F92E', "face vomiting"}, {U'\U0001F920', "cowboy hat face"}, {U'\U0001F913', "nerd face"},
    {U'\U0001F607', "smiling face with halo"}, {U'\U0001F608', "smiling face with horns"},
    {U'\U0001F47B', "ghost"}, {U'\U0001F47D', "alien"}, {U'\U0001F916', "robot"},
    {U'\U0001F383', "jack o lantern"}, {U'\U0001F384', "Christmas tree"},
    {U'\U0001F3C1', "chequered flag"}, {U'\U0001F6A9', "triangular flag"},
};
// clang-format on

// Lower case alpha to omega, then capitals; final sigma with sigma.
constexpr std::string_view GREEK[] = {
    "alpha", "beta",   "gamma",   "delta", "epsilon", "zeta",    "eta",  "theta", "iota",
    "kappa", "lambda", "mu",      "nu",    "xi",      "omicron", "pi",   "rho",   "sigma",
    "sigma", "tau",    "upsilon", "phi",   "chi",     "psi",     "omega"};

// clang-format off
constexpr std::pair<std::string_view, std::string_view> COUNTRIES[] = {
    {"AR", "Argentina"}, {"AT", "Austria"}, {"AU", "Australia"}, {"BE", "Belgium"},
    {"BR", "Brazil"}, {"CA", "Canada"}, {"CH", "Switzerland"}, {"CL", "Chile"}, {"CN", "China"},
    {"CO", "Colombia"}, {"CZ", "Czechia"}, {"DE", "Germany"}, {"DK", "Denmark"}, {"EG", "Egypt"},
    {"ES", "Spain"}, {"EU", "European Union"}, {"FI", "Finland"}, {"FR", "France"},
    {"GB", "United Kingdom"}, {"GR", "Greece"}, {"HK", "Hong Kong"}, {"HU", "Hungary"},
    {"ID", "Indonesia"}, {"IE", "Ireland"}, {"IL", "Israel"}, {"IN", "India"}, {"IR", "Iran"},
    {"IS", "Iceland"}, {"IT", "Italy"}, {"JM", "Jamaica"}, {"JP", "Japan"}, {"KE", "Kenya"},
    {"KR", "South Korea"}, {"MX", "Mexico"}, {"MY", "Malaysia"}, {"NG", "Nigeria"},
    {"NL", "Netherlands"}, {"NO", "Norway"}, {"NZ", "New Zealand"}, {"PE", "Peru"},
    {"PH", "Philippines"}, {"PK", "Pakistan"}, {"PL", "Poland"}, {"PT", "Portugal"},
    {"RO", "Romania"}, {"RU", "Russia"}, {"SA", "Saudi Arabia"}, {"SE", "Sweden"},
    {"SG", "Singapore"}, {"TH", "Thailand"}, {"TR", "Turkey"}, {"TW", "Taiwan"},
    {"UA", "Ukraine"}, {"US", "United States"}, {"VN", "Vietnam"}, {"ZA", "South Africa"},
};
// clang-format on

}  // namespace

// Takes one code point, so a sequence has to be looked up character by character: U+2764 gives
// "red heart", while the variation selector U+FE0F that often follows it has no entry and gives an
// empty view. Names come back exactly as the table has them, capitals included ("OK hand",
// "Christmas tree"), so a caller that needs lower case has to make it so.
std::string_view sign_name(char32_t c) {
  // The table is grouped by subject, not sorted by code point (U+00AC stands after U+2228), so a
  // binary search would miss entries. The first match wins: a second entry for the same character
  // further down would never be reached.
  for (const auto &[sign, name] : SIGNS) {
    // Several characters may share a name, as U+2713 and U+2714 both give "check", so a name can't
    // be turned back into its character. The view returned points to the literal, not to the
    // loop's variables, and outlives the call.
    if (sign == c) return name;
  }
  // Empty means the character has no name here. No entry has an empty name, so the caller can tell
  // the two apart by empty() alone.
  return {};
}

// Both cases give the same lower case name: U+03C0 and U+03A0 are each "pi". Only the plain
// letters are covered; accented ones such as U+03AC lie outside both ranges and give an empty
// view.
std::string_view greek_letter_name(char32_t c) {
  // The range spans 25 code points, one for each entry of GREEK, so the offset can't pass the end;
  // the check must come first, as the unsigned subtraction would wrap for a smaller c. U+03C0 is
  // offset 15, "pi". Final sigma U+03C2 (17) and sigma U+03C3 (18) are why "sigma" stands twice;
  // dropping one would shift every name after it, for the capitals too.
  if (c >= 0x03B1 && c <= 0x03C9) return GREEK[c - 0x03B1];
  // Capitals, in the same order; U+03A2 (where final sigma would stand) is
  // no character.
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return GREEK[c - 0x0391];
  // Reached by U+03A2 as well, which lies within the capitals' range but is left out by the test
  // above.
  return {};
}

// The letters must be ASCII capitals in the order of the code: 'F', 'R' gives "France", while 'f',
// 'r' or 'R', 'F' gives an empty view. The caller turns a flag's two regional indicators into such
// letters beforehand.
std::string_view flag_country(char first, char second) {
  // Two characters with no terminating null, so the array can't be passed on as a C string.
  const char code[2] = {first, second};
  // Entries are compared one after another, so the table's alphabetical order is not relied on and
  // a new region may be added anywhere.
  for (const auto &[region, name] : COUNTRIES) {
    // The length is given because the view would otherwise look for a null past the array's end.
    // The view of the local array lasts only for the comparison; what is returned is the table's
    // own name.
    if (region == std::string_view(code, 2)) return name;
  }
  // A well-formed code may end here too, since the table holds a selection of regions; the caller
  // needs an answer for a flag without a name.
  return {};
}

}  // namespace parlanox::reader::preparation
