/*
 * Turns attribute text into integers: factors in thousandths for speed, pitch and volume, and
 * sample counts for pauses. The three prosody functions trim the text, try a table of names, then
 * parse a number and apply it to the caller's current value, rounding and clamping the result.
 * Parsed numbers travel as millionths in 64 bits, so no floating point enters a result. No state
 * is kept between calls: nesting works because the caller passes the enclosing value in. Text that
 * cannot be read gives nullopt, and engine_setting finally inverts a factor into a setting.
 */
#include "prosody_values.h"

#include <algorithm>
#include <array>
#include <span>

namespace parlanox::reader::control {
namespace {

struct named_value {
  std::string_view name;
  int32_t value;
};

// Names are absolute, not relative to the enclosing value: "slow" inside a speed of 1500 gives
// 750, not 1125.
constexpr named_value SPEEDS[] = {{"x-slow", 500}, {"slow", 750},    {"medium", 1000},
                                  {"fast", 1500},  {"x-fast", 2000}, {"default", 1000}};
constexpr named_value PITCHES[] = {{"x-low", 700}, {"low", 850},     {"medium", 1000},
                                   {"high", 1150}, {"x-high", 1300}, {"default", 1000}};
constexpr named_value VOLUMES[] = {{"silent", 0},    {"x-soft", 250}, {"soft", 500},
                                   {"medium", 1000}, {"loud", 1500},  {"x-loud", 2000},
                                   {"default", 1000}};
// Samples, unlike the thousandths above: 50 ms at 22050 a second is 1102.5, rounded up to 1103.
// These are written out, so a change of PAUSE_RATE does not reach them.
constexpr named_value PAUSES[] = {{"none", 0},      {"x-weak", 1103}, {"weak", 2205},
                                  {"medium", 4410}, {"strong", 8820}, {"x-strong", 15435}};

// 2^(n/24) in thousandths for half semitones n = -48..48: a pitch factor.
constexpr int SEMITONE_STEPS = 48;
constexpr std::array<int32_t, 2 *SEMITONE_STEPS + 1> HALF_SEMITONES = {
    250,  257,  265,  273,  281,  289,  297,  306,  315,  324,  334,  343,  354,  364,
    375,  386,  397,  408,  420,  433,  445,  459,  472,  486,  500,  515,  530,  545,
    561,  578,  595,  612,  630,  648,  667,  687,  707,  728,  749,  771,  794,  817,
    841,  866,  891,  917,  944,  972,  1000, 1029, 1059, 1091, 1122, 1155, 1189, 1224,
    1260, 1297, 1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731, 1782, 1834,
    1888, 1943, 2000, 2059, 2119, 2181, 2245, 2311, 2378, 2448, 2520, 2594, 2670, 2748,
    2828, 2911, 2997, 3084, 3175, 3268, 3364, 3462, 3564, 3668, 3775, 3886, 4000};
// Pins the middle entry to "no change" and the octaves to their places, so an entry dropped or
// added off balance stops the build instead of shifting pitches.
static_assert(HALF_SEMITONES[SEMITONE_STEPS] == 1000 && HALF_SEMITONES.front() == 250 &&
              HALF_SEMITONES.back() == 4000 && HALF_SEMITONES[SEMITONE_STEPS + 24] == 2000);

// 10^(n/20) in thousandths for whole decibels n = -40..12: a volume factor.
constexpr int DECIBELS_LOW = -40;
constexpr std::array<int32_t, 53> DECIBELS = {
    10,   11,   13,   14,   16,   18,   20,   22,   25,   28,   32,  35,  40,   45,
    50,   56,   63,   71,   79,   89,   100,  112,  126,  141,  158, 178, 200,  224,
    251,  282,  316,  355,  398,  447,  501,  562,  631,  708,  794, 891, 1000, 1122,
    1259, 1413, 1585, 1778, 1995, 2239, 2512, 2818, 3162, 3548, 3981};
static_assert(DECIBELS[-DECIBELS_LOW] == 1000 && DECIBELS[-DECIBELS_LOW - 6] == 501 &&
              DECIBELS[-DECIBELS_LOW - 20] == 100 && DECIBELS.front() == 10);

// Matches exactly, case included, so callers trim first; "Slow" is not found.
std::optional<int32_t> find_name(std::string_view value, std::span<const named_value> table) {
  for (const named_value &n : table) {
    if (n.name == value) return n.value;
  }
  return std::nullopt;
}

// Returns a narrower view of the caller's characters, without copying; text that is all blanks
// becomes empty.
std::string_view trimmed(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n')) {
    v.remove_prefix(1);
  }
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n')) {
    v.remove_suffix(1);
  }
  return v;
}

