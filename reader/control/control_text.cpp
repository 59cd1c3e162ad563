/*
 * Keeps a running text, an input offset for each of its bytes, and the controls that stand between
 * them. The append methods write at the end and remember the last bytes seen; take_text and
 * take_control drop from the front. Positions count all text ever produced, so taking text moves
 * no control.
 */
#include "control_text.h"

#include <algorithm>

namespace parlanox::reader::control {

// Needs at least one byte, as back() does; if all are whitespace, the earlier last_visible_ stays.
void control_text::note_last(std::string_view bytes) {
  last_ = bytes.back();
  for (auto i = bytes.size(); i > 0; --i) {
    const char b = bytes[i - 1];
    if (b != ' ' && b != '\n' && b != '\t' && b != '\r') {
      last_visible_ = b;
      return;
    }
  }
}

void control_text::append(std::string_view bytes, uint64_t origin) {
  if (bytes.empty()) return;
  text_.append(bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) origins_.push_back(origin + i);
  note_last(bytes);
}

void control_text::append_for(std::string_view bytes, uint64_t from, uint64_t to) {
  if (bytes.empty()) return;
  text_.append(bytes);
  origins_.insert(origins_.end(), bytes.size(), from);
  if (bytes.size() > 1 && to > from + 1) origins_.back() = to - 1;
  note_last(bytes);
}

void control_text::append_words(std::string_view words, uint64_t from, uint64_t to) {
  std::size_t i = 0;
  while (i < words.size()) {
    if (words[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t j = words.find(' ', i);
    if (j == std::string_view::npos) j = words.size();
    separate(from);
    append_for(words.substr(i, j - i), from, to);
    // The blank points at the span's last byte: for [10, 20) a word of several letters starts at
    // 10, and its last letter and the blank are both at 19.
    append_for(" ", to > from ? to - 1 : from, to);
    i = j;
  }
}

void control_text::separate(uint64_t origin) {
  if (produced() == 0 || last_ == ' ' || last_ == '\n' || last_ == '\t' || last_ == '\r') return;
  append(" ", origin);
}

void control_text::add(control c) {
  c.at = produced();
  controls_.push_back(std::move(c));
}

void control_text::take_text(std::size_t n) {
  n = std::min(n, text_.size());
  text_.erase(0, n);
  origins_.erase(origins_.begin(), origins_.begin() + static_cast<std::ptrdiff_t>(n));
  taken_ += n;
}

control control_text::take_control() {
  control c = std::move(controls_.front());
  controls_.pop_front();
  return c;
}

}  // namespace parlanox::reader::control
