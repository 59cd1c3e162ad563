// A one-line progress display on standard error that updates in place.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace parlanox_cli {

// "parlanox: 42% of the input, 1:02:03 of audio"; with an unknown total the
// share gives way to the amount read.
std::string progress_text(std::uint64_t done_bytes, std::uint64_t total_bytes,
                          double audio_seconds);

class progress_line {
 public:
  progress_line(std::FILE *out, bool enabled) : out_(out), enabled_(enabled) {}
  // Redraws at most a few times a second; the first call always draws.
  void update(std::uint64_t done_bytes, std::uint64_t total_bytes, double audio_seconds);
  // Removes the line, leaving the cursor where it was before the first draw.
  void clear();

 private:
  std::FILE *out_;
  bool enabled_;
  std::size_t shown_ = 0;  // width of what is on screen
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace parlanox_cli
