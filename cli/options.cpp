/*
 * Turns the command line into a tool_options and lays out the help, both driven by one option
 * table. parse_options walks the arguments, looks each option up in the table and hands it to
 * apply, which sets a flag through a member pointer or parses a value. Words that are not options
 * are joined into the text, and check_combination judges the finished set last. The first error
 * ends parsing with a message and a false return. help_text prints the same table section by
 * section, then the topics.
 */
#include "options.h"

#include <climits>
#include <iterator>

#include "output_file.h"

namespace parlanox_cli {
namespace {

// A row with a null flag pointer takes a value and needs its own branch in apply, where the final
// else serves only rate and pitch. Within a section the help lists rows in the order they stand
// here, and a newline in a help text starts a new line in the text column.
constexpr option_def option_table[] = {
    {'f', "file", nullptr, "FILE", option_section::input,
     "read the input from FILE (\"-\": standard input)"},
    {0, "ssml", &tool_options::ssml, "", option_section::input,
     "the input is SSML: <speak> documents with <break>,\n"
     "<prosody>, <say-as>, <sub>, <phoneme>, <mark> ...\n"
     "(see docs/ssml.md)"},
    {0, "ssml-strict", &tool_options::ssml_strict, "", option_section::input,
     "as --ssml, but a document that is not well-formed\n"
     "is an error instead of being read without markup"},
    {'w', "wav", nullptr, "FILE", option_section::output,
     "write a sound file of the kind its name ends in:\n"
     ".flac, .ogg (Vorbis), .opus or .mp3; WAV (PCM,\n"
     "16-bit, mono) for .wav and any other name"},
    {0, "play", &tool_options::play, "", option_section::output,
     "play on the default audio output, also with -w"},
    {0, "stdout", &tool_options::to_stdout, "", option_section::output,
     "write the WAV to standard output, e.g. | aplay"},
    {0, "raw", &tool_options::raw, "", option_section::output,
     "leave out the WAV header: signed 16-bit little-endian\n"
     "samples, mono (with -w or standard output)"},
    {0, "sample-rate", nullptr, "N", option_section::output,
     "samples per second, 8000 to 96000 (default 22050,\n"
     "the engine's own rate, which is never resampled)"},
    {0, "timings", nullptr, "FILE", option_section::output,
     "write where each sentence, word and phoneme begins as\n"
     "JSON lines: {\"type\":\"word\",\"sample\":...,\"seconds\":...,\n"
     "\"offset\":...,\"length\":...,\"text\":...}; phonemes carry\n"
     "\"phoneme\", \"stress\" and \"viseme\" (a mouth shape, 0-21);\n"
     "SSML marks are {\"type\":\"mark\",\"name\":...,\"sample\":...,\n"
     "\"seconds\":...}"},
    {0, "exact-joins", &tool_options::exact_joins, "", option_section::output,
     "join the pieces of a long input exactly as the library\n"
     "speaks them, without easing out the click at each join"},
    {'x', "phonemes", &tool_options::print_phonemes, "", option_section::output,
     "print the phoneme string of each input line instead\n"
     "of audio (\"%N\", \"!N\" where rate and pitch change)"},
    {0, "print-text", &tool_options::print_text, "", option_section::output,
     "print the prepared text of each input line instead\n"
     "of speaking it"},
    {'r', "rate", nullptr, "N", option_section::voice,
     "speech rate, 20 to 200 (default 79): larger is slower"},
    {'p', "pitch", nullptr, "N", option_section::voice,
     "pitch, 20 to 200 (default 77): larger is lower;\n"
     "numbers outside 20..200 are taken as 20 or 200"},
    {'a', "volume", nullptr, "N", option_section::voice,
     "volume in percent, 0 to 200 (default 100, the samples\n"
     "as made): each sample times N/100, rounded, held\n"
     "within the 16-bit range"},
    {'m', "monotone", &tool_options::monotone, "", option_section::voice,
     "speak on one pitch, without intonation"},
    {0, "syllable-pitch", &tool_options::syllable_pitch, "", option_section::voice,
     "raise every third vowel a little (heard with -m)"},
    {0, "phoneme-input", &tool_options::phoneme_input, "", option_section::voice,
     "the input is in the phoneme notation, as -x prints\n"
     "it (see docs/phonemes.md); each line is spoken alone"},
    {0, "literal", &tool_options::literal, "", option_section::voice,
     "read the text as the library does, byte for byte:\n"
     "no preparation, and \"%N\" and \"!N\" are inline codes"},
    {'j', "jobs", nullptr, "N", option_section::other,
     "render on N threads (default: one per processor); the\n"
     "output is the same for every N, -j 1 renders serially"},
    {'q', "quiet", &tool_options::quiet, "", option_section::other,
     "no progress display and no warnings"},
    {0, "version", &tool_options::show_version, "", option_section::other,
     "print the engine's version"},
    {'h', "help", &tool_options::show_help, "", option_section::other, "print this help"},
};

// The null member pointer is the only mark of an option with a value; value_name merely feeds the
// help.
bool takes_value(const option_def &s) { return s.flag == nullptr; }

// Rows without a short name hold 0, so c must not be NUL: it would match the first of them.
const option_def *find_short(char c) {
  for (const option_def &s : option_table) {
    if (s.short_name == c) return &s;
  }
  return nullptr;
}

// The whole name must match, so "--vol" does not stand for "--volume". An empty name, as in
// "--=x", finds nothing.
const option_def *find_long(std::string_view name) {
  for (const option_def &s : option_table) {
    if (s.long_name == name) return &s;
  }
  return nullptr;
}

// Names an option met in its short form, so that in a group such as "-qr" a message points at -r
// alone.
std::string shown_name(const option_def &s) {
  return s.short_name != 0 ? std::string("-") + s.short_name : "--" + std::string(s.long_name);
}

// Applies one option, written as `as_written`.
bool apply(tool_options &o, const option_def &s, const std::string &as_written,
           std::string_view value, std::string &error) {
  // A flag is only ever switched on, so repeating it changes nothing. For options with a value the
  // last one given wins, as each assignment replaces the one before.
  if (!takes_value(s)) {
    o.*s.flag = true;
  } else if (s.long_name == "file") {
    o.input_file = std::string(value);
  } else if (s.long_name == "wav") {
    o.output_file = std::string(value);
  } else if (s.long_name == "timings") {
    o.timings_file = std::string(value);
  } else if (s.long_name == "sample-rate") {
    // parse_setting holds huge numbers at the limit of int instead of wrapping them, so
    // 99999999999 fails the range check here rather than turning into some acceptable rate.
    const std::optional<int> v = parse_setting(value);
    if (!v || *v < MIN_SAMPLE_RATE || *v > MAX_SAMPLE_RATE) {
      return fail(error, as_written + " needs a whole number from 8000 to 96000, not '" +
                             std::string(value) + "'");
    }
    o.sample_rate = *v;
  } else if (s.long_name == "volume") {
    const std::optional<int> v = parse_setting(value);
    if (!v || *v < 0 || *v > 200) {
      return fail(error, as_written + " needs a whole number from 0 to 200, not '" +
                             std::string(value) + "'");
    }
    o.volume = *v;
  } else if (s.long_name == "jobs") {
    // The upper limit stands both as the constant in the test and as digits in the message; keep
    // the two in step.
    const std::optional<int> v = parse_setting(value);
    if (!v || *v < 1 || *v > PARLANOX_READER_MAX_THREADS) {
      return fail(error, as_written + " needs a number of threads from 1 to 256, not '" +
                             std::string(value) + "'");
    }
    o.jobs = *v;
  } else {
    // Rate and pitch end up here, and so would a new value option without a branch of its own,
    // stored as pitch. Only text that is not a whole number is refused: "-r 500" is stored as 500,
    // since this function does no clamping to 20..200.
    const std::optional<int> v = parse_setting(value);
    if (!v) {
      return fail(error, as_written + " needs a whole number from 20 to 200, not '" +
                             std::string(value) + "'");
    }
    (s.long_name == "rate" ? o.rate : o.pitch) = *v;
  }
  return true;
}

// Whether the options go together.
bool check_combination(const tool_options &o, std::string &error) {
  // The tests look at the finished options, so the order on the command line does not matter. With
  // several conflicts only the first in this order is reported.
  if (o.text && o.input_file)
    return fail(error, "give the text either as arguments or with -f, not both");
  // Playing does not count as a second output here: --play may go with either of these.
  if (o.output_file && o.to_stdout) return fail(error, "choose one output: -w FILE or --stdout");
  if (o.print_phonemes && (o.output_file || o.to_stdout || o.raw)) {
    return fail(error, "-x prints phonemes instead of audio; leave out -w, --stdout and --raw");
  }
  if (o.print_phonemes && o.play)
    return fail(error, "-x prints phonemes instead of audio; leave out --play");
  if (o.print_phonemes && o.phoneme_input)
    return fail(error, "-x and --phoneme-input cannot be combined");
  if (o.print_text &&
      (o.print_phonemes || o.output_file || o.to_stdout || o.raw || o.timings_file || o.play)) {
    return fail(
        error,
        "--print-text prints the prepared text instead of audio; leave out -x, -w, --stdout, "
        "--raw, --timings and --play");
  }
  // Each of these two options switches preparation off, so there would be no prepared text to
  // show.
  if (o.print_text && (o.literal || o.phoneme_input)) {
    return fail(error,
                "--print-text shows what preparation makes of text; leave out --literal and "
                "--phoneme-input");
  }
  if (o.print_phonemes && o.timings_file)
    return fail(error, "-x prints phonemes; leave out --timings");
  // The strict option does not set the plain one, so both have to be tested. SSML together with -x
  // stays allowed, because print_phonemes is told whether the input is SSML.
  if ((o.ssml || o.ssml_strict) && (o.phoneme_input || o.print_text)) {
    return fail(error, "--ssml reads markup; leave out --phoneme-input and --print-text");
  }
  // An empty name can get this far, from "--wav=" or from an empty argument after -w. Numeric
  // options need no such test, because parse_setting already refuses empty text.
  if (o.output_file && o.output_file->empty()) return fail(error, "-w needs a file name");
  if (o.timings_file && o.timings_file->empty()) return fail(error, "--timings needs a file name");
  if (o.input_file && o.input_file->empty()) return fail(error, "-f needs a file name");
  return true;
}

}  // namespace

// Accepts an optional sign and decimal digits, with nothing before, between or after them, not
// even a blank. "+80" gives 80 and "-5" gives -5; empty text or a lone sign gives no value.
// Numbers beyond int are held at INT_MAX or -INT_MAX, so range checks in the callers see them as
// too large or too small.
std::optional<int> parse_setting(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Once value reaches INT_MAX, further digits are still checked but no longer added. The last
    // addition starts below INT_MAX, so value stays under ten times that, which long long holds
    // when int has 32 bits.
    if (value < INT_MAX) value = value * 10 + (text[i] - '0');
  }
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

// Makes one pass over the arguments; an option with a value may take the following argument, so i
// also moves inside the loop body. After a false return o holds whatever was applied before the
// error, so use it only on true.
bool parse_options(const std::vector<std::string_view> &args, tool_options &o, std::string &error) {
  // Clears what an earlier call may have left, so that options not given have their defaults.
  o = {};
  std::vector<std::string_view> words;
  bool options_done = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument and a lone "-" are words, not options; "-" means a standard stream only as
    // the value of an option such as -f. A word like "-5" is looked up as an option unless it
    // follows "--" or is taken as a value.
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    // The first "--" is dropped and everything after it is text, including words that begin with a
    // dash and a second "--".
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg[1] == '-') {  // --name or --name=value
      const std::size_t eq = arg.find('=');
      // Only the first "=" divides, so "--wav=a=b.wav" names the file a=b.wav. For "--rate=90" eq
      // is 6 and the name is 4 characters long; without "=" the count is npos, which takes the
      // rest of the argument.
      const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
      const option_def *def = find_long(name);
      if (def == nullptr) {
        return fail(error, "unknown option '" + std::string(arg) + "'");
      }
      std::string_view value;
      if (takes_value(*def)) {
        if (eq != std::string_view::npos) {
          value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
          // The next argument is taken whatever it looks like: "--wav --play" writes to a file
          // called --play.
          value = args[++i];
        } else {
          return fail(error, "--" + std::string(name) + " needs a value");
        }
      } else if (eq != std::string_view::npos) {
        return fail(error, "--" + std::string(name) + " takes no value");
      }
      if (!apply(o, *def, "--" + std::string(name), value, error)) return false;
    } else {  // -abc, -rVALUE or -r VALUE
      // Flags can share one dash, and the first option that takes a value ends the group: "-qr90"
      // sets quiet, then the rate to 90.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const option_def *def = find_short(arg[k]);
        if (def == nullptr) {
          return fail(error, "unknown option '-" + std::string(1, arg[k]) + "'");
        }
        if (!takes_value(*def)) {
          if (!apply(o, *def, shown_name(*def), "", error)) return false;
          continue;
        }
        // For the last letter k + 1 equals arg.size(), where substr still gives an empty view, and
        // the value then comes from the next argument. "=" does not divide here as it does in the
        // long form: "-r=90" has the value "=90", which is refused.
        std::string_view value = arg.substr(k + 1);
        if (value.empty()) {
          if (i + 1 >= args.size()) {
            return fail(error, shown_name(*def) + " needs a value");
          }
          value = args[++i];
        }
        if (!apply(o, *def, shown_name(*def), value, error)) return false;
        // The value has used up the rest of this argument, so no letters are left to read as
        // options.
        break;
      }
    }
  }

  // Without words o.text stays unset, and open_input then turns to -f or standard input. An empty
  // argument is still a word, so it gives an empty text rather than none.
  if (!words.empty()) {
    std::string joined;
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (k > 0) joined += ' ';
      joined += words[k];
    }
    o.text = std::move(joined);
  }
  return check_combination(o, error);
}

