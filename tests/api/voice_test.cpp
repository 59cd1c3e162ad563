// The voice handle: defaults, clamping, normalising, null handling, version.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "parlanox.h"

namespace {

// Lets a unique_ptr own the C handle, so it is destroyed even when a failed ASSERT returns from
// the test early.
struct VoiceDeleter {
  void operator()(parlanox_voice *v) const { parlanox_destroy(v); }
};
using VoicePtr = std::unique_ptr<parlanox_voice, VoiceDeleter>;

TEST(Voice, NewHandleHasDefaults) {
  VoicePtr voice(parlanox_create());
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(parlanox_get_rate(voice.get()), 79);
  EXPECT_EQ(parlanox_get_pitch(voice.get()), 77);
  EXPECT_EQ(parlanox_get_monotone(voice.get()), 0);
  EXPECT_EQ(parlanox_get_syllable_pitch(voice.get()), 0);
}

struct SettingCase {
  int given;
  int stored;
};

TEST(Voice, RateAndPitchAreClamped) {
  // Each bound is tried from both sides, 19, 20, 21 and 199, 200, 201. The int extremes check that
  // the comparison itself does not overflow.
  const SettingCase cases[] = {
      {5, 20},    {-100, 20}, {19, 20},   {20, 20},      {21, 21},      {100, 100},
      {199, 199}, {200, 200}, {201, 200}, {100000, 200}, {INT_MIN, 20}, {INT_MAX, 200},
  };
  VoicePtr voice(parlanox_create());
  ASSERT_NE(voice, nullptr);
  for (const auto &c : cases) {
    parlanox_set_rate(voice.get(), c.given);
    // The handle is reused, so a setter that ignored a bad value instead of clamping it would
    // leave the previous case's number here.
    EXPECT_EQ(parlanox_get_rate(voice.get()), c.stored) << "rate " << c.given;
    parlanox_set_pitch(voice.get(), c.given);
    EXPECT_EQ(parlanox_get_pitch(voice.get()), c.stored) << "pitch " << c.given;
  }
}

TEST(Voice, FlagsAreNormalised) {
  // Zero comes last, after the flag has been 1, so it proves that the flag can be cleared and not
  // merely that it starts at 0.
  const SettingCase cases[] = {{7, 1}, {-1, 1}, {1, 1}, {INT_MIN, 1}, {0, 0}};
  VoicePtr voice(parlanox_create());
  ASSERT_NE(voice, nullptr);
  for (const auto &c : cases) {
    parlanox_set_monotone(voice.get(), c.given);
    EXPECT_EQ(parlanox_get_monotone(voice.get()), c.stored) << "monotone " << c.given;
    parlanox_set_syllable_pitch(voice.get(), c.given);
    EXPECT_EQ(parlanox_get_syllable_pitch(voice.get()), c.stored) << "syllable " << c.given;
  }
}

TEST(Voice, SettingsAreIndependent) {
  VoicePtr voice(parlanox_create());
  ASSERT_NE(voice, nullptr);
  parlanox_set_rate(voice.get(), 150);
  parlanox_set_syllable_pitch(voice.get(), 1);
  EXPECT_EQ(parlanox_get_rate(voice.get()), 150);
  // The two settings that were not touched must still have their defaults, which catches a setter
  // that writes to the wrong field.
  EXPECT_EQ(parlanox_get_pitch(voice.get()), 77);
  EXPECT_EQ(parlanox_get_monotone(voice.get()), 0);
  EXPECT_EQ(parlanox_get_syllable_pitch(voice.get()), 1);
}

TEST(Voice, NullHandleGivesDefaultsAndSettersDoNothing) {
  EXPECT_EQ(parlanox_get_rate(nullptr), 79);
  EXPECT_EQ(parlanox_get_pitch(nullptr), 77);
  EXPECT_EQ(parlanox_get_monotone(nullptr), 0);
  EXPECT_EQ(parlanox_get_syllable_pitch(nullptr), 0);
  // These calls have no result to check: the test passes if they return without crashing.
  parlanox_set_rate(nullptr, 100);
  parlanox_set_pitch(nullptr, 100);
  parlanox_set_monotone(nullptr, 1);
  parlanox_set_syllable_pitch(nullptr, 1);
  parlanox_destroy(nullptr);
  parlanox_free_samples(nullptr);
}

TEST(Voice, VersionIsOneConstantString) {
  const char *first = parlanox_version();
  const char *second = parlanox_version();
  ASSERT_NE(first, nullptr);
  // Compares the addresses, not the characters: both calls must return the same storage, which
  // callers do not free.
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::strncmp(first, "PARLANOX 2.0 (", 14), 0) << first;
  const size_t len = std::strlen(first);
  // The prefix takes 14 characters and the closing bracket one, so more than 15 means that
  // something stands between the brackets.
  ASSERT_GT(len, 15u);
  EXPECT_EQ(first[len - 1], ')');
}

}  // namespace
