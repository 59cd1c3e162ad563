/*
 * Covers the command line from single numbers to whole argument lists. parse_options fills a
 * tool_options and, when it fails, an error text; the tests compare the options through describe,
 * and the error whole or by a telling part. SSML and volume are not part of describe, so the last
 * test checks them field by field.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using parlanox_cli::parse_options;
using parlanox_cli::parse_setting;
using parlanox_cli::tool_options;

// The views borrow the characters, which here are string literals and so outlive the vector passed
// in. The program name is not part of the list.
std::vector<std::string_view> argv_of(const std::vector<const char *> &args) {
  return std::vector<std::string_view>(args.begin(), args.end());
}

// Renders the options as one string, so a single comparison covers many fields and a failure shows
// both sides in full. A field left out here goes unchecked in the table test: a new option needs
// to be added.
std::string describe(const tool_options &o) {
  auto opt = [](const auto &v) {
    // An unset option prints as a bare dash, while a file named "-" prints as '-' in quotes, so
    // the two cannot be confused.
    if (!v) return std::string("-");
    // The branch must be chosen at compile time, because the quoting one does not compile for an
    // int.
    if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, int>)
      return std::to_string(*v);
    else
      return "'" + *v + "'";
  };
  // The flags form a row of digits in the order written here: "-mqx" with --syllable-pitch gives
  // 0011011000.
  return "text=" + opt(o.text) + " file=" + opt(o.input_file) + " out=" + opt(o.output_file) +
         " rate=" + opt(o.rate) + " pitch=" + opt(o.pitch) +
         " flags=" + std::to_string(o.to_stdout) + std::to_string(o.raw) +
         std::to_string(o.monotone) + std::to_string(o.syllable_pitch) +
         std::to_string(o.phoneme_input) + std::to_string(o.print_phonemes) +
         std::to_string(o.quiet) + std::to_string(o.show_version) + std::to_string(o.show_help) +
         std::to_string(o.play) + " sample_rate=" + opt(o.sample_rate);
}

// The whole string has to be a number, so "9x", "1.5" and a leading space give no value. Too many
// digits are not an error: 99999999999999 becomes the largest int.
TEST(ParseSetting, AcceptsSignedWholeNumbersAndSaturates) {
  const struct {
    const char *text;
    std::optional<int> value;
  } cases[] = {
      {"90", 90},  {"+5", 5}, {"-100", -100}, {"0007", 7}, {"99999999999999", 2147483647},
      {"", {}},    {"-", {}}, {"fast", {}},   {"9x", {}},  {"1.5", {}},
      {" 90", {}},
  };
  for (const auto &c : cases) EXPECT_EQ(parse_setting(c.text), c.value) << c.text;
}

// Besides the plain forms, the rows fix some finer rules: a repeated option keeps its last value,
// so "-r90" then "--rate=100" gives 100; "--" turns everything after it into text; a lone "-" is
// text too, unless it is the value of -f; and loose words are joined by single spaces.
TEST(ParseOptions, AcceptsTheUsualForms) {
  using set = void (*)(tool_options &);
  const struct {
    std::vector<const char *> args;
    // Edits a default tool_options, so a row names just the fields its arguments change, and a
    // stray change to another described field still fails. The lambdas capture nothing, which lets
    // them convert to this plain function pointer.
    set expected;
  } cases[] = {
      {{"Hello", "world."}, [](tool_options &o) { o.text.emplace("Hello world."); }},
      {{"-w", "out.wav", "hi"},
       [](tool_options &o) {
         o.output_file.emplace("out.wav");
         o.text.emplace("hi");
       }},
      {{"--wav=out.wav", "-f", "book.txt"},
       [](tool_options &o) {
         o.output_file.emplace("out.wav");
         o.input_file.emplace("book.txt");
       }},
      {{"-f", "-", "--stdout", "--raw"},
       [](tool_options &o) {
         o.input_file.emplace("-");
         o.to_stdout = o.raw = true;
       }},
      {{"-r", "120", "--pitch", "60", "x"},
       [](tool_options &o) {
         o.rate = 120;
         o.pitch = 60;
         o.text.emplace("x");
       }},
      {{"-r90", "--rate=100"}, [](tool_options &o) { o.rate = 100; }},
      {{"-r", "-5", "--pitch=999"},
       [](tool_options &o) {
         // The argument after -r is its value even with a leading dash, so -5 is not read as a
         // flag. Rate and pitch are kept out of range, unlike volume and sample rate, which are
         // refused.
         o.rate = -5;  // the library clamps
         o.pitch = 999;
       }},
      {{"-mqx", "--syllable-pitch", "a"},
       [](tool_options &o) {
         o.monotone = o.quiet = o.print_phonemes = o.syllable_pitch = true;
         o.text.emplace("a");
       }},
      {{"--phoneme-input", "AX"},
       [](tool_options &o) {
         o.phoneme_input = true;
         o.text.emplace("AX");
       }},
      {{"--", "-r", "is", "text"}, [](tool_options &o) { o.text.emplace("-r is text"); }},
      {{"-", "x"}, [](tool_options &o) { o.text.emplace("- x"); }},
      {{"--play", "-w", "a.flac", "hi"},
       [](tool_options &o) {
         o.play = true;
         o.output_file.emplace("a.flac");
         o.text.emplace("hi");
       }},
      {{"--sample-rate", "8000", "--sample-rate=96000"},
       [](tool_options &o) { o.sample_rate = 96000; }},
      {{"--version"}, [](tool_options &o) { o.show_version = true; }},
      {{"-h"}, [](tool_options &o) { o.show_help = true; }},
  };
  for (const auto &c : cases) {
    tool_options got;
    std::string error;
    EXPECT_TRUE(parse_options(argv_of(c.args), got, error)) << c.args[0];
    tool_options expected;
    c.expected(expected);
    EXPECT_EQ(error, "") << c.args[0];
    EXPECT_EQ(describe(got), describe(expected)) << c.args[0];
  }
}

TEST(ParseOptions, NamesWhatIsWrong) {
  const struct {
    std::vector<const char *> args;
    // Just a part of the message, so its wording can change around it; the message must still name
    // the option or the conflict.
    const char *error_part;
  } cases[] = {
      {{"-r", "fast", "hi"}, "-r needs a whole number from 20 to 200, not 'fast'"},
      {{"--pitch=low"}, "--pitch needs a whole number"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-k"}, "unknown option '-k'"},
      {{"-w"}, "-w needs a value"},
      {{"--rate"}, "--rate needs a value"},
      {{"--quiet=yes"}, "--quiet takes no value"},
      {{"-f", "a.txt", "some", "text"}, "not both"},
      {{"-w", "a.wav", "--stdout"}, "choose one output"},
      {{"-x", "-w", "a.wav"}, "-x prints phonemes instead of audio"},
      {{"-x", "--phoneme-input"}, "cannot be combined"},
      {{"--wav="}, "-w needs a file name"},
      {{"-x", "--play"}, "leave out --play"},
      {{"--sample-rate", "7999"},
       "--sample-rate needs a whole number from 8000 to 96000, not '7999'"},
      {{"--sample-rate=96001"}, "not '96001'"},
      {{"--sample-rate", "44.1k"}, "not '44.1k'"},
      {{"--play=yes"}, "--play takes no value"},
  };
  for (const auto &c : cases) {
    tool_options got;
    std::string error;
    EXPECT_FALSE(parse_options(argv_of(c.args), got, error)) << c.args[0];
    // The full message is printed on failure, since the part alone would not show what was said
    // instead.
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.args[0] << ": " << error;
  }
}

TEST(ParseOptions, SsmlAndVolume) {
  // The options given, and the error a bad one gives ("" when they parse).
  const auto parsed = [](std::vector<const char *> args, std::string *error = nullptr) {
    tool_options o;
    std::string message;
    // The result is dropped on purpose: callers that care look at the error text, which stays
    // empty on success.
    parse_options(argv_of(args), o, message);
    // Overwritten on each call, so one error variable can serve several checks without keeping an
    // old message.
    if (error != nullptr) *error = message;
    return o;
  };
  std::string error;
  const tool_options ssml = parsed({"--ssml", "-a", "50", "<speak/>"}, &error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ssml.ssml);
  EXPECT_EQ(ssml.volume, 50);
  EXPECT_TRUE(parsed({"--ssml-strict", "x"}).ssml_strict);
  // Zero is the lowest volume allowed and has to come through as a value given.
  EXPECT_EQ(parsed({"--volume=0", "x"}).volume, 0);
  parsed({"-a", "-1", "x"}, &error);
  EXPECT_EQ(error, "-a needs a whole number from 0 to 200, not '-1'");
  parsed({"--ssml", "--phoneme-input", "x"}, &error);
  EXPECT_EQ(error, "--ssml reads markup; leave out --phoneme-input and --print-text");
}

}  // namespace
