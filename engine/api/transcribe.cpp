// The transcription export: text to phoneme string, without synthesis.
#include "parlanox.h"
#include "text/text_to_phonemes.h"

extern "C" int parlanox_text_to_phonemes(const char *text, char *out, int out_size) {
  return parlanox::text_to_phoneme_string(text, out, out_size);
}
