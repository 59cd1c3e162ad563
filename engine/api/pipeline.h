// The segment pipeline: each segment through every stage, joined into one
// block of samples.
#pragma once

#include <cstdint>

#include "api/segments.h"

namespace parlanox {

enum input_mode : int32_t { INPUT_TEXT = 0, INPUT_PHONEMES = 1 };

// Longest segment text spoken; the rest of a longer segment is dropped. A
// phoneme segment is cut a byte earlier where this would split a name.
constexpr int32_t SEGMENT_TEXT_MAX = 511;
// Capacity of the phoneme string made from one segment of text.
constexpr int32_t PHONEME_BUFFER_SIZE = 512;

// Speaks segs[0 .. count-1] in order and joins their samples. On success
// stores a new block (released with std::free) and its length and returns 0.
// Returns -1 when no segment produced sound or memory ran out; then nothing
// is handed out and everything allocated has been released.
int32_t synthesize_segments(const speech_segment *segs, int32_t count, int32_t mode,
                            int16_t **samples, int32_t *num_samples);

}  // namespace parlanox
