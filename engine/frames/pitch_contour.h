// Intonation: rewrites the pitch byte of every frame laid out by
// build_frames from the same slots.
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"
#include "phonemes/phoneme_slot.h"

namespace parlanox {

// Stressed phonemes get a raised pitch by their digit; unstressed ones drift
// back toward BASE_PITCH one step a frame; each pause sets its frames to
// BASE_PITCH after ramping the frames before it ("." down over 20, "?" up
// over 20, any other pause down over 10). Touches no frame at or beyond
// num_frames and no other field.
void apply_pitch_contour(const phoneme_slot *slots, int32_t num_slots, speech_frame *frames,
                         int32_t num_frames);

}  // namespace parlanox
