#include "options.h"

#include <climits>

namespace parlanox_cli {
namespace {

// An option either sets a flag or takes a value.
struct option_def {
  char short_name;  // 0 when there is none
  std::string_view long_name;
  bool tool_options::*flag;  // nullptr for options that take a value
};

constexpr option_def option_table[] = {
    {'f', "file", nullptr},
    {'w', "wav", nullptr},
    {0, "stdout", &tool_options::to_stdout},
    {0, "raw", &tool_options::raw},
    {0, "timings", nullptr},
    {0, "exact-joins", &tool_options::exact_joins},
    {'r', "rate", nullptr},
    {'p', "pitch", nullptr},
    {'j', "jobs", nullptr},
    {'m', "monotone", &tool_options::monotone},
    {0, "syllable-pitch", &tool_options::syllable_pitch},
    {0, "phoneme-input", &tool_options::phoneme_input},
    {'x', "phonemes", &tool_options::print_phonemes},
    {0, "literal", &tool_options::literal},
    {0, "print-text", &tool_options::print_text},
    {'q', "quiet", &tool_options::quiet},
    {0, "version", &tool_options::show_version},
    {'h', "help", &tool_options::show_help},
};

bool takes_value(const option_def& s) { return s.flag == nullptr; }

const option_def* find_short(char c) {
  for (const option_def& s : option_table) {
    if (s.short_name == c) return &s;
  }
  return nullptr;
}

const option_def* find_long(std::string_view name) {
  for (const option_def& s : option_table) {
    if (s.long_name == name) return &s;
  }
  return nullptr;
}

std::string shown_name(const option_def& s) {
  return s.short_name != 0 ? std::string("-") + s.short_name : "--" + std::string(s.long_name);
}

// Applies one option, written as `as_written`; returns an error text or "".
std::string apply(tool_options& o, const option_def& s, const std::string& as_written,
                  std::string_view value) {
  if (!takes_value(s)) {
    o.*s.flag = true;
  } else if (s.long_name == "file") {
    o.input_file = std::string(value);
  } else if (s.long_name == "wav") {
    o.output_file = std::string(value);
  } else if (s.long_name == "timings") {
    o.timings_file = std::string(value);
  } else if (s.long_name == "jobs") {
    const std::optional<int> v = parse_setting(value);
    if (!v || *v < 1 || *v > 256) {
      return as_written + " needs a number of threads from 1 to 256, not '" + std::string(value) + "'";
    }
    o.jobs = *v;
  } else {
    const std::optional<int> v = parse_setting(value);
    if (!v) {
      return as_written + " needs a whole number from 20 to 200, not '" + std::string(value) + "'";
    }
    (s.long_name == "rate" ? o.rate : o.pitch) = *v;
  }
  return "";
}

std::string check_combination(const tool_options& o) {
  if (o.text && o.input_file) return "give the text either as arguments or with -f, not both";
  if (o.output_file && o.to_stdout) return "choose one output: -w FILE or --stdout";
  if (o.print_phonemes && (o.output_file || o.to_stdout || o.raw)) {
    return "-x prints phonemes instead of audio; leave out -w, --stdout and --raw";
  }
  if (o.print_phonemes && o.phoneme_input) return "-x and --phoneme-input cannot be combined";
  if (o.print_text && (o.print_phonemes || o.output_file || o.to_stdout || o.raw || o.timings_file)) {
    return "--print-text prints the prepared text instead of audio; leave out -x, -w, --stdout, --raw and --timings";
  }
  if (o.print_text && (o.literal || o.phoneme_input)) {
    return "--print-text shows what preparation makes of text; leave out --literal and --phoneme-input";
  }
  if (o.print_phonemes && o.timings_file) return "-x prints phonemes; leave out --timings";
  if (o.output_file && o.output_file->empty()) return "-w needs a file name";
  if (o.timings_file && o.timings_file->empty()) return "--timings needs a file name";
  if (o.input_file && o.input_file->empty()) return "-f needs a file name";
  return "";
}

}  // namespace

std::optional<int> parse_setting(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    if (value < INT_MAX) value = value * 10 + (text[i] - '0');
  }
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

parsed_options parse_options(const std::vector<std::string_view>& args) {
  parsed_options result;
  tool_options& o = result.options;
  std::vector<std::string_view> words;
  bool options_done = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string error;
    if (arg[1] == '-') {  // --name or --name=value
      const std::size_t eq = arg.find('=');
      const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
      const option_def* def = find_long(name);
      if (def == nullptr) {
        result.error = "unknown option '" + std::string(arg) + "'";
        return result;
      }
      std::string_view value;
      if (takes_value(*def)) {
        if (eq != std::string_view::npos) {
          value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          result.error = "--" + std::string(name) + " needs a value";
          return result;
        }
      } else if (eq != std::string_view::npos) {
        result.error = "--" + std::string(name) + " takes no value";
        return result;
      }
      error = apply(o, *def, "--" + std::string(name), value);
    } else {  // -abc, -rVALUE or -r VALUE
      for (std::size_t k = 1; k < arg.size() && error.empty(); ++k) {
        const option_def* def = find_short(arg[k]);
        if (def == nullptr) {
          result.error = "unknown option '-" + std::string(1, arg[k]) + "'";
          return result;
        }
        if (!takes_value(*def)) {
          error = apply(o, *def, shown_name(*def), "");
          continue;
        }
        std::string_view value = arg.substr(k + 1);
        if (value.empty()) {
          if (i + 1 >= args.size()) {
            result.error = shown_name(*def) + " needs a value";
            return result;
          }
          value = args[++i];
        }
        error = apply(o, *def, shown_name(*def), value);
        break;
      }
    }
    if (!error.empty()) {
      result.error = error;
      return result;
    }
  }

