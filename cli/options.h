// The command line of the parlanox tool.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parlanox_reader.h"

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
  // Play on the default audio output, besides any other output. Without any
  // output option the tool plays when standard output is a terminal.
  bool play = false;
  // The reader's events as JSON lines.
  std::optional<std::string> timings_file;
  bool exact_joins = false;
  // Voice settings; absent ones keep the library's defaults.
  std::optional<int> rate;
  std::optional<int> pitch;
  std::optional<int> sample_rate;  // of the output, when not the engine's
  std::optional<int> volume;       // percent, 0..200
  // Threads that render: 0 means one per processor.
  int jobs = 0;
  bool monotone = false;
  bool syllable_pitch = false;
  bool phoneme_input = false;
  // The input is SSML; strict refuses a document that is not well-formed.
  bool ssml = false;
  bool ssml_strict = false;
  // Text is prepared (UTF-8, numbers, abbreviations...) unless literal.
  bool literal = false;
  bool print_text = false;
  bool print_phonemes = false;
  bool quiet = false;
  bool show_version = false;
  bool show_help = false;
};

// Reads the command line into o; false, with the message in `error`, when
// it is not good.
bool parse_options(const std::vector<std::string_view> &args, tool_options &o, std::string &error);

// A rate or pitch: an optional sign and decimal digits, nothing else. Values
// beyond the int range saturate; the library clamps the rest.
std::optional<int> parse_setting(std::string_view text);

// Samples per second that --sample-rate accepts.
inline constexpr int MIN_SAMPLE_RATE = PARLANOX_READER_MIN_SAMPLE_RATE;
inline constexpr int MAX_SAMPLE_RATE = PARLANOX_READER_MAX_SAMPLE_RATE;

// The option table, which the parser, --help and the man page all read.
enum class option_section { input, output, voice, other };

struct option_def {
  char short_name;  // 0 when there is none
  std::string_view long_name;
  bool tool_options::*flag;     // nullptr for options that take a value
  std::string_view value_name;  // what the value is called in the help: "FILE", "N"
  option_section section;
  std::string_view help;  // lines of at most 54 characters, split by '\n'
};

std::span<const option_def> option_defs();

// What the help says beyond the options: a title and text for each
// section of options, then topics of their own, in order. Text is in
// lines of at most 76 characters, split by '\n'; a blank line splits
// paragraphs.
struct help_part {
  std::string_view title;         // as the man page heads it
  std::string_view help_heading;  // as --help heads it; empty: no heading
  std::string_view text;
};
// The note that follows the options of a section ("" when none).
const help_part &section_help(option_section s);
std::span<const help_part> help_topics();

// The one-line summary and the usage line.
inline constexpr std::string_view TOOL_SUMMARY =
    "Speaks English text, or the engine's phoneme notation, aloud or into a file.";
inline constexpr std::string_view TOOL_USAGE = "parlanox [options] [TEXT...]";

// The text of --help.
std::string help_text();

}  // namespace parlanox_cli
