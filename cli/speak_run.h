// Speaking an input of any length: the input is cut at its inline codes
// into stretches, each stretch into pieces that one library call speaks
// whole, and every piece's audio is handed on as soon as it is made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cut_points.h"
#include "input_window.h"
#include "parlanox.h"

namespace parlanox_cli {

struct spoken_piece {
  std::string_view text;  // exactly what was passed to the library
  std::uint64_t offset;   // where it starts in the input
  int rate;
  int pitch;
  const short* samples;  // nullptr when the piece gave no speech
  int count;
};

// Where a part of the input that gave no speech stands, and why.
struct skip_note {
  std::uint64_t line;
  std::uint64_t column;
  std::string reason;  // e.g. "'Hx' begins no phoneme name"
};

struct run_result {
  std::uint64_t pieces_spoken = 0;
  std::uint64_t pieces_skipped = 0;
  std::optional<skip_note> first_skip;
  bool read_failed = false;
  bool stopped = false;  // the sink asked to stop
  bool cut_short = false;  // a single word too long for one call was cut at the frame limit
};

// Called for every piece in order, including those that gave no speech
// (samples null) when they held something to say; false stops the run.
using piece_sink = std::function<bool(const spoken_piece&)>;

// Speaks the whole input with voice, whose flags the caller has set; rate
// and pitch are the starting values, which inline codes then change.
run_result speak_input(input_window& input, parlanox_voice* voice, input_kind kind,
                       int rate, int pitch, const piece_sink& sink);

// Writes the phoneme string of every input line to out, one line each,
// inline codes kept where they stand. Returns the bytes of phonemes written,
// or -1 when the input could not be read or out could not be written.
long long print_phonemes(input_window& input, std::FILE* out);

// Two characters of text, printable, for messages.
std::string shown_chars(std::string_view text);

}  // namespace parlanox_cli
