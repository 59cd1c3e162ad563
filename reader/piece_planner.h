// Choosing the next piece of a stretch: as long as one engine call speaks it
// whole, with nothing lost to the engine's limits, and ending at the most
// natural cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/stages.h"
#include "cut_points.h"

namespace parlanox::reader {

// What shapes a piece's frames. Rate and pitch act only in the renderer.
struct frame_settings {
  input_kind kind;
  int32_t monotone;
  int32_t syllable_pitch;
};

// One engine run of a piece's text up to its slots, with the trace of where
// everything went: all that finding a fit and the piece's events need. The
// frames are made from the trace's phoneme string where the piece is
// rendered, so planning, which is serial, does none of that work.
struct piece_run {
  parlanox::segment_trace trace;
  int32_t frame_count;     // what the slots lay out; -1 when the piece gives no speech
  std::size_t length = 0;  // the bytes of text run
  // Where the last search for a fit found it: where the next is guessed.
  std::size_t last_fit = 0;
  // The words of one piece are read in every run that tries it.
  parlanox::pronunciation_memo memo{};
  // A run depends on its text alone, and the pieces cut from one long
  // word (letters, digits or marks) are alike, so their searches try the
  // same texts: what recent tries gave, and the last piece cut from a
  // word with its trace, are kept rather than run again.
  struct known_fit {
    std::string text;
    bool fits;
  };
  std::vector<known_fit> known_fits;  // at most KNOWN_FITS, the oldest replaced
  std::size_t next_known = 0;
  std::string word_piece;  // the last piece cut inside a word, and its run
  std::unique_ptr<parlanox::segment_trace> word_piece_trace;
  int32_t word_piece_frames = -1;
  // Engine runs made, for the tests of planning's cost.
  std::uint64_t engine_runs = 0;
};

// Runs text through the engine's stages up to the slots.
void run_piece(std::string_view text, const frame_settings &settings, piece_run &run);

// True when the run lost nothing to a limit: the text within the characters
// a call reads, the phoneme string within its buffer, every slot (inserted
// ones too) within the array, every frame within the frame buffer. A run
// that gives no speech loses nothing either.
bool lost_nothing(std::string_view text, const frame_settings &settings, const piece_run &run);

struct piece_choice {
  std::size_t length;  // at least 1 when the stretch is not empty
  bool inside_word;    // no cut between words fitted, so a word was cut
  // Phoneme input: the piece holds a character that begins no name and is
  // skipped whole.
  bool bad_name;
};

// The cuts of a stretch while the last that fits is looked for.
struct cut_trial {
  std::string_view stretch;
  const std::vector<cut_point> &cuts;
  const frame_settings &settings;
  piece_run &run;
  // Runs the piece up to cuts[k - 1] into `run`: true when it lost nothing.
  bool fits(std::size_t k) const;
};

// A search for the last cut that fits: the largest k in [1, cuts.size()]
// with fits(k), which holds up to some cut and fails after it; 0 when not
// even the first fits.
using fit_search = std::size_t (*)(const cut_trial &trial);

// The planner's search: a guess from one run over all the cuts, checked
// and moved by one cut at a time, starting near where the last search
// found its cut; it needs fewer runs than halving the cuts (the tests hold
// it to halving).
std::size_t guess_last_fit(const cut_trial &trial);

// The next piece of `stretch`; `whole` says the stretch ends within it (so
// all of it may be one piece). `run` is scratch, left holding the run of
// the chosen piece.
piece_choice choose_piece(std::string_view stretch, bool whole, const frame_settings &settings,
                          piece_run &run, fit_search search = guess_last_fit);

}  // namespace parlanox::reader
