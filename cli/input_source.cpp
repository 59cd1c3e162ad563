/*
 * Serves input through one read call, from a string held in memory or from a C stream; a null
 * file_ selects the string in both methods.
 */
#include "input_source.h"

#include <algorithm>
#include <cstring>

#include "system_io.h"

namespace parlanox_cli {

// text_ is declared before total_, so it already holds the moved string when its size is taken.
input_source::input_source(std::string text)
    : text_(std::move(text)), total_(text_.size()), name_("the command line") {}

input_source::input_source(std::FILE *file, std::uint64_t total_size, std::string name)
    : file_(file), total_(total_size), name_(std::move(name)) {}

long long input_source::read(char *buffer, std::size_t capacity) {
  if (file_ == nullptr) {
    const std::size_t n = std::min(capacity, text_.size() - text_pos_);
    std::memcpy(buffer, text_.data() + text_pos_, n);
    text_pos_ += n;
    return static_cast<long long>(n);
  }
  return read_available(file_, buffer, capacity);
}

bool input_source::more_at_hand() const {
  if (file_ == nullptr) return text_pos_ < text_.size();
  return input_waiting(file_);
}

}  // namespace parlanox_cli
