// The input not yet spoken: what has been pushed, kept only until its
// pieces are done, so that memory does not grow with the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace parlanox::reader {

struct text_position {
  std::uint64_t offset;  // bytes from the start of the input
  std::uint64_t line;    // from 1
  std::uint64_t column;  // from 1, in bytes
};

class input_text {
 public:
  // Adds bytes at the end; a NUL reads as a blank, as the engine's strings
  // could not hold it.
  void append(const char *bytes, std::size_t size);
  // The bytes not yet consumed.
  std::string_view view() const { return std::string_view(buffer_).substr(start_); }
  void consume(std::size_t n);
  // Where view()[i] stands in the input.
  text_position position_of(std::size_t i) const;
  std::uint64_t offset() const { return consumed_; }

 private:
  std::string buffer_;
  std::size_t start_ = 0;
  std::uint64_t consumed_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
};

}  // namespace parlanox::reader
