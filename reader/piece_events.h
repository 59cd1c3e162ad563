// The events of one piece: where each sentence, word and phoneme begins in
// its audio, found from the engine's own trace of the piece and its frame
// timing, never estimated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "piece_planner.h"

namespace parlanox::reader {

enum class event_type : int { sentence = 1, word = 2, phoneme = 3, mark = 4 };

// An event relative to its piece: the frame it starts at (turned into a
// sample once the piece's timing is worked out, off the planning thread),
// text from the piece's first byte.
struct piece_event {
  event_type type;
  int32_t frame;
  std::size_t text_start;
  std::size_t text_length;
  char phoneme[3];
  int32_t stress;
  int32_t viseme;
};

// Carried from piece to piece: whether the next word begins a sentence.
struct sentence_state {
  bool at_sentence_start = true;
};

// Appends the events of the piece at the start of view, whose run is `run`,
// each at the frame where its first phoneme's frames start.
// view reaches past the piece as far as the input is known (at_end: to its
// end), so that sentence ends can be seen.
void piece_events(std::string_view view, bool at_end, input_kind kind, const piece_run &run,
                  sentence_state &sentences, std::vector<piece_event> &out);

}  // namespace parlanox::reader
