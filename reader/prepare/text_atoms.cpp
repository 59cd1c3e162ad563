/*
 * Cuts the text in one pass from left to right into atoms that cover it without gaps or overlaps;
 * empty text gives no atoms.
 */
#include "text_atoms.h"

#include "api/stages.h"
#include "working_text.h"

namespace parlanox::reader::preparation {
namespace {

atom_kind kind_of(char c) {
  if (is_space_byte(c)) return atom_kind::space;
  if (is_letter_byte(c)) return atom_kind::letters;
  if (is_digit_byte(c)) return atom_kind::digits;
  if (is_marker(c)) return atom_kind::marker;
  return atom_kind::symbol;
}

bool runs_on(atom_kind k) {
  return k == atom_kind::space || k == atom_kind::letters || k == atom_kind::digits;
}

}  // namespace

std::vector<atom> split_atoms(const std::string &text) {
  std::vector<atom> atoms;
  atoms.reserve(text.size() / 3 + 1);
  for (uint32_t i = 0; i < text.size();) {
    const atom_kind k = kind_of(text[i]);
    // Symbols and markers keep this length of one byte, so "10:30" becomes digits 0-2, symbol 2-3
    // and digits 3-5, ends exclusive.
    uint32_t end = i + 1;
    if (runs_on(k)) {
      while (end < text.size() && kind_of(text[end]) == k) ++end;
    }
    atoms.push_back({k, i, end});
    i = end;
  }
  return atoms;
}

}  // namespace parlanox::reader::preparation
