// Events against the engine's own stages: a phoneme starts where its first
// frame starts in the rendered audio, worked out here with the renderer's
// tick loop written out, and words and sentences point at their text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/phoneme_table.h"
#include "frames/slot_frames.h"
#include "frames/speech_frame.h"
#include "phonemes/phonemes_to_slots.h"
#include "reading.h"

namespace {

using namespace parlanox;

struct timed_phoneme {
  std::string name;
  long long sample;
  bool operator==(const timed_phoneme &) const = default;
};

// Every phoneme of one phoneme string and the sample its frames start at.
std::vector<timed_phoneme> expected_from_phonemes(const char *phonemes, int rate, int pitch) {
  phoneme_slot slots[MAX_SLOTS];
  const int32_t n = slots_in_use(slots, phonemes_to_slots(phonemes, slots));

  // The renderer: tick_rate = 2457600 / (4 pitch), rate x 77 / pitch ticks a
  // frame, frame 0 one tick short, each tick run in the sample whose step
  // brings the accumulator to a whole tick.
  const double tick_rate = 2457600.0 / (4.0 * pitch);
  const double step = tick_rate / PARLANOX_SAMPLE_RATE;
  const int tpf = std::max(1, rate * 77 / pitch);
  std::vector<long long> frame_start;
  double acc = 0.0;
  long long ticks = 0;
  frame_start.push_back(0);
  for (long long k = 0; frame_start.size() < static_cast<size_t>(MAX_FRAMES); ++k) {
    acc += step;
    while (acc >= 1.0) {
      acc -= 1.0;
      ++ticks;
      if (ticks % tpf == 0) frame_start.push_back(k);
    }
  }

  std::vector<timed_phoneme> out;
  int frame = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t index = slot_index(slots[i]);
    if (index >= PHONEME_COUNT) continue;
    std::string name(phoneme_table[index].name, 2);
    if (name[1] == ' ') name.resize(1);
    if (index == ROW_END) name = "~";
    // The later rows of a stop or affricate are not phonemes of their own.
    const bool later_row = i > 0 && index == slot_index(slots[i - 1]) + 1 &&
                           (phoneme_table[slot_index(slots[i - 1])].flags & SPLIT);
    if (!later_row) out.push_back({name, frame_start[frame]});
    frame += slot_frame_count(slots[i]);
  }
  return out;
}

// The same for one stretch of text.
std::vector<timed_phoneme> expected_phonemes(const std::string &text, int rate, int pitch) {
  char phonemes[PARLANOX_PHONEME_BUFFER_SIZE];
  EXPECT_GT(parlanox_text_to_phonemes(text.c_str(), phonemes, sizeof phonemes), 0);
  return expected_from_phonemes(phonemes, rate, pitch);
}

std::vector<timed_phoneme> phoneme_events(const reading &r, long long from = 0) {
  std::vector<timed_phoneme> out;
  for (const read_event &e : r.events) {
    if (e.type == PARLANOX_EVENT_PHONEME) out.push_back({e.phoneme, e.sample - from});
  }
  return out;
}

TEST(ReaderEvents, PhonemesStartWhereTheirFramesStart) {
  const std::vector<std::string> sentences = {
      "Hello, world.", "The quick brown fox jumps over the lazy dog.", "Is it 1234 or 5.6?",
      "Boy, oil and cloud; paper, kettle - judge!"};
  const std::vector<std::pair<int, int>> settings = {{79, 77}, {150, 40}, {20, 200}, {200, 20}};
  for (const std::string &s : sentences) {
    for (const auto &[rate, pitch] : settings) {
      const reading r =
          read_text(s, {{PARLANOX_READER_RATE, rate}, {PARLANOX_READER_PITCH, pitch}});
      ASSERT_EQ(r.result, 0);
      ASSERT_EQ(r.chunks.size(), 1u);
      EXPECT_EQ(phoneme_events(r), expected_phonemes(s, rate, pitch))
          << s << " " << rate << "/" << pitch;
    }
  }
}

