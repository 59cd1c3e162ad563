#include "input_window.h"

namespace parlanox_cli {
namespace {

constexpr std::size_t CHUNK = 64 * 1024;

// NUL would end the string the library sees; the tool reads it as a blank.
void blank_nuls(std::string& s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '\0') s[i] = ' ';
  }
}

}  // namespace

input_window::input_window(std::FILE* file, std::uint64_t total_size)
    : file_(file), total_(total_size) {}

input_window::input_window(std::string text)
    : buffer_(std::move(text)), total_(buffer_.size()), eof_(true) {
  blank_nuls(buffer_, 0);
}

bool input_window::ensure(std::size_t n) {
  while (!eof_ && buffer_.size() - pos_ < n) {
    // Drop what has been consumed before growing, so the buffer stays small.
    buffer_.erase(0, pos_);
    base_ += pos_;
    pos_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + CHUNK);
    const std::size_t got = std::fread(buffer_.data() + old, 1, CHUNK, file_);
    buffer_.resize(old + got);
    blank_nuls(buffer_, old);
    if (got < CHUNK) {
      if (std::ferror(file_)) return false;
      eof_ = true;
    }
  }
  // A byte-order mark at the very start of a UTF-8 file is not text.
  if (!started_) {
    started_ = true;
    if (view().substr(0, 3) == "\xEF\xBB\xBF") pos_ += 3;
  }
  return true;
}

void input_window::consume(std::size_t n) {
  for (char c : view().substr(0, n)) {
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
  pos_ += n;
}

std::uint64_t input_window::line_of(std::size_t offset) const {
  std::uint64_t line = line_;
  for (char c : view().substr(0, offset)) line += (c == '\n');
  return line;
}

std::uint64_t input_window::column_of(std::size_t offset) const {
  const std::string_view before = view().substr(0, offset);
  const std::size_t nl = before.rfind('\n');
  if (nl == std::string_view::npos) return column_ + before.size();
  return before.size() - nl;
}

}  // namespace parlanox_cli
