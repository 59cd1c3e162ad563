// A phoneme string to its final slot array: parser and rewrite passes.
#pragma once

#include <cstdint>

#include "phonemes/phoneme_slot.h"

namespace parlanox {

// Fills all MAX_SLOTS records of slots with 0xFF bytes (so every slot not
// written reads as terminating), parses the string and runs the five
// rewrite passes in order. Returns the slot count, terminating slot
// included, or -1 when the string holds a name that is not in the
// inventory (or an argument is null).
int32_t phonemes_to_slots(const char *phonemes, phoneme_slot (&slots)[MAX_SLOTS]);

// Where each final slot came from: the byte offset, in the phoneme string,
// of the name it was parsed from or, for a slot a pass inserted, of the name
// of the slot it was inserted after. The closing blank and terminating slot
// get the offset where parsing stopped. failed_at is the offset of the first
// character that begins no name, or -1.
struct slot_origins {
  int32_t name_offset[MAX_SLOTS];
  int32_t failed_at;
};

// The same, also filling *origins when it is not null. The slots are the same
// as without it.
int32_t phonemes_to_slots(const char *phonemes, phoneme_slot (&slots)[MAX_SLOTS],
                          slot_origins *origins);

}  // namespace parlanox
