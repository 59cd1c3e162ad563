// Where the audio goes, as WAV, raw samples or a compressed sound file: an
// output_file (written
// beside its target and renamed into place when complete, or a device,
// FIFO, terminal or standard output written as it is). Samples are streamed
// as they come, so memory does not grow with the length.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "output_file.h"
#include "parlanox.h"
#include "sound_file.h"

namespace parlanox_cli {

inline constexpr std::size_t WAV_HEADER_SIZE = 44;
// Sizes written into the header of a stream whose length is not known in
// advance (a pipe): the largest value, which players read as "until the end".
inline constexpr std::uint32_t WAV_UNKNOWN_SIZE = 0xFFFFFFFFu;
// Bytes of audio a WAV header can describe.
inline constexpr std::uint64_t WAV_MAX_DATA = 0xFFFFFFFFull - 36;

// The 44-byte header of 16-bit mono PCM at `rate` with data_bytes of audio
// (WAV_UNKNOWN_SIZE for a stream of unknown length).
std::array<unsigned char, WAV_HEADER_SIZE> wav_header(std::uint32_t data_bytes,
                                                      int rate = PARLANOX_SAMPLE_RATE);

enum class audio_format { wav, raw, flac, vorbis, opus, mp3 };

// The format a file's name asks for by its extension, in any case: .flac,
// .ogg (Vorbis), .opus, .mp3; WAV for .wav and every other name.
audio_format format_for_name(const std::filesystem::path &name);
// The format's name for messages ("FLAC").
const char *format_label(audio_format f);
// Opus carries only 8, 12, 16, 24 and 48 kHz; the others any rate.
bool format_takes_rate(audio_format f, int rate);
// The rate a format is written at when none is asked for: the engine's,
// but 24000 for Opus.
int default_rate(audio_format f);

class audio_output {
 public:
  audio_output() = default;
  audio_output(const audio_output &) = delete;
  audio_output &operator=(const audio_output &) = delete;

  // Each call that can fail returns false and puts the message for the
  // user into `error`.

  // Opens the output for target, following symbolic links: a file (new,
  // or existing and writable) is written under a temporary name in its
  // folder, with the existing file's permissions, and replaces it at
  // finish(); anything else but a folder (a device, FIFO, terminal) is
  // written directly; "-" is standard output. The samples come at `rate`
  // per second.
  bool open_file(const std::filesystem::path &target, audio_format format, int rate,
                 std::string &error);
  // Writes WAV or raw samples to standard output; the header is fixed at
  // the end when standard output is a file that can be rewritten, else it
  // says "unknown length".
  void open_stdout(bool wav, int rate = PARLANOX_SAMPLE_RATE);

  // Appends samples (host order, written little-endian). The header goes
  // out with the first samples, so an output that gets no audio stays empty.
  bool write(const short *samples, std::size_t count, std::string &error);
  // Hands what was written on to the output at once (a pipe's reader hears
  // it now).
  bool flush(std::string &error);
  // Completes the header and the output; a file then waits to be put in
  // place with place_together(file()), beside any other output of the run.
  bool complete(std::string &error);
  // complete(), and a file renamed over its target.
  bool finish(std::string &error);
  output_file &file() { return out_; }
  // Leaves no partial file behind.
  void abandon();

  std::uint64_t samples_written() const { return samples_; }

 private:
  // Room for n more bytes: false when writing out the full block failed.
  bool make_room(std::size_t n, std::string &error);
  bool write_pending(std::string &error);

  output_file out_;
  audio_format format_ = audio_format::wav;
  int rate_ = PARLANOX_SAMPLE_RATE;
  std::unique_ptr<sound_file_encoder> encoder_;  // for the compressed formats
  bool wav_ = true;
  bool header_written_ = false;
  std::uint64_t samples_ = 0;
  // WAV and raw bytes not yet handed to the file: they go out in large
  // blocks, which the system writes for a fraction of what small ones cost.
  std::unique_ptr<unsigned char[]> pending_;
  std::size_t pending_size_ = 0;
};

}  // namespace parlanox_cli
