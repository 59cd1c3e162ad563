// Fuzzes parlanox_speak with arbitrary bytes as text.
#include "fuzz_support.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text = as_text(data, size);
  voice v;
  const spoken speech(parlanox_speak, v.get(), text);

  // A text that stays one stretch is spoken exactly as its transcription:
  // both paths run the same phoneme string through the same stages.
  if (text.size() > STRETCH_LIMIT || has_inline_code(text)) return 0;
  char phonemes[PARLANOX_PHONEME_BUFFER_SIZE];
  const int written = parlanox_text_to_phonemes(text.c_str(), phonemes, sizeof phonemes);
  if (written < 1) {
    FUZZ_CHECK(speech.result() == -1);
    return 0;
  }
  const spoken from_phonemes(parlanox_speak_phonemes, v.get(), phonemes);
  FUZZ_CHECK(from_phonemes.same_as(speech));
  return 0;
}
