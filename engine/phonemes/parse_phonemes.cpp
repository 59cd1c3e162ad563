/*
 * Turns a phoneme string into slots in one forward pass, looking names up through an index built
 * at compile time. Each name opens a slot; a digit or length mark gets no slot of its own and is
 * written into the one before it. A character that begins no name ends the parse with -1, while a
 * full array just stops the reading, and the two closing slots are still added.
 */
#include "phonemes/parse_phonemes.h"

#include "common/bytes.h"
#include "data/phoneme_table.h"

namespace parlanox {
namespace {

// The rows by the first byte of their names, in row order within each
// byte: a lookup reads the few rows its first byte names, not all 75.
struct name_index {
  uint8_t begin[257];  // rows of first byte b: rows[begin[b] .. begin[b + 1])
  uint8_t rows[PHONEME_COUNT];
};

constexpr name_index make_name_index() {
  name_index x{};
  int32_t n = 0;
  for (int32_t b = 0; b < 256; ++b) {
    // A byte that begins no name gets begin[b] == begin[b + 1], an empty range, so its lookup
    // falls straight through to -1.
    x.begin[b] = static_cast<uint8_t>(n);
    for (int32_t i = 0; i < PHONEME_COUNT; ++i)
      if (static_cast<uint8_t>(phoneme_table[i].name[0]) == b)
        x.rows[n++] = static_cast<uint8_t>(i);
  }
  x.begin[256] = static_cast<uint8_t>(n);
  return x;
}

constexpr name_index NAME_INDEX = make_name_index();
static_assert(NAME_INDEX.begin[256] == PHONEME_COUNT);

}  // namespace

int32_t find_phoneme(int32_t first, int32_t second) {
  const uint8_t c1 = static_cast<uint8_t>(first);
  const uint8_t c2 = static_cast<uint8_t>(second);
  // c1 + 1 is computed as an int, so byte 255 reads begin[256] instead of wrapping to 0.
  for (int32_t k = NAME_INDEX.begin[c1]; k < NAME_INDEX.begin[c1 + 1]; ++k) {
    const int32_t i = NAME_INDEX.rows[k];
    const uint8_t n2 = static_cast<uint8_t>(phoneme_table[i].name[1]);
    if (n2 == ' ' || n2 == c2) return code_of(i);
  }
  return -1;
}

int32_t parse_phonemes(const char *phonemes, phoneme_slot *slots, int32_t capacity) {
  return parse_phonemes(phonemes, slots, capacity, nullptr);
}

int32_t parse_phonemes(const char *phonemes, phoneme_slot *slots, int32_t capacity,
                       parse_trace *trace) {
  if (trace != nullptr) trace->failed_at = -1;
  // The two closing slots always need room.
  if (phonemes == nullptr || slots == nullptr || capacity < 2) return -1;
  if (trace != nullptr && capacity > MAX_SLOTS) return -1;

  const auto *start = reinterpret_cast<const uint8_t *>(phonemes);
  const uint8_t *cursor = start;
  auto offset = [&](const uint8_t *at) { return static_cast<int32_t>(at - start); };
  int32_t n = 0;
  while (*cursor != 0 && n < capacity - 2) {
    // Ends the array here before the next name is looked up, so the slots stay terminated if that
    // lookup fails.
    slots[n] = end_slot();
    const uint8_t c = upper_byte(*cursor++);
    if (c >= '1' && c <= '9') {
      // A mark ahead of the first name has no slot to go to and is skipped.
      if (n > 0) slots[n - 1].mark = static_cast<uint8_t>(c - '0');
      continue;
    }
    if (c == '>' || c == '<') {
      if (n > 0) slots[n - 1].mark = c == '>' ? MARK_LONGER : MARK_SHORTER;
      continue;
    }
    const uint8_t c2 = upper_byte(*cursor);
    const int32_t code = find_phoneme(c, c2);
    if (code < 0) {
      if (trace != nullptr) trace->failed_at = offset(cursor - 1);
      return -1;
    }
    if (trace != nullptr) trace->name_offset[n] = offset(cursor - 1);
    // The zero test keeps the cursor from stepping past the end of the string.
    if (phoneme_table[index_of(static_cast<uint16_t>(code))].name[1] != ' ' && c2 != 0) ++cursor;
    slots[n++] = phoneme_slot{static_cast<uint16_t>(code), 0, 0};
  }
  if (trace != nullptr) trace->name_offset[n] = trace->name_offset[n + 1] = offset(cursor);
  slots[n++] = phoneme_slot{code_of(ROW_BLANK), 0, 0};
  slots[n++] = end_slot();
  return n;
}

}  // namespace parlanox
