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

}  // namespace parlanox
