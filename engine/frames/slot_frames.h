// How many frames a slot lays out. The frame generator, its noise-period
// pass and the pitch contour must agree on this to the frame.
#pragma once

#include <cstdint>

#include "data/phoneme_table.h"
#include "phonemes/phoneme_slot.h"

namespace parlanox {

// Slots whose code lies beyond the table lay out nothing.
constexpr bool lays_out_frames(const phoneme_slot &slot) {
  return slot_index(slot) < PHONEME_COUNT;
}

// The slot's length, else its row's default length, else one frame. Only
// for slots that lay out frames.
constexpr int32_t slot_frame_count(const phoneme_slot &slot) {
  if (slot.length != 0) return slot.length;
  const uint8_t fallback = phoneme_table[slot_index(slot)].default_len;
  return fallback != 0 ? fallback : 1;
}

// Slots before the first terminating slot, looking at no more than
// num_slots of them.
constexpr int32_t slots_in_use(const phoneme_slot *slots, int32_t num_slots) {
  int32_t n = 0;
  while (n < num_slots && !is_end(slots[n])) ++n;
  return n;
}

}  // namespace parlanox
