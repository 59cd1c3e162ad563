// A phoneme string all the way to its frames, and what no input can do.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frames/phonemes_to_frames.h"
#include "phonemes/phonemes_to_slots.h"

namespace {

using namespace parlanox;

struct Guarded {
  speech_frame frames[MAX_FRAMES];
  uint8_t guard[256];
};

constexpr uint8_t GUARD = 0xA5;

int to_frames(Guarded &g, const std::string &text, int monotone = 0, int syllable_pitch = 0) {
  std::memset(&g, 0, sizeof g);
  std::memset(g.guard, GUARD, sizeof g.guard);
  return phonemes_to_frames(text.c_str(), g.frames, MAX_FRAMES, monotone, syllable_pitch);
}

bool guard_intact(const Guarded &g) {
  for (uint8_t b : g.guard) {
    if (b != GUARD) return false;
  }
  return true;
}

TEST(PhonemesToFrames, Greeting) {
  phoneme_slot slots[MAX_SLOTS];
  ASSERT_EQ(phonemes_to_slots("/HAXLOW1.", slots), 8);
  const int lengths[] = {7, 5, 9, 14, 8, 18, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(slots[i].length, lengths[i]) << i;

  Guarded g;
  ASSERT_EQ(to_frames(g, "/HAXLOW1."), 62);
  // L and OW are stressed (63); the 20 frames before "." (at 43) fall.
  for (int f = 12; f < 23; ++f) EXPECT_EQ(g.frames[f].pitch, 63) << f;
  for (int f = 23; f < 43; ++f) EXPECT_EQ(g.frames[f].pitch, 63 + 43 - f) << f;
  for (int f = 43; f < 62; ++f) EXPECT_GE(g.frames[f].pitch, 66) << f;
  EXPECT_EQ(g.frames[62].pitch, 0);
}

TEST(PhonemesToFrames, MonotoneSkipsTheContour) {
  Guarded g;
  ASSERT_EQ(to_frames(g, "/HAXLOW1.", 1), 62);
  for (int f = 0; f < 62; ++f) EXPECT_EQ(g.frames[f].pitch, 66) << f;

  // The third vowel (the glide WX, frames 35..42) gets the syllable pitch.
  ASSERT_EQ(to_frames(g, "/HAXLOW1.", 1, 1), 62);
  for (int f = 0; f < 62; ++f) EXPECT_EQ(g.frames[f].pitch, f >= 35 && f < 43 ? 62 : 66) << f;

  // With the contour on, the syllable pitch does not survive.
  Guarded plain;
  ASSERT_EQ(to_frames(plain, "/HAXLOW1."), 62);
  ASSERT_EQ(to_frames(g, "/HAXLOW1.", 0, 1), 62);
  EXPECT_EQ(std::memcmp(plain.frames, g.frames, sizeof g.frames), 0);
}

TEST(PhonemesToFrames, Failures) {
  Guarded g;
  EXPECT_EQ(to_frames(g, "HEH1LOW"), -1);
  EXPECT_EQ(phonemes_to_frames(nullptr, g.frames, MAX_FRAMES, 0, 0), -1);
  EXPECT_EQ(phonemes_to_frames("AA", nullptr, MAX_FRAMES, 0, 0), -1);
  EXPECT_EQ(phonemes_to_frames("AA", g.frames, 0, 0, 0), -1);
  EXPECT_EQ(to_frames(g, ""), 1);  // the blank pause alone
}

// A small deterministic generator, so a failure replays.
struct Lcg {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

TEST(PhonemesToFrames, ArbitraryBytesStayInBounds) {
  Lcg rng{12345};
  Guarded g;
  for (int round = 0; round < 3000; ++round) {
    std::string text(rng.next() % 700, ' ');
    for (char &c : text) c = static_cast<char>(1 + rng.next() % 255);
    const int n = to_frames(g, text, round & 1, (round >> 1) & 1);
    EXPECT_TRUE(n == -1 || (n >= 1 && n <= MAX_FRAMES)) << round;
    ASSERT_TRUE(guard_intact(g)) << round;
  }
}

TEST(PhonemesToFrames, LongValidStringsStayInBounds) {
  // Names that insert the most (diphthongs, pairs, stops, the end row)
  // mixed with marks and pauses.
  const char *tokens[] = {"AY", "OW", "AR", "IN", "UL", "T", "K", "B", "CH", "J", "AA",      "IY",
                          "S",  "N",  "1",  "9",  "<",  ">", ".", "?", " ",  "-", "\xFF\xFF"};
  const int token_count = sizeof tokens / sizeof tokens[0];
  Lcg rng{777};
  Guarded g;
  for (int round = 0; round < 40; ++round) {
    std::string text;
    while (text.size() < 100000) text += tokens[rng.next() % token_count];
    const int n = to_frames(g, text, round & 1, 0);
    EXPECT_GE(n, 1) << round;
    EXPECT_LE(n, MAX_FRAMES) << round;
    ASSERT_TRUE(guard_intact(g)) << round;
  }
  for (const char *repeated : {"\xFF\xFF>", "EY", "P", "UL", "AY1"}) {
    std::string text;
    while (text.size() < 100000) text += repeated;
    EXPECT_EQ(to_frames(g, text), MAX_FRAMES) << repeated;
    ASSERT_TRUE(guard_intact(g)) << repeated;
  }
}

}  // namespace
