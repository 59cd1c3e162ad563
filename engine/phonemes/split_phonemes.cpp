#include "data/phoneme_table.h"
#include "phonemes/rewrite_passes.h"
#include "phonemes/slot_insert.h"

namespace parlanox {

void split_phonemes(phoneme_slot *slots, int32_t *count) {
  int32_t n = clamp_count(*count);
  // The inserted row is visited next, so a chain continues while its rows
  // carry the bit.
  for (int32_t j = 0; j < n && !is_end(slots[j]); ++j) {
    const int32_t idx = slot_index(slots[j]);
    if (idx >= PHONEME_COUNT || (phoneme_table[idx].flags & SPLIT) == 0) continue;
    const uint16_t next_row = static_cast<uint16_t>(slots[j].phon + PHONEME_CODE_STEP);
    insert_slot(slots, &n, j, phoneme_slot{next_row, slots[j].mark, 0});
  }
  *count = n;
}

}  // namespace parlanox
