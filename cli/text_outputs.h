// What the tool prints instead of audio: the phoneme string of each input
// line (-x) or its prepared text (--print-text).
#pragma once

#include <cstdio>
#include <string>

#include "input_source.h"

namespace parlanox_cli {

// Writes the phoneme string of every input line to out, one line each, with
// "%N" and "!N" where the rate or pitch changes, so that the output can be
// spoken back with the phoneme input. False, with the message in `error`,
// when the input could not be read, out could not be written or the input
// gave no phonemes at all.
bool print_phonemes(input_source &in, std::FILE *out, bool prepare, bool ssml, std::string &error);

// Writes the prepared text of the input to out, line for line. False, with
// the message in `error`, as print_phonemes (an input without text is
// printed as nothing).
bool print_prepared_text(input_source &in, std::FILE *out, std::string &error);

}  // namespace parlanox_cli
