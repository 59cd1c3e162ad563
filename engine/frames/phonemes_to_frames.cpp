/*
 * Takes one phoneme string through parsing, frame layout and pitch contour, each stage using the
 * slots or frames left by the one before. With a trace and no frames it stops after counting.
 */
#include "frames/phonemes_to_frames.h"

#include <cstring>

#include "frames/build_frames.h"
#include "frames/pitch_contour.h"
#include "frames/slot_frames.h"

namespace parlanox {

int32_t phonemes_to_frames(const char *phonemes, speech_frame *frames, int32_t max_frames,
                           int32_t monotone, int32_t syllable_pitch) {
  return phonemes_to_frames(phonemes, frames, max_frames, monotone, syllable_pitch, nullptr);
}

int32_t phonemes_to_frames(const char *phonemes, speech_frame *frames, int32_t max_frames,
                           int32_t monotone, int32_t syllable_pitch, slot_trace *trace) {
  // Reset ahead of the checks, so a failed call leaves no counts from an earlier one.
  if (trace != nullptr) {
    trace->slot_count = 0;
    trace->frames_wanted = 0;
    trace->origins.failed_at = -1;
  }
  if (phonemes == nullptr || (frames == nullptr && trace == nullptr)) return -1;

  phoneme_slot local[MAX_SLOTS];
  // With a trace, the slots are built directly in the caller's storage.
  phoneme_slot(&slots)[MAX_SLOTS] = trace != nullptr ? trace->slots : local;
  const int32_t num_slots =
      phonemes_to_slots(phonemes, slots, trace != nullptr ? &trace->origins : nullptr);
  if (num_slots < 1) return -1;
  if (trace != nullptr) {
    trace->slot_count = num_slots;
    const int32_t n = slots_in_use(slots, num_slots);
    for (int32_t i = 0; i < n; ++i) {
      if (lays_out_frames(slots[i])) trace->frames_wanted += slot_frame_count(slots[i]);
    }
  }

  if (frames == nullptr) {
    // Measuring only: the frames the slots would lay out, as build_frames
    // counts them.
    const int32_t wanted = trace->frames_wanted;
    // trace is not null here, since the guard above rejects a call with neither. With 500 wanted
    // and max_frames 400 this returns 400, while frames_wanted stays 500.
    return wanted < 1 || max_frames < 1 ? -1 : (wanted < max_frames ? wanted : max_frames);
  }
  const int32_t f = build_frames(slots, num_slots, frames, max_frames, monotone, syllable_pitch);
  if (f < 1) return -1;
  // Has to follow build_frames, whose pitch bytes it replaces.
  if (monotone == 0) apply_pitch_contour(slots, num_slots, frames, f);
  return f;
}

}  // namespace parlanox
