// The frames stage's entry: one segment's phoneme string to its speech frames.
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"
#include "phonemes/phonemes_to_slots.h"

namespace parlanox {

// Parses the phoneme string into at most MAX_SLOTS slots, runs the rewrite
// passes, lays out the frames and, unless monotone is non-zero, applies the
// pitch contour. frames must hold max_frames records (MAX_FRAMES in the
// pipeline). Returns the frames written, 1..max_frames, or -1 for a name
// that is not in the inventory, a null argument or no frame at all.
int32_t phonemes_to_frames(const char *phonemes, speech_frame *frames, int32_t max_frames,
                           int32_t monotone, int32_t syllable_pitch);

// The slots behind a segment's frames, for callers that need to know where
// each phoneme's frames lie and which text it came from.
struct slot_trace {
  phoneme_slot slots[MAX_SLOTS];
  slot_origins origins;
  int32_t slot_count;     // terminating slot included; 0 when parsing failed
  int32_t frames_wanted;  // frames the slots lay out before the cut at max_frames
};

// The same, also filling *trace when it is not null; the frames are the same.
// With a trace, frames may be null: then only the slots are made and the
// number of frames they would give is returned, 1..max_frames, or -1.
int32_t phonemes_to_frames(const char *phonemes, speech_frame *frames, int32_t max_frames,
                           int32_t monotone, int32_t syllable_pitch, slot_trace *trace);

}  // namespace parlanox
