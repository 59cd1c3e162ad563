// What the reading rules share: the working text, its atoms, the output,
// and small questions about the atoms around a position. Each rule family
// (numbers, words, addresses, symbols) takes the atoms it recognises at an
// index and returns the index after them, or the same index when it does
// not apply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/stages.h"
#include "reading_tables.h"
#include "spoken_output.h"
#include "text_atoms.h"
#include "working_text.h"

namespace parlanox::reader::preparation {

struct reading {
  const working_text &w;
  const std::vector<atom> &atoms;
  spoken_output &out;
  // A Markdown link being read: at atom link_end (its "]") the reading
  // goes on at link_after, past the address.
  size_t link_end = SIZE_MAX, link_after = 0;
  // The ">" closing a type's parameter ("vector<int>"), which is not read.
  size_t angle_close = SIZE_MAX;

  size_t size() const { return atoms.size(); }
  std::string_view text(size_t i) const {
    return i < atoms.size()
               ? std::string_view(w.text).substr(atoms[i].begin, atoms[i].end - atoms[i].begin)
               : std::string_view();
  }
  // Working-text position of atom i (the end of the text past the last).
  uint32_t at(size_t i) const {
    return i < atoms.size() ? atoms[i].begin : static_cast<uint32_t>(w.text.size());
  }
  bool is(size_t i, atom_kind k) const { return i < atoms.size() && atoms[i].kind == k; }
  bool is_symbol(size_t i, char c) const {
    return is(i, atom_kind::symbol) && w.text[atoms[i].begin] == c;
  }
  bool is_marker(size_t i, char m) const {
    return is(i, atom_kind::marker) && w.text[atoms[i].begin] == m;
  }
  bool is_word(size_t i, std::string_view s) const {
    return is(i, atom_kind::letters) && text(i) == s;
  }
  bool is_digits(size_t i, size_t min_len, size_t max_len) const {
    return is(i, atom_kind::digits) && text(i).size() >= min_len && text(i).size() <= max_len;
  }
  // A single blank or tab (not a line end) between words.
  bool is_gap(size_t i) const {
    return is(i, atom_kind::space) && text(i).find_first_of("\n\r") == std::string_view::npos;
  }
  bool is_alnum(size_t i) const { return is(i, atom_kind::letters) || is(i, atom_kind::digits); }
  // True when atom i begins a written token: the text or a blank before it,
  // or an opening bracket or quote.
  bool starts_token(size_t i) const;
  // The letters of the word before atom i, skipping one gap and any commas;
  // empty when there is none.
  std::string_view word_before(size_t i) const;
  // True when the full stop at atom i ends a sentence: nothing, a line end,
  // or (when capitals count) a gap and a capitalised word follow.
  bool sentence_ends_after(size_t i, bool capital_counts) const;
  // True when only blanks stand between atom i and the start of its line.
  bool at_line_start(size_t i) const;
};

bool is_capitalised(std::string_view word);
bool is_all_upper(std::string_view word);
bool has_vowel(std::string_view letters);  // a, e, i, o, u (not y), either case

// True when the line of atom i holds "=": an equation.
bool in_equation(const reading &r, size_t i);

// Where a word starts: not inside "U.S.", "don't" or "MP3".
bool word_starts_at(const reading &r, size_t i);

// Letters said one by one, in capitals: "TV" -> "T V"; "A" is written "Ay",
// which the engine says as the letter and not as the article.
std::string spelled(std::string_view letters);

// The rule families. Each returns the index after what it read, or i.
size_t read_address(reading &r, size_t i);
size_t read_number(reading &r, size_t i);
size_t read_word(reading &r, size_t i);
// A month's name and a day: "December 18, 2026", "Dec. 18th".
size_t read_month_date(reading &r, size_t i);
// "Sept." with no day after it.
size_t read_month_alone(reading &r, size_t i);
// A weekday's short form, or a range of them: "Tue-Thu", "Sat.".
size_t read_weekday(reading &r, size_t i);
// Letters and digits run together ("MP3", "B2B", "3D"), read part by part.
size_t read_mixed(reading &r, size_t i);

}  // namespace parlanox::reader::preparation
