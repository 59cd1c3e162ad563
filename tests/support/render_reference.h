// The renderer written step for step as the model runs: every tick and every
// one of the ~90.7 chip steps per sample is carried out. It is slow and is
// kept as the yardstick that the fast renderer must match sample for sample.
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"

namespace parlanox {

// Same contract as render_frames.
int32_t render_frames_reference(const speech_frame *frames, int32_t frame_count, int32_t rate,
                                int32_t pitch, int16_t **out);

}  // namespace parlanox
