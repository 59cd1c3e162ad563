#include "data/phoneme_table.h"
#include "phonemes/rewrite_passes.h"
#include "phonemes/slot_insert.h"

namespace parlanox {
namespace {

// Half as long again, plus one frame, in 8 bits.
uint8_t lengthened(uint8_t length) { return static_cast<uint8_t>(length + (length >> 1) + 1); }

}  // namespace

void assign_lengths(phoneme_slot *slots, int32_t count) {
  const int32_t n = clamp_count(count);
  for (int32_t i = 0; i < n && !is_end(slots[i]); ++i) {
    const int32_t idx = slot_index(slots[i]);
    if (idx >= PHONEME_COUNT) continue;
    const phoneme_def &row = phoneme_table[idx];
    const uint8_t m = slots[i].mark;
    uint8_t length = row.default_len;
    // Length marks work from the default length and win over stress.
    if (m & MARK_LONGER) {
      length = lengthened(length);
    } else if (m & MARK_SHORTER) {
      length = static_cast<uint8_t>((length >> 1) + 1);
    } else if (m >= 1 && m <= 9) {
      length = row.stressed_len;
    }
    slots[i].mark = m & STRESS_BITS;
    slots[i].length = length;
  }
}

void lengthen_before_pause(phoneme_slot *slots, int32_t count) {
  const int32_t n = clamp_count(count);
  for (int32_t i = 0; i < n && !is_end(slots[i]); ++i) {
    const int32_t idx = slot_index(slots[i]);
    if (idx >= PHONEME_COUNT || idx < ROW_PERIOD) continue;
    // The walk ends at a vowel or at the previous pause, so nothing is
    // lengthened twice.
    for (int32_t k = i - 1; k >= 0; --k) {
      const int32_t back = slot_index(slots[k]);
      if (back >= ROW_PERIOD || back <= LAST_VOWEL) break;
      const uint8_t flags = phoneme_table[back].flags;
      if ((flags & FRICATIVE) && !(flags & VOICED)) continue;
      slots[k].length = lengthened(slots[k].length);
    }
  }
}

}  // namespace parlanox
