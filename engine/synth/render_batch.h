// Several segments rendered at once. One segment's renderer is bound by two
// serial chains of double operations (the tick accumulator and the output
// filter); rendering independent segments side by side lets those chains
// overlap, in the lanes of the vector unit where the processor has AVX2 and
// as interleaved scalar code elsewhere.
#pragma once

#include <cstdint>

#include "frames/speech_frame.h"

namespace parlanox {

// One segment of a batch: render_frames' arguments and its results.
struct render_job {
  const speech_frame *frames;
  int32_t frame_count;
  int32_t rate;
  int32_t pitch;
  int16_t *out;          // result: the block, or null
  int32_t sample_count;  // result: what render_frames returns
};

// Renders every job exactly as render_frames(frames, frame_count, rate,
// pitch, &out) would: on success `out` is a std::calloc block of
// `sample_count` samples that the caller releases with std::free; on
// failure `sample_count` is -1 and `out` null. Returns the number of jobs
// rendered, or -1 when jobs is null or count is negative. Like
// render_frames it keeps no state: calls on different threads may overlap.
int32_t render_frames_batch(render_job *jobs, int32_t count);

// The ways of making the samples, for tests and benchmarks: the scalar
// renderer one job after the other, interleaved scalar lanes, AVX2 lanes.
enum class batch_pass : int32_t { one_by_one, scalar_lanes, avx2_lanes };

// Whether this build and this processor can use the pass.
bool batch_pass_available(batch_pass pass);
// The pass render_frames_batch uses for `count` jobs here.
batch_pass best_batch_pass(int32_t count);
// render_frames_batch with a given pass; an unavailable one renders nothing
// and returns -1.
int32_t render_frames_batch_with(batch_pass pass, render_job *jobs, int32_t count);

}  // namespace parlanox
