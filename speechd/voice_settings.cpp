/*
 * Reads the server's settings text and converts its scales to the engine's. apply_settings cuts a
 * block into lines, finds each name in SETTINGS and lets that row's function parse the value into
 * a working copy, which replaces the caller's settings only after the last line. The functions
 * that convert a rate, pitch or volume are independent of it and keep no state.
 */
#include "voice_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace parlanox::speechd {

namespace {

constexpr int ENGINE_MIN = 20;
constexpr int ENGINE_MAX = 200;

bool parse_scale(std::string_view value, int *out) {
  int n = 0;
  // from_chars accepts no leading blank or plus sign, and the end check refuses trailing text, so
  // "+5" and "5 " both fail. A number too big for int fails as well, while 500 parses and becomes
  // 100.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size()) return false;
  *out = std::clamp(n, -100, 100);
  return true;
}

template <typename Mode, std::size_t N>
bool parse_mode(std::string_view value, const std::pair<std::string_view, Mode> (&names)[N],
                Mode *out) {
  for (const auto &[name, mode] : names) {
    if (value == name) {
      *out = mode;
      return true;
    }
  }
  return false;
}

constexpr std::pair<std::string_view, punctuation_mode> PUNCTUATION_NAMES[] = {
    {"none", punctuation_mode::none},
    {"some", punctuation_mode::some},
    {"most", punctuation_mode::most},
    {"all", punctuation_mode::all}};
constexpr std::pair<std::string_view, bool> SPELLING_NAMES[] = {{"on", true}, {"off", false}};
constexpr std::pair<std::string_view, capitals_mode> CAPITALS_NAMES[] = {
    {"none", capitals_mode::none}, {"spell", capitals_mode::spell}, {"icon", capitals_mode::icon}};

// One setting: its name and how its value is read into the settings.
struct setting_reader {
  std::string_view name;
  bool (*read)(std::string_view value, voice_settings *s);
};

constexpr setting_reader SETTINGS[] = {
    {"rate", [](std::string_view v, voice_settings *s) { return parse_scale(v, &s->rate); }},
    {"pitch", [](std::string_view v, voice_settings *s) { return parse_scale(v, &s->pitch); }},
    {"pitch_range",
     [](std::string_view v, voice_settings *s) { return parse_scale(v, &s->pitch_range); }},
    {"volume", [](std::string_view v, voice_settings *s) { return parse_scale(v, &s->volume); }},
    {"punctuation_mode",
     [](std::string_view v, voice_settings *s) {
       return parse_mode(v, PUNCTUATION_NAMES, &s->punctuation);
     }},
    {"spelling_mode",
     [](std::string_view v, voice_settings *s) {
       return parse_mode(v, SPELLING_NAMES, &s->spelling);
     }},
    {"cap_let_recogn",
     [](std::string_view v, voice_settings *s) {
       return parse_mode(v, CAPITALS_NAMES, &s->capitals);
     }},
    {"language",
     [](std::string_view v, voice_settings *s) {
       // The view points into the caller's block, so the text is copied to outlive it.
       s->language = std::string(v);
       return true;
     }},
    {"voice",
     [](std::string_view v, voice_settings *s) {
       s->voice = std::string(v);
       return true;
     }},
};

int scaled(int base, double exponent) {
  // 79 at exponent -1 gives 39.5, which rounds to 40. Clamping happens while the value is still a
  // double, so the cast to int cannot overflow.
  const double value = std::round(base * std::exp2(exponent));
  return static_cast<int>(std::clamp(value, double{ENGINE_MIN}, double{ENGINE_MAX}));
}

}  // namespace

bool apply_settings(std::string_view block, voice_settings *settings) {
  voice_settings next = *settings;
  while (!block.empty()) {
    // Without a newline find gives npos, which min turns into the rest of the block. The min below
    // keeps that last line from removing one character too many.
    const std::size_t end = std::min(block.find('\n'), block.size());
    std::string_view line = block.substr(0, end);
    block.remove_prefix(std::min(end + 1, block.size()));
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    const std::string_view name = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (value == "NULL") continue;
    // A name that matches no row falls through the loop, which is how unknown settings are
    // ignored.
    for (const setting_reader &s : SETTINGS) {
      if (s.name == name && !s.read(value, &next)) return false;
    }
  }
  *settings = std::move(next);
  return true;
}

int engine_rate(int r, int default_rate) { return scaled(default_rate, -r / 50.0); }

int engine_pitch(int p, int default_pitch) { return scaled(default_pitch, -p / 100.0); }

int reader_volume(int v) { return std::clamp(v, -100, 100) + 100; }

bool is_english(std::string_view language) {
  // "c" is the server's name for the locale's default: taken as English.
  if (language.empty() || language == "c" || language == "C" || language == "NULL") return true;
  // The length test comes first so the indexing stays in range. A third character must be a
  // separator: "en_GB" passes, "eng" does not.
  return language.size() >= 2 && (language[0] == 'e' || language[0] == 'E') &&
         (language[1] == 'n' || language[1] == 'N') &&
         (language.size() == 2 || language[2] == '-' || language[2] == '_');
}

}  // namespace parlanox::speechd
