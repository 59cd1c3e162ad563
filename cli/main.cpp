// parlanox: speaks English text, or phoneme strings, to WAV or raw PCM.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio_output.h"
#include "input_source.h"
#include "options.h"
#include "parlanox.h"
#include "platform.h"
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

int complain(const std::string& message, int status) {
  std::fprintf(stderr, "parlanox: %s\n", message.c_str());
  return status;
}

struct opened_input {
  std::unique_ptr<input_source> source;
  std::FILE* file = nullptr;
  std::string name;  // for messages
  ~opened_input() {
    if (file != nullptr && file != stdin) std::fclose(file);
  }
};

bool open_input(const tool_options& o, opened_input& in, std::string& error) {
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
  std::error_code ec;
  if (std::filesystem::is_directory(*o.input_file, ec)) {
    error = "cannot read " + in.name + ": it is a directory";
    return false;
  }
  in.file = std::fopen(o.input_file->c_str(), "rb");
  if (in.file == nullptr) {
    error = "cannot read " + in.name + ": " + std::strerror(errno);
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(*o.input_file, ec);
  in.source = std::make_unique<input_source>(in.file, ec ? 0 : static_cast<std::uint64_t>(size));
  return true;
}

int run_phonemes(const tool_options& o, opened_input& in) {
  const long long n = print_phonemes(*in.source, stdout, !o.literal);
  if (n == -2) return complain(std::string("cannot write standard output: ") + std::strerror(errno), EXIT_FAILED);
  if (n < 0) return complain("cannot read " + in.name + ": " + std::strerror(errno), EXIT_FAILED);
  if (n == 0) return complain("the input gives nothing to say", EXIT_FAILED);
  return EXIT_OK;
}

int run_print_text(opened_input& in) {
  const long long n = print_prepared_text(*in.source, stdout);
  if (n == -2) return complain(std::string("cannot write standard output: ") + std::strerror(errno), EXIT_FAILED);
  if (n < 0) return complain("cannot read " + in.name + ": " + std::strerror(errno), EXIT_FAILED);
  return EXIT_OK;
}

// Two bytes of text, printable, for messages.
std::string shown_chars(const char* text) {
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

std::string skip_place(const parlanox_reader_report& r) {
  std::string where = "line " + std::to_string(r.first_skip_line) + ", column " +
                      std::to_string(r.first_skip_column) + ": ";
  if (r.first_skip_bad_name) return where + shown_chars(r.first_skip_text) + " begins no phoneme name";
  return where + "this part gives no speech";
}

int run_speech(const tool_options& o, opened_input& in) {
  audio_output out;
  const bool wav = !o.raw;
  if (o.output_file) {
    if (!out.open_file(*o.output_file, wav)) return complain(out.error(), EXIT_FAILED);
  } else {
    if (!o.to_stdout && is_terminal(stdout)) {
      return complain(
          "standard output is a terminal: choose -w FILE for a WAV file, --stdout to send "
          "the WAV on (e.g. | aplay), or -x to print phonemes",
          EXIT_USAGE);
    }
    out.open_stdout(wav);
  }
  timings_file timings;
  if (o.timings_file && !timings.open(*o.timings_file)) {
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
  setup.prepare = !o.literal && !o.phoneme_input;

  input_source& input = *in.source;
  const std::uint64_t total = input.total_size();
  progress_line progress(stderr, !o.quiet && is_terminal(stderr) && (total == 0 || total >= LONG_INPUT));
  // Into a pipe the audio goes on as each piece is done, so a listener
  // hears a line while the next is still being typed.
  const bool flush_each = !o.output_file;
  std::string write_error;
  std::uint64_t read_so_far = 0;

  const reading_result r = read_aloud(
      input, setup,
      [&](const parlanox_reader_chunk& c) {
        if (!out.write(c.samples, static_cast<std::size_t>(c.sample_count)) ||
            (flush_each && !out.flush())) {
          write_error = out.error();
          return false;
        }
        if (o.timings_file && !timings.write(c)) {
          write_error = timings.error();
          return false;
        }
        progress.update(read_so_far, total,
                        static_cast<double>(out.samples_written()) / PARLANOX_SAMPLE_RATE);
        return true;
      },
      [&](std::uint64_t n) { read_so_far = n; });
  progress.clear();

  auto fail = [&](const std::string& message, int status) {
    out.abandon();
    timings.abandon();
    return complain(message, status);
  };
  const parlanox_reader_report& report = r.report;
  if (!write_error.empty()) return fail(write_error, EXIT_FAILED);
  if (r.read_failed) return fail("cannot read " + in.name + ": " + std::strerror(r.read_error), EXIT_FAILED);
  if (r.status < 0) return fail("out of memory", EXIT_FAILED);
  if (report.pieces_spoken == 0) {
    if (report.pieces_skipped > 0) return fail("no speech in the input: " + skip_place(report), EXIT_FAILED);
    return fail("the input gives nothing to say", EXIT_FAILED);
  }
  if (!out.finish()) return fail(out.error(), EXIT_FAILED);
  if (o.timings_file && !timings.finish()) return fail(timings.error(), EXIT_FAILED);
  if (!o.quiet && report.pieces_skipped > 0) {
    std::fprintf(stderr,
                 "parlanox: warning: skipped %lld part(s) of the input that gave no speech; "
                 "the first at %s\n",
                 report.pieces_skipped, skip_place(report).c_str());
  }
  if (!o.quiet && report.words_cut > 0) {
    std::fprintf(stderr, "parlanox: warning: a word too long to speak in one go was cut into parts\n");
  }
  return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
  install_exit_signal_handlers();

  std::vector<std::string_view> args(argv + 1, argv + argc);
  const parsed_options parsed = parse_options(args);
  if (!parsed.error.empty()) {
    return complain(parsed.error + " (see parlanox --help)", EXIT_USAGE);
  }
  const tool_options& o = parsed.options;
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
  return o.print_phonemes ? run_phonemes(o, in) : run_speech(o, in);
}
