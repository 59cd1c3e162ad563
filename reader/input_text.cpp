#include "input_text.h"

#include <algorithm>

namespace parlanox::reader {

void input_text::drop_consumed() {
  // Consumed bytes are dropped once they are the larger part, so appending
  // stays cheap and the buffer holds little more than what is unread.
  if (start_ == 0 || start_ < buffer_.size() / 2) return;
  buffer_.erase(0, start_);
  start_ = 0;
  // Every stretch but the one the view starts in is behind it.
  auto first = std::upper_bound(runs_.begin(), runs_.end(), consumed_,
                                [](std::uint64_t at, const origin_run &r) { return at < r.at; });
  if (first != runs_.begin()) runs_.erase(runs_.begin(), first - 1);
}

void input_text::add_origin(std::uint64_t origin) {
  if (!runs_.empty()) {
    origin_run &last = runs_.back();
    const std::uint64_t length = appended_ - last.at;
    if (length == 1 && (origin == last.origin || origin == last.origin + 1)) {
      last.step = origin - last.origin;
      return;
    }
    if (length > 1 && origin == last.origin + last.step * length) return;
  }
  runs_.push_back({appended_, origin, 1});
}

void input_text::add_bytes(const char *bytes, std::size_t size) {
  drop_consumed();
  const std::size_t old = buffer_.size();
  buffer_.append(bytes, size);
  std::replace(buffer_.begin() + static_cast<std::ptrdiff_t>(old), buffer_.end(), '\0', ' ');
}

void input_text::append(const char *bytes, std::size_t size) {
  add_bytes(bytes, size);
  // The first two bytes settle the stretch; the rest follow on.
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 2); ++i) {
    add_origin(end_origin_ + i);
    ++appended_;
  }
  if (size > 2) appended_ += size - 2;
  end_origin_ += size;
}

void input_text::append(const char *bytes, std::size_t size, std::uint64_t base,
                        const std::uint32_t *origins) {
  add_bytes(bytes, size);
  for (std::size_t i = 0; i < size; ++i) {
    add_origin(base + origins[i]);
    ++appended_;
  }
  end_origin_ = base + origins[size];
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
  const std::uint64_t at = consumed_ + i;
  if (at >= appended_ || runs_.empty()) return end_origin_;
  auto run = std::upper_bound(runs_.begin(), runs_.end(), at,
                              [](std::uint64_t a, const origin_run &r) { return a < r.at; });
  --run;  // the first stretch starts at 0, so one starts at or before `at`
  return run->origin + run->step * (at - run->at);
}

std::uint64_t input_text::lowest_origin() const {
  std::uint64_t lowest = origin_of(0);
  auto run = std::upper_bound(runs_.begin(), runs_.end(), consumed_,
                              [](std::uint64_t a, const origin_run &r) { return a < r.at; });
  for (; run != runs_.end(); ++run) lowest = std::min(lowest, run->origin);
  return std::min(lowest, end_origin_);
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
