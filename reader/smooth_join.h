// Joins without clicks. Every piece is rendered from rest, so its first
// samples start far below its mean (about -13,100) and climb within a few
// samples, while the piece before ends near its mean: played back to back,
// each join is a step of thousands. Easing the new piece in from the level
// the output stood at removes the step and changes nothing after the first
// few milliseconds.
#pragma once

#include <cstdint>

namespace parlanox::reader {

// Samples at the start of a piece that the ease-in touches (5.8 ms).
inline constexpr int32_t SMOOTH_JOIN_SAMPLES = 128;

// Blends samples[0 .. SMOOTH_JOIN_SAMPLES-1] from `from` into the piece's
// own samples along a smoothstep curve, in integer arithmetic so that every
// build gives the same samples.
void ease_in(int16_t *samples, int32_t count, int16_t from);

}  // namespace parlanox::reader
