#include "synth/render_frames.h"

#include "synth/render_reference.h"

namespace parlanox {

int32_t render_frames(const speech_frame *frames, int32_t frame_count, int32_t rate,
                      int32_t pitch, int16_t **out) {
  return render_frames_reference(frames, frame_count, rate, pitch, out);
}

}  // namespace parlanox
