// Slots laid out as frames: targets, boundary movements, base pitch and
// noise periods.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "frames/build_frames.h"

namespace {

using namespace parlanox;

// Checks build_frames by laying out short slot lists and comparing the frames with worked values.
// Slots made by slot() go through build(), which adds the end entry and runs the call on zeroed
// frames; row_of() then flattens a frame so it can be compared whole. Tests that need a prefilled
// buffer or unusual arguments call build_frames directly and bring their own end entry. Frame
// numbers in the expectations follow from the slot lengths, where a length of 0 gives the
// phoneme's default, such as 11 for AA, 7 for M and 12 for S.
constexpr uint16_t code(int index) { return static_cast<uint16_t>(index * 34); }
constexpr int AA = 16, EY = 0, IX = 19, S = 62, M = 59, N = 60, PERIOD = 64, BLANK = 67;

// The arguments run index, length, mark, but the struct is filled code, mark, length.
phoneme_slot slot(int index, int length = 0, int mark = 0) {
  return phoneme_slot{code(index), static_cast<uint8_t>(mark), static_cast<uint8_t>(length)};
}

struct Built {
  int count;
  std::vector<speech_frame> frames;
};

// Takes the slots by value, so appending the end entry leaves the caller's list alone. The slot
// count passed on includes that entry.
Built build(std::vector<phoneme_slot> slots, int monotone = 0, int syllable_pitch = 0,
            int max_frames = MAX_FRAMES) {
  slots.push_back(phoneme_slot{0xFFFF, 0xFF, 0xFF});
  Built b{0, std::vector<speech_frame>(max_frames)};
  b.count = build_frames(slots.data(), static_cast<int32_t>(slots.size()), b.frames.data(),
                         max_frames, monotone, syllable_pitch);
  return b;
}

using Row = std::array<int, 9>;  // pitch, noise_amp, noise_period, f1, a1, f2, a2, f3, a3

Row row_of(const speech_frame &f) {
  return {f.pitch, f.noise_amp, f.noise_period, f.f1, f.a1, f.f2, f.a2, f.f3, f.a3};
}

TEST(BuildFrames, VowelIntoNasal) {
  const Built b = build({slot(AA), slot(M)});
  ASSERT_EQ(b.count, 18);
  // M dominates (rank 8 over 2) with one frame of frequency movement on
  // each side and no amplitude movement.
  for (int f = 0; f < 10; ++f)
    EXPECT_EQ(row_of(b.frames[f]), (Row{66, 0, 0, 19, 15, 28, 13, 78, 0}));
  // The boundary lies at frame 11, after AA's 11 frames. f2 dips to 26 here although the targets
  // are 28 and 31, so the movement runs through a boundary value outside both.
  EXPECT_EQ(row_of(b.frames[10]), (Row{66, 0, 0, 16, 15, 26, 13, 78, 0}));
  EXPECT_EQ(row_of(b.frames[11]), (Row{66, 0, 0, 9, 11, 28, 0, 73, 0}));
  // From frame 12 on M holds its own targets. The amplitudes had already switched in one step at
  // frame 11.
  for (int f = 12; f < 18; ++f)
    EXPECT_EQ(row_of(b.frames[f]), (Row{66, 0, 0, 6, 11, 31, 0, 69, 0}));
  EXPECT_EQ(row_of(b.frames[18]), (Row{}));
}

TEST(BuildFrames, PauseFadesItsNeighbours) {
  const Built before = build({slot(AA), slot(PERIOD)});
  ASSERT_EQ(before.count, 29);
  for (int f = 0; f < 8; ++f) EXPECT_EQ(before.frames[f].a1, 15) << f;
  // The fade takes the last three of AA's 11 frames, 8 to 10, and reaches 0 before the pause
  // begins at frame 11.
  EXPECT_EQ(before.frames[8].a1, 10);
  EXPECT_EQ(before.frames[9].a1, 1);
  EXPECT_EQ(before.frames[10].a1, 0);

  const Built after = build({slot(PERIOD), slot(AA)});
  ASSERT_EQ(after.count, 29);
  // The pause fills frames 0 to 17, so AA starts at 18 and rises through the mirror image of the
  // fade above: 0, 1, 10.
  EXPECT_EQ(after.frames[18].a1, 0);
  EXPECT_EQ(after.frames[19].a1, 1);
  EXPECT_EQ(after.frames[20].a1, 10);
  for (int f = 21; f < 29; ++f) EXPECT_EQ(after.frames[f].a1, 15) << f;
  // Pause rows blend no frequency: AA starts on its own targets.
  EXPECT_EQ(after.frames[18].f1, 19);
}

TEST(BuildFrames, ShortPhonemeSharesItsMovements) {
  // IX has only frames 12 to 16, so the movements from both S neighbours must fit into five
  // frames. They meet at 72 in the middle, and the values mirror around frame 14.
  const Built b = build({slot(S, 12), slot(IX, 5), slot(S, 12)});
  ASSERT_EQ(b.count, 29);
  const int expected[] = {67, 70, 72, 70, 67};
  for (int f = 0; f < 5; ++f) EXPECT_EQ(b.frames[12 + f].f2, expected[f]) << f;
}

TEST(BuildFrames, EqualRanksLeaveTheEarlierPhonemeInCharge) {
  // EY decides the boundary, so AA moves in over EY's ext_len of 5 frames
  // (AA's own would give 4) and holds its f2 target from frame 13 + 5.
  const Built b = build({slot(EY), slot(AA)});
  ASSERT_EQ(b.count, 24);
  // Frame 17 tells the two lengths apart: a movement of 4 frames would cover 13 to 16 and leave
  // the target 28 here already.
  EXPECT_NE(b.frames[17].f2, 28);
  EXPECT_EQ(b.frames[18].f2, 28);
}

TEST(BuildFrames, SlotBeyondTheTableBreaksTheChain) {
  // Code 2550 is 75 * 34. Its length of 5 adds no frames, so the count stays 11 + 7.
  const Built b = build({slot(AA), phoneme_slot{2550, 0, 5}, slot(M)});
  ASSERT_EQ(b.count, 18);
  // Both sides of the boundary hold plain targets, where AA directly before M gives an f1 of 16
  // and 9.
  EXPECT_EQ(row_of(b.frames[10]), (Row{66, 0, 0, 19, 15, 28, 13, 78, 0}));
  EXPECT_EQ(row_of(b.frames[11]), (Row{66, 0, 0, 6, 11, 31, 0, 69, 0}));
}

struct PitchCase {
  std::vector<phoneme_slot> slots;
  int monotone, syllable_pitch;
  std::vector<int> pitches;  // of each slot's first frame
};

TEST(BuildFrames, BasePitch) {
  // Each mark step lowers the base of 66 by 3, so mark 9 gives 66 - 27 = 39, and monotone ignores
  // marks. The syllable pitch takes 4 off every third vowel even in monotone, and adds to the
  // mark: 66 - 3 - 4 = 59.
  const PitchCase cases[] = {
      {{slot(AA, 1, 1), slot(AA, 1, 9), slot(AA, 1)}, 0, 0, {63, 39, 66}},
      {{slot(AA, 1, 1), slot(AA, 1, 9)}, 1, 0, {66, 66}},
      {{slot(AA, 1), slot(AA, 1), slot(AA, 1), slot(AA, 1), slot(AA, 1), slot(AA, 1)},
       1,
       1,
       {66, 66, 62, 66, 66, 62}},
      // Only vowels count toward every third one.
      {{slot(AA, 1), slot(N, 1), slot(AA, 1), slot(S, 1), slot(AA, 1, 1)},
       0,
       1,
       {66, 66, 66, 66, 59}},
  };
  for (const auto &c : cases) {
    const Built b = build(c.slots, c.monotone, c.syllable_pitch);
    ASSERT_EQ(b.count, static_cast<int>(c.pitches.size()));
    // Frame i belongs to slot i only because every slot in the cases is one frame long.
    for (size_t i = 0; i < c.pitches.size(); ++i) EXPECT_EQ(b.frames[i].pitch, c.pitches[i]) << i;
  }
}

TEST(BuildFrames, NoisePeriodFollowsEachPhoneme) {
  const Built b = build({slot(S), slot(AA)});
  ASSERT_EQ(b.count, 23);
  // The period switches exactly at frame 12, with no blending across the boundary.
  for (int f = 0; f < 12; ++f) EXPECT_EQ(b.frames[f].noise_period, 7) << f;
  for (int f = 12; f < 23; ++f) EXPECT_EQ(b.frames[f].noise_period, 0) << f;
}

TEST(BuildFrames, BlankPauseLastsOneFrame) {
  EXPECT_EQ(build({slot(BLANK)}).count, 1);
  // 11 frames of AA plus the single frame of the pause.
  EXPECT_EQ(build({slot(AA), slot(BLANK)}).count, 12);
}

TEST(BuildFrames, NeverWritesPastMaxFrames) {
  std::vector<phoneme_slot> slots = {slot(S, 200), slot(AA, 200), slot(S, 200),
                                     phoneme_slot{0xFFFF, 0xFF, 0xFF}};
  std::vector<speech_frame> frames(20);
  std::memset(frames.data(), 0xA5, frames.size() * sizeof(speech_frame));
  // The first S alone asks for 200 frames, so the limit of 10 cuts inside it and both boundaries
  // lie beyond the limit.
  EXPECT_EQ(build_frames(slots.data(), 4, frames.data(), 10, 0, 0), 10);
  for (int f = 0; f < 10; ++f) EXPECT_EQ(frames[f].noise_period, 7) << f;
  for (int f = 10; f < 20; ++f)
    EXPECT_EQ(row_of(frames[f]), (Row{0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5})) << f;
}

TEST(BuildFrames, NothingToLayOut) {
  std::vector<speech_frame> frames(4);
  // The nonzero fill makes the clearing visible; a fresh vector would be zero anyway.
  std::memset(frames.data(), 0xA5, frames.size() * sizeof(speech_frame));
  const phoneme_slot only_end[] = {{0xFFFF, 0xFF, 0xFF}};
  EXPECT_EQ(build_frames(only_end, 1, frames.data(), 4, 0, 0), 0);
  EXPECT_EQ(row_of(frames[3]), (Row{}));  // still cleared

  const phoneme_slot vowel[] = {slot(AA), {0xFFFF, 0xFF, 0xFF}};
  // A slot count of 0 wins over the valid vowel in the array. The calls below likewise expect 0,
  // for a list with no usable slot, for no room and for a null slot pointer.
  EXPECT_EQ(build_frames(vowel, 0, frames.data(), 4, 0, 0), 0);
  const phoneme_slot beyond[] = {{2550, 0, 5}, {0xFFFF, 0xFF, 0xFF}};
  EXPECT_EQ(build_frames(beyond, 2, frames.data(), 4, 0, 0), 0);
  EXPECT_EQ(build_frames(vowel, 2, frames.data(), 0, 0, 0), 0);
  EXPECT_EQ(build_frames(nullptr, 2, frames.data(), 4, 0, 0), 0);
}

}  // namespace
