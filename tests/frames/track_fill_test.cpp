// Quantisers, the boundary share and the two linear track fills.
#include <gtest/gtest.h>

#include <vector>

#include "frames/track_fill.h"

namespace {

using namespace parlanox;

TEST(Quantisers, FormantByteAndLevel) {
  const int hz[][2] = {{0, 0}, {15, 0}, {16, 1}, {47, 1}, {48, 2}, {610, 19}, {3880, 121}};
  for (const auto &c : hz) EXPECT_EQ(hz_to_byte(static_cast<uint16_t>(c[0])), c[1]) << c[0];
  EXPECT_EQ(hz_to_byte(65535), 2048);  // the caller keeps only the low byte

  const int amp[][2] = {{0, 0},   {30, 0},  {31, 1},  {32, 1},
                        {50, 15}, {51, 16}, {69, 29}, {255, 169}};
  for (const auto &c : amp) EXPECT_EQ(amp_to_level(static_cast<uint8_t>(c[0])), c[1]) << c[0];
}

TEST(Quantisers, BlendShare) {
  const int cases[][3] = {{100, 0, 0}, {101, 1, 50}, {-15, 1, -8}, {100, 2, 100}, {100, 7, 100}};
  for (const auto &c : cases) EXPECT_EQ(blend_share(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

// One field of a run of frames, after a fill into `frames`.
using Fill = void (*)(speech_frame *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

std::vector<int> run(Fill fill, int count, int from, int to, int preset = 0) {
  std::vector<speech_frame> frames(count, speech_frame{});
  for (auto &f : frames) f.f2 = static_cast<uint8_t>(preset);
  fill(frames.data(), count, 0, count, from, to, 5);
  std::vector<int> out;
  for (const auto &f : frames) out.push_back(f.f2);
  return out;
}

struct FillCase {
  Fill fill;
  int count, from, to;
  std::vector<int> bytes;
};

TEST(TrackFill, SamplesTheMiddleOfEachPart) {
  const FillCase cases[] = {
      {fill_freq, 5, 610, 305, {18, 16, 14, 12, 11}},  // 580, 519, 458, 397, 336 Hz
      {fill_freq, 3, 1000, 2000, {36, 47, 57}},        // step 333: 1166, 1499, 1832
      {fill_freq, 1, 610, 305, {14}},                  // the midpoint, 458
      {fill_freq, 2, 10, -200, {0, 0}},                // clamped at 0 Hz
      {fill_amp, 4, 0, 48, {0, 0, 0, 9}},              // amplitudes 6, 18, 30, 42
      {fill_amp, 2, -10, 48, {0, 2}},                  // amplitudes 4, 33
      {fill_amp, 2, 300, 400, {169, 169}},             // clamped to 255 before mapping
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run(c.fill, c.count, c.from, c.to), c.bytes) << c.from << "->" << c.to;
  }
}

TEST(TrackFill, StoresOnlyFurtherAlongItsDirection) {
  // Rising 1000->2000 writes 36, 47, 57 into empty fields.
  EXPECT_EQ(run(fill_freq, 3, 1000, 2000, 50), (std::vector<int>{50, 50, 57}));
  EXPECT_EQ(run(fill_freq, 3, 2000, 1000, 50), (std::vector<int>{50, 47, 37}));
  EXPECT_EQ(run(fill_freq, 3, 1000, 1000, 50), (std::vector<int>{50, 50, 50}));
  EXPECT_EQ(run(fill_amp, 2, 50, 30, 10), (std::vector<int>{10, 4}));  // levels 11, 4
  EXPECT_EQ(run(fill_amp, 2, 30, 50, 5), (std::vector<int>{5, 11}));   // levels 4, 11
}

TEST(TrackFill, ClippedFillKeepsTheValuesInside) {
  std::vector<speech_frame> whole(5, speech_frame{});
  fill_freq(whole.data(), 5, 0, 5, 610, 305, 3);

  // Frames -2..2 of the same movement land on frames 0..2 of a 3-frame
  // array; nothing is written before or after.
  std::vector<speech_frame> clipped(5, speech_frame{});
  fill_freq(clipped.data() + 1, 3, -2, 5, 610, 305, 3);
  EXPECT_EQ(clipped[0].f1, 0);
  EXPECT_EQ(clipped[1].f1, whole[2].f1);
  EXPECT_EQ(clipped[2].f1, whole[3].f1);
  EXPECT_EQ(clipped[3].f1, whole[4].f1);
  EXPECT_EQ(clipped[4].f1, 0);

  // Frames 1..5 of a 3-frame array: only 1 and 2 exist, and they hold
  // the first two values of the movement.
  std::vector<speech_frame> past_end(5, speech_frame{});
  fill_freq(past_end.data() + 1, 3, 1, 5, 610, 305, 3);
  EXPECT_EQ(past_end[1].f1, 0);
  EXPECT_EQ(past_end[2].f1, whole[0].f1);
  EXPECT_EQ(past_end[3].f1, whole[1].f1);
  EXPECT_EQ(past_end[4].f1, 0);
}

TEST(TrackFill, NoFramesForACountBelowOne) {
  for (int count : {0, -3}) {
    speech_frame frame{};
    fill_freq(&frame, 1, 0, count, 0, 3000, 3);
    fill_amp(&frame, 1, 0, count, 0, 50, 4);
    EXPECT_EQ(frame.f1, 0);
    EXPECT_EQ(frame.a1, 0);
  }
}

}  // namespace
