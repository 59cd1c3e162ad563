// Reading an input of any length aloud through the reader: the input is
// pushed as it arrives, and each piece's chunk is handed on as soon as it is
// made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "input_source.h"
#include "parlanox.h"
#include "parlanox_reader.h"

namespace parlanox_cli {

struct reading_setup {
  int rate = PARLANOX_DEFAULT_RATE;
  int pitch = PARLANOX_DEFAULT_PITCH;
  bool monotone = false;
  bool syllable_pitch = false;
  bool phoneme_input = false;
  bool smooth_joins = true;
  bool audio = true;
  bool lines = false;                      // no piece spans a line end
  int threads = 1;                         // 0: one per processor
  int sample_rate = PARLANOX_SAMPLE_RATE;  // of the audio delivered; others need the resampler
  bool prepare = false;                    // text preparation in front of the engine
};

struct reading_result {
  int status = 0;  // 0, PARLANOX_READER_STOPPED (the sink stopped it) or -1
  bool read_failed = false;
  int read_error = 0;  // errno of a failed read
  parlanox_reader_report report{};
};

// Called for every chunk in order; false stops the reading.
using chunk_sink = std::function<bool(const parlanox_reader_chunk &)>;

// Reads the whole input aloud. Input is pushed as it comes; when no more is
// at hand (a pipe whose writer is slow, a terminal), what is complete up to
// the last line end is spoken at once. `consumed` (may be empty) hears the
// bytes read so far, for progress.
reading_result read_aloud(input_source &in, const reading_setup &setup, const chunk_sink &sink,
                          const std::function<void(std::uint64_t)> &consumed = {});

// Whether the reader can deliver at `rate` (a build without its resampler
// has only the engine's).
bool sample_rate_available(int rate);

// Writes the phoneme string of every input line to out, one line each, with
// "%N" and "!N" where the rate or pitch changes, so that the output can be
// spoken back with the phoneme input. Returns the bytes of phonemes written,
// -1 when the input could not be read or -2 when out could not be written
// (errno set either way).
long long print_phonemes(input_source &in, std::FILE *out, bool prepare);

// Writes the prepared text of the input to out, line for line. Returns the
// bytes written, -1 when the input could not be read or -2 when out could
// not be written (errno set either way).
long long print_prepared_text(input_source &in, std::FILE *out);

}  // namespace parlanox_cli
