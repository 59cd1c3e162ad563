// Fuzzes the round trip from text to phonemes and back: every string
// parlanox_text_to_phonemes hands out, into buffers of several sizes, must
// be accepted by parlanox_speak_phonemes, and an empty one (result -1) must
// give -1. The first two bytes choose one more buffer size (1 to 4096,
// little-endian), the rest is the text.
#include <set>
#include <vector>

#include "fuzz_support.h"

using namespace fuzz_support;

namespace {

// The pipeline's own size, one larger than a stretch, and small ones that
// cut inside most words.
constexpr int OUT_SIZES[] = {2, 3, 4, 5, 8, 13, 64, 255, PARLANOX_PHONEME_BUFFER_SIZE, 4096};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const std::string text = as_text(data + 2, size - 2);
  std::set<int> sizes(std::begin(OUT_SIZES), std::end(OUT_SIZES));
  sizes.insert((data[0] | data[1] << 8) % 4096 + 1);

  // The fastest rate renders the fewest samples; whether a string is
  // accepted does not depend on the settings.
  voice v;
  parlanox_set_rate(v.get(), PARLANOX_SETTING_MIN);
  std::set<std::string> spoken_already;
  for (int out_size : sizes) {
    std::vector<char> out(static_cast<size_t>(out_size), 'x');
    const int written = parlanox_text_to_phonemes(text.c_str(), out.data(), out_size);
    const std::string phonemes(out.data());
    FUZZ_CHECK(written == (phonemes.empty() ? -1 : static_cast<int>(phonemes.size())));
    if (!spoken_already.insert(phonemes).second) continue;
    const spoken speech(parlanox_speak_phonemes, v.get(), phonemes);
    FUZZ_CHECK(speech.result() == (written > 0 ? 0 : -1));
  }
  return 0;
}
