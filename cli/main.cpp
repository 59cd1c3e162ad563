// parlanox: speaks English text, or phoneme strings, to WAV or raw PCM.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio_output.h"
#include "input_window.h"
#include "options.h"
#include "parlanox.h"
#include "progress.h"
#include "speak_run.h"
#include "platform.h"
#include "signals.h"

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
  std::unique_ptr<input_window> window;
  std::FILE* file = nullptr;
  std::string name;  // for messages
  ~opened_input() {
    if (file != nullptr && file != stdin) std::fclose(file);
  }
};

bool open_input(const tool_options& o, opened_input& in, std::string& error) {
  if (o.text) {
    in.name = "the command line";
    in.window = std::make_unique<input_window>(*o.text);
    return true;
  }
  if (!o.input_file || *o.input_file == "-") {
    in.name = "standard input";
    in.window = std::make_unique<input_window>(stdin, 0);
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
  in.window = std::make_unique<input_window>(in.file, ec ? 0 : static_cast<std::uint64_t>(size));
  return true;
}

int run_phonemes(opened_input& in) {
  const long long n = print_phonemes(*in.window, stdout);
  if (n < 0) {
    if (std::ferror(stdout)) return complain("cannot write standard output", EXIT_FAILED);
    return complain("cannot read " + in.name + ": " + std::strerror(errno), EXIT_FAILED);
  }
  if (n == 0) return complain("the input gives nothing to say", EXIT_FAILED);
  return EXIT_OK;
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

  parlanox_voice* voice = parlanox_create();
  if (voice == nullptr) return complain("out of memory", EXIT_FAILED);
  if (o.rate) parlanox_set_rate(voice, *o.rate);
  if (o.pitch) parlanox_set_pitch(voice, *o.pitch);
  parlanox_set_monotone(voice, o.monotone ? 1 : 0);
  parlanox_set_syllable_pitch(voice, o.syllable_pitch ? 1 : 0);
  const int rate = parlanox_get_rate(voice);
  const int pitch = parlanox_get_pitch(voice);

  input_window& input = *in.window;
  const std::uint64_t total = input.total_size();
  progress_line progress(stderr, !o.quiet && is_terminal(stderr) && (total == 0 || total >= LONG_INPUT));
  const input_kind kind = o.phoneme_input ? input_kind::phonemes : input_kind::text;
  bool write_failed = false;

  const run_result r = speak_input(input, voice, kind, rate, pitch, [&](const spoken_piece& p) {
    if (p.samples == nullptr) return true;  // reported once, at the end
    if (!out.write(p.samples, static_cast<std::size_t>(p.count))) {
      write_failed = true;
      return false;
    }
    progress.update(p.offset + p.text.size(), total,
                    static_cast<double>(out.samples_written()) / PARLANOX_SAMPLE_RATE);
    return true;
  });
  parlanox_destroy(voice);
  progress.clear();

  auto fail = [&](const std::string& message, int status) {
    out.abandon();
    return complain(message, status);
  };
  if (write_failed) return fail(out.error(), EXIT_FAILED);
  if (r.read_failed) return fail("cannot read " + in.name + ": " + std::strerror(errno), EXIT_FAILED);
  if (r.pieces_spoken == 0) {
    if (r.first_skip) {
      const skip_note& s = *r.first_skip;
      return fail("no speech in the input: line " + std::to_string(s.line) + ", column " +
                      std::to_string(s.column) + ": " + s.reason,
                  EXIT_FAILED);
    }
    return fail("the input gives nothing to say", EXIT_FAILED);
  }
  if (!out.finish()) return fail(out.error(), EXIT_FAILED);
  if (!o.quiet && r.first_skip) {
    const skip_note& s = *r.first_skip;
    std::fprintf(stderr,
                 "parlanox: warning: skipped %llu part(s) of the input that gave no speech; "
                 "the first at line %llu, column %llu: %s\n",
                 static_cast<unsigned long long>(r.pieces_skipped),
                 static_cast<unsigned long long>(s.line),
                 static_cast<unsigned long long>(s.column), s.reason.c_str());
  }
  if (!o.quiet && r.cut_short) {
    std::fprintf(stderr, "parlanox: warning: a word too long to speak in one go was cut short\n");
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
  return o.print_phonemes ? run_phonemes(in) : run_speech(o, in);
}