// The enumerator's value is the index into parts, so an entry must stand at the position of its
// section; adding or reordering sections means changing both. The array is static, so the
// reference stays valid after the return.
const help_part &section_help(option_section s) {
  static constexpr help_part parts[] = {
      {"Input", "Input (the first that applies)",
       "TEXT... are the words to speak, joined by blanks; with neither TEXT nor -f\n"
       "the input is read from standard input."},
      {"Output", "Output",
       "With no output option the speech is played when standard output is a\n"
       "terminal, and goes to standard output as WAV when it is not.\n"
       "\n"
       "A file is written under a temporary name beside it and replaces the old\n"
       "one only when complete; the audio and the timings replace theirs\n"
       "together, or neither does, and runs writing the same files take turns\n"
       "(an exclusive lock on the folder), so both come from one run. Outputs\n"
       "that reach the same file, or the input, by any name or link, are\n"
       "refused. /dev/stdout, /dev/stderr and /dev/fd/N are written through\n"
       "that descriptor, whatever it is open to."},
      {"Voice", "Voice",
       "Text is prepared before it is spoken: any UTF-8 becomes the plain text the\n"
       "engine reads well (accents and other scripts transliterated, curly quotes\n"
       "and dashes made plain), and numbers, money, dates, times, units,\n"
       "abbreviations, acronyms, symbols, URLs, e-mail addresses and emoji are\n"
       "written out as a listener expects. \"%\" and \"!\" before digits are then text.\n"
       "Plain sentences that need none of this are spoken exactly as with --literal."},
      {"Other", "Other", ""},
  };
  return parts[static_cast<int>(s)];
}

