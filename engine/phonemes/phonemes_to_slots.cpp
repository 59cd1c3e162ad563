#include "phonemes/phonemes_to_slots.h"

#include <cstring>

#include "phonemes/parse_phonemes.h"
#include "phonemes/rewrite_passes.h"

namespace parlanox {

int32_t phonemes_to_slots(const char *phonemes, phoneme_slot (&slots)[MAX_SLOTS]) {
  return phonemes_to_slots(phonemes, slots, nullptr);
}

int32_t phonemes_to_slots(const char *phonemes, phoneme_slot (&slots)[MAX_SLOTS],
                          slot_origins *origins) {
  std::memset(slots, 0xFF, sizeof slots);
  parse_trace parsed;
  int32_t count = parse_phonemes(phonemes, slots, MAX_SLOTS, origins ? &parsed : nullptr);
  if (origins != nullptr) origins->failed_at = parsed.failed_at;
  if (count < 1) return -1;
  const int32_t count_parsed = count;

  // The order matters: the split pass copies the spread stress, and the
  // pre-pause lengthening works on the assigned lengths.
  //
  // Inserting passes put a new slot right after an existing one and never
  // move slots otherwise. None of the three passes before assign_lengths
  // reads a slot's length, which is 0 until then, so a parsed slot can carry
  // a tag there: after them, a tagged slot is the next parsed one and an
  // untagged slot belongs with the slot before it.
  if (origins != nullptr) {
    for (int32_t i = 0; i < count; ++i) {
      if (!is_end(slots[i])) slots[i].length = 1;
    }
  }
  expand_phonemes(slots, &count);
  spread_stress(slots, count);
  split_phonemes(slots, &count);
  if (origins != nullptr) {
    int32_t parsed_index = -1;
    for (int32_t i = 0; i < count; ++i) {
      if (is_end(slots[i])) {
        origins->name_offset[i] = parsed.name_offset[count_parsed - 1];
        continue;
      }
      if (slots[i].length == 1) ++parsed_index;
      origins->name_offset[i] = parsed.name_offset[parsed_index < 0 ? 0 : parsed_index];
      slots[i].length = 0;
    }
  }
  assign_lengths(slots, count);
  lengthen_before_pause(slots, count);
  return count;
}

}  // namespace parlanox
