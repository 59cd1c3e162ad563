// parlanox: speaks English text, or phoneme strings, aloud or to WAV or raw PCM.
#include <algorithm>
#include <cerrno>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio_output.h"
#include "input_source.h"
#include "options.h"
#include "parlanox.h"
#include "platform.h"
#include "playback.h"
#include "progress.h"
#include "signals.h"
#include "speak_run.h"
#include "timings.h"

namespace {

using namespace parlanox_cli;

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Input shorter than this is done before a progress display would help.
constexpr std::uint64_t LONG_INPUT = 4096;

int complain(const std::string &message, int status) {
  std::fprintf(stderr, "parlanox: %s\n", message.c_str());
  return status;
}

struct opened_input {
  std::unique_ptr<input_source> source;
  std::FILE *file = nullptr;
  std::string name;  // for messages
  ~opened_input() {
    if (file != nullptr && file != stdin) std::fclose(file);
  }
};

bool open_input(const tool_options &o, opened_input &in, std::string &error) {
  if (o.text) {
    in.name = "the command line";
    in.source = std::make_unique<input_source>(*o.text);
    return true;
  }
  if (!o.input_file || *o.input_file == "-") {
    in.name = "standard input";
    in.source = std::make_unique<input_source>(stdin, 0);
    return true;
  }
  in.name = "'" + *o.input_file + "'";
  const std::filesystem::path name = path_from_utf8(*o.input_file);
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    error = "cannot read " + in.name + ": it is a directory";
    return false;
  }
  in.file = open_for_reading(name);
  if (in.file == nullptr) {
    error = "cannot read " + in.name + ": " + std::strerror(errno);
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(name, ec);
  in.source = std::make_unique<input_source>(in.file, ec ? 0 : static_cast<std::uint64_t>(size));
  return true;
}

// Reads the lexicon files into `controls`, with the other speech controls.
bool read_controls(const tool_options &o, speech_controls &controls, std::string &error) {
  controls.punctuation = o.punctuation;
  controls.spell = o.spell;
  controls.capitals = o.capitals;
  for (const std::string &file : o.lexicon_files) {
    std::FILE *f = open_for_reading(path_from_utf8(file));
    if (f == nullptr) {
      error = "cannot read the lexicon '" + file + "': " + std::strerror(errno);
      return false;
    }
    lexicon_text l{file, {}};
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) l.text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    const int read_error = errno;
    std::fclose(f);
    if (failed) {
      error = "cannot read the lexicon '" + file + "': " + std::strerror(read_error);
      return false;
    }
    controls.lexicons.push_back(std::move(l));
  }
  return true;
}

void warn_lexicon(const tool_options &o, const std::vector<std::string> &problems) {
  if (o.quiet) return;
  for (const std::string &p : problems) std::fprintf(stderr, "parlanox: warning: %s\n", p.c_str());
}

int run_phonemes(const tool_options &o, opened_input &in, const speech_controls &controls) {
  std::vector<std::string> problems;
  const long long n =
      print_phonemes(*in.source, stdout, !o.literal, o.ssml || o.ssml_strict, controls, &problems);
  warn_lexicon(o, problems);
  if (n == -2)
    return complain(std::string("cannot write standard output: ") + std::strerror(errno),
                    EXIT_FAILED);
  if (n < 0) return complain("cannot read " + in.name + ": " + std::strerror(errno), EXIT_FAILED);
  if (n == 0) return complain("the input gives nothing to say", EXIT_FAILED);
  return EXIT_OK;
}

int run_print_text(opened_input &in) {
  const long long n = print_prepared_text(*in.source, stdout);
  if (n == -2)
    return complain(std::string("cannot write standard output: ") + std::strerror(errno),
                    EXIT_FAILED);
  if (n < 0) return complain("cannot read " + in.name + ": " + std::strerror(errno), EXIT_FAILED);
  return EXIT_OK;
}

// Two bytes of text, printable, for messages.
std::string shown_chars(const char *text) {
  std::string shown = "'";
  for (int i = 0; i < 2 && text[i] != '\0'; ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u >= 0x20 && u < 0x7F) {
      shown += text[i];
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", u);
      shown += esc;
    }
  }
  return shown + "'";
}

std::string skip_place(const parlanox_reader_report &r) {
  std::string where = "line " + std::to_string(r.first_skip_line) + ", column " +
                      std::to_string(r.first_skip_column) + ": ";
  if (r.first_skip_bad_name)
    return where + shown_chars(r.first_skip_text) + " begins no phoneme name";
  return where + "this part gives no speech";
}

// Where SSML stopped being well-formed, for messages.
std::string markup_place(const parlanox_reader_markup &m) {
  return std::string(m.error) + " at byte " + std::to_string(m.error_offset) + " (line " +
         std::to_string(m.error_line) + ", column " + std::to_string(m.error_column) + ")";
}

