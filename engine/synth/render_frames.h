// The renderer: one segment's speech frames to signed 16-bit mono PCM at
// SAMPLE_RATE (render_plan.h).
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"

namespace parlanox {

// Renders frame_count frames at the segment's rate and pitch settings.
// On success stores a zero-filled std::calloc block of samples in *out (the
// caller releases it with std::free) and returns the sample count, at least
// 1. Returns -1 without allocating or writing *out when frames or out is
// null, frame_count <= 0 or pitch <= 0, and -1 when the block cannot be
// allocated. A rate of 0 or below gives one tick per frame.
// All state is local to the call; calls on different threads may overlap.
int32_t render_frames(const speech_frame *frames, int32_t frame_count, int32_t rate, int32_t pitch,
                      int16_t **out);

}  // namespace parlanox
