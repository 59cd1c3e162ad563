// Fuzzes the voice setters before a speak call. Layout: rate and pitch as
// signed 32-bit little-endian values, one flag byte (bit 0 monotone, bit 1
// syllable pitch, bit 2 speak as phonemes), then the input.
#include "fuzz_support.h"

using namespace fuzz_support;

namespace {

int32_t read_int32(const uint8_t *p) {
  const uint32_t bits =
      uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  int32_t value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

int expected_setting(int32_t value) { return value < 20 ? 20 : value > 200 ? 200 : value; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  constexpr size_t HEADER = 9;
  if (size < HEADER) return 0;
  const int32_t rate = read_int32(data);
  const int32_t pitch = read_int32(data + 4);
  const uint8_t flags = data[8];
  // A flag that is on is passed as the whole byte, read as signed, so that
  // any non-zero value, negative ones included, must count as on.
  const int on = static_cast<int8_t>(flags);
  const int monotone = (flags & 1) != 0 ? on : 0;
  const int syllable_pitch = (flags & 2) != 0 ? on : 0;
  const speak_fn speak = (flags & 4) != 0 ? parlanox_speak_phonemes : parlanox_speak;
  const std::string input = as_text(data + HEADER, size - HEADER);

  voice v;
  parlanox_set_rate(v.get(), rate);
  parlanox_set_pitch(v.get(), pitch);
  parlanox_set_monotone(v.get(), monotone);
  parlanox_set_syllable_pitch(v.get(), syllable_pitch);
  FUZZ_CHECK(parlanox_get_rate(v.get()) == expected_setting(rate));
  FUZZ_CHECK(parlanox_get_pitch(v.get()) == expected_setting(pitch));
  FUZZ_CHECK(parlanox_get_monotone(v.get()) == (monotone != 0 ? 1 : 0));
  FUZZ_CHECK(parlanox_get_syllable_pitch(v.get()) == (syllable_pitch != 0 ? 1 : 0));
  const spoken speech(speak, v.get(), input);

  // A call leaves nothing behind: a fresh voice with the same settings,
  // speaking after it, gives the same samples.
  voice copy;
  parlanox_set_rate(copy.get(), parlanox_get_rate(v.get()));
  parlanox_set_pitch(copy.get(), parlanox_get_pitch(v.get()));
  parlanox_set_monotone(copy.get(), parlanox_get_monotone(v.get()));
  parlanox_set_syllable_pitch(copy.get(), parlanox_get_syllable_pitch(v.get()));
  const spoken again(speak, copy.get(), input);
  FUZZ_CHECK(again.same_as(speech));
  return 0;
}
