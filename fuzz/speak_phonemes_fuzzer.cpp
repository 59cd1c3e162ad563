// Fuzzes parlanox_speak_phonemes with arbitrary bytes as a phoneme string.
#include "fuzz_support.h"
#include "text/phoneme_cut.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string phonemes = as_text(data, size);
  voice v;
  const spoken speech(parlanox_speak_phonemes, v.get(), phonemes);

  // A stretch is spoken from its first STRETCH_LIMIT characters, or one
  // fewer where the last is the first letter of a name; what follows must
  // not matter, even where it is not phoneme notation.
  if (phonemes.size() <= STRETCH_LIMIT || has_inline_code(phonemes)) return 0;
  const int32_t kept = parlanox::whole_names_length(phonemes.c_str(), STRETCH_LIMIT);
  FUZZ_CHECK(kept >= static_cast<int32_t>(STRETCH_LIMIT) - 1);
  const spoken cut(parlanox_speak_phonemes, v.get(), phonemes.substr(0, static_cast<size_t>(kept)));
  FUZZ_CHECK(cut.same_as(speech));
  return 0;
}
