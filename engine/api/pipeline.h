// The segment pipeline: each segment through every stage, joined into one
// block of samples.
#pragma once

#include <cstdint>

#include "api/segments.h"
#include "frames/phonemes_to_frames.h"
#include "frames/speech_frame.h"
#include "parlanox.h"
#include "text/text_to_phonemes.h"

namespace parlanox {

enum input_mode : int32_t { INPUT_TEXT = 0, INPUT_PHONEMES = 1 };

// Longest segment text spoken; the rest of a longer segment is dropped. A
// phoneme segment is cut a byte earlier where this would split a name.
constexpr int32_t SEGMENT_TEXT_MAX = PARLANOX_MAX_STRETCH_CHARS;
// Capacity of the phoneme string made from one segment of text.
constexpr int32_t PHONEME_BUFFER_SIZE = PARLANOX_PHONEME_BUFFER_SIZE;

// Speaks segs[0 .. count-1] in order and joins their samples. On success
// stores a new block (released with std::free) and its length and returns 0.
// Returns -1 when no segment produced sound or memory ran out; then nothing
// is handed out and everything allocated has been released.
int32_t synthesize_segments(const speech_segment *segs, int32_t count, int32_t mode,
                            int16_t **samples, int32_t *num_samples);

// Everything a segment became on its way to frames.
struct segment_trace {
  char phonemes[PHONEME_BUFFER_SIZE];  // the phoneme string (in phoneme mode, the text)
  int32_t phoneme_length;              // -1 when the text gave none
  token_trace tokens;                  // text mode: where each word and mark went
  slot_trace slots;
};

// The first stages for one segment: its text (cut at SEGMENT_TEXT_MAX) to
// frames, which must hold MAX_FRAMES records. Returns the frame count, or -1
// when the segment gives no speech. *trace, when not null, records the
// stages; the frames are the same either way. With a trace, frames may be
// null to measure only: the frame count is then what the slots would give.
// A memo, when given, serves text_to_phoneme_string.
int32_t segment_frames(const speech_segment &seg, int32_t mode, speech_frame *frames,
                       segment_trace *trace, pronunciation_memo *memo = nullptr);

}  // namespace parlanox
