// The fast renderer against the step-for-step one, sample for sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame_sets.h"
#include "render_reference.h"
#include "synth/noise_sequence.h"
#include "synth/render_frames.h"
#include "ym_chip_model.h"

namespace parlanox {
namespace {

using render_fn = int32_t (*)(const speech_frame *, int32_t, int32_t, int32_t, int16_t **);

// Calls one renderer and copies its output, so that both can be compared as vectors. The buffer is
// released with std::free. When the renderer refuses, out stays null, which std::free accepts, and
// the result is empty.
std::vector<int16_t> run(render_fn fn, const std::vector<speech_frame> &frames, int32_t rate,
                         int32_t pitch) {
  int16_t *out = nullptr;
  int32_t n = fn(frames.data(), static_cast<int32_t>(frames.size()), rate, pitch, &out);
  std::vector<int16_t> samples;
  if (n > 0) samples.assign(out, out + n);
  std::free(out);
  return samples;
}

void expect_same_samples(const std::vector<speech_frame> &frames, int32_t rate, int32_t pitch,
                         const std::string &what) {
  std::vector<int16_t> expected = run(render_frames_reference, frames, rate, pitch);
  std::vector<int16_t> actual = run(render_frames, frames, rate, pitch);
  // Without this check two refused renders would both come back empty and pass as equal. The size
  // check after it keeps actual[k] in range. A failed ASSERT leaves only this helper, so the
  // caller goes on to its next case.
  ASSERT_FALSE(expected.empty()) << what;
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t k = 0; k < expected.size(); ++k)
    ASSERT_EQ(actual[k], expected[k]) << what << ": first difference at sample " << k;
}

TEST(NoiseSequence, MatchesTheShiftRegisterOverAFullCycle) {
  ym_state ym;
  ym_reset(ym);
  ym_select(ym, YM_REG_NOISE_PERIOD);
  // With period 1 the register shifts on each clock, so clock j + 1 of the loop below lines up
  // with position j of the sequence.
  ym_write(ym, 1);
  // The output bit before any shift has a position of its own, as position 0 holds the bit after
  // the first shift.
  EXPECT_EQ(noise_sequence_bit(NOISE_START_POSITION), ym.noise_out) << "before the first shift";
  // The extra 100 steps go round the end: at j = YM_NOISE_CYCLE the chip must give the bit of
  // position 0 again.
  for (int32_t j = 0; j < YM_NOISE_CYCLE + 100; ++j) {
    ym_clock(ym);
    ASSERT_EQ(noise_sequence_bit(j % YM_NOISE_CYCLE), ym.noise_out) << "shift " << j + 1;
  }
}

TEST(RenderFast, MatchesReferenceOnFrameSets) {
  struct Case {
    const char *name;
    std::vector<speech_frame> frames;
  };
  const Case cases[] = {
      {"one zero frame", {speech_frame{}}},
      {"one noise frame", {speech_frame{66, 0x0F, 1, 0, 0, 0, 0, 0, 0}}},
      {"loud noise",
       std::vector<speech_frame>(30, speech_frame{66, 0x0F, 0, 64, 15, 64, 15, 64, 15})},
      {"every noise period", every_noise_period()},
      {"random voiced and noise", random_frames(200, 1234, 2)},
      {"random mostly voiced", random_frames(200, 99, 8)},
  };
  for (const Case &c : cases) {
    // Nine settings for each of the six frame sets, 54 comparisons in all. The middle values 79
    // and 77 are joined by 20 and 200 on either side.
    for (int32_t rate : {79, 20, 200})
      for (int32_t pitch : {77, 20, 200})
        expect_same_samples(c.frames, rate, pitch,
                            std::string(c.name) + " rate " + std::to_string(rate) + " pitch " +
                                std::to_string(pitch));
  }
}

TEST(RenderFast, MatchesReferenceAtOddSettings) {
  struct Case {
    int32_t rate, pitch;
  };
  // Rate 0 and below give one tick per frame; pitches outside 20..200 are
  // never passed by the pipeline but are still rendered.
  const Case cases[] = {{0, 77},  {-79, 77},  {0, 20},   {1, 200}, {79, 1},
                        {79, 13}, {79, 1000}, {200, 19}, {500, 77}};
  std::vector<speech_frame> frames = random_frames(40, 7, 3);
  for (const Case &c : cases)
    expect_same_samples(frames, c.rate, c.pitch,
                        "rate " + std::to_string(c.rate) + " pitch " + std::to_string(c.pitch));
}

TEST(RenderFast, MatchesReferenceOnFullSegments) {
  std::vector<speech_frame> frames = random_frames(MAX_FRAMES, 2024, 4);
  expect_same_samples(frames, 79, 77, "1024 frames at the defaults");
  expect_same_samples(frames, 200, 20, "1024 frames, slowest and highest");
}

// Each call spoils one argument: null frames, no frames, pitch 0, a negative pitch, a null out.
// Rate has no case here because rates of 0 and below are rendered. The sentinel shows that a
// refusal leaves the caller's pointer as it was.
TEST(RenderFast, RejectsBadArgumentsWithoutTouchingOut) {
  speech_frame frame{};
  int16_t sentinel = 0;
  int16_t *out = &sentinel;
  EXPECT_EQ(render_frames(nullptr, 1, 79, 77, &out), -1);
  EXPECT_EQ(render_frames(&frame, 0, 79, 77, &out), -1);
  EXPECT_EQ(render_frames(&frame, 1, 79, 0, &out), -1);
  EXPECT_EQ(render_frames(&frame, 1, 79, -1, &out), -1);
  EXPECT_EQ(render_frames(&frame, 1, 79, 77, nullptr), -1);
  EXPECT_EQ(out, &sentinel);
}

}  // namespace
}  // namespace parlanox
