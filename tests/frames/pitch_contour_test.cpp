// Intonation over the frames of a slot array.
#include <gtest/gtest.h>

#include <vector>

#include "frames/pitch_contour.h"

namespace {

using namespace parlanox;

// Checks the pitch that apply_pitch_contour writes for a slot list. contour() appends the end
// entry, runs the call over zeroed frames and returns just the pitches, which the tests compare
// with sequences built by count_down() and join(). The expected values combine a base of 66, less
// 3 per mark step, with ramps that pauses lay over the frames before them.
constexpr int AA = 16, PERIOD = 64, QUESTION = 66, BLANK = 67;

phoneme_slot slot(int index, int length, int mark = 0) {
  return phoneme_slot{static_cast<uint16_t>(index * 34), static_cast<uint8_t>(mark),
                      static_cast<uint8_t>(length)};
}

// Pitch bytes after the contour over zeroed frames, num_frames of them.
std::vector<int> contour(std::vector<phoneme_slot> slots, int num_frames) {
  // The frame total is not derived from the slots; the caller passes a num_frames that matches
  // their lengths.
  slots.push_back(phoneme_slot{0xFFFF, 0xFF, 0xFF});
  std::vector<speech_frame> frames(num_frames);
  apply_pitch_contour(slots.data(), static_cast<int32_t>(slots.size()), frames.data(), num_frames);
  std::vector<int> out;
  for (const auto &f : frames) out.push_back(f.pitch);
  return out;
}

// Both ends are included, so count_down(78, 64) gives 15 values.
std::vector<int> count_down(int from, int to) {
  std::vector<int> v;
  for (int p = from; p >= to; --p) v.push_back(p);
  return v;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto &p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST(PitchContour, StatementFallsAndTheBlankRampsThePeriod) {
  // The blank pause has no length of its own: one frame.
  const auto got = contour({slot(AA, 15, 1), slot(PERIOD, 18), slot(BLANK, 0)}, 34);
  // AA's base is 63 and the "." starts at frame 15, so frame f gets 63 + 15 - f, from 78 down to
  // 64. The blank at frame 33 ramps only the ten frames before it, which leaves the first 8 frames
  // of the "." at 66.
  EXPECT_EQ(got, join({count_down(78, 64), std::vector<int>(8, 66), count_down(76, 67), {66}}));
}

TEST(PitchContour, QuestionRises) {
  const auto got = contour({slot(AA, 11), slot(QUESTION, 18), slot(BLANK, 0)}, 30);
  std::vector<int> rising;
  // The "?" subtracts the distance to itself: 66 - 11 = 55 at frame 0, 65 just before it.
  for (int p = 55; p <= 65; ++p) rising.push_back(p);
  EXPECT_EQ(got, join({rising, std::vector<int>(8, 66), count_down(76, 67), {66}}));
}

TEST(PitchContour, UnstressedDriftsBackFromTheStress) {
  const auto got = contour({slot(AA, 3, 2), slot(AA, 10)}, 13);
  // Mark 2 gives 66 - 6 = 60. The unstressed slot starts from that value at frame 3 and climbs by
  // one a frame until it reaches 66 at frame 9.
  EXPECT_EQ(got, (std::vector<int>{60, 60, 60, 60, 61, 62, 63, 64, 65, 66, 66, 66, 66}));
}

TEST(PitchContour, RampsAddUpWithinOneToTwoHundredFiftyFive) {
  std::vector<phoneme_slot> falling = {slot(AA, 1)};
  std::vector<phoneme_slot> rising = {slot(AA, 1)};
  for (int i = 0; i < 20; ++i) {
    falling.push_back(slot(PERIOD, 1));
    rising.push_back(slot(QUESTION, 1));
  }
  // The pauses start at frames 1 to 20 and each adds its distance to frame 0, so the sum is 66 +
  // 210 = 276, held at 255. Rising gives 66 - 210 = -144, held at 1.
  EXPECT_EQ(contour(falling, 21)[0], 255);
  EXPECT_EQ(contour(rising, 21)[0], 1);
}

TEST(PitchContour, PauseAtTheStartHasNothingToRamp) {
  EXPECT_EQ(contour({slot(PERIOD, 2), slot(AA, 2)}, 4), (std::vector<int>{66, 66, 66, 66}));
}

TEST(PitchContour, SlotBeyondTheTableKeepsThePosition) {
  const auto got = contour({slot(AA, 2, 1), phoneme_slot{2550, 0, 5}, slot(AA, 2, 2)}, 4);
  // The skipped slot's length of 5 moves nothing, so the second AA takes frames 2 and 3.
  EXPECT_EQ(got, (std::vector<int>{63, 63, 60, 60}));
}

TEST(PitchContour, TouchesOnlyPitchBelowNumFrames) {
  std::vector<phoneme_slot> slots = {slot(AA, 5, 1), slot(PERIOD, 5),
                                     phoneme_slot{0xFFFF, 0xFF, 0xFF}};
  // The preset 200 shows that pitch is replaced, not added to, and the other distinct values
  // expose a write to a neighbouring field such as a3.
  std::vector<speech_frame> frames(10, speech_frame{200, 1, 2, 3, 4, 5, 6, 7, 8});
  apply_pitch_contour(slots.data(), 3, frames.data(), 4);
  // The "." lies beyond the frames that exist, but its ramp still reaches
  // back into them.
  const int expected[] = {68, 67, 66, 65, 200, 200, 200, 200, 200, 200};
  for (int f = 0; f < 10; ++f) {
    EXPECT_EQ(frames[f].pitch, expected[f]) << f;
    EXPECT_EQ(frames[f].a3, 8) << f;
  }
}

}  // namespace
