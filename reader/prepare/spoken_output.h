// The prepared text as the rules write it, each byte with the working-text
// position it came from. Keeps words apart and the map in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlanox::reader::preparation {

struct spoken_output {
  std::string text;
  std::vector<uint32_t> from;  // working-text position of each byte
  std::vector<bool> made;      // each byte: of a word or mark the rules made, not copied

  // Copies text as it was written. A blank goes in first only where two
  // letters or digits would otherwise run together, or where a "!" would
  // come right before a digit and so make an inline code.
  void copy(std::string_view written, uint32_t position);
  // Writes a word of the rules' making, with a blank before it unless it
  // starts the text, a line or follows a blank or a dash.
  void word(std::string_view said, uint32_t position);
  // Writes a punctuation mark right after what came before.
  void mark(char c, uint32_t position);
  // Writes a kept inline code, whose bytes stand at `position` onwards;
  // what follows is not separated from it, as in the input, unless a digit
  // would lengthen a code of fewer than 3 digits.
  void code(std::string_view written, uint32_t position);
  // A short pause (a comma) after the last word, before any blanks that
  // follow it; nothing when there is no word before or already a mark.
  void pause_after_last_word(uint32_t position);

  char last() const { return text.empty() ? '\0' : text.back(); }

 private:
  void push(char c, uint32_t position, bool made_word = false);
  uint32_t floor_ = 0;    // positions never go back
  int code_digits_ = -1;  // digits of the code just written, or -1
};

}  // namespace parlanox::reader::preparation