// A decimal number "12", "1.5", ".25" in millionths; nullopt for anything
// else, or above a million.
std::optional<int64_t> millionths(std::string_view v) {
  if (v.empty()) return std::nullopt;
  int64_t whole = 0;
  std::size_t i = 0;
  bool digits = false;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    whole = whole * 10 + (v[i] - '0');
    digits = true;
    // Checked after each digit, so a long run of digits is refused before whole can overflow.
    if (whole > 1000000) return std::nullopt;
  }
  int64_t fraction = 0;
  if (i < v.size() && v[i] == '.') {
    ++i;
    // The first decimal is worth 100000 millionths. After six decimals scale reaches 0, so further
    // digits are accepted but add nothing: "1.5" gives 1000000 + 500000.
    int64_t scale = 100000;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
      fraction += (v[i] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  // A lone "." has no digit and is refused, as is anything left over, such as a second point or a
  // sign.
  if (!digits || i != v.size()) return std::nullopt;
  return whole * 1000000 + fraction;
}

// "+N%", "-N%", "N%" and a plain factor, applied to `current`.
std::optional<int64_t> relative(std::string_view v, int32_t current, bool plain_factor) {
  if (v.empty()) return std::nullopt;
  const char sign = v.front() == '+' || v.front() == '-' ? v.front() : 0;
  if (sign != 0) v.remove_prefix(1);
  if (!v.empty() && v.back() == '%') {
    const std::optional<int64_t> n = millionths(v.substr(0, v.size() - 1));
    if (!n) return std::nullopt;
    // A sign makes the percentage a change from 100%, no sign makes it a share. With current 750,
    // "+20%" is 120000000 here and yields 900, while "20%" yields 150.
    const int64_t percent = sign == '+'   ? 100000000 + *n
                            : sign == '-' ? 100000000 - *n
                                          : *n;  // in millionths
    // A cut of more than 100% stops at zero; the caller's clamp then lifts it to the lowest value
    // allowed.
    if (percent < 0) return 0;
    return (current * percent + 50000000) / 100000000;
  }
  // Only speed takes a bare factor, and only unsigned: "0.5" halves the speed, "+0.5" is refused.
  if (!plain_factor || sign != 0) return std::nullopt;
  const std::optional<int64_t> f = millionths(v);
  if (!f) return std::nullopt;
  return (current * *f + 500000) / 1000000;
}

// "+2st", "-6dB", "3st": a signed decimal before `unit`, in millionths;
// nullopt when the value has another unit or is no number.
std::optional<int64_t> signed_in(std::string_view value, std::string_view unit) {
  if (value.size() <= unit.size() || value.substr(value.size() - unit.size()) != unit) {
    return std::nullopt;
  }
  std::string_view number = value.substr(0, value.size() - unit.size());
  // The size check above leaves at least one character here, so front() is valid. A sign alone
  // becomes empty and millionths refuses it.
  const bool down = number.front() == '-';
  if (number.front() == '+' || number.front() == '-') number.remove_prefix(1);
  const std::optional<int64_t> n = millionths(number);
  if (!n) return std::nullopt;
  return down ? -*n : *n;
}

// Clamps while still in 64 bits, so a large product cannot wrap when narrowed.
int32_t within(int64_t v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

}  // namespace

std::optional<int32_t> prosody_speed(std::string_view value, int32_t current) {
  value = trimmed(value);
  if (const std::optional<int32_t> n = find_name(value, SPEEDS)) return *n;
  const std::optional<int64_t> v = relative(value, current, true);
  if (!v) return std::nullopt;
  return within(*v, 100, 10000);
}

std::optional<int32_t> prosody_pitch(std::string_view value, int32_t current) {
  value = trimmed(value);
  if (const std::optional<int32_t> n = find_name(value, PITCHES)) return *n;
  if (value.ends_with("st")) {
    const std::optional<int64_t> st = signed_in(value, "st");
    // Only multiples of half a semitone have a table entry, and the range test keeps the index
    // below within 0..96.
    if (!st || *st % 500000 != 0 || *st > 24000000 || *st < -24000000) return std::nullopt;
    // "-3.5st" is -3500000, or -7 steps, so entry 41: a factor of 817.
    const int32_t factor = HALF_SEMITONES[SEMITONE_STEPS + *st / 500000];
    return within((int64_t{current} * factor + 500) / 1000, 250, 4000);
  }
  const std::optional<int64_t> v = relative(value, current, false);
  if (!v) return std::nullopt;
  return within(*v, 250, 4000);
}

std::optional<int32_t> prosody_volume(std::string_view value, int32_t current) {
  value = trimmed(value);
  if (const std::optional<int32_t> n = find_name(value, VOLUMES)) return *n;
  if (value.ends_with("dB")) {
    const std::optional<int64_t> db = signed_in(value, "dB");
    if (!db || *db % 1000000 != 0) return std::nullopt;
    const int64_t n = *db / 1000000;
    // The last entry is -40 + 53 - 1 = 12 dB, so the limit follows the table's size.
    if (n < DECIBELS_LOW || n > DECIBELS_LOW + static_cast<int64_t>(DECIBELS.size()) - 1) {
      return std::nullopt;
    }
    const int32_t factor = DECIBELS[static_cast<std::size_t>(n - DECIBELS_LOW)];
    return within((int64_t{current} * factor + 500) / 1000, 0, 4000);
  }
  const std::optional<int64_t> v = relative(value, current, false);
  if (!v) return std::nullopt;
  return within(*v, 0, 4000);
}

// Factors multiply the current speed and pitch, so nested emphasis adds up: strong inside strong
// takes a speed of 1000 to 800, then 640. Other fields of the state are carried over unchanged.
std::optional<prosody_state> emphasis(std::string_view level, const prosody_state &current) {
  level = trimmed(level);
  // A modest slowing and raising: the listener hears the stress without the
  // voice changing character.
  int32_t speed = 0, pitch = 0;
  if (level.empty() || level == "moderate") {
    speed = 900, pitch = 1100;
  } else if (level == "strong") {
    speed = 800, pitch = 1200;
  } else if (level == "reduced") {
    speed = 1100, pitch = 950;
  } else if (level == "none") {
    speed = 1000, pitch = 1000;
  } else {
    return std::nullopt;
  }
  prosody_state s = current;
  s.speed = within((int64_t{current.speed} * speed + 500) / 1000, 100, 10000);
  s.pitch = within((int64_t{current.pitch} * pitch + 500) / 1000, 250, 4000);
  return s;
}

std::optional<int64_t> pause_time(std::string_view value) {
  value = trimmed(value);
  int64_t per_unit = 0;  // samples a unit, in thousandths
  // Tested before "s", since "250ms" ends in "s" too and would leave "250m", which is no number.
  if (value.size() > 2 && value.substr(value.size() - 2) == "ms") {
    per_unit = PAUSE_RATE;
    value.remove_suffix(2);
  } else if (value.size() > 1 && value.back() == 's') {
    per_unit = PAUSE_RATE * 1000;
    value.remove_suffix(1);
  } else {
    return std::nullopt;
  }
  // No sign is accepted, so a pause cannot be negative. "250ms" is 250000000 here, 5512.5 samples,
  // and rounds to 5513.
  const std::optional<int64_t> n = millionths(value);
  if (!n) return std::nullopt;
  // n millionths of a unit, per_unit / 1000 samples each: rounded to the
  // nearest sample, halves up.
  const int64_t samples = (*n * per_unit + 500000000) / 1000000000;
  return std::min(samples, MAX_PAUSE_SAMPLES);
}

std::optional<int64_t> pause_strength(std::string_view value) {
  const std::optional<int32_t> n = find_name(trimmed(value), PAUSES);
  if (!n) return std::nullopt;
  return *n;
}

int32_t engine_setting(int32_t base, int32_t thousandths) {
  // Avoids dividing by zero; a factor of zero or less gets the slowest, lowest setting.
  if (thousandths <= 0) return 200;
  // Doubling both sides adds half the divisor without losing it when thousandths is odd: base 70
  // at 1500 is 141500 / 3000 = 47.
  const int64_t v = (int64_t{base} * 1000 * 2 + thousandths) / (2 * int64_t{thousandths});
  return within(v, 20, 200);
}

}  // namespace parlanox::reader::control
