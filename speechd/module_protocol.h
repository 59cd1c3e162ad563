// The output-module side of Speech Dispatcher's module protocol: lines in on
// standard input, replies and events out on standard output. What is here
// knows the wire format only; speech_job.h speaks, main.cpp dispatches.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace parlanox::speechd {

// The longest message (SPEAK text, a SET block) kept; a longer one is read
// to its end and refused, so the module never holds an unbounded message.
inline constexpr std::size_t MAX_MESSAGE_BYTES = 16u * 1024 * 1024;

// Samples in one 705 AUDIO block. The module checks for a stop between
// blocks, so a block is short (about 93 ms at 22050 Hz).
inline constexpr int AUDIO_BLOCK_SAMPLES = 2048;

// Reads lines of standard input (or any stream), each without its line
// end. A line longer than MAX_MESSAGE_BYTES is cut there and marked.
class line_reader {
 public:
  explicit line_reader(std::FILE *in) : in_(in) {}
  // The next line into *line; false at the end of the input.
  bool next(std::string *line, bool *too_long);

 private:
  std::FILE *in_;
};

// What a block of lines ended in.
enum class block_end { dot, too_long, end_of_input };

// Reads the lines of a block up to the line that is "." alone, undoing the
// dot-stuffing ("..x" is ".x"); lines are joined with '\n'. A block longer
// than MAX_MESSAGE_BYTES is read to its dot and dropped (too_long).
block_end read_block(line_reader &lines, std::string *text);

// The escaping of 705 payloads: a line end or 0x7D becomes 0x7D followed by
// the byte with bit 5 flipped, so the payload holds no line end.
void append_escaped(std::string &out, const unsigned char *data, std::size_t size);

// A whole 705 AUDIO event for count 16-bit mono samples (native byte order,
// little-endian on every platform this builds for).
std::string audio_event(const short *samples, int count, int sample_rate);

// A 700 INDEX MARK event for the mark called name.
std::string index_mark_event(std::string_view name);

// Everything the module writes goes through one writer, so that events from
// the speaking thread and replies from the reading thread never interleave
// inside a line. A failed write (the server went away) is remembered and
// later writes do nothing.
class module_output {
 public:
  explicit module_output(int fd) : fd_(fd) {}
  // Writes text (one or more whole lines); false once a write has failed.
  bool write(std::string_view text);
  bool broken() const;

 private:
  int fd_;
  mutable std::mutex mutex_;
  bool broken_ = false;
};

}  // namespace parlanox::speechd
