// Where the tool's input comes from: the command line, a file, or standard
// input read as it arrives, so that a line typed or logged is spoken before
// the next one exists.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace parlanox_cli {

class input_source {
 public:
  // The text of the command line, given whole.
  explicit input_source(std::string text);
  // An open file or standard input (not closed here); total_size is its
  // length in bytes when known, else 0; name is how messages name it.
  input_source(std::FILE *file, std::uint64_t total_size, std::string name);

  // Reads what is there, up to `capacity` bytes, waiting only when nothing
  // is. Returns the bytes read, 0 at the end of the input, -1 on a read
  // error (errno set).
  long long read(char *buffer, std::size_t capacity);
  // True when more input can be read at once without waiting.
  bool more_at_hand() const;
  std::uint64_t total_size() const { return total_; }
  // "'book.txt'", "standard input", "the command line".
  const std::string &name() const { return name_; }

 private:
  std::string text_;
  std::size_t text_pos_ = 0;
  std::FILE *file_ = nullptr;
  std::uint64_t total_ = 0;
  std::string name_;
};

}  // namespace parlanox_cli
