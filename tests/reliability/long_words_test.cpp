// Long words: a word whose pronunciation fills its buffer, a transcription
// that fills the output, and a phoneme string longer than one stretch are
// all cut where no phoneme name is split, so the rest of the stretch is
// still spoken and every transcription can be spoken back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "speech.h"

namespace {

using reliability::speak;

// Buffer sizes a host may transcribe into: the pipeline's own, larger than
// one stretch, and small ones that cut inside most words.
const int OUT_SIZES[] = {2, 3, 5, 8, 17, 64, 256, PARLANOX_PHONEME_BUFFER_SIZE, 4096};

// The text speaks, and each of its transcriptions is accepted by
// parlanox_speak_phonemes (or is empty, with -1 from both).
void expect_round_trip(const parlanox_voice *voice, const std::string &text) {
  EXPECT_EQ(speak(parlanox_speak, voice, text).result, 0);
  for (int size : OUT_SIZES) {
    SCOPED_TRACE("out_size " + std::to_string(size));
    const reliability::transcription t = reliability::transcribe(text, size);
    ASSERT_EQ(t.phonemes.empty(), t.result == -1);
    EXPECT_EQ(speak(parlanox_speak_phonemes, voice, t.phonemes).result, t.result > 0 ? 0 : -1)
        << t.phonemes;
  }
  // Within one stretch, text and its transcription speak alike.
  if (text.size() <= PARLANOX_MAX_STRETCH_CHARS) {
    EXPECT_EQ(speak(parlanox_speak, voice, text),
              speak(parlanox_speak_phonemes, voice, reliability::transcribe(text).phonemes));
  }
}

struct long_word_case {
  const char *name;
  std::string text;
};

void PrintTo(const long_word_case &c, std::ostream *os) { *os << c.name; }

class LongWords : public testing::TestWithParam<long_word_case> {};

TEST_P(LongWords, SpeakAndTheirTranscriptionsSpeakBack) {
  const reliability::voice_ptr voice = reliability::make_voice(PARLANOX_SETTING_MIN);
  expect_round_trip(voice.get(), GetParam().text);
}

const std::string A127(127, 'a');

INSTANTIATE_TEST_SUITE_P(
    Issue, LongWords,
    testing::Values(
        // 127 letters give 257 bytes once stressed; the cut used to leave the
        // A of AE, which took the W of world along as AW, or refused the D
        // of there.
        long_word_case{"letters_127_world", "Hello " + A127 + " world"},
        long_word_case{"letters_127_there", "Hello " + A127 + " there."},
        long_word_case{"letters_126", "Hello " + std::string(126, 'a') + " world"},
        // The digits of a checksum are spoken one by one by the rules; the
        // cut used to end in the I of THRIY, and the sentence gave no speech.
        long_word_case{"sha256",
                       "The release went out on Monday. Its checksum is "
                       "41579d4a9c3051ce68233f69c35e323ad32bb113e021edd6e1319277f834cc61. "
                       "Please verify it before you install."},
        long_word_case{"digits_40",
                       "The total was 1234567890123456789012345678901234567890 in all."},
        // Every I is AY1: 200 of them fill the output at 511 bytes, which used
        // to end in the A of AY; with a larger buffer the transcription is
        // longer than one stretch, whose cut must not split a name either.
        long_word_case{"stressed_vowels",
                       [] {
                         std::string s;
                         for (int i = 0; i < 200; ++i) s += "I ";
                         return s;
                       }()}),
    [](const testing::TestParamInfo<long_word_case> &info) {
      return std::string(info.param.name);
    });

// Random 64-digit hex checksums and 40-digit numbers in a sentence: before
// the cut kept names whole, about one in five gave no speech.
TEST(LongWords, RandomChecksumsAndNumbers) {
  // The fastest rate: acceptance does not depend on the settings.
  const reliability::voice_ptr voice = reliability::make_voice(PARLANOX_SETTING_MIN);
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  auto digits = [&next](const char *alphabet, uint32_t base, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += alphabet[next() % base];
    return s;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    expect_round_trip(voice.get(), "Its checksum is " + digits("0123456789abcdef", 16, 64) +
                                       ". Please verify it.");
    expect_round_trip(voice.get(), "We counted " + digits("0123456789", 10, 40) + " grains.");
  }
}

}  // namespace
