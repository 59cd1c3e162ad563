/*
 * Walks forward and copies marks from vowels only, so a mark never travels back through a cluster:
 * of two consonants before a marked vowel, just the second takes it.
 */
#include "phonemes/rewrite_passes.h"
#include "phonemes/slot_insert.h"

namespace parlanox {

void spread_stress(phoneme_slot *slots, int32_t count) {
  const int32_t n = clamp_count(count);
  for (int32_t i = 0; i < n && !is_end(slots[i]); ++i) {
    const int32_t idx = slot_index(slots[i]);
    if (idx < FIRST_CONSONANT || idx > LAST_CONSONANT) continue;
    if (i + 1 >= n || is_end(slots[i + 1])) continue;
    const phoneme_slot &next = slots[i + 1];
    if (slot_index(next) <= LAST_VOWEL && next.mark != 0 && next.mark != 0xFF) {
      slots[i].mark = next.mark;
    }
  }
}

}  // namespace parlanox
