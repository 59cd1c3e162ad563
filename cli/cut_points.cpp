/*
 * Lists the places where input may be divided, each with a strength that tells how natural the
 * break is. Text is scanned for runs of word-ending characters, and each run between other
 * characters gives one cut at its end. Phoneme notation is first split into units, and a cut falls
 * before each sound after the first unit, graded by the strongest pause since the previous sound.
 * Both scans go left to right, so the positions come out in increasing order.
 */
#include "cut_points.h"

#include <cstring>

#include "phoneme_names.h"
#include "phoneme_scan.h"

namespace parlanox_cli {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_sentence_mark(char c) { return c == '.' || c == '!' || c == '?'; }
bool is_clause_mark(char c) { return c == ',' || c == ';' || c == ':' || c == '-'; }
// Characters that may stand between a sentence's last mark and the blank
// after it, as in: "Stop." Then
bool is_closer(char c) { return c != '\0' && std::strchr("\"')]}", c) != nullptr; }

// Strength of a cut after the run of word-ending characters text[a, p).
cut_strength text_run_strength(std::string_view text, std::size_t a, std::size_t p) {
  bool blank = false;
  bool sentence = false;
  bool clause = false;
  for (std::size_t i = a; i < p; ++i) {
    blank = blank || is_blank(text[i]);
    sentence = sentence || is_sentence_mark(text[i]);
    clause = clause || is_clause_mark(text[i]);
  }
  // Marks without a blank make only a weak cut, as after the point in "3.14".
  if (!blank) return cut_strength::inner;
  if (!sentence && !clause) {
    // Only blanks: look back over closing quotes and brackets for a mark.
    std::size_t i = a;
    while (i > 0 && is_closer(text[i - 1])) --i;
    // In "Stop." Then, with its quotes, the run is the single blank; stepping back over the quote
    // finds the full stop, so the cut is a sentence end. If no closer was passed there is nothing
    // to look for, since the character before a run never ends a word.
    if (i < a && i > 0) {
      sentence = is_sentence_mark(text[i - 1]);
      clause = is_clause_mark(text[i - 1]);
    }
  }
  if (sentence) return cut_strength::sentence;
  if (clause) return cut_strength::clause;
  return cut_strength::word;
}

std::vector<cut_point> text_cut_points(std::string_view text) {
  std::vector<cut_point> cuts;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!ends_word(text[i])) {
      ++i;
      continue;
    }
    const std::size_t a = i;
    while (i < text.size() && ends_word(text[i])) ++i;
    // Runs at the very start or end would leave an empty piece or one without words, so they give
    // no cut. "Hi, you" gives one cut, at 4, of clause strength.
    if (a > 0 && i < text.size()) cuts.push_back({i, text_run_strength(text, a, i)});
  }
  return cuts;
}

// Judges by the first character of the row's name, so row must be a valid index; pauses with
// another first character count as word breaks.
cut_strength pause_strength(int row) {
  switch (phoneme_row_names[row][0]) {
    case '.':
    case '?':
      return cut_strength::sentence;
    case ',':
    case '-':
      return cut_strength::clause;
    default:
      return cut_strength::word;
  }
}

// Relies on the pause rows standing together in the table, with BLANK_ROW as the last of them.
bool is_pause(int row) { return row >= FIRST_PAUSE_ROW && row <= BLANK_ROW; }

std::vector<cut_point> phoneme_cut_points(std::string_view text) {
  const std::vector<phoneme_unit> units = split_phoneme_units(text);
  std::vector<cut_point> cuts;
  cut_strength run = cut_strength::inner;  // strongest pause since the last sound
  // Written as k + 1 < size because size - 1 would wrap round for an empty list.
  for (std::size_t k = 0; k + 1 < units.size(); ++k) {
    if (is_pause(units[k].row)) {
      const cut_strength s = pause_strength(units[k].row);
      if (s > run) run = s;
    }
    if (is_pause(units[k + 1].row)) continue;  // the pauses stay together
    // A sound, a comma, a blank and a sound give one cut, before the second sound: the comma
    // raises run to clause and the weaker blank leaves it there. Resetting run afterwards keeps
    // that pause from strengthening the next cut.
    cuts.push_back({units[k + 1].start, run});
    run = cut_strength::inner;
  }
  return cuts;
}

}  // namespace

bool ends_word(char c) { return is_blank(c) || is_sentence_mark(c) || is_clause_mark(c); }

std::vector<cut_point> find_cut_points(std::string_view text, input_kind kind) {
  return kind == input_kind::text ? text_cut_points(text) : phoneme_cut_points(text);
}

}  // namespace parlanox_cli
