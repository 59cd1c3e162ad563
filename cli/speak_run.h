// Reading an input of any length aloud through the reader: the input is
// pushed as it arrives, and each piece's chunk is handed on as soon as it is
// made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "input_source.h"
#include "parlanox.h"
#include "parlanox_reader.h"

namespace parlanox_cli {

// A lexicon file's text, and its name for messages.
struct lexicon_text {
  std::string name;
  std::string text;
};

// The reader's speech controls (PARLANOX_READER_PUNCTUATION, _SPELL,
// _CAPITALS) and the lexicons added to it, in order.
struct speech_controls {
  int punctuation = PARLANOX_READER_PUNCTUATION_NONE;
  bool spell = false;
  int capitals = PARLANOX_READER_CAPITALS_NONE;
  std::vector<lexicon_text> lexicons;
};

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
  bool ssml = false;                       // the input is SSML
  bool ssml_strict = false;                // ... refused when not well-formed
  int volume = 100;                        // percent
  speech_controls controls;
};

struct reading_result {
  int status = 0;  // 0, PARLANOX_READER_STOPPED (the sink stopped it) or -1
  bool read_failed = false;
  int read_error = 0;  // errno of a failed read
  parlanox_reader_report report{};
  parlanox_reader_markup markup{};  // what SSML reading found
  // Lexicon lines that were not loaded, as "FILE:LINE:COLUMN: reason".
  std::vector<std::string> lexicon_problems;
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
// Whether the reader reads SSML (a build without expat does not).
bool ssml_available();

// Writes the phoneme string of every input line to out, one line each, with
// "%N" and "!N" where the rate or pitch changes, so that the output can be
// spoken back with the phoneme input. Returns the bytes of phonemes written,
// -1 when the input could not be read or -2 when out could not be written
// (errno set either way).
// The speech controls apply as in reading aloud; lexicon lines not loaded
// are added to *lexicon_problems when it is not null.
long long print_phonemes(input_source &in, std::FILE *out, bool prepare, bool ssml = false,
                         const speech_controls &controls = {},
                         std::vector<std::string> *lexicon_problems = nullptr);

// Writes the prepared text of the input to out, line for line. Returns the
// bytes written, -1 when the input could not be read or -2 when out could
// not be written (errno set either way).
long long print_prepared_text(input_source &in, std::FILE *out);

}  // namespace parlanox_cli