// The span points into a static array and stays valid after the return. A topic whose second
// string is empty gets no heading in the help, so its text has to introduce its subject by itself.
std::span<const help_part> help_topics() {
  static constexpr help_part topics[] = {
      {"INLINE CODES", "",
       "Inline codes (with --literal or --phoneme-input): \"%N\" sets the rate and\n"
       "\"!N\" the pitch of what follows (N is one to three digits), e.g.\n"
       "\"slow %150 slower !110 and lower\"."},
      {"PHONEME NOTATION", "",
       "The phoneme notation that -x prints and --phoneme-input reads (every\n"
       "phoneme name with an example word, stress digits, length marks, pauses)\n"
       "is described in docs/phonemes.md, installed as\n"
       "share/doc/parlanox/phonemes.md: for example \"/HAXLOW1 WER1LD.\"."},
      {"SSML", "",
       "With --ssml the input is SSML: <speak> documents, one after another, with\n"
       "<p>, <s>, <break time=\"500ms\"/>, <prosody rate=\"50%\" pitch=\"+2st\"\n"
       "volume=\"-6dB\">, <emphasis>, <say-as interpret-as=\"characters\">, <sub\n"
       "alias=\"...\">, <phoneme alphabet=\"ipa\" ph=\"...\">, <mark name=\"...\"/>\n"
       "(in --timings as {\"type\":\"mark\",\"name\":...}) and entities. A document\n"
       "that is not well-formed is reported with its byte offset, and the rest of\n"
       "it is spoken without its markup (--ssml-strict refuses it). The elements\n"
       "and values are described in docs/ssml.md, installed as\n"
       "share/doc/parlanox/ssml.md."},
      {"LONG INPUT", "",
       "Input of any length is spoken whole: it is cut into pieces at sentences,\n"
       "clauses and, where needed, words, and the audio is written, or played, as\n"
       "it is made. Standard input is spoken as it arrives, a line at a time when\n"
       "it comes slowly. A WAV written into a pipe cannot have its sizes filled\n"
       "in at the end; they are written as 0xFFFFFFFF (\"to the end of the\n"
       "stream\"), which aplay reads to its end, and sox and ffmpeg too, with a\n"
       "warning. A WAV file (-w, or standard output redirected to a file) gets\n"
       "its exact sizes. Playing stops at once on Ctrl-C."},
      {"EXIT STATUS", "Exit status",
       "0 done; 1 the input could not be read or gave no speech,\n"
       "the output could not be written, the speech could not be played, or\n"
       "memory ran out; 2 a bad command line, or outputs that reach the same\n"
       "file; 3 the audio was written (-w, --stdout) but could not be played\n"
       "(--play)."},
  };
  return topics;
}

