// Fuzzes parlanox_text_to_phonemes. The first two bytes are out_size (a
// signed 16-bit value, little-endian), the rest is the text; the output
// buffer has exactly out_size bytes so that any write past it is caught.
#include <algorithm>
#include <memory>

#include "fuzz_support.h"
#include "text/phoneme_cut.h"

using namespace fuzz_support;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const int out_size = static_cast<int16_t>(data[0] | data[1] << 8);
  const std::string text = as_text(data + 2, size - 2);

  static char full[1 << 16];
  const int full_length = parlanox_text_to_phonemes(text.c_str(), full, sizeof full);
  FUZZ_CHECK(full_length == -1 ||
             (full_length >= 1 && full_length < static_cast<int>(sizeof full)));
  FUZZ_CHECK(std::strlen(full) == static_cast<size_t>(std::max(full_length, 0)));

  if (out_size <= 0) {
    char untouched = 'x';
    FUZZ_CHECK(parlanox_text_to_phonemes(text.c_str(), &untouched, out_size) == -1);
    FUZZ_CHECK(untouched == 'x');
    return 0;
  }

  // Writers stop at out_size - 1, or one byte earlier where that would split
  // a phoneme name, so a smaller buffer holds the start of what a larger one
  // holds, cut just as the whole string would be cut to fit.
  std::unique_ptr<char[]> out(new char[static_cast<size_t>(out_size)]);
  std::memset(out.get(), 'x', static_cast<size_t>(out_size));
  const int written = parlanox_text_to_phonemes(text.c_str(), out.get(), out_size);
  const int fits = std::min(std::max(full_length, 0), out_size - 1);
  const int expected = full_length > fits ? parlanox::whole_names_length(full, fits) : fits;
  FUZZ_CHECK(expected >= fits - 1);
  FUZZ_CHECK(written == (expected > 0 ? expected : -1));
  FUZZ_CHECK(std::memcmp(out.get(), full, static_cast<size_t>(expected)) == 0);
  FUZZ_CHECK(out[static_cast<size_t>(expected)] == '\0');
  return 0;
}
