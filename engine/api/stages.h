// The engine's stages as a second front end uses them: the one header of
// the engine that the reader and its text preparation include (a check in
// tests/reader holds them to it). What it offers, and where each part is
// declared:
//
// - one segment's traced run up to its slots, frames null to measure only,
//   with a memo of the words' pronunciations (segment_frames,
//   segment_trace, pronunciation_memo: api/pipeline.h), and the fit check
//   that says whether such a run lost nothing to a limit
//   (segment_lost_nothing, word_read_whole, segment_room_share,
//   segment_overflow_at: api/pipeline.h);
// - a phoneme string to frames (phonemes_to_frames:
//   frames/phonemes_to_frames.h) and the frames each slot lays out
//   (frames/slot_frames.h), with the notation's parser for where a phoneme
//   string may be cut (parse_phonemes: phonemes/parse_phonemes.h);
// - rendering one piece (render_frames: synth/render_frames.h) or several
//   side by side (render_frames_batch: synth/render_batch.h), and frame
//   timing (plan_timing, frame_start_samples and the frame walk:
//   synth/render_plan.h);
// - the inline rate and pitch codes (api/segments.h), the settings'
//   defaults and clamp (api/voice.h);
// - the phoneme inventory (data/phoneme_table.h) and the viseme of each
//   phoneme (data/visemes.h), the bytes that end a word in text
//   (text/text_to_phonemes.h);
// - the number words and the longest number read as one
//   (data/number_words.h, text/number_reader.h);
// - the byte helpers (common/bytes.h).
#pragma once

#include "api/pipeline.h"
#include "api/segments.h"
#include "api/voice.h"
#include "common/bytes.h"
#include "data/number_words.h"
#include "data/phoneme_table.h"
#include "data/visemes.h"
#include "frames/phonemes_to_frames.h"
#include "frames/slot_frames.h"
#include "frames/speech_frame.h"
#include "phonemes/parse_phonemes.h"
#include "synth/render_batch.h"
#include "synth/render_frames.h"
#include "synth/render_plan.h"
#include "text/number_reader.h"
#include "text/text_to_phonemes.h"
