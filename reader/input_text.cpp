/*
 * Holds the text waiting to be read and remembers where in the pushed input its bytes came from.
 * The append overloads add bytes at the back and record origins as runs of equal or steadily
 * rising values; consuming moves the reading position forward, and lookups take an index counted
 * from that position. Runs are sorted by a position counted from the start of all appended text,
 * so dropping consumed bytes leaves them valid.
 */
#include "input_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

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
  // The run just before first is kept, because it covers the byte at consumed_ and origin_of steps
  // back to it.
  if (first != runs_.begin()) runs_.erase(runs_.begin(), first - 1);
  auto said = std::upper_bound(said_.begin(), said_.end(), consumed_,
                               [](std::uint64_t at, const said_run &r) { return at < r.at; });
  if (said != said_.begin()) said_.erase(said_.begin(), said - 1);
}

// Both ends of a token must move by the same step, so its width is fixed within a run. A last run
// that starts at appended_ itself, such as the mark closing the previous append, is not extended;
// the new run goes after it and is the one a search finds.
void input_text::add_said(std::uint64_t begin, std::uint64_t end) {
  if (!said_.empty() && said_.back().at < appended_) {
    said_run &last = said_.back();
    const std::uint64_t length = appended_ - last.at;
    if (length == 1 && end - begin == last.end - last.begin &&
        (begin == last.begin || begin == last.begin + 1)) {
      last.step = begin - last.begin;
      return;
    }
    if (length > 1 && begin == last.begin + last.step * length &&
        end == last.end + last.step * length)
      return;
  }
  said_.push_back({appended_, begin, end, 1});
}

// Must run before appended_ counts the byte. The second byte of a run fixes its step at 0 or 1,
// and later bytes have to fit. Origins 5, 6, 7, 7, 7 give a run from 5 with step 1 for three
// bytes, then one from 7 with step 0.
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
  // Taken after the drop, which may have shrunk the buffer.
  const std::size_t old = buffer_.size();
  buffer_.append(bytes, size);
  // One byte replaces one byte, so indexes still match the recorded origins.
  std::replace(buffer_.begin() + static_cast<std::ptrdiff_t>(old), buffer_.end(), '\0', ' ');
}

void input_text::append(const char *bytes, std::size_t size) {
  add_bytes(bytes, size);
  // The first two bytes settle the stretch; the rest follow on.
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 2); ++i) {
    add_origin(end_origin_ + i);
    ++appended_;
  }
  // The first byte may join a run of step 0; the second then opens one of step 1, so the remaining
  // bytes only need counting.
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
  // origins holds size + 1 entries; the last is where text after these bytes comes from, and it is
  // read even when size is 0.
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
  // The bytes stay in the buffer until a later append drops them.
  start_ += n;
  consumed_ += n;
}

void input_text::append(const char *bytes, std::size_t size, std::uint64_t base,
                        const std::uint32_t *origins, const std::uint32_t *said_begin,
                        const std::uint32_t *said_end) {
  const std::uint64_t first = appended_;
  append(bytes, size, base, origins);
  // Marks where the stretch ends, so that bytes appended later without it
  // are not taken for part of it.
  appended_ = first;
  for (std::size_t i = 0; i < size; ++i, ++appended_)
    add_said(base + said_begin[i], base + said_end[i]);
  if (size > 0) said_.push_back({appended_, 0, 0, 0});
}

// Joins the ranges of the letters and digits in [i, j), so blanks and punctuation cannot widen a
// word. If every byte of two words was given 4 to 6, either word yields {4, 6}. When no range was
// found, begin stays above end and the plain origins are returned.
std::pair<std::uint64_t, std::uint64_t> input_text::said_for(std::size_t i, std::size_t j) const {
  std::uint64_t begin = UINT64_MAX, end = 0;
  const std::string_view v = view();
  for (std::size_t k = i; k < j && k < v.size(); ++k) {
    if (!std::isalnum(static_cast<unsigned char>(v[k]))) continue;
    const std::uint64_t at = consumed_ + k;
    auto run = std::upper_bound(said_.begin(), said_.end(), at,
                                [](std::uint64_t a, const said_run &r) { return a < r.at; });
    if (run == said_.begin()) continue;
    --run;
    if (run->end == run->begin) continue;  // past a stretch: nothing given
    begin = std::min(begin, run->begin + run->step * (at - run->at));
    end = std::max(end, run->end + run->step * (at - run->at));
  }
  if (begin >= end) return {origin_of(i), origin_of(j)};
  return {begin, end};
}

// The first word may have been said for a token that starts before the origin of the first unread
// byte, hence the smaller of the two.
std::uint64_t input_text::said_start() const {
  const std::string_view v = view();
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (std::isalnum(static_cast<unsigned char>(v[k]))) {
      return std::min(origin_of(0), said_for(k, k + 1).first);
    }
  }
  return origin_of(0);
}

std::uint64_t input_text::origin_of(std::size_t i) const {
  const std::uint64_t at = consumed_ + i;
  if (at >= appended_ || runs_.empty()) return end_origin_;
  auto run = std::upper_bound(runs_.begin(), runs_.end(), at,
                              [](std::uint64_t a, const origin_run &r) { return a < r.at; });
  --run;  // the first stretch starts at 0, so one starts at or before `at`
  return run->origin + run->step * (at - run->at);
}

// Origins may fall from one run to the next, so all later runs are checked; within a run they
// never fall, so its first origin is enough.
std::uint64_t input_text::lowest_origin() const {
  std::uint64_t lowest = origin_of(0);
  auto run = std::upper_bound(runs_.begin(), runs_.end(), consumed_,
                              [](std::uint64_t a, const origin_run &r) { return a < r.at; });
  for (; run != runs_.end(); ++run) lowest = std::min(lowest, run->origin);
  return std::min(lowest, end_origin_);
}

// The offset refers to the pushed input, while line and column count through the text held here.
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
