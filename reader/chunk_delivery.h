// Delivering a rendered piece: its chunk and events as the C interface
// gives them, eased in from the output before it and resampled when the
// reader delivers at another rate, handed to the callback.
#pragma once

#include "piece_job.h"
#include "reader_state.h"

namespace parlanox::reader {

// Takes the job's notes into the report and, when it speaks, hands its
// chunk to the callback. Returns 0, PARLANOX_READER_STOPPED (the callback
// asked to stop; the pipeline is stopped) or -1.
int deliver_piece(parlanox_reader &r, piece_job &job);

// Adds what SSML reading noted to what the caller is told, and clears it.
void take_markup_notes(parlanox_reader_markup &m, std::vector<control::markup_problem> &notes);

}  // namespace parlanox::reader
