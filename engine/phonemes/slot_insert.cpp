/*
 * Makes room for a slot by shifting the later ones from the top down, so none is overwritten
 * before it moves.
 */
#include "phonemes/slot_insert.h"

namespace parlanox {

bool insert_slot(phoneme_slot *slots, int32_t *count, int32_t after, phoneme_slot slot) {
  const int32_t n = *count;
  if (n >= INSERT_LIMIT || after < 0 || after >= n) return false;
  for (int32_t k = n; k > after + 1; --k) slots[k] = slots[k - 1];
  slots[after + 1] = slot;
  *count = n + 1;
  return true;
}

}  // namespace parlanox
