// The wave ticker's vector routine for plain runs against its loop: every
// word and the ticker's state after it, for runs of every length, with and
// without a ring to wrap around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_sets.h"
#include "synth/render_lanes.h"
#include "synth/wave_ticks.h"

namespace parlanox {
namespace {

struct ticked {
  std::vector<uint32_t> words;
  wave_ticker end;
};

// Runs `total` ticks in stretches of `stretch` ticks into words[t & mask].
ticked run(const std::vector<speech_frame> &frames, int32_t ticks_per_frame, uint64_t mask,
           uint64_t total, uint64_t stretch, plain_ticks_fn plain_ticks) {
  ticked r{std::vector<uint32_t>(mask == ~uint64_t{0} ? total + 1 : mask + 1), {}};
  start_wave_ticker(r.end, frames.data(), static_cast<int32_t>(frames.size()), ticks_per_frame);
  // The ring's words are compared after every stretch, as a lane reads them.
  std::vector<uint32_t> seen;
  for (uint64_t t = 0; t < total; t += stretch) {
    uint64_t n = total - t < stretch ? total - t : stretch;
    run_ticker_ticks(r.end, r.words.data(), mask, t + 1, n, plain_ticks);
    if (mask != ~uint64_t{0}) seen.insert(seen.end(), r.words.begin(), r.words.end());
  }
  if (mask != ~uint64_t{0}) r.words = seen;
  return r;
}

TEST(WaveTicks, VectorRunsMatchTheLoop) {
  const plain_ticks_fn fast = fast_plain_ticks();
  if (fast == nullptr) GTEST_SKIP() << "this build or processor has no vector routine";
  struct frame_case {
    std::string name;
    std::vector<speech_frame> frames;
  };
  const std::vector<frame_case> frame_cases = {{"voiced", random_frames(40, 3, 1000)},
                                               {"mixed", random_frames(40, 4, 3)},
                                               {"noise", random_frames(20, 5, 1)},
                                               {"every noise period", every_noise_period()}};
  // Ticks per frame from one (no plain run at all) to runs far longer than
  // a pulse; stretches that are not multiples of eight and that wrap the
  // ring part way through a vector.
  for (const frame_case &f : frame_cases)
    for (int32_t ticks_per_frame : {1, 31, 32, 79, 300, 3000})
      for (auto [mask, stretch] : {std::pair{~uint64_t{0}, ~uint64_t{0}},
                                   {uint64_t{511}, uint64_t{37}},
                                   {uint64_t{511}, uint64_t{500}},
                                   {uint64_t{63}, uint64_t{61}}}) {
        uint64_t total = f.frames.size() * static_cast<uint64_t>(ticks_per_frame) + 45;
        ticked loop = run(f.frames, ticks_per_frame, mask, total, stretch, nullptr);
        ticked vector = run(f.frames, ticks_per_frame, mask, total, stretch, fast);
        SCOPED_TRACE(f.name + ", " + std::to_string(ticks_per_frame) + " ticks a frame, mask " +
                     std::to_string(mask) + ", stretch " + std::to_string(stretch));
        EXPECT_EQ(vector.words, loop.words);
        EXPECT_EQ(vector.end.chip, loop.end.chip);
        EXPECT_EQ(vector.end.frame_index, loop.end.frame_index);
        EXPECT_EQ(vector.end.pitch_count, loop.end.pitch_count);
        for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(vector.end.phase[j], loop.end.phase[j]);
      }
}

}  // namespace
}  // namespace parlanox
