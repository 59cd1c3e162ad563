// The phoneme notation: names back to back, each optionally followed by a
// stress digit "1".."9" or a length mark "<" or ">" (the last one wins).
#pragma once

#include <cstdint>

#include "phonemes/phoneme_slot.h"

namespace parlanox {

// The code of the first row whose first name byte equals `first` and whose
// second is a blank or equals `second` (low 8 bits of each compared), or -1.
// Row order decides between one- and two-letter names.
int32_t find_phoneme(int32_t first, int32_t second);

// Reads `phonemes` into slots[0..], one slot per name, then appends the
// blank pause and a terminating slot. Lower-case letters read as upper case.
// Input beyond capacity - 2 phonemes is dropped. Returns the slot count,
// terminating slot included (2..capacity), or -1 for a character that
// begins no name, a null argument or a capacity below 2.
int32_t parse_phonemes(const char *phonemes, phoneme_slot *slots, int32_t capacity);

// Where the slots of one parse came from: the byte offset of each slot's
// name in the string (the two closing slots get the offset where reading
// stopped), and the offset of the character that begins no name, or -1.
struct parse_trace {
  int32_t name_offset[MAX_SLOTS];
  int32_t failed_at;
};

// The same, also filling *trace when it is not null. capacity must not
// exceed MAX_SLOTS when a trace is given.
int32_t parse_phonemes(const char *phonemes, phoneme_slot *slots, int32_t capacity,
                       parse_trace *trace);

}  // namespace parlanox
