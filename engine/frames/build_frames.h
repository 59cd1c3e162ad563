// Phoneme slots to speech frames.
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"
#include "phonemes/phoneme_slot.h"

namespace parlanox {

// Lays every slot out as a run of frames: each track holds the phoneme's
// target and moves linearly at each edge toward a boundary value that the
// dominant phoneme of the boundary decides. Clears frames[0 .. max_frames-1]
// first, writes a base pitch (stress and syllable pitch, unless monotone)
// and each frame's noise period. Returns the frames laid out, at most
// max_frames, or 0 when no slot produced a frame (or an argument is null).
int32_t build_frames(const phoneme_slot *slots, int32_t num_slots, speech_frame *frames,
                     int32_t max_frames, int32_t monotone, int32_t syllable_pitch);

}  // namespace parlanox
