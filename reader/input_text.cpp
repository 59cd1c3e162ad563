#include "input_text.h"

#include <algorithm>

namespace parlanox::reader {

void input_text::append(const char *bytes, std::size_t size, const std::uint64_t *origins) {
  // Consumed bytes are dropped once they are the larger part, so appending
  // stays cheap and the buffer holds little more than what is unread.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    if (!origins_.empty())
      origins_.erase(origins_.begin(), origins_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.append(bytes, size);
  if (origins != nullptr) {
    origins_.insert(origins_.end(), origins, origins + size);
    end_origin_ = origins[size];
  } else {
    end_origin_ += size;
  }
  std::replace(buffer_.begin() + static_cast<std::ptrdiff_t>(old), buffer_.end(), '\0', ' ');
}

void input_text::consume(std::size_t n) {
  n = std::min(n, buffer_.size() - start_);
  for (std::size_t i = start_; i < start_ + n; ++i) {
    if (buffer_[i] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
  start_ += n;
  consumed_ += n;
}

std::uint64_t input_text::origin_of(std::size_t i) const {
  if (origins_.empty()) return consumed_ + i;
  const std::size_t at = start_ + i;
  return at < origins_.size() ? origins_[at] : end_origin_;
}

text_position input_text::position_of(std::size_t i) const {
  text_position p{origin_of(i), line_, column_};
  const std::string_view v = view().substr(0, i);
  for (char c : v) {
    if (c == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

}  // namespace parlanox::reader