// The speech comes in blocks of up to about 450 kB, made a batch of four
// at a time on one thread, one at a time by each worker thread (four when
// pieces have queued up for the workers); by default
// the C library hands such blocks back to the system as soon as they are
// freed, and each new one costs the faults of fresh pages (a sixth of a
// one-thread run, and on every processor a third of the caller's thread,
// whose frees were the system's work too). Kept in the heap instead, the
// memory of one serves the next: room for a batch on one thread, for one
// block in each worker's heap (what a worker's batch frees beyond that goes
// back, so that every processor stays within its memory).
void keep_freed_blocks(bool one_thread) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, one_thread ? 4 << 20 : 1 << 20);
#else
  (void)one_thread;
#endif
}

int run_speech(const tool_options &o, opened_input &in, const speech_controls &controls) {
  // Where the audio goes: with no output option, to the speakers when
  // standard output is a terminal, else down the pipe or into the file there.
  bool play = o.play;
  bool to_stdout = o.to_stdout;
  if (!o.output_file && !o.to_stdout && !o.play) {
    if (!is_terminal(stdout)) {
      to_stdout = true;
    } else if (o.raw) {
      return complain(
          "standard output is a terminal: choose -w FILE for raw samples in a file, or send "
          "them on with --stdout",
          EXIT_USAGE);
    } else {
      play = true;
    }
  }
  // The file's kind comes from its name; its rate from --sample-rate, else
  // the engine's own (Opus, which cannot carry that, gets 24000).
  const bool wav = !o.raw;
  const audio_format format = o.raw           ? audio_format::raw
                              : o.output_file ? format_for_name(path_from_utf8(*o.output_file))
                                              : audio_format::wav;
  const int rate = o.sample_rate.value_or(default_rate(format));
  if (!format_takes_rate(format, rate)) {
    return complain("an Opus file holds 8000, 12000, 16000, 24000 or 48000 samples a second, not " +
                        std::to_string(rate) + ": choose one with --sample-rate",
                    EXIT_USAGE);
  }
  if (!sample_rate_available(rate)) {
#ifdef PARLANOX_TOOL_LOADS_SOXR
    const char *why = "the resampler, libsoxr (Debian's package libsoxr0), is not installed";
#else
    const char *why = "this build has no resampler (libsoxr)";
#endif
    return complain("cannot speak at " + std::to_string(rate) + " samples a second: " + why,
                    EXIT_FAILED);
  }

  // The speakers are opened first, so that a run that cannot play leaves
  // no file behind.
  opened_playback player;
  if (play) {
    player = open_playback(rate);
    if (player.stream == nullptr) return complain(player.error, EXIT_FAILED);
  }

  keep_freed_blocks(o.jobs == 1);
  audio_output out;
  const bool to_file = o.output_file || to_stdout;
  if (o.output_file) {
    if (!out.open_file(path_from_utf8(*o.output_file), format, rate)) {
      return complain(out.error(), EXIT_FAILED);
    }
  } else if (to_stdout) {
    out.open_stdout(wav, rate);
  }
  // With more than one thread a file is written beside the rendering; into
  // a pipe each piece goes on at once anyway. The more threads render, the
  // faster pieces come to be written, in bursts that a longer queue evens
  // out: three blocks for every four threads, 1.5 MB at most.
  if (o.output_file && o.jobs != 1) {
    const unsigned threads =
        o.jobs > 0 ? static_cast<unsigned>(o.jobs) : parlanox::reader::processor_count();
    out.write_in_background(std::clamp<std::size_t>(threads * 3 / 4, 4, 12));
  }
  timings_file timings;
  if (o.timings_file && !timings.open(path_from_utf8(*o.timings_file))) {
    return complain(timings.error(), EXIT_FAILED);
  }

  reading_setup setup;
  setup.rate = o.rate.value_or(PARLANOX_DEFAULT_RATE);
  setup.pitch = o.pitch.value_or(PARLANOX_DEFAULT_PITCH);
  setup.monotone = o.monotone;
  setup.syllable_pitch = o.syllable_pitch;
  setup.phoneme_input = o.phoneme_input;
  setup.smooth_joins = !o.exact_joins;
  setup.threads = o.jobs;
  setup.sample_rate = rate;
  setup.prepare = !o.literal && !o.phoneme_input;
  setup.ssml = o.ssml || o.ssml_strict;
  setup.ssml_strict = o.ssml_strict;
  setup.volume = o.volume.value_or(100);
  setup.controls = controls;
  if (setup.ssml && !ssml_available()) {
    return complain("cannot read SSML: this build of the reader has no XML parser (expat)",
                    EXIT_FAILED);
  }

  input_source &input = *in.source;
  const std::uint64_t total = input.total_size();
  progress_line progress(stderr,
                         !o.quiet && is_terminal(stderr) && (total == 0 || total >= LONG_INPUT));
  // Into a pipe the audio goes on as each piece is done, so a listener
  // hears a line while the next is still being typed.
  const bool flush_each = !o.output_file;
  std::string write_error;
  std::uint64_t read_so_far = 0;

  const reading_result r = read_aloud(
      input, setup,
      [&](const parlanox_reader_chunk &c) {
        const auto count = static_cast<std::size_t>(c.sample_count);
        if (to_file && (!out.write(c.samples, count) || (flush_each && !out.flush()))) {
          write_error = out.error();
          return false;
        }
        if (play && !player.stream->write(c.samples, count, &write_error)) {
          write_error = "cannot play: " + write_error;
          return false;
        }
        if (o.timings_file && !timings.write(c, rate)) {
          write_error = timings.error();
          return false;
        }
        progress.update(read_so_far, total,
                        static_cast<double>(c.first_sample + c.length_samples) / rate);
        return true;
      },
      [&](std::uint64_t n) { read_so_far = n; });
  progress.clear();
  warn_lexicon(o, r.lexicon_problems);

  auto fail = [&](const std::string &message, int status) {
    out.abandon();
    timings.abandon();
    return complain(message, status);
  };
  const parlanox_reader_report &report = r.report;
  if (!write_error.empty()) return fail(write_error, EXIT_FAILED);
  if (r.read_failed)
    return fail("cannot read " + in.name + ": " + std::strerror(r.read_error), EXIT_FAILED);
  if (r.status < 0 && setup.ssml_strict && r.markup.errors > 0)
    return fail("the SSML is not well-formed: " + markup_place(r.markup), EXIT_FAILED);
  if (r.status < 0) return fail("out of memory", EXIT_FAILED);
  if (report.pieces_spoken == 0) {
    if (report.pieces_skipped > 0)
      return fail("no speech in the input: " + skip_place(report), EXIT_FAILED);
    return fail("the input gives nothing to say", EXIT_FAILED);
  }
  if (to_file && !out.finish()) return fail(out.error(), EXIT_FAILED);
  if (o.timings_file && !timings.finish()) return fail(timings.error(), EXIT_FAILED);
  // The files are complete before the last of the speech has been heard.
  if (play && !player.stream->drain(&write_error))
    return complain("cannot play: " + write_error, EXIT_FAILED);
  if (!o.quiet && report.pieces_skipped > 0) {
    std::fprintf(stderr,
                 "parlanox: warning: skipped %lld part(s) of the input that gave no speech; "
                 "the first at %s\n",
                 report.pieces_skipped, skip_place(report).c_str());
  }
  if (!o.quiet && r.markup.errors > 0) {
    std::fprintf(stderr,
                 "parlanox: warning: the SSML is not well-formed: %s; the rest of that document "
                 "was spoken without its markup\n",
                 markup_place(r.markup).c_str());
  }
  if (!o.quiet && r.markup.warnings > 0) {
    std::fprintf(stderr, "parlanox: warning: %s (byte %lld)%s\n", r.markup.warning,
                 r.markup.warning_offset,
                 r.markup.warnings > 1 ? ", and other markup not done as asked" : "");
  }
  if (!o.quiet && report.words_cut > 0) {
    std::fprintf(stderr,
                 "parlanox: warning: a word too long to speak in one go was cut into parts\n");
  }
  return EXIT_OK;
}

