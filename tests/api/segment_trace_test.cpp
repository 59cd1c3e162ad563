// The traced pipeline: where words, names and frames of a segment went. The
// trace must never change what is spoken, and must point at the right bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/pipeline.h"
#include "data/phoneme_table.h"
#include "frames/slot_frames.h"
#include "synth/render_plan.h"

namespace {

using namespace parlanox;

speech_segment segment_of(const std::string &text) {
  return speech_segment{text.data(), static_cast<int32_t>(text.size()), 79, 77, 0, 0};
}

struct traced {
  std::unique_ptr<segment_trace> trace = std::make_unique<segment_trace>();
  std::vector<speech_frame> frames = std::vector<speech_frame>(MAX_FRAMES);
  int32_t count = 0;
};

traced run(const std::string &text, int32_t mode) {
  traced t;
  t.count = segment_frames(segment_of(text), mode, t.frames.data(), t.trace.get());
  return t;
}

// The same inputs with and without a trace: frames byte for byte.
TEST(SegmentTrace, ChangesNothingThatIsSpoken) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"Hello, world.", INPUT_TEXT},
      {"The quick brown fox jumps over the lazy dog; 1234 times?", INPUT_TEXT},
      {"aeiou oi oy boy toy, AW OW cow - how now?", INPUT_TEXT},
      {"/HAXLOW1 WER1LD.", INPUT_PHONEMES},
      {"EY1AY2OY AW OW UW AR AA IY1 UL UM UN IL IM IN PTKBDG CH J.", INPUT_PHONEMES},
      {"AA<AA>B?", INPUT_PHONEMES},
  };
  for (const auto &[text, mode] : cases) {
    std::vector<speech_frame> plain(MAX_FRAMES);
    const int32_t n = segment_frames(segment_of(text), mode, plain.data(), nullptr);
    const traced t = run(text, mode);
    ASSERT_EQ(t.count, n) << text;
    EXPECT_EQ(std::memcmp(plain.data(), t.frames.data(), sizeof(speech_frame) * MAX_FRAMES), 0)
        << text;
  }
}

TEST(SegmentTrace, WordsAndMarksPointAtTheirTextAndPhonemes) {
  const std::string text = "Hello, xyzzy world.";
  const traced t = run(text, INPUT_TEXT);
  ASSERT_GT(t.count, 0);
  const token_trace &tokens = t.trace->tokens;
  ASSERT_TRUE(tokens.complete);
  const std::string phonemes(t.trace->phonemes, static_cast<size_t>(t.trace->phoneme_length));
  struct expected {
    const char *text;
    bool is_word;
    const char *phonemes;
  };
  const std::vector<expected> want = {{"Hello", true, "/HAXLOW1"},
                                      {",", false, ","},
                                      {"xyzzy", true, " ZIH1ZZIY"},
                                      {"world", true, "WER1LD"},
                                      {".", false, "."}};
  ASSERT_EQ(tokens.count, static_cast<int32_t>(want.size()));
  for (int32_t i = 0; i < tokens.count; ++i) {
    const text_token &k = tokens.tokens[i];
    EXPECT_EQ(text.substr(k.text_start, k.text_end - k.text_start), want[i].text);
    EXPECT_EQ(k.is_word, want[i].is_word);
    EXPECT_EQ(phonemes.substr(k.phonemes_start, k.phonemes_end - k.phonemes_start),
              want[i].phonemes);
  }
}

