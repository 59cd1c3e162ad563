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

// Whether a run lost nothing to the limits above and those of the stages:
// a front end that cuts long input into segments asks these of its traced
// runs (segment_frames with a trace) rather than redo the limits' arithmetic.

// True when the traced run of text_length bytes, which gave frame_count,
// lost nothing: the text within the characters a call reads, the phoneme
// string within its buffer, every word read whole (word_read_whole), every
// slot (inserted ones too) within the array, every frame within the frame
// buffer. A run that gives no speech loses nothing either.
bool segment_lost_nothing(int64_t text_length, int32_t mode, int32_t frame_count,
                          const segment_trace &trace);

// True when a word was read whole: a word past WORD_MAX_LENGTH bytes is
// read from its first bytes only, and a pronunciation that reaches the
// room's end, or a byte short of it, may have been cut (the engine cuts a
// byte earlier rather than split a name).
bool word_read_whole(const text_token &token);

// How many times the run's text would go into the room of the limit it
// used most (frames, slots short of the inserted ones, and in text mode the
// phoneme buffer short of the bytes that may be cut), at most `most`.
double segment_room_share(int32_t mode, const segment_trace &trace, double most);

// The offset in the phoneme string of the first slot that takes the frames
// past MAX_FRAMES or the slots past the room insertions leave; -1 when no
// slot does.
int32_t segment_overflow_at(const slot_trace &slots);

}  // namespace parlanox