  if (!words.empty()) {
    std::string joined;
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (k > 0) joined += ' ';
      joined += words[k];
    }
    o.text = std::move(joined);
  }
  result.error = check_combination(o);
  return result;
}

std::string help_text() {
  return R"(Usage: parlanox [options] [TEXT...]
Speaks English text, or text in the engine's phoneme notation.

Input (the first that applies):
  TEXT...               the words to speak, joined by blanks
  -f, --file FILE       read the input from FILE ("-": standard input)
                        with neither, the input is read from standard input

Output:
  -w, --wav FILE        write a WAV file: PCM, 16-bit, mono, 22050 Hz
      --stdout          write the WAV to standard output, e.g. | aplay
      --raw             leave out the WAV header: signed 16-bit little-endian
                        samples, mono, 22050 Hz (with -w or standard output)
      --timings FILE    write where each sentence, word and phoneme begins as
                        JSON lines: {"type":"word","sample":...,"seconds":...,
                        "offset":...,"length":...,"text":...}; phonemes carry
                        "phoneme", "stress" and "viseme" (a mouth shape, 0-21)
      --exact-joins     join the pieces of a long input exactly as the library
                        speaks them, without easing out the click at each join
  -x, --phonemes        print the phoneme string of each input line instead
                        of audio (with "%N" and "!N" where rate and pitch change)
  With no output option the WAV goes to standard output when that is not a
  terminal.

Voice:
  -r, --rate N          speech rate, 20 to 200 (default 79): larger is slower
  -p, --pitch N         pitch, 20 to 200 (default 77): larger is lower
                        numbers outside 20..200 are taken as 20 or 200
  -m, --monotone        speak on one pitch, without intonation
      --syllable-pitch  raise every third vowel a little (heard with -m)
      --phoneme-input   the input is in the phoneme notation, as -x prints it;
                        each line is spoken on its own
      --literal         read the text as the library does, byte for byte:
                        no preparation, and "%N" and "!N" are inline codes

Text is prepared before it is spoken: any UTF-8 becomes the plain text the
engine reads well (accents and other scripts transliterated, curly quotes
and dashes made plain), and numbers, money, dates, times, units,
abbreviations, acronyms, symbols, URLs, e-mail addresses and emoji are
written out as a listener expects. "%" and "!" before digits are then text.
Plain sentences that need none of this are spoken exactly as with --literal.
      --print-text      print the prepared text of each input line instead of
                        speaking it

Other:
  -j, --jobs N          render on N threads (default: one per processor); the
                        output is the same for every N, -j 1 renders serially
  -q, --quiet           no progress display and no warnings
      --version         print the engine's version
  -h, --help            print this help

Inline codes (with --literal or --phoneme-input): "%N" sets the rate and "!N"
the pitch of what follows (N is one to three digits), e.g.
"slow %150 slower !110 and lower".

Input of any length is spoken whole: it is cut into pieces at sentences,
clauses and, where needed, words, and the audio is written as it is made.
Standard input is spoken as it arrives, a line at a time when it comes slowly.
A WAV written into a pipe cannot have its sizes filled in at the end; they
are written as 0xFFFFFFFF ("to the end of the stream"), which aplay reads
to its end, and sox and ffmpeg too, with a warning. A WAV file (-w, or
standard output redirected to a file) gets its exact sizes.

Exit status: 0 done; 1 the input could not be read or gave no speech, or
the output could not be written; 2 a bad command line.
)";
}

}  // namespace parlanox_cli