// Every final slot points at the name it came from: parsed slots at their
// own name, inserted ones (glides, glottal stops, pair consonants, later rows
// of a stop) at the slot they follow.
TEST(SegmentTrace, SlotsPointAtTheNameTheyCameFrom) {
  const std::string text = "AY1 UL B.";
  const traced t = run(text, INPUT_PHONEMES);
  ASSERT_GT(t.count, 0);
  const slot_trace &s = t.trace->slots;
  std::vector<std::pair<std::string, int32_t>> seen;
  for (int32_t i = 0; i < s.slot_count && !is_end(s.slots[i]); ++i) {
    const phoneme_def &row = phoneme_table[slot_index(s.slots[i])];
    std::string name(row.name, 2);
    if (name[1] == ' ') name.resize(1);
    seen.emplace_back(name, s.origins.name_offset[i]);
  }
  // AY gets its glide YX; UL opens to AX and L; B before the pause starts
  // from its second row and gains the third; the closing blank comes last.
  const std::vector<std::pair<std::string, int32_t>> want = {
      {"AY", 0}, {"YX", 0}, {" ", 3}, {"AX", 4}, {"L", 4},
      {" ", 6},  {"B", 7},  {"B", 7}, {".", 8},  {" ", 9}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(s.origins.failed_at, -1);

  int32_t frames = 0;
  for (int32_t i = 0; i < s.slot_count && !is_end(s.slots[i]); ++i) {
    frames += slot_frame_count(s.slots[i]);
  }
  EXPECT_EQ(s.frames_wanted, frames);
  EXPECT_EQ(t.count, frames);
}

TEST(SegmentTrace, NamesWhereParsingFailed) {
  const traced t = run("AA BX CC", INPUT_PHONEMES);
  EXPECT_EQ(t.count, -1);
  EXPECT_EQ(t.trace->slots.origins.failed_at, 4);  // the X after B
}

TEST(SegmentTrace, FramesPastTheCapacityAreCounted) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "AA1";
  const traced t = run(text, INPUT_PHONEMES);
  EXPECT_EQ(t.count, MAX_FRAMES);
  EXPECT_GT(t.trace->slots.frames_wanted, MAX_FRAMES);
}

// Frame starts against the renderer's tick loop written out literally: add
// the step, run ticks while a whole tick is left, count them.
TEST(FrameStarts, FollowTheRenderersTickLoop) {
  const std::vector<std::pair<int32_t, int32_t>> settings = {
      {79, 77}, {20, 20}, {200, 200}, {20, 200}, {200, 20}, {150, 33}, {0, 77}};
  for (const auto &[rate, pitch] : settings) {
    const int32_t frames = 57;
    std::vector<int32_t> starts(frames, -1);
    const int32_t samples = frame_start_samples(frames, rate, pitch, starts.data());
    render_plan plan{};
    ASSERT_TRUE(plan_timing(frames, rate, pitch, plan));
    ASSERT_EQ(samples, plan.sample_count);

    std::vector<int32_t> want(frames, -1);
    want[0] = 0;
    double acc = 0.0;
    int64_t tick = 0;
    int32_t frame = 0, frame_tick = 0;
    for (int32_t k = 0; k < samples; ++k) {
      acc += plan.tick_step;
      while (acc >= 1.0) {
        acc -= 1.0;
        ++tick;
        if (++frame_tick >= plan.ticks_per_frame && frame < frames - 1) {
          ++frame;
          frame_tick = 0;
          want[frame] = k;
        }
      }
    }
    EXPECT_EQ(starts, want) << "rate " << rate << " pitch " << pitch;
  }
  int32_t unused = 0;
  EXPECT_EQ(frame_start_samples(0, 79, 77, &unused), -1);
  EXPECT_EQ(frame_start_samples(1, 79, 0, &unused), -1);
  EXPECT_EQ(frame_start_samples(1, 79, 77, nullptr), -1);
}

// A walk taken in steps of assorted lengths, some stopping between two
// frames that start in one sample, finds the starts of the walk in one go.
TEST(FrameStarts, AWalkResumedInStepsFindsTheSameStarts) {
  const std::vector<std::pair<int32_t, int32_t>> settings = {{79, 77}, {20, 200}, {200, 20},
                                                             {0, 77},  {0, 20},   {150, 33}};
  const int32_t steps[] = {1, 2, 1, 7, 3, 30, 1, 12};
  for (const auto &[rate, pitch] : settings) {
    const int32_t frames = 57;
    std::vector<int32_t> want(frames, -1);
    const int32_t samples = frame_start_samples(frames, rate, pitch, want.data());
    std::vector<int32_t> starts(frames, -1);
    frame_walk walk{};
    ASSERT_TRUE(begin_frame_walk(rate, pitch, walk, starts.data()));
    int32_t asked = 1;
    for (int32_t step : steps) {
      asked = std::min(frames, asked + step);
      walk_frames(walk, asked, samples, starts.data());
      EXPECT_EQ(walk.found, asked);
    }
    EXPECT_EQ(starts, want) << "rate " << rate << " pitch " << pitch;
  }
  frame_walk walk{};
  int32_t unused = 0;
  EXPECT_FALSE(begin_frame_walk(79, 0, walk, &unused));
}

}  // namespace
