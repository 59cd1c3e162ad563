// Voice handle, its accessors, sample release and the version string.
#include "parlanox.h"

#include <cstdlib>

#include "api/voice.h"

// The C interface uses short and int while the engine uses fixed widths, so a platform with other
// sizes must not compile.
static_assert(sizeof(short) == 2, "samples are 16-bit");
static_assert(sizeof(int) == 4, "results and settings are 32-bit");
// The public header and the engine each define these four numbers; a change to one alone stops the
// build.
static_assert(parlanox::DEFAULT_RATE == PARLANOX_DEFAULT_RATE);
static_assert(parlanox::DEFAULT_PITCH == PARLANOX_DEFAULT_PITCH);
static_assert(parlanox::SETTING_MIN == PARLANOX_SETTING_MIN);
static_assert(parlanox::SETTING_MAX == PARLANOX_SETTING_MAX);

namespace {

// The version text is built from the header's numbers so the two agree.
#define PLX_STR2(x) #x
// The extra step expands the argument first; applying # directly would print the macro's name
// instead of its number.
#define PLX_STR(x) PLX_STR2(x)
constexpr char VERSION_TEXT[] = "PARLANOX " PLX_STR(PARLANOX_VERSION_MAJOR) "." PLX_STR(
    PARLANOX_VERSION_MINOR) " (chip-voice edition)";
#undef PLX_STR
#undef PLX_STR2

// Getters therefore return exactly 0 or 1: a flag of -5 is stored as 1.
int32_t normalise_flag(int32_t flag) { return flag != 0 ? 1 : 0; }

}  // namespace

extern "C" {

parlanox_voice *parlanox_create(void) {
  // calloc zeroes the block, so both flags start off and only rate and pitch need a value.
  auto *voice = static_cast<parlanox_voice *>(std::calloc(1, sizeof(parlanox_voice)));
  if (voice == nullptr) return nullptr;
  voice->rate = parlanox::DEFAULT_RATE;
  voice->pitch = parlanox::DEFAULT_PITCH;
  return voice;
}

void parlanox_destroy(parlanox_voice *voice) { std::free(voice); }

void parlanox_set_rate(parlanox_voice *voice, int rate) {
  // Out-of-range values are clamped, not refused: 5 is stored as 20 and 500 as 200.
  if (voice != nullptr) voice->rate = parlanox::clamp_setting(rate);
}

int parlanox_get_rate(const parlanox_voice *voice) {
  // A null handle reads as a fresh voice would.
  return voice != nullptr ? voice->rate : parlanox::DEFAULT_RATE;
}

void parlanox_set_pitch(parlanox_voice *voice, int pitch) {
  if (voice != nullptr) voice->pitch = parlanox::clamp_setting(pitch);
}

int parlanox_get_pitch(const parlanox_voice *voice) {
  return voice != nullptr ? voice->pitch : parlanox::DEFAULT_PITCH;
}

void parlanox_set_monotone(parlanox_voice *voice, int monotone) {
  if (voice != nullptr) voice->monotone = normalise_flag(monotone);
}

int parlanox_get_monotone(const parlanox_voice *voice) {
  return voice != nullptr ? voice->monotone : 0;
}

void parlanox_set_syllable_pitch(parlanox_voice *voice, int syllable_pitch) {
  if (voice != nullptr) voice->syllable_pitch = normalise_flag(syllable_pitch);
}

int parlanox_get_syllable_pitch(const parlanox_voice *voice) {
  return voice != nullptr ? voice->syllable_pitch : 0;
}

void parlanox_free_samples(short *samples) { std::free(samples); }

// The text has static storage, so callers must not free it.
const char *parlanox_version(void) { return VERSION_TEXT; }

}  // extern "C"
