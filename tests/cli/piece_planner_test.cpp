#include "piece_planner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace parlanox_cli;

fits_fn up_to(std::size_t n) {
  return [n](std::string_view s) { return s.size() <= n; };
}

TEST(PlanPiece, EndsAtTheStrongestCutThatFits) {
  const std::string text = "One two. Three four, five six seven";
  const std::string no_stop = "One two, three four five";
  const struct {
    const std::string& text;
    std::size_t fit;
    bool ends_stretch;
    std::size_t piece;
  } cases[] = {
      {text, 100, true, text.size()},  // all of it
      {text, 100, false, 9},           // more follows: the sentence cut
      {text, 30, true, 9},             // the sentence cut beats later ones
      {no_stop, 100, false, 9},        // a clause cut beats later word cuts
      {text, 8, true, 4},              // only a word cut fits
      {text, 3, true, 3},              // not even a word: cut inside it
      {text, 0, true, 1},              // a single character is always taken
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plan_piece(c.text, c.ends_stretch, input_kind::text, up_to(c.fit)), c.piece)
        << c.text << " / " << c.fit;
  }
}

TEST(PlanPiece, NeverExceedsWhatOneCallCopies) {
  std::string text;
  while (text.size() < 2000) text += "word ";
  const std::size_t n = plan_piece(text, true, input_kind::text, up_to(100000));
  EXPECT_LE(n, MAX_PIECE_CHARS);
  EXPECT_GT(n, MAX_PIECE_CHARS - 6);
  EXPECT_EQ(text[n - 1], ' ');
}

TEST(FrameLimit, MatchesTheRenderersLengthRule) {
  const struct {
    int samples, rate, pitch, frames;
  } cases[] = {
      {219, 79, 77, 1}, {21832, 79, 77, 100}, {219, 79, 20, 1}, {216, 79, 200, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frames_for_samples(c.samples, c.rate, c.pitch), c.frames) << c.samples;
  }
  for (int rate : {20, 79, 200}) {
    for (int pitch : {20, 77, 200}) {
      const int limit = samples_at_frame_limit(rate, pitch);
      EXPECT_EQ(frames_for_samples(limit, rate, pitch), MAX_PIECE_FRAMES) << rate << "/" << pitch;
      EXPECT_LT(frames_for_samples(limit - 1, rate, pitch), MAX_PIECE_FRAMES);
    }
  }
  EXPECT_EQ(samples_at_frame_limit(79, 77), 223551);
}

}  // namespace
