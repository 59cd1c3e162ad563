// The speak and transcribe exports: argument checks, segmentation, the
// pipeline; transcription is the text front end itself.
#include "parlanox.h"

#include "api/pipeline.h"
#include "api/segments.h"
#include "api/voice.h"
#include "text/text_to_phonemes.h"

#include <cstdint>
#include <type_traits>

// The C interface speaks of short and int; the engine of their fixed-width
// names. They must be the same types.
static_assert(std::is_same_v<short, int16_t>);
static_assert(std::is_same_v<int, int32_t>);

namespace {

int speak(const parlanox_voice *voice, const char *input, short **samples, int *num_samples,
          int32_t mode) {
  if (voice == nullptr || input == nullptr || samples == nullptr || num_samples == nullptr) {
    return -1;
  }
  *samples = nullptr;
  *num_samples = 0;

  // The settings are read once, before any synthesis.
  const parlanox_voice settings = *voice;
  parlanox::speech_segment segs[parlanox::MAX_SEGMENTS];
  const int32_t n =
      parlanox::split_segments(input, settings.rate, settings.pitch, segs, parlanox::MAX_SEGMENTS);
  if (n <= 0) return -1;
  for (int32_t i = 0; i < n; ++i) {
    segs[i].monotone = settings.monotone;
    segs[i].syllable_pitch = settings.syllable_pitch;
  }
  return parlanox::synthesize_segments(segs, n, mode, samples, num_samples);
}

}  // namespace

extern "C" {

int parlanox_speak(const parlanox_voice *voice, const char *text, short **samples,
                   int *num_samples) {
  return speak(voice, text, samples, num_samples, parlanox::INPUT_TEXT);
}

int parlanox_speak_phonemes(const parlanox_voice *voice, const char *phonemes, short **samples,
                            int *num_samples) {
  return speak(voice, phonemes, samples, num_samples, parlanox::INPUT_PHONEMES);
}

int parlanox_text_to_phonemes(const char *text, char *out, int out_size) {
  return parlanox::text_to_phoneme_string(text, out, out_size);
}

}  // extern "C"
