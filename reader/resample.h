// The reader's output at a sample rate other than the engine's: each
// piece's audio is resampled on its own, and every count and position of
// its chunk is given at the output rate.
#pragma once

#include <cstdint>
#include <memory>

#include "parlanox.h"
#include "parlanox_reader.h"

namespace parlanox::reader {

inline constexpr int32_t ENGINE_SAMPLE_RATE = PARLANOX_SAMPLE_RATE;
inline constexpr int32_t MIN_OUTPUT_RATE = PARLANOX_READER_MIN_SAMPLE_RATE;
inline constexpr int32_t MAX_OUTPUT_RATE = PARLANOX_READER_MAX_SAMPLE_RATE;

// Whether the reader may be set to deliver at `rate`: the engine's own
// rate always, another from MIN_OUTPUT_RATE to MAX_OUTPUT_RATE when the
// build has a resampler.
bool output_rate_allowed(int32_t rate);

// Where sample s of the engine's output stands at `rate`:
// s x rate / ENGINE_SAMPLE_RATE, rounded to the nearest, halves up. It
// never decreases, so pieces keep their order and each starts where the
// one before ended.
int64_t output_position(int64_t s, int32_t rate);

class chunk_resampler;
struct chunk_resampler_deleter {
  void operator()(chunk_resampler *c) const;
};
using chunk_resampler_ptr = std::unique_ptr<chunk_resampler, chunk_resampler_deleter>;

// Gives the chunk, and events[0, chunk.event_count), at `rate` instead of
// the engine's: the samples are replaced by a block that `converter` holds
// until its next call (made on first use), and positions and lengths are
// mapped with output_position. False when memory or the resampler fails.
bool resample_chunk(chunk_resampler_ptr &converter, int32_t rate, parlanox_reader_chunk &chunk,
                    parlanox_reader_event *events);

}  // namespace parlanox::reader
