// The five rewrite passes between the parser and the frame generator. They
// run in this order, each on the result of the one before, over an array of
// MAX_SLOTS slots whose count includes the terminating slot. Each pass stops
// at the first terminating slot; a count above MAX_SLOTS is read as
// MAX_SLOTS. Insertions happen only while the count is below
// MAX_SLOTS - 1, so the terminating slot always stays inside the array.
#pragma once

#include <cstdint>

#include "phonemes/phoneme_slot.h"

namespace parlanox {

// Adds a glide after each diphthong, opens each syllabic pair into its vowel
// and consonant, puts a glottal stop between two vowels, and gives a stop
// before a pause its pause form (its second row).
void expand_phonemes(phoneme_slot *slots, int32_t *count);

// A consonant directly before a marked vowel takes the vowel's mark.
void spread_stress(phoneme_slot *slots, int32_t count);

// Adds the later rows of every multi-row sound (stops and affricates).
void split_phonemes(phoneme_slot *slots, int32_t *count);

// Sets each slot's length in frames from its row and mark, then clears the
// length marks (stress digits stay).
void assign_lengths(phoneme_slot *slots, int32_t count);

// Lengthens the consonants (and "-") in front of a pause other than "-",
// back to the previous vowel or pause, except the voiceless fricatives.
void lengthen_before_pause(phoneme_slot *slots, int32_t count);

}  // namespace parlanox
