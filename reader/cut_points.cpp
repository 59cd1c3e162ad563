#include "cut_points.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "api/stages.h"

namespace parlanox::reader {
namespace {

using parlanox::ends_word;
using parlanox::is_space_byte;
using parlanox::punctuation_mark;

uint8_t byte_at(std::string_view text, std::size_t i) { return static_cast<uint8_t>(text[i]); }

bool is_sentence_mark(uint8_t c) { return c == '.' || c == '!' || c == '?'; }
bool is_clause_mark(uint8_t c) { return punctuation_mark(c) != 0 && !is_sentence_mark(c); }
// Bytes that may stand between a sentence's last mark and the blank after
// it, as in: "Stop." Then
bool is_closer(uint8_t c) { return c != 0 && std::strchr("\"')]}", c) != nullptr; }
// Bytes that end a word, NUL aside: a NUL never reaches the reader's text.
bool is_delimiter(uint8_t c) { return c != 0 && ends_word(c); }

// Strength of a cut after the run of word-ending bytes text[a, p).
cut_strength text_run_strength(std::string_view text, std::size_t a, std::size_t p) {
  bool blank = false;
  bool sentence = false;
  bool clause = false;
  for (std::size_t i = a; i < p; ++i) {
    const uint8_t c = byte_at(text, i);
    blank = blank || is_space_byte(c);
    sentence = sentence || is_sentence_mark(c);
    clause = clause || is_clause_mark(c);
  }
  if (!blank) return cut_strength::inner;
  if (!sentence && !clause) {
    // Only blanks: look back over closing quotes and brackets for a mark.
    std::size_t i = a;
    while (i > 0 && is_closer(byte_at(text, i - 1))) --i;
    if (i < a && i > 0) {
      sentence = is_sentence_mark(byte_at(text, i - 1));
      clause = is_clause_mark(byte_at(text, i - 1));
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
    if (!is_delimiter(byte_at(text, i))) {
      ++i;
      continue;
    }
    const std::size_t a = i;
    while (i < text.size() && is_delimiter(byte_at(text, i))) ++i;
    if (a > 0 && i < text.size()) cuts.push_back({i, text_run_strength(text, a, i)});
  }
  return cuts;
}

cut_strength pause_strength(int32_t row) {
  switch (row) {
    case parlanox::ROW_PERIOD:
    case parlanox::ROW_QUESTION:
      return cut_strength::sentence;
    case parlanox::ROW_COMMA:
    case parlanox::ROW_DASH:
      return cut_strength::clause;
    default:
      return cut_strength::word;
  }
}

bool is_pause_row(int32_t row) {
  return row >= parlanox::FIRST_PAUSE && row <= parlanox::ROW_BLANK;
}

std::vector<cut_point> phoneme_cut_points(std::string_view text, std::size_t *bad_name) {
  // The engine reads a NUL-terminated string; the parse sees as many names
  // as one call can hold, which is as far as a piece can reach.
  const std::string copy(text);
  parlanox::phoneme_slot slots[parlanox::MAX_SLOTS];
  std::memset(slots, 0xFF, sizeof slots);
  parlanox::parse_trace trace;
  const int32_t n = parlanox::parse_phonemes(copy.c_str(), slots, parlanox::MAX_SLOTS, &trace);
  if (bad_name != nullptr) {
    *bad_name =
        trace.failed_at >= 0 ? static_cast<std::size_t>(trace.failed_at) : std::string_view::npos;
  }
  // On failure the names before the bad character are still in place, up
  // to the first terminating slot.
  int32_t names = n >= 2 ? n - 2 : 0;
  if (n < 0) {
    while (names < parlanox::MAX_SLOTS - 2 && !parlanox::is_end(slots[names])) ++names;
  }
  std::vector<cut_point> cuts;
  cut_strength run = cut_strength::inner;  // strongest pause since the last sound
  for (int32_t k = 0; k + 1 < names; ++k) {
    const int32_t row = parlanox::slot_index(slots[k]);
    if (is_pause_row(row) && pause_strength(row) > run) run = pause_strength(row);
    if (is_pause_row(parlanox::slot_index(slots[k + 1]))) continue;  // the pauses stay together
    cuts.push_back({static_cast<std::size_t>(trace.name_offset[k + 1]), run});
    run = cut_strength::inner;
  }
  return cuts;
}

// Past the marks, closers and inline codes that follow text[at].
std::size_t past_closing(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i < text.size()) {
    const uint8_t c = byte_at(text, i);
    if (punctuation_mark(c) != 0 || is_closer(c)) {
      ++i;
    } else if (parlanox::begins_inline_code(text.data() + i,
                                            static_cast<int64_t>(text.size() - i))) {
      i += static_cast<std::size_t>(
          parlanox::read_inline_code(text.data() + i, static_cast<int64_t>(text.size() - i))
              .length);
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::vector<cut_point> find_cut_points(std::string_view text, input_kind kind,
                                       std::size_t *bad_name) {
  if (kind == input_kind::text) {
    if (bad_name != nullptr) *bad_name = std::string_view::npos;
    return text_cut_points(text);
  }
  return phoneme_cut_points(text, bad_name);
}

bool ends_sentence(std::string_view text, std::size_t at, bool at_end) {
  if (at >= text.size() || !is_sentence_mark(byte_at(text, at))) return false;
  const std::size_t i = past_closing(text, at + 1);
  // A comma or the like after the mark ("Acme, Inc., of") goes on with the
  // sentence.
  for (std::size_t k = at + 1; k < i; ++k) {
    if (is_clause_mark(byte_at(text, k))) return false;
  }
  if (i == text.size()) return at_end;
  if (!is_space_byte(byte_at(text, i))) return false;
  // So does a word in lower case after a full stop: the stop closed an
  // abbreviation ("Inc. of Boston", "e.g. apples").
  if (byte_at(text, at) == '.') {
    std::size_t k = i;
    while (k < text.size() && is_space_byte(byte_at(text, k))) ++k;
    if (k < text.size() && byte_at(text, k) >= 'a' && byte_at(text, k) <= 'z') return false;
  }
  return true;
}

std::size_t sentence_end(std::string_view text, std::size_t from, bool at_end) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (ends_sentence(text, i, at_end)) {
      std::size_t end = i + 1;
      while (end < text.size() &&
             (punctuation_mark(byte_at(text, end)) != 0 || is_closer(byte_at(text, end)))) {
        ++end;
      }
      return end;
    }
  }
  // Not closed in sight: as far as it goes, without the blanks it ends in.
  std::size_t end = text.size();
  while (end > from && is_space_byte(byte_at(text, end - 1))) --end;
  return end;
}

}  // namespace parlanox::reader
