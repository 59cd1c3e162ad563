// The input, read in chunks through a sliding window so that a book of any
// length is spoken in bounded memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace parlanox_cli {

class input_window {
 public:
  // Reads from an open file (not closed here); total_size is its length in
  // bytes when known, else 0.
  input_window(std::FILE* file, std::uint64_t total_size);
  // Reads from text given in full (the command line).
  explicit input_window(std::string text);

  // Makes at least n bytes visible, or all that is left. False on a read error.
  bool ensure(std::size_t n);
  // The bytes not yet consumed that have been read so far.
  std::string_view view() const { return std::string_view(buffer_).substr(pos_); }
  // True when view() holds all that is left.
  bool at_end() const { return eof_; }
  void consume(std::size_t n);

  std::uint64_t consumed() const { return base_ + pos_; }
  std::uint64_t total_size() const { return total_; }
  // Line and column (both from 1) of view()[offset].
  std::uint64_t line_of(std::size_t offset) const;
  std::uint64_t column_of(std::size_t offset) const;

 private:
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::uint64_t base_ = 0;  // input offset of buffer_[0]
  std::uint64_t total_ = 0;
  bool eof_ = false;
  bool started_ = false;
  // Position of view()[0] in lines and columns.
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
};

}  // namespace parlanox_cli
