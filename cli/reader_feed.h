// Feeding an input of any length to the reader: the input is pushed as it
// arrives, and each piece's chunk is handed on as soon as it is made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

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
  bool ssml = false;                       // the input is SSML
  bool ssml_strict = false;                // ... refused when not well-formed
  int volume = 100;                        // percent
};

// Called for every chunk in order; false, with the message in `error`,
// stops the reading.
using chunk_sink = std::function<bool(const parlanox_reader_chunk &, std::string &error)>;

// Feeds the whole input to a reader, which hands each piece's chunk to the
// sink as soon as it is made. Input is pushed as it comes; when no more is
// at hand (a pipe whose writer is slow, a terminal), what is complete up to
// the last line end is spoken at once. False, with the message in `error`,
// when the input could not be read, memory ran out or the sink stopped;
// `report` is the reader's either way. What the sink throws is thrown again
// once the reader has stopped. With SSML, `markup` (when given) says what
// the markup reading found, and a document refused as not well-formed is
// named in `error`.
bool feed_reader(input_source &in, const reading_setup &setup, const chunk_sink &sink,
                 parlanox_reader_report &report, std::string &error,
                 parlanox_reader_markup *markup = nullptr);

// Whether the reader can deliver at `rate` (a build without its resampler
// has only the engine's).
bool sample_rate_available(int rate);
// Whether the reader reads SSML (a build without expat does not).
bool ssml_available();

// Where SSML stopped being well-formed, for messages.
std::string markup_place(const parlanox_reader_markup &m);

}  // namespace parlanox_cli
