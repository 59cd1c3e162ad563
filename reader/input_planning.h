// Reading input into planned pieces: text taken as pushed or through
// preparation, inline codes and line ends followed, and every piece the
// input in sight completes chosen, timed and queued on the reader's
// pipeline.
#pragma once

#include <cstddef>
#include <string_view>

#include "piece_pipeline.h"
#include "reader_state.h"

namespace parlanox::reader {

// Plans what a request brings, as push (the text), flush and finish ask:
// 0, PARLANOX_READER_STOPPED or -1. The reader's pipeline runs it.
int plan_input(parlanox_reader &r, plan_request what, std::string_view text);

// How much of `rest` is prepared next: one line, or for a line longer than
// the slice a part that ends at a blank where one can be found (never
// inside a UTF-8 sequence), chosen once the byte after the slice is in
// sight and from no byte past it; 0 when that is not so yet and the input
// goes on. The reader and parlanox_reader_prepare_text both slice by
// it, so they give the same text.
std::size_t next_prepare_slice(std::string_view rest, bool at_end);

}  // namespace parlanox::reader