// Hands out the table itself rather than a copy, so other users see the same rows as the parser.
std::span<const option_def> option_defs() { return option_table; }

namespace {

// "-w, --wav FILE" or "    --play", as the help lists it.
std::string option_label(const option_def &d) {
  // Built up piece by piece: GCC 12 warns wrongly about one long sum.
  std::string label = "    --";
  // The label starts as four blanks and two dashes. A short name overwrites the first three blanks
  // and leaves the fourth, giving "-w, --wav FILE", so long names line up whether or not a short
  // one exists.
  if (d.short_name != 0) {
    label[0] = '-';
    label[1] = d.short_name;
    label[2] = ',';
  }
  label += d.long_name;
  if (!d.value_name.empty()) {
    label += ' ';
    label += d.value_name;
  }
  return label;
}

// The lines are views into text, which must outlive them. There is always at least one: empty text
// gives a single empty line, and a newline at the very end adds an empty last line. help_text
// relies on this when it takes the first line without a test.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    // On the last line end is npos, and substr then takes all that is left.
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string help_text() {
  constexpr std::size_t TEXT_COLUMN = 24;
  const std::string indent(TEXT_COLUMN, ' ');
  std::string out = "Usage: ";
  out += TOOL_USAGE;
  out += '\n';
  out += TOOL_SUMMARY;
  out += '\n';
  for (const option_section section : {option_section::input, option_section::output,
                                       option_section::voice, option_section::other}) {
    const help_part &part = section_help(section);
    out += '\n';
    out += part.help_heading;
    out += ":\n";
    // The whole table is scanned for each section, so rows of one section need not stand together.
    for (const option_def &d : option_table) {
      if (d.section != section) continue;
      std::string label = "  ";
      label += option_label(d);
      const std::vector<std::string_view> lines = lines_of(d.help);
      std::size_t next = 0;
      // "  -w, --wav FILE" has 16 characters and gets 8 blanks, so its help begins in column 24,
      // counted from 0. A label of 24 or more would run into the help, so it has a line to itself;
      // the longest in the table, for --syllable-pitch, has 22.
      if (label.size() < TEXT_COLUMN) {
        label.resize(TEXT_COLUMN, ' ');
        out += label + std::string(lines[next++]) + "\n";
      } else {
        out += label + "\n";
      }
      // next is 1 if the first help line already stands beside the label and 0 if not, so no line
      // is lost or printed twice.
      for (; next < lines.size(); ++next) out += indent + std::string(lines[next]) + "\n";
    }
    // Blank lines that separate paragraphs in a part are left out here. A part with empty text,
    // such as Other, yields one empty line and so adds nothing.
    for (const std::string_view line : lines_of(part.text)) {
      if (!line.empty()) out += "  " + std::string(line) + "\n";
    }
  }
  // Topic text goes out as it stands, without indent or wrapping, so the line breaks in the topics
  // array are the ones that appear on the screen.
  for (const help_part &topic : help_topics()) {
    out += "\n";
    if (!topic.help_heading.empty()) out += std::string(topic.help_heading) + ": ";
    out += std::string(topic.text) + "\n";
  }
  return out;
}

}  // namespace parlanox_cli