TEST(ReaderEvents, WordsAndSentencesPointAtTheirText) {
  const std::string text = "Hello, xyzzy world. \"Second sentence,\" she said here! Is it 12:30?";
  const reading r = read_text(text);
  ASSERT_EQ(r.result, 0);
  std::vector<std::string> words, sentences;
  long long last_word = -1;
  for (size_t i = 0; i < r.events.size(); ++i) {
    const read_event &e = r.events[i];
    if (e.type == PARLANOX_EVENT_PHONEME) continue;
    EXPECT_EQ(text.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.length)), e.text);
    if (e.type == PARLANOX_EVENT_SENTENCE) {
      sentences.push_back(e.text);
      // A sentence begins with its first word.
      ASSERT_LT(i + 1, r.events.size());
      EXPECT_EQ(r.events[i + 1].type, PARLANOX_EVENT_WORD);
      EXPECT_EQ(r.events[i + 1].offset, e.offset);
      continue;
    }
    words.push_back(e.text);
    EXPECT_GT(e.sample, last_word);
    last_word = e.sample;
    // A word starts where its first phoneme does.
    ASSERT_LT(i + 1, r.events.size());
    EXPECT_EQ(r.events[i + 1].type, PARLANOX_EVENT_PHONEME);
    EXPECT_EQ(r.events[i + 1].sample, e.sample);
  }
  // The quote after "sentence," is said aloud, so it is a word of its own.
  EXPECT_EQ(words, (std::vector<std::string>{"Hello", "xyzzy", "world", "\"Second", "sentence",
                                             "\"", "she", "said", "here", "Is", "it", "12", "30"}));
  EXPECT_EQ(sentences,
            (std::vector<std::string>{"Hello, xyzzy world.", "\"Second sentence,\" she said here!",
                                      "Is it 12:30?"}));
}

TEST(ReaderEvents, SentencesEndWhereANewOneBegins) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"Made by Acme, Inc., of Boston today.", {"Made by Acme, Inc., of Boston today."}},
      {"Ask Acme Inc. of Boston. Then go.", {"Ask Acme Inc. of Boston.", "Then go."}},
      {"Buy fruit, e.g. apples. Now.", {"Buy fruit, e.g. apples.", "Now."}},
      {"\"Why?\", she asked. Fine.", {"\"Why?\", she asked.", "Fine."}},
      {"Stop. Go! Really? Yes.", {"Stop.", "Go!", "Really?", "Yes."}},
      {"Closed here.   ", {"Closed here."}},
      {"No mark at the end   ", {"No mark at the end"}},
      {"Two lines\nand no mark\n\n", {"Two lines\nand no mark"}},
  };
  for (const auto &[text, want] : cases) {
    const reading r = read_text(text);
    ASSERT_EQ(r.result, 0) << text;
    std::vector<std::string> sentences;
    for (const read_event &e : r.events) {
      if (e.type != PARLANOX_EVENT_SENTENCE) continue;
      sentences.push_back(e.text);
    }
    EXPECT_EQ(sentences, want) << text;
  }
}

TEST(ReaderEvents, EverySpokenSignIsAWordOfItsOwn) {
  // Each sign is said aloud ("#" is "number"), so its speech needs its own
  // word event rather than falling inside the previous word's.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"x \" y", {"x", "\"", "y"}}, {"x # y", {"x", "#", "y"}},  {"x $ y", {"x", "$", "y"}},
      {"x % y", {"x", "%", "y"}},   {"x & y", {"x", "&", "y"}},  {"x * y", {"x", "*", "y"}},
      {"x + y", {"x", "+", "y"}},   {"x / y", {"x", "/", "y"}},  {"x < y", {"x", "<", "y"}},
      {"x = y", {"x", "=", "y"}},   {"x > y", {"x", ">", "y"}},  {"x @ y", {"x", "@", "y"}},
      {"x ` y", {"x", "`", "y"}},   {"x, # y", {"x", "#", "y"}}, {"a+b ( c )", {"a+b", "c"}},
  };
  for (const auto &[text, want] : cases) {
    const reading r = read_text(text);
    ASSERT_EQ(r.result, 0) << text;
    std::vector<std::string> words;
    long long last = -1;
    for (size_t i = 0; i < r.events.size(); ++i) {
      const read_event &e = r.events[i];
      if (e.type != PARLANOX_EVENT_WORD) continue;
      words.push_back(e.text);
      EXPECT_GT(e.sample, last) << text << " " << e.text;
      last = e.sample;
      ASSERT_LT(i + 1, r.events.size());
      EXPECT_EQ(r.events[i + 1].type, PARLANOX_EVENT_PHONEME) << text << " " << e.text;
    }
    EXPECT_EQ(words, want) << text;
  }
}

