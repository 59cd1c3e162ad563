// The phoneme slot: one phoneme of a segment on its way to frames.
#pragma once

#include <cstdint>

#include "data/phoneme_def.h"

namespace parlanox {

struct phoneme_slot {
  uint16_t phon;   // phoneme code (index x 34); SLOT_END ends an array
  uint8_t mark;    // 0, stress digit 1..9, MARK_SHORTER or MARK_LONGER
  uint8_t length;  // frames; 0 until the lengths are assigned
};
static_assert(sizeof(phoneme_slot) == 4, "a slot is 4 bytes");

// A segment has at most this many slots, the terminating slot included.
constexpr int32_t MAX_SLOTS = 256;

constexpr uint16_t SLOT_END = 0xFFFF;
constexpr uint8_t MARK_SHORTER = 0x40;  // "<"
constexpr uint8_t MARK_LONGER = 0x80;   // ">"
constexpr uint8_t STRESS_BITS = 0x3F;   // what stays of a mark once lengths are set

constexpr phoneme_slot end_slot() { return phoneme_slot{SLOT_END, 0xFF, 0xFF}; }

constexpr int32_t slot_index(const phoneme_slot &slot) { return index_of(slot.phon); }
constexpr bool is_end(const phoneme_slot &slot) { return slot.phon == SLOT_END; }

}  // namespace parlanox
