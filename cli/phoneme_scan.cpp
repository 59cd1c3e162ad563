#include "phoneme_scan.h"

#include "phoneme_names.h"

namespace parlanox_cli {
namespace {

unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

bool is_mark(unsigned char c) { return (c >= '1' && c <= '9') || c == '<' || c == '>'; }

// Length of the name that starts at s[i] (1 or 2), with its row.
struct name_match {
  int row;
  std::size_t length;
};

name_match match_name(std::string_view s, std::size_t i) {
  const unsigned char c = upper(static_cast<unsigned char>(s[i]));
  const bool has_next = i + 1 < s.size();
  const unsigned char c2 = has_next ? upper(static_cast<unsigned char>(s[i + 1])) : 0;
  const int row = find_phoneme_row(c, c2);
  if (row < 0) return {UNKNOWN_NAME, 1};
  const bool two_letters = phoneme_row_names[row][1] != ' ';
  return {row, (two_letters && has_next) ? 2u : 1u};
}

bool is_stop_first_row(int row) {
  return row == 41 || row == 44 || row == 47 || row == 50 || row == 53 || row == 56;
}

// Rows inserted after a slot by the pass that completes multi-row sounds:
// each row of a chain but the last carries the split flag.
int split_rows_after(int row) {
  if (row == 24 || row == 34) return 1;                  // CH, J
  if (row >= 41 && row <= 58) return 2 - (row - 41) % 3;  // P T K B D G: 2, 1, 0
  if (row == END_ROW) return 1;                           // inserts a row past the table
  return 0;
}

}  // namespace

int find_phoneme_row(unsigned char c, unsigned char c2) {
  for (int row = 0; row < PHONEME_ROWS; ++row) {
    const std::string_view name = phoneme_row_names[row];
    if (static_cast<unsigned char>(name[0]) != c) continue;
    if (name[1] == ' ' || static_cast<unsigned char>(name[1]) == c2) return row;
  }
  return -1;
}

std::vector<phoneme_unit> split_phoneme_units(std::string_view s) {
  std::vector<phoneme_unit> units;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    int row = LEADING_MARKS;
    if (!is_mark(static_cast<unsigned char>(s[i]))) {
      const name_match m = match_name(s, i);
      row = m.row;
      i += m.length;
    }
    while (i < s.size() && is_mark(static_cast<unsigned char>(s[i]))) ++i;
    units.push_back({start, i - start, row});
  }
  return units;
}

std::optional<std::size_t> first_unknown_name(std::string_view s) {
  for (const phoneme_unit& u : split_phoneme_units(s)) {
    if (u.row == UNKNOWN_NAME) return u.start;
  }
  return std::nullopt;
}

int count_slots(std::string_view s) {
  std::vector<int> rows;
  for (const phoneme_unit& u : split_phoneme_units(s)) {
    if (u.row == UNKNOWN_NAME) return -1;
    if (u.row != LEADING_MARKS) rows.push_back(u.row);
  }
  rows.push_back(BLANK_ROW);

  // The expansion pass, walked over the phonemes as written: a glide after
  // each diphthong, a consonant after each syllabic pair's vowel, a glottal
  // stop between two vowels, and the pause form of a stop before a pause.
  int inserted = 0;
  std::vector<int> expanded;
  expanded.reserve(rows.size() * 2);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    int cur = rows[j];
    const bool last = j + 1 == rows.size();
    if (cur <= 6) {
      expanded.push_back(cur);
      cur = cur <= 2 ? 8 : (cur <= 5 ? 7 : 11);  // YX, WX, or ER after AR
      ++inserted;
    } else if (cur >= FIRST_PAIR_ROW && cur <= LAST_PAIR_ROW) {
      expanded.push_back(cur <= 70 ? 18 : 19);  // AX or IX, then L, M or N
      expanded.push_back(59);                   // any non-stop consonant
      ++inserted;
      continue;
    }
    const int next = last ? -1 : rows[j + 1];
    if (cur <= LAST_VOWEL_ROW && next >= 0 && next <= LAST_VOWEL_ROW && cur != 6 && cur != 10 &&
        cur != 11) {
      expanded.push_back(cur);
      expanded.push_back(40);  // Q
      ++inserted;
      continue;
    }
    if (is_stop_first_row(cur) && (next < 0 || next >= FIRST_PAUSE_ROW)) ++cur;
    expanded.push_back(cur);
  }
  for (int row : expanded) inserted += split_rows_after(row);

  // Phonemes as written, the closing blank pause, the end slot.
  return static_cast<int>(rows.size()) + 1 + inserted;
}

}  // namespace parlanox_cli
