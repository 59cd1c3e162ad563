// parlanox: speaks English text, or phoneme strings, aloud or to WAV or raw PCM.
#include <algorithm>
#include <cerrno>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "audio_output.h"
#include "input_source.h"
#include "options.h"
#include "parlanox.h"
#include "playback.h"
#include "progress.h"
#include "reader_feed.h"
#include "signals.h"
#include "system_io.h"
#include "text_outputs.h"
#include "timings.h"

namespace {

using namespace parlanox_cli;

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NOT_PLAYED = 3;  // the output was written, the speakers failed

// Input shorter than this is done before a progress display would help.
constexpr std::uint64_t LONG_INPUT = 4096;

int complain(const std::string &message, int status) {
  std::fprintf(stderr, "parlanox: %s\n", message.c_str());
  return status;
}

struct opened_input {
  std::unique_ptr<input_source> source;
  std::FILE *file = nullptr;
  ~opened_input() {
    if (file != nullptr && file != stdin) std::fclose(file);
  }
};

bool open_input(const tool_options &o, opened_input &in, std::string &error) {
  if (o.text) {
    in.source = std::make_unique<input_source>(*o.text);
    return true;
  }
  if (!o.input_file || *o.input_file == "-") {
    in.source = std::make_unique<input_source>(stdin, 0, "standard input");
    return true;
  }
  const std::string shown = "'" + *o.input_file + "'";
  const std::filesystem::path name = path_from_utf8(*o.input_file);
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    return fail(error, "cannot read " + shown + ": it is a directory");
  }
  in.file = open_for_reading(name);
  if (in.file == nullptr) return fail(error, "cannot read " + shown + ": " + std::strerror(errno));
  const std::uintmax_t size = std::filesystem::file_size(name, ec);
  in.source =
      std::make_unique<input_source>(in.file, ec ? 0 : static_cast<std::uint64_t>(size), shown);
  return true;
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

// A file the run reads or writes, as the command line names it.
struct named_file {
  std::string label;  // for the message: "-w 'x.wav'"
  file_key key;
  int descriptor = -1;  // the tool's descriptor it stands for
};

named_file named(const std::string &option, const std::string &name, int dash) {
  named_file f;
  f.label = name == "-" ? option + " - (standard " + (dash == 0 ? "input)" : "output)")
                        : option + " '" + name + "'";
  f.key = key_of_name(path_from_utf8(name), dash, &f.descriptor);
  return f;
}

// The outputs must not write over each other or over the input: one
// written over another would interleave or replace it, and the input would
// be gone. A device (/dev/null) is shared harmlessly, unless it is the very
// stream both name.
std::string clashing_names(const tool_options &o, bool to_stdout) {
  std::vector<named_file> files;
  if (o.input_file) {
    files.push_back(named("-f", *o.input_file, 0));
  } else if (!o.text) {
    files.push_back({"standard input", key_of_descriptor(0), 0});
  }
  if (o.output_file) {
    files.push_back(named("-w", *o.output_file, 1));
  } else if (to_stdout) {
    files.push_back({"standard output", key_of_descriptor(1), 1});
  }
  if (o.timings_file) files.push_back(named("--timings", *o.timings_file, 1));
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t k = i + 1; k < files.size(); ++k) {
      const named_file &a = files[i];
      const named_file &b = files[k];
      const bool same_stream = a.descriptor >= 0 && a.descriptor == b.descriptor;
      if (!same_stream && !(a.key == b.key && !a.key.character_device)) continue;
      return a.label + " and " + b.label + " are the same file: " +
             (i == 0 && (o.input_file || !o.text) ? "it would overwrite the input"
                                                  : "give each output its own");
    }
  }
  return "";
}

// The speech comes in large blocks, several of them alive at once when the
// reader renders pieces side by side; by default the C library hands such
// blocks back to the system as soon as they are freed, and each new one
// costs the faults of fresh pages, on the thread that frees too. Kept in
// the heap instead, the memory of one serves the next: room for the
// blocks rendered together on one thread, for one block in each worker's
// heap (what a worker frees beyond that goes back, so that every processor
// stays within its memory).
void keep_freed_blocks(bool one_thread) {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, one_thread ? 4 << 20 : 1 << 20);
#else
  (void)one_thread;
#endif
}

