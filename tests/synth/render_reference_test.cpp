// The literal renderer: lengths, the golden zero frame, argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "synth/render_plan.h"
#include "synth/render_reference.h"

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
      {nullptr, 1, 77, false}, {&frame, 0, 77, false}, {&frame, -3, 77, false},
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
      {0.0, 0},          {0.0066, 0},       {1.0, 150},    {91.0, 13650},
      {218.44, 32766},   {218.46, 32767},   {381.0, 32767},
  };
  for (const PcmCase &c : cases) EXPECT_EQ(scale_to_pcm(c.lp_out), c.pcm) << c.lp_out;
}

}  // namespace
}  // namespace parlanox
