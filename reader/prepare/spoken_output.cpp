/*
 * Appends the prepared text byte by byte to three parallel arrays, text, from and made, which must
 * stay equally long. Copies and words look at the last byte written to decide whether a blank is
 * needed first. After a code that decision rests on code_digits_ instead, which the next non-empty
 * copy or word uses up and a mark clears.
 */
#include "spoken_output.h"

#include "api/stages.h"

namespace parlanox::reader::preparation {

void spoken_output::push(char c, uint32_t position, bool made_word) {
  // A position behind the last one is raised to it: 7 after 9 is stored as 9.
  if (position < floor_) position = floor_;
  floor_ = position;
  text.push_back(c);
  from.push_back(position);
  made.push_back(made_word);
}

void spoken_output::copy(std::string_view written, uint32_t position) {
  if (written.empty()) return;
  const char first = written.front();
  if (code_digits_ >= 0) {
    // After "!42" a digit gets a blank, or the code would read on; after "!123" it does not.
    if (code_digits_ < 3 && is_digit_byte(first)) push(' ', position);
    code_digits_ = -1;
  } else if (!text.empty()) {
    const char before = text.back();
    if ((is_alnum_byte(before) && is_alnum_byte(first)) ||
        ((before == '!' || before == '%') && is_digit_byte(first))) {
      push(' ', position);
    }
  }
  for (size_t i = 0; i < written.size(); ++i) push(written[i], position + static_cast<uint32_t>(i));
}

void spoken_output::word(std::string_view said, uint32_t position) {
  if (said.empty()) return;
  if (code_digits_ >= 0) {
    code_digits_ = -1;
  } else if (!text.empty() && !is_space_byte(text.back()) && text.back() != '-') {
    push(' ', position);
  }
  for (const char c : said) push(c, position, true);
}

void spoken_output::mark(char c, uint32_t position) {
  code_digits_ = -1;
  push(c, position, true);
}

void spoken_output::code(std::string_view written, uint32_t position) {
  for (size_t i = 0; i < written.size(); ++i) push(written[i], position + static_cast<uint32_t>(i));
  // The leading byte is not counted, so "!42" leaves 2.
  code_digits_ = static_cast<int>(written.size()) - 1;
}

void spoken_output::pause_after_last_word(uint32_t position) {
  size_t end = text.size();
  while (end > 0 && is_space_byte(text[end - 1])) --end;
  if (end == 0 || !is_alnum_byte(text[end - 1])) return;
  if (end == text.size()) {
    push(',', position);
    return;
  }
  // The comma goes before the blanks; it takes the first blank's position,
  // which keeps the map in order.
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(end), ',');
  // Blanks follow the word here, so from[end] exists; floor_ still matches the last byte.
  from.insert(from.begin() + static_cast<std::ptrdiff_t>(end), from[end]);
  made.insert(made.begin() + static_cast<std::ptrdiff_t>(end), false);
}

}  // namespace parlanox::reader::preparation
