/*
 * Takes a phoneme string through slots to frames and returns the frame count, or -1 when a pointer
 * is null or a stage yields nothing.
 */
#include "api/phonemes_to_frames.h"

#include "frames/build_frames.h"
#include "frames/pitch_contour.h"
#include "phonemes/phonemes_to_slots.h"

namespace parlanox {

int32_t phonemes_to_frames(const char *phonemes, speech_frame *frames, int32_t max_frames,
                           int32_t monotone, int32_t syllable_pitch) {
  if (phonemes == nullptr || frames == nullptr) return -1;

  phoneme_slot slots[MAX_SLOTS];
  const int32_t num_slots = phonemes_to_slots(phonemes, slots);
  if (num_slots < 1) return -1;

  const int32_t f = build_frames(slots, num_slots, frames, max_frames, monotone, syllable_pitch);
  if (f < 1) return -1;
  // Runs last, since it needs the f frames already built; any nonzero monotone skips it.
  if (monotone == 0) apply_pitch_contour(slots, num_slots, frames, f);
  return f;
}

}  // namespace parlanox
