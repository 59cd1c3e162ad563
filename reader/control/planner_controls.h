// The control layer on the planner's side: SSML pushed in becomes the text
// the planner reads (through preparation when asked), with its controls at
// the planner's positions; marks and pauses are placed among a piece's
// events, and pauses spliced into its audio when it is delivered.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "control_text.h"
#include "input_text.h"
#include "piece_job.h"
#include "ssml_reader.h"

namespace parlanox::reader {

class markup_stage {
 public:
  markup_stage(bool strict, bool prepare, bool keep_codes);

  // Reads pushed bytes; false when a strict reading refused them or memory
  // failed.
  bool push(std::string_view bytes) { return ssml_.push(bytes, text_); }
  bool finish() { return ssml_.finish(text_); }
  std::vector<control::markup_problem> take_problems() { return ssml_.take_problems(); }

  // Hands the text that is ready over to `input`: all of it, or with
  // preparation whole lines (as plain text is prepared) and what ends at a
  // control; at_end, everything. Each control moves to `controls` with its
  // position in the planner's text. Stops once `input` holds `ahead` bytes
  // not yet planned; true when it stopped there with more to hand over.
  bool hand_over(input_text &input, bool at_end, std::size_t ahead = std::string_view::npos);

  // The lowest input offset that text not yet handed over points at, or
  // `otherwise` when there is none.
  uint64_t lowest_origin(uint64_t otherwise) const;

  // Controls handed over, in order; `at` counts the planner's text.
  std::deque<control::control> controls;

 private:
  void append(input_text &input, std::string_view text, const uint64_t *origins, uint64_t end);
  control::ssml_reader ssml_;
  control::control_text text_;
  bool prepare_;
  bool keep_codes_;
  bool in_phonemes_ = false;  // the text being handed over is a phoneme span
};

// Whether a control ends the stretch the planner chooses pieces from.
inline bool cuts_text(control::control_kind k) {
  return k == control::control_kind::prosody || k == control::control_kind::phonemes_begin ||
         k == control::control_kind::phonemes_end;
}

// Marks and pauses waiting for the next word, in input order.
using waiting_controls = std::vector<control::control>;

// Gives the job (its events made, its text the planner's [start, start +
// length)) its marks and pauses: those waiting and those of `controls`
// inside the piece, which are taken. Each goes before the first word at or
// after it (before that word's sentence event); those after the piece's
// last word wait for the next piece.
void place_controls(piece_job &job, std::deque<control::control> &controls,
                    waiting_controls &waiting, uint64_t start, std::size_t length);

// After the job is timed: where each pause goes in the rendered audio, and
// every event from the word it comes before moved past it.
void time_pauses(piece_job &job);

// A job of what waits when the input ends or is flushed: no speech, its
// marks where the audio ends, after the pauses that come before them.
std::unique_ptr<piece_job> trailing_job(waiting_controls &waiting);

// At delivery: the job's audio with its pauses in it, each holding the
// level of the sample before it (or `level`, the output's, when there is
// none), so that nothing clicks. With audio off only the length changes.
// False when memory cannot be had.
bool splice_pauses(piece_job &job, int16_t level, bool audio);

}  // namespace parlanox::reader
