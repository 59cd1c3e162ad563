// Growing a slot array in place.
#pragma once

#include <cstdint>

#include "phonemes/phoneme_slot.h"

namespace parlanox {

// The largest count at which a pass may still insert: one record more and
// the terminating slot would leave the array.
constexpr int32_t INSERT_LIMIT = MAX_SLOTS - 1;

// Moves slots after + 1 .. count - 1 up one record, writes `slot` at
// after + 1 and adds 1 to count. Does nothing (and returns false) once the
// count has reached INSERT_LIMIT or when `after` is not a slot in use.
bool insert_slot(phoneme_slot *slots, int32_t *count, int32_t after, phoneme_slot slot);

// The count a pass works with: never more than the array holds.
constexpr int32_t clamp_count(int32_t count) {
  return count < 0 ? 0 : (count > MAX_SLOTS ? MAX_SLOTS : count);
}

}  // namespace parlanox
