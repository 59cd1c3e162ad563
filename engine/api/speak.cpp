// The speak exports.
#include "parlanox.h"

#include "api/voice.h"

extern "C" {

int parlanox_speak(const parlanox_voice *voice, const char *text, short **samples,
                   int *num_samples) {
  if (voice == nullptr || text == nullptr || samples == nullptr || num_samples == nullptr) {
    return -1;
  }
  *samples = nullptr;
  *num_samples = 0;
  return -1;  // the synthesis pipeline is not yet part of the library
}

int parlanox_speak_phonemes(const parlanox_voice *voice, const char *phonemes, short **samples,
                            int *num_samples) {
  if (voice == nullptr || phonemes == nullptr || samples == nullptr || num_samples == nullptr) {
    return -1;
  }
  *samples = nullptr;
  *num_samples = 0;
  return -1;  // the synthesis pipeline is not yet part of the library
}

}  // extern "C"
