// What the engine does with a planned piece: the sample each of its events
// starts at, and its audio, rendered alone or side by side with others.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/stages.h"
#include "piece_job.h"

namespace parlanox::reader {

// Where frames start, for every piece at one rate and pitch: the tick clock
// of each piece runs exactly as every other's, so the starts of a piece's
// frames are the first of one sequence, walked once instead of a second
// time beside every render.
class frame_timing {
 public:
  // Sets the job's event_samples; `failed` when its timing fails.
  void time(piece_job &job);

 private:
  int32_t rate_ = -1;
  int32_t pitch_ = -1;
  bool walking_ = false;
  parlanox::frame_walk walk_{};
  int32_t starts_[parlanox::MAX_FRAMES] = {};
};

// Renders the job's audio (when it wants any); `rendered` is left to the
// caller, who sets it under the pipeline's lock. Touches only the job.
void render_job(piece_job &job);
// The same for several jobs, whose audio is rendered side by side (the
// engine's batch renderer gives each exactly render_frames' samples).
void render_jobs(piece_job *const *jobs, std::size_t count);

}  // namespace parlanox::reader
