#include "phonemes/phonemes_to_slots.h"

#include <cstring>

#include "phonemes/parse_phonemes.h"
#include "phonemes/rewrite_passes.h"

namespace parlanox {

int32_t phonemes_to_slots(const char *phonemes, phoneme_slot (&slots)[MAX_SLOTS]) {
  std::memset(slots, 0xFF, sizeof slots);
  int32_t count = parse_phonemes(phonemes, slots, MAX_SLOTS);
  if (count < 1) return -1;

  // The order matters: the split pass copies the spread stress, and the
  // pre-pause lengthening works on the assigned lengths.
  expand_phonemes(slots, &count);
  spread_stress(slots, count);
  split_phonemes(slots, &count);
  assign_lengths(slots, count);
  lengthen_before_pause(slots, count);
  return count;
}

}  // namespace parlanox