int run_speech(const tool_options &o, opened_input &in) {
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
  if (const std::string clash = clashing_names(o, to_stdout); !clash.empty()) {
    return complain(clash, EXIT_USAGE);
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

  // The speakers are opened first, so that a run that can only play and
  // cannot leaves no file behind; a run that also writes the audio writes
  // it all the same, and says at the end that it could not be played.
  const bool to_file = o.output_file || to_stdout;
  std::unique_ptr<playback_stream> player;
  std::string play_error;
  if (play) {
    player = open_playback(rate, play_error);
    if (player == nullptr && !to_file) return complain(play_error, EXIT_FAILED);
  }

  keep_freed_blocks(o.jobs == 1);
  std::string error;
  audio_output out;
  if (o.output_file) {
    if (!out.open_file(path_from_utf8(*o.output_file), format, rate, error)) {
      return complain(error, EXIT_FAILED);
    }
  } else if (to_stdout) {
    out.open_stdout(wav, rate);
  }
  timings_file timings;
  if (o.timings_file && !timings.open(path_from_utf8(*o.timings_file), error)) {
    return complain(error, EXIT_FAILED);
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
  // The share shown is of the input whose speech has been written, or
  // handed to the speakers, which hold a tenth of a second of it.
  std::uint64_t spoken_to = 0;

  const chunk_sink speak = [&](const parlanox_reader_chunk &c, std::string &sink_error) {
    const auto count = static_cast<std::size_t>(c.sample_count);
    if (to_file &&
        (!out.write(c.samples, count, sink_error) || (flush_each && !out.flush(sink_error)))) {
      return false;
    }
    if (player != nullptr && !player->write(c.samples, count, play_error)) {
      play_error = "cannot play: " + play_error;
      if (!to_file) return fail(sink_error, play_error);
      player.reset();  // the file goes on without the speakers
    }
    if (o.timings_file && !timings.write(c, rate, sink_error)) return false;
    spoken_to = std::max(spoken_to, static_cast<std::uint64_t>(c.offset));
    progress.update(spoken_to, total,
                    static_cast<double>(c.first_sample + c.length_samples) / rate);
    return true;
  };
  parlanox_reader_report report;
  parlanox_reader_markup markup;
  const bool read = feed_reader(input, setup, speak, report, error, &markup);
  progress.clear();

  auto failed = [&](const std::string &message) {
    out.abandon();
    timings.abandon();
    return complain(message, EXIT_FAILED);
  };
  if (!read) return failed(error);
  if (report.pieces_spoken == 0) {
    if (report.pieces_skipped > 0) return failed("no speech in the input: " + skip_place(report));
    return failed("the input gives nothing to say");
  }
  // Both files are complete before either replaces what was there, and
  // then they replace it together, so that a failure leaves the old pair.
  output_file *const files[] = {to_file ? &out.file() : nullptr,
                                o.timings_file ? &timings.file() : nullptr};
  if ((to_file && !out.complete(error)) || (o.timings_file && !timings.complete(error)) ||
      !place_together(files, error)) {
    return failed(error);
  }
  // The files are complete before the last of the speech has been heard.
  if (player != nullptr && !player->drain(play_error)) {
    play_error = "cannot play: " + play_error;
    if (!to_file) return complain(play_error, EXIT_FAILED);
  }
  if (play && !play_error.empty()) {
    return complain(play_error + "; the audio was written to " + out.file().name(),
                    EXIT_NOT_PLAYED);
  }
  if (!o.quiet && report.pieces_skipped > 0) {
    std::fprintf(stderr,
                 "parlanox: warning: skipped %lld part(s) of the input that gave no speech; "
                 "the first at %s\n",
                 report.pieces_skipped, skip_place(report).c_str());
  }
  if (!o.quiet && markup.errors > 0) {
    std::fprintf(stderr,
                 "parlanox: warning: the SSML is not well-formed: %s; the rest of that document "
                 "was spoken without its markup\n",
                 markup_place(markup).c_str());
  }
  if (!o.quiet && markup.warnings > 0) {
    std::fprintf(stderr, "parlanox: warning: %s (byte %lld)%s\n", markup.warning,
                 markup.warning_offset,
                 markup.warnings > 1 ? ", and other markup not done as asked" : "");
  }
  if (!o.quiet && report.words_cut > 0) {
    std::fprintf(stderr,
                 "parlanox: warning: a word too long to speak in one go was cut into parts\n");
  }
  return EXIT_OK;
}

int run(const std::vector<std::string_view> &args) {
  install_exit_signal_handlers();
  tool_options o;
  std::string error;
  if (!parse_options(args, o, error)) return complain(error + " (see parlanox --help)", EXIT_USAGE);
  if (o.show_help) {
    std::fputs(help_text().c_str(), stdout);
    return EXIT_OK;
  }
  if (o.show_version) {
    std::printf("%s\n", parlanox_version());
    return EXIT_OK;
  }

  opened_input in;
  if (!open_input(o, in, error)) return complain(error, EXIT_FAILED);
  if (o.print_text || o.print_phonemes) {
    const bool printed = o.print_text ? print_prepared_text(*in.source, stdout, error)
                                      : print_phonemes(*in.source, stdout, !o.literal,
                                                       o.ssml || o.ssml_strict, error);
    return printed ? EXIT_OK : complain(error, EXIT_FAILED);
  }
  return run_speech(o, in);
}

// A run that runs out of memory, wherever, ends with one message and
// status 1; the files it was writing are removed as the stack unwinds.
template <typename Run>
int guarded(Run run) {
  try {
    return run();
  } catch (const std::bad_alloc &) {
    std::fputs("parlanox: out of memory\n", stderr);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "parlanox: %s\n", e.what());
  }
  return EXIT_FAILED;
}

}  // namespace

#ifdef _WIN32
// Windows hands the command line over in UTF-16, whatever the code page:
// every argument, and so every file name and text, arrives whole.
int wmain(int argc, wchar_t **argv) {
  use_utf8_console();
  return guarded([&] {
    const std::vector<std::string> utf8 = utf8_arguments(argc, argv);
    return run(std::vector<std::string_view>(utf8.begin() + (argc > 0 ? 1 : 0), utf8.end()));
  });
}
#else
int main(int argc, char **argv) {
  return guarded(
      [&] { return run(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc)); });
}
#endif
