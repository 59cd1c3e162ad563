// The command line of the parlanox tool.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlanox_cli {

struct tool_options {
  // Input: the TEXT arguments joined by blanks, or a file ("-" is standard
  // input), or, with neither, standard input.
  std::optional<std::string> text;
  std::optional<std::string> input_file;
  // Output: a file, or standard output; raw leaves out the WAV header.
  std::optional<std::string> output_file;
  bool to_stdout = false;
  bool raw = false;
  // The reader's events as JSON lines.
  std::optional<std::string> timings_file;
  bool exact_joins = false;
  // Voice settings; absent ones keep the library's defaults.
  std::optional<int> rate;
  std::optional<int> pitch;
  // Threads that render: 0 means one per processor.
  int jobs = 0;
  bool monotone = false;
  bool syllable_pitch = false;
  bool phoneme_input = false;
  // Text is prepared (UTF-8, numbers, abbreviations...) unless literal.
  bool literal = false;
  bool print_text = false;
  bool print_phonemes = false;
  bool quiet = false;
  bool show_version = false;
  bool show_help = false;
};

struct parsed_options {
  tool_options options;
  std::string error;  // empty when the command line is good
};

parsed_options parse_options(const std::vector<std::string_view>& args);

// A rate or pitch: an optional sign and decimal digits, nothing else. Values
// beyond the int range saturate; the library clamps the rest.
std::optional<int> parse_setting(std::string_view text);

// The text of --help.
std::string help_text();

}  // namespace parlanox_cli
