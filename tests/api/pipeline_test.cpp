// The speak pipeline: segments through every stage, joined end to end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frames/phonemes_to_frames.h"
#include "frames/speech_frame.h"
#include "parlanox.h"
#include "synth/render_frames.h"

namespace {

struct Speech {
  // Starts at neither 0 nor -1, the two results the tests look for, so a default Speech cannot
  // pass for either.
  int result = -2;
  std::vector<short> samples;
};

// GoogleTest builds a new fixture for each test, so a rate or flag set in one test does not carry
// over into the next.
struct VoiceFixture : ::testing::Test {
  parlanox_voice *voice = parlanox_create();
  ~VoiceFixture() override { parlanox_destroy(voice); }

  Speech speak(const std::string &input, bool phonemes) const {
    // Both out values start as junk. The checks on failure below then prove that the call itself
    // wrote null and zero.
    short *samples = reinterpret_cast<short *>(0x1);
    int count = -1;
    Speech out;
    out.result = phonemes ? parlanox_speak_phonemes(voice, input.c_str(), &samples, &count)
                          : parlanox_speak(voice, input.c_str(), &samples, &count);
    if (out.result == 0) {
      EXPECT_NE(samples, nullptr);
      EXPECT_GE(count, 1);
      // The samples are copied before the library's buffer is given back, so a Speech owns its
      // data and can be compared later.
      out.samples.assign(samples, samples + count);
      parlanox_free_samples(samples);
    } else {
      EXPECT_EQ(samples, nullptr) << input;
      EXPECT_EQ(count, 0) << input;
    }
    return out;
  }
  Speech text(const std::string &input) const { return speak(input, false); }
  Speech phonemes(const std::string &input) const { return speak(input, true); }
};

// The samples one segment gives on its own, stage by stage.
std::vector<short> render_alone(const char *phonemes, int rate, int pitch, int monotone = 0,
                                int syllable_pitch = 0) {
  std::vector<parlanox::speech_frame> frames(parlanox::MAX_FRAMES);
  // Calls the stages directly, without a voice handle or inline codes, so the result is a
  // reference independent of the speak functions it is compared with.
  const int n = parlanox::phonemes_to_frames(phonemes, frames.data(), parlanox::MAX_FRAMES,
                                             monotone, syllable_pitch);
  EXPECT_GE(n, 1) << phonemes;
  int16_t *pcm = nullptr;
  const int s = parlanox::render_frames(frames.data(), n, rate, pitch, &pcm);
  EXPECT_GE(s, 1);
  std::vector<short> out(pcm, pcm + s);
  // This buffer comes straight from render_frames and is released with free, unlike those of the
  // speak functions, which go back through parlanox_free_samples.
  std::free(pcm);
  return out;
}

std::vector<short> concat(std::vector<short> a, const std::vector<short> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(VoiceFixture, HelloFromTextAndFromPhonemesAgree) {
  const Speech from_text = text("Hello.");
  const Speech from_phonemes = phonemes("/HAXLOW1.");
  ASSERT_EQ(from_text.result, 0);
  ASSERT_EQ(from_phonemes.result, 0);
  // Pins the length at the default rate 79 and pitch 77, so a change in timing shows up even if
  // text and phonemes still agree with each other.
  EXPECT_EQ(from_text.samples.size(), 13536u);
  EXPECT_EQ(from_text.samples, from_phonemes.samples);
  EXPECT_EQ(from_phonemes.samples, render_alone("/HAXLOW1.", 79, 77));
}

// An input fails when no segment of it yields speech: it is empty, holds only codes or blanks, or,
// as phonemes, has nothing the parser accepts.
TEST_F(VoiceFixture, InputsThatGiveNoSpeechFail) {
  for (const char *input : {"", "%120", "   ", " %100 ", "!50"}) {
    EXPECT_EQ(text(input).result, -1) << '"' << input << '"';
  }
  for (const char *input : {"", "%120", "HEH1LOW", "AA0", "!"}) {
    EXPECT_EQ(phonemes(input).result, -1) << '"' << input << '"';
  }
}

TEST_F(VoiceFixture, SegmentsJoinEndToEndWithTheirOwnSettings) {
  const Speech joined = phonemes("AA%150M!30AA");
  ASSERT_EQ(joined.result, 0);
  // Codes stay in force until replaced: !30 changes only the pitch, so the last AA still has rate
  // 150. Plain concatenation also shows that no samples are added or blended at the joins.
  const auto expected = concat(concat(render_alone("AA", 79, 77), render_alone("M", 150, 77)),
                               render_alone("AA", 150, 30));
  EXPECT_EQ(joined.samples, expected);
}

TEST_F(VoiceFixture, BadSegmentIsSkippedAndTheRestIsSpoken) {
  const Speech first_only = phonemes("/HAXLOW1.%100HEH1LOW");
  ASSERT_EQ(first_only.result, 0);
  EXPECT_EQ(first_only.samples, render_alone("/HAXLOW1.", 79, 77));

  // The refused XQ is dropped, but the %100 after it still counts: the word is spoken at rate 100,
  // not 79.
  const Speech second_only = phonemes("XQ%100/HAXLOW1.");
  ASSERT_EQ(second_only.result, 0);
  EXPECT_EQ(second_only.samples, render_alone("/HAXLOW1.", 100, 77));
}

TEST_F(VoiceFixture, LongSegmentIsSpokenFromItsFirst511Characters) {
  std::string long_input;
  while (long_input.size() < 600) long_input += "AA";
  // 511 is odd, so the kept text ends in a single A, half a name. Both calls must succeed all the
  // same.
  const std::string kept = long_input.substr(0, PARLANOX_MAX_STRETCH_CHARS);
  const Speech whole = phonemes(long_input);
  const Speech cut = phonemes(kept);
  ASSERT_EQ(whole.result, 0);
  ASSERT_EQ(cut.result, 0);
  EXPECT_EQ(whole.samples, cut.samples);
}

// With a digit after every vowel the parser reaches the last byte a stretch
// keeps, which here is the A of AY: the stretch is cut before it instead of
// refused.
TEST_F(VoiceFixture, LongPhonemeSegmentIsNotCutInsideAName) {
  std::string long_input;
  while (long_input.size() < 600) long_input += "AY1";
  const Speech whole = phonemes(long_input);
  ASSERT_EQ(whole.result, 0);
  // Each AY1 takes three bytes and 511 is 170 * 3 + 1, so byte 511 is the A of a new name. Cutting
  // to 510 leaves 170 whole names.
  EXPECT_EQ(whole.samples, phonemes(long_input.substr(0, PARLANOX_MAX_STRETCH_CHARS - 1)).samples);
  // Given as the whole input, the same 511 characters are within the limit, so nothing is trimmed
  // and the lone A at the end is refused.
  EXPECT_EQ(phonemes(long_input.substr(0, PARLANOX_MAX_STRETCH_CHARS)).result, -1);
}

TEST_F(VoiceFixture, VoiceSettingsReachTheRendererAndTheFrames) {
  parlanox_set_rate(voice, 120);
  parlanox_set_pitch(voice, 60);
  EXPECT_EQ(phonemes("AY1 SIY1.").samples, render_alone("AY1 SIY1.", 120, 60));

  parlanox_set_monotone(voice, 1);
  EXPECT_EQ(phonemes("AY1 SIY1.").samples, render_alone("AY1 SIY1.", 120, 60, 1));
  // Shows that monotone changes the sound of this input. Without that, the comparison above would
  // also hold if the flag were lost on the way.
  EXPECT_NE(render_alone("AY1 SIY1.", 120, 60, 1), render_alone("AY1 SIY1.", 120, 60, 0));
}

TEST_F(VoiceFixture, BothFlagsReachEverySegment) {
  struct Flags {
    int monotone, syllable_pitch;
  };
  for (const Flags f : {Flags{0, 0}, Flags{1, 0}, Flags{1, 1}, Flags{0, 1}}) {
    parlanox_set_monotone(voice, f.monotone);
    parlanox_set_syllable_pitch(voice, f.syllable_pitch);
    // The three parts run at 79/77, 150/77 and 150/30, so a flag that reached only the first
    // segment would show up in the later two.
    const auto expected =
        concat(concat(render_alone("AY1 SIY1.", 79, 77, f.monotone, f.syllable_pitch),
                      render_alone("AA IY OW UW EH", 150, 77, f.monotone, f.syllable_pitch)),
               render_alone("AY1 SIY1.", 150, 30, f.monotone, f.syllable_pitch));
    EXPECT_EQ(phonemes("AY1 SIY1.%150AA IY OW UW EH!30AY1 SIY1.").samples, expected)
        << "monotone " << f.monotone << ", syllable pitch " << f.syllable_pitch;
  }
  // Syllable pitch is heard in the later segments only with monotone on.
  EXPECT_NE(render_alone("AA IY OW UW EH", 150, 77, 1, 1),
            render_alone("AA IY OW UW EH", 150, 77, 1, 0));
}

TEST_F(VoiceFixture, ThirtyTwoSegmentsAtMost) {
  std::string input;
  for (int i = 0; i < 40; ++i) input += "AA%" + std::to_string(60 + i);
  std::string spoken;
  // The last code of this input has no text after it and opens no segment. Both inputs therefore
  // give the same 32 segments, the first at the default rate and the others at 60 to 90.
  for (int i = 0; i < PARLANOX_MAX_STRETCHES; ++i) spoken += "AA%" + std::to_string(60 + i);
  EXPECT_EQ(phonemes(input).samples, phonemes(spoken).samples);
}

}  // namespace
