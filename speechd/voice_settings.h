// Speech Dispatcher's voice settings and how they become the reader's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace parlanox::speechd {

// How punctuation, spelling and capitals are to be read, as the server
// names them.
enum class punctuation_mode { none, some, most, all };
enum class capitals_mode { none, spell, icon };

// The settings of the next message, on Speech Dispatcher's scales: rate,
// pitch, pitch_range and volume from -100 to 100, 0 the voice's own.
struct voice_settings {
  int rate = 0;
  int pitch = 0;
  int pitch_range = 0;
  int volume = 0;
  punctuation_mode punctuation = punctuation_mode::none;
  bool spelling = false;
  capitals_mode capitals = capitals_mode::none;
  std::string language = "en";
  std::string voice;
};

// The module's own defaults, from its configuration file.
struct module_defaults {
  int rate = 0;   // the engine's rate at the server's rate 0; 0: its own default
  int pitch = 0;  // likewise for pitch
  int threads = 1;
  bool prepare = true;
  std::vector<std::string> lexicons;  // files of the user's pronunciations
};

// Applies the lines of a SET block ("name=value", one a line) to *settings.
// Numbers are clamped to -100..100; "NULL" leaves a setting as it is.
// Returns false, with *settings unchanged, when a line is not name=value,
// a number is not a number, or a known mode has an unknown value; unknown
// names are accepted and ignored, as the server may send more than a module
// reads.
bool apply_settings(std::string_view block, voice_settings *settings);

// The engine's rate for the server's rate r: the default rate (79) scaled by
// 2^(-r/50), so +50 speaks twice as fast and -50 half as fast, clamped to
// 20..200 (a larger engine rate is slower; +100 reaches the fastest, 20).
int engine_rate(int r, int default_rate);

// The engine's pitch for the server's pitch p: the default pitch (77)
// scaled by 2^(-p/100), an octave up at +100 and down at -100, clamped to
// 20..200 (a larger engine pitch is lower).
int engine_pitch(int p, int default_pitch);

// The reader's volume in percent for the server's volume v: v + 100, so 0
// leaves the samples as they are, -100 is silent and +100 doubles them.
int reader_volume(int v);

// Whether language (as the server names it: "en", "en-US", "c", "NULL")
// is English, the only language the voice speaks.
bool is_english(std::string_view language);

}  // namespace parlanox::speechd
