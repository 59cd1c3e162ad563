// Where the audio goes: a WAV or raw file written beside its target and
// renamed into place when complete, a device, FIFO or terminal written as it
// is, or standard output. Samples are streamed as they come, so memory does
// not grow with the length.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace parlanox_cli {

inline constexpr std::size_t WAV_HEADER_SIZE = 44;
// Sizes written into the header of a stream whose length is not known in
// advance (a pipe): the largest value, which players read as "until the end".
inline constexpr std::uint32_t WAV_UNKNOWN_SIZE = 0xFFFFFFFFu;
// Bytes of audio a WAV header can describe.
inline constexpr std::uint64_t WAV_MAX_DATA = 0xFFFFFFFFull - 36;

// The 44-byte header of 16-bit mono PCM at 22050 Hz with data_bytes of audio
// (WAV_UNKNOWN_SIZE for a stream of unknown length).
std::array<unsigned char, WAV_HEADER_SIZE> wav_header(std::uint32_t data_bytes);

class audio_output {
 public:
  audio_output() = default;
  audio_output(const audio_output&) = delete;
  audio_output& operator=(const audio_output&) = delete;
  ~audio_output();

  // Opens the output for target, following symbolic links: a file (new,
  // or existing and writable) is written under a temporary name in its
  // folder, with the existing file's permissions, and replaces it at
  // finish(); anything else but a folder (a device, FIFO, terminal) is
  // written directly; "-" is standard output. False with error() set.
  bool open_file(const std::filesystem::path& target, bool wav);
  // Writes to standard output; the header is fixed at the end when standard
  // output is a file that can be rewritten, else it says "unknown length".
  bool open_stdout(bool wav);

  // Appends samples (host order, written little-endian). The header goes
  // out with the first samples, so an output that gets no audio stays empty.
  bool write(const short* samples, std::size_t count);
  // Hands what was written on to the output at once (a pipe's reader hears
  // it now).
  bool flush();
  // Completes the header and, for a file, renames it over its target.
  bool finish();
  // Leaves no partial file behind.
  void abandon();

  std::uint64_t samples_written() const { return samples_; }
  // The temporary file being written, empty when there is none.
  const std::filesystem::path& temporary_path() const { return temp_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& what);
  bool fail_with_errno(int error);
  bool open_replacement(const std::filesystem::path& destination, bool replaces);
  bool open_in_place(const std::filesystem::path& destination);
  bool write_bytes(const void* data, std::size_t size);

  std::FILE* file_ = nullptr;
  bool own_file_ = false;
  bool wav_ = true;
  bool seekable_ = false;
  bool header_written_ = false;
  std::uint64_t samples_ = 0;
  std::filesystem::path target_;
  std::filesystem::path destination_;  // where the links from target_ end
  std::filesystem::path temp_;
  int temp_slot_ = -1;  // where a signal finds temp_
  std::string name_;  // for messages
  std::string error_;
};

}  // namespace parlanox_cli