TEST(ReaderEvents, PhonemesCarryStressAndMouthShape) {
  const reading r = read_text("/HAXLOW1 MAA1M.", {{PARLANOX_READER_PHONEMES, 1}});
  ASSERT_EQ(r.result, 0);
  std::vector<std::tuple<std::string, int, int>> seen;
  for (const read_event &e : r.events) seen.emplace_back(e.phoneme, e.stress, e.viseme);
  // The glide WX closes OW; L and M take the stress of the vowel after them.
  const std::vector<std::tuple<std::string, int, int>> want = {
      {"/H", 0, PARLANOX_VISEME_H},     {"AX", 0, PARLANOX_VISEME_AE_AX_AH},
      {"L", 1, PARLANOX_VISEME_L},      {"OW", 1, PARLANOX_VISEME_OW},
      {"WX", 1, PARLANOX_VISEME_W_UW},  {" ", 0, PARLANOX_VISEME_SILENCE},
      {"M", 1, PARLANOX_VISEME_P_B_M},  {"AA", 1, PARLANOX_VISEME_AA},
      {"M", 0, PARLANOX_VISEME_P_B_M},  {".", 0, PARLANOX_VISEME_SILENCE},
      {" ", 0, PARLANOX_VISEME_SILENCE}};
  EXPECT_EQ(seen, want);
}

TEST(ReaderEvents, TheEndRowIsAPauseWithAnEvent) {
  // 0xFF 0xFF finds the table's end row: 255 frames of silence that must
  // not fall inside the previous phoneme's span.
  for (const char *phonemes : {"AA\xFF\xFF"
                               "AA.",
                               "\xFF\xFF", "SIY1\xFF\xFF"}) {
    const reading r = read_text(
        phonemes,
        {{PARLANOX_READER_PHONEMES, 1}, {PARLANOX_READER_RATE, 79}, {PARLANOX_READER_PITCH, 77}});
    ASSERT_EQ(r.result, 0) << phonemes;
    EXPECT_EQ(phoneme_events(r), expected_from_phonemes(phonemes, 79, 77)) << phonemes;
    int end_rows = 0;
    for (const read_event &e : r.events) {
      if (std::string(e.phoneme) != "~") continue;
      ++end_rows;
      EXPECT_EQ(e.stress, 0);
      EXPECT_EQ(e.viseme, PARLANOX_VISEME_SILENCE);
    }
    EXPECT_EQ(end_rows, 1) << phonemes;
  }
}

TEST(ReaderEvents, WithoutAudioTheEventsAndLengthsStayTheSame) {
  const std::string text =
      "Silent reading still knows the time. Every word of it, %150 even slower.";
  const reading loud = read_text(text);
  const reading quiet = read_text(text, {{PARLANOX_READER_AUDIO, 0}});
  EXPECT_TRUE(quiet.samples.empty());
  EXPECT_TRUE(quiet.events == loud.events);
  ASSERT_EQ(quiet.chunks.size(), loud.chunks.size());
  for (size_t i = 0; i < quiet.chunks.size(); ++i) {
    EXPECT_EQ(quiet.chunks[i].length_samples, loud.chunks[i].length_samples);
    EXPECT_EQ(quiet.chunks[i].phonemes, loud.chunks[i].phonemes);
  }
}

}  // namespace