int run(const std::vector<std::string_view> &args) {
  install_exit_signal_handlers();
  const parsed_options parsed = parse_options(args);
  if (!parsed.error.empty()) {
    return complain(parsed.error + " (see parlanox --help)", EXIT_USAGE);
  }
  const tool_options &o = parsed.options;
  if (o.show_help) {
    std::fputs(help_text().c_str(), stdout);
    return EXIT_OK;
  }
  if (o.show_version) {
    std::printf("%s\n", parlanox_version());
    return EXIT_OK;
  }

  opened_input in;
  std::string error;
  if (!open_input(o, in, error)) return complain(error, EXIT_FAILED);
  if (o.print_text) return run_print_text(in);
  speech_controls controls;
  if (!read_controls(o, controls, error)) return complain(error, EXIT_FAILED);
  return o.print_phonemes ? run_phonemes(o, in, controls) : run_speech(o, in, controls);
}

}  // namespace

#ifdef _WIN32
// Windows hands the command line over in UTF-16, whatever the code page:
// every argument, and so every file name and text, arrives whole.
int wmain(int argc, wchar_t **argv) {
  use_utf8_console();
  const std::vector<std::string> utf8 = utf8_arguments(argc, argv);
  return run(std::vector<std::string_view>(utf8.begin() + (argc > 0 ? 1 : 0), utf8.end()));
}
#else
int main(int argc, char **argv) {
  return run(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
#endif
