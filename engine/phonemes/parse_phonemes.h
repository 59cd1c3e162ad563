// The phoneme notation: names back to back, each optionally followed by a
// stress digit "1".."9" or a length mark "<" or ">" (the last one wins).
#pragma once

#include <cstdint>

#include "phonemes/phoneme_slot.h"

namespace parlanox {

// Reads `phonemes` into slots[0..], one slot per name, then appends the
// blank pause and a terminating slot. Lower-case letters read as upper case.
// Input beyond capacity - 2 phonemes is dropped. Returns the slot count,
// terminating slot included (2..capacity), or -1 for a character that
// begins no name, a null argument or a capacity below 2.
int32_t parse_phonemes(const char *phonemes, phoneme_slot *slots, int32_t capacity);

}  // namespace parlanox
