// The literal renderer: lengths, the golden zero frame, argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render_reference.h"
#include "synth/render_plan.h"

namespace parlanox {
namespace {

std::vector<int16_t> render(const std::vector<speech_frame> &frames, int32_t rate, int32_t pitch) {
  int16_t *out = nullptr;
  int32_t n = render_frames_reference(frames.data(), static_cast<int32_t>(frames.size()), rate,
                                      pitch, &out);
  std::vector<int16_t> samples;
  if (n > 0 && out != nullptr) samples.assign(out, out + n);
  std::free(out);
  return samples;
}

struct LengthCase {
  int32_t frames, rate, pitch, samples;
};

TEST(RenderReference, SampleCounts) {
  const LengthCase cases[] = {
      {1, 79, 77, 219}, {100, 79, 77, 21832}, {1, 79, 200, 216}, {1, 79, 20, 219},
      {1, 0, 77, 3},    {1, -40, 77, 3},      {3, 0, 77, 9},
  };
  for (const LengthCase &c : cases) {
    std::vector<speech_frame> frames(c.frames, speech_frame{});
    EXPECT_EQ(render(frames, c.rate, c.pitch).size(), static_cast<size_t>(c.samples))
        << c.frames << " frames, rate " << c.rate << ", pitch " << c.pitch;
  }
}

// Settings far outside 20..200 reach the 32-bit edges of the timing: the
// products wrap, and an output whose count would not fit is refused.
struct PlanCase {
  int32_t frames, rate, pitch;
  bool accepted;
  int32_t ticks_per_frame, samples;
};

TEST(RenderPlan, ThirtyTwoBitEdges) {
  const PlanCase cases[] = {
      {49, 15859361, 44, true, 27753881, 2147483646},
      {35, 22203105, 30, true, 56987969, 2147483647},  // the largest count there is
      {44, 17661561, 30, false, 0, 0},                 // one more would not fit
      {2, 22203105, 1, true, 1709639085, 1},           // the tick total wraps negative
      {5, 30000000, 77, true, 1, 14},                  // rate x 77 wraps negative
      {3, -55777786, 20, true, 3888, 8373},            // and wraps back to positive
  };
  std::vector<speech_frame> frames(64, speech_frame{});
  int16_t *out = nullptr;
  for (const PlanCase &c : cases) {
    render_plan plan{};
    ASSERT_EQ(plan_render(frames.data(), c.frames, c.rate, c.pitch, &out, plan), c.accepted)
        << c.frames << " frames, rate " << c.rate << ", pitch " << c.pitch;
    if (!c.accepted) continue;
    EXPECT_EQ(plan.ticks_per_frame, c.ticks_per_frame) << c.rate << " " << c.pitch;
    EXPECT_EQ(plan.sample_count, c.samples) << c.rate << " " << c.pitch;
  }
  int16_t sentinel = 0;
  out = &sentinel;
  EXPECT_EQ(render_frames_reference(frames.data(), 44, 17661561, 30, &out), -1);
  EXPECT_EQ(out, &sentinel);
}

TEST(RenderReference, SingleZeroFrame) {
  std::vector<int16_t> s = render({speech_frame{}}, 79, 77);
  ASSERT_EQ(s.size(), 219u);
  // No tick has run for the first two samples, so the chip is still silent.
  const int16_t head[] = {-13497, -13497, -4010, -1117, -234, 35};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(s[k], head[k]) << "sample " << k;
  EXPECT_EQ(s.back(), 153);
  double sum = 0;
  for (int16_t v : s) sum += v;
  EXPECT_GE(sum / s.size(), 0.0);
  EXPECT_LT(sum / s.size(), 1.0);
}

// FNV-1a over the samples' little-endian bytes.
uint32_t pcm_hash(const std::vector<int16_t> &samples) {
  uint32_t h = 0x811C9DC5u;
  for (int16_t v : samples) {
    uint32_t u = static_cast<uint16_t>(v);
    for (uint32_t byte : {u & 0xFFu, u >> 8}) h = (h ^ byte) * 0x01000193u;
  }
  return h;
}

// Samples worked out apart from this code by stepping the chip as written:
// a pitch byte of 0 pulsing every 67 ticks, voiced and noise frames in turn
// (phases running freely and channel C gated in the noise), two ticks in
// some samples, and one tick a frame.
struct WorkedCase {
  const char *name;
  std::vector<speech_frame> frames;
  int32_t rate, pitch;
  int32_t count;
  int16_t head[6];
  int16_t middle, last;  // samples count / 2 and count - 1
  uint32_t hash;
};

TEST(RenderReference, WorkedOutSamples) {
  const std::vector<speech_frame> turns = {{40, 0, 7, 30, 12, 50, 9, 90, 6},
                                           {40, 0x0B, 3, 30, 12, 50, 9, 90, 6},
                                           {0, 0x1F, 31, 11, 15, 22, 15, 33, 15},
                                           {90, 0, 1, 200, 8, 100, 8, 50, 8}};
  std::vector<speech_frame> ticks;
  for (int i = 0; i < 10; ++i) {
    ticks.push_back({3, 0, 0, 64, 15, 64, 15, 64, 15});
    ticks.push_back({3, 0x0F, 0, 64, 15, 64, 15, 64, 15});
  }
  const WorkedCase cases[] = {
      {"pitch byte 0",
       std::vector<speech_frame>(3, {0, 0, 0, 1, 15, 0, 0, 0, 0}),
       79,
       77,
       655,
       {-10369, -10369, -882, 2011, 2894, 2537},
       -920,
       -332,
       0xBBEAC136u},
      {"voiced and noise",
       turns,
       79,
       77,
       874,
       {-15424, -15424, -10733, -9302, -8866, -6543},
       11894,
       -3668,
       0xA6AFB791u},
      {"two ticks a sample",
       turns,
       200,
       20,
       2211,
       {-10541, -6921, -2897, 310, -1005, -1615},
       -3074,
       -3047,
       0x7ED17B0Eu},
      {"one tick a frame",
       ticks,
       0,
       77,
       56,
       {-14345, -14345, -14241, -14209, -14200, -4813},
       4606,
       6539,
       0x0183059Eu},
  };
  for (const WorkedCase &c : cases) {
    std::vector<int16_t> s = render(c.frames, c.rate, c.pitch);
    ASSERT_EQ(s.size(), static_cast<size_t>(c.count)) << c.name;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s[k], c.head[k]) << c.name << " sample " << k;
    EXPECT_EQ(s[s.size() / 2], c.middle) << c.name;
    EXPECT_EQ(s.back(), c.last) << c.name;
    EXPECT_EQ(pcm_hash(s), c.hash) << c.name;
  }
}

TEST(RenderReference, PitchByteZeroPlaysAsBasePitch) {
  speech_frame f{0, 0, 0, 7, 15, 23, 12, 61, 9};
  std::vector<speech_frame> zero(6, f);
  f.pitch = BASE_PITCH;
  std::vector<speech_frame> base(6, f);
  f.pitch = BASE_PITCH - 1;
  std::vector<speech_frame> other(6, f);
  EXPECT_EQ(render(zero, 79, 77), render(base, 79, 77));
  EXPECT_NE(render(zero, 79, 77), render(other, 79, 77));
}

TEST(RenderReference, LoudNoiseIsClampedNotWrapped) {
  // Level -126 every fourth tick puts 129 on channels A and B; with the noise
  // at volume 15 on C the filter passes 32767 / 150, and the peaks flatten.
  std::vector<speech_frame> frames(20, speech_frame{66, 0x0F, 0, 64, 15, 64, 15, 64, 15});
  std::vector<int16_t> s = render(frames, 79, 77);
  int16_t top = *std::max_element(s.begin(), s.end());
  EXPECT_GT(std::count(s.begin(), s.end(), top), 10);
}

TEST(RenderReference, RejectsBadArgumentsWithoutTouchingOut) {
  speech_frame frame{};
  int16_t sentinel = 0;
  struct BadCase {
    const speech_frame *frames;
    int32_t count, pitch;
    bool null_out;
  };
  const BadCase cases[] = {
      {nullptr, 1, 77, false}, {&frame, 0, 77, false},  {&frame, -3, 77, false},
      {&frame, 1, 0, false},   {&frame, 1, -77, false}, {&frame, 1, 77, true},
  };
  for (const BadCase &c : cases) {
    int16_t *out = &sentinel;
    EXPECT_EQ(render_frames_reference(c.frames, c.count, 79, c.pitch, c.null_out ? nullptr : &out),
              -1);
    EXPECT_EQ(out, &sentinel);
  }
}

struct PcmCase {
  double lp_out;
  int16_t pcm;
};

TEST(RenderReference, FilterLevelToPcmTruncatesAndClamps) {
  const PcmCase cases[] = {
      {0.0, 0},        {0.0066, 0},     {1.0, 150},     {91.0, 13650},
      {218.44, 32766}, {218.46, 32767}, {381.0, 32767},
  };
  for (const PcmCase &c : cases) EXPECT_EQ(scale_to_pcm(c.lp_out), c.pcm) << c.lp_out;
}

}  // namespace
}  // namespace parlanox
