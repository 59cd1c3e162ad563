// The transcription export: text to phoneme string, without synthesis.
#include "parlanox.h"

extern "C" int parlanox_text_to_phonemes(const char *text, char *out, int out_size) {
  if (text == nullptr || out == nullptr || out_size <= 0) return -1;
  out[0] = '\0';
  return -1;  // the text front end is not yet part of the library
}
