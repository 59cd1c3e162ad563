// Argument checks of the speak and transcription exports.
#include <gtest/gtest.h>

#include "parlanox.h"

namespace {

// A recognisable address that is only compared, to tell an untouched pointer from one that was set
// to null.
short *const NOT_TOUCHED = reinterpret_cast<short *>(0x1234);

TEST(SpeakArguments, NullArgumentsLeaveOutValuesAlone) {
  parlanox_voice *voice = parlanox_create();
  ASSERT_NE(voice, nullptr);
  using speak_fn = int (*)(const parlanox_voice *, const char *, short **, int *);
  for (speak_fn speak : {parlanox_speak, parlanox_speak_phonemes}) {
    short *samples = NOT_TOUCHED;
    int count = 99;
    // Each call has exactly one null argument and is otherwise valid, so each check is tested
    // alone. The four calls share the out variables, which are looked at once at the end.
    EXPECT_EQ(speak(nullptr, "hello", &samples, &count), -1);
    EXPECT_EQ(speak(voice, nullptr, &samples, &count), -1);
    EXPECT_EQ(speak(voice, "hello", nullptr, &count), -1);
    EXPECT_EQ(speak(voice, "hello", &samples, nullptr), -1);
    EXPECT_EQ(samples, NOT_TOUCHED);
    EXPECT_EQ(count, 99);
  }
  parlanox_destroy(voice);
}

TEST(SpeakArguments, NoSpeechClearsOutValues) {
  parlanox_voice *voice = parlanox_create();
  ASSERT_NE(voice, nullptr);
  using speak_fn = int (*)(const parlanox_voice *, const char *, short **, int *);
  for (speak_fn speak : {parlanox_speak, parlanox_speak_phonemes}) {
    // Here the arguments are valid but there is nothing to say. Unlike with a null argument, the
    // out values are written, so a caller is not left with a stale pointer or count.
    for (const char *input : {"", "%120"}) {
      short *samples = NOT_TOUCHED;
      int count = 99;
      EXPECT_EQ(speak(voice, input, &samples, &count), -1) << input;
      EXPECT_EQ(samples, nullptr) << input;
      EXPECT_EQ(count, 0) << input;
    }
  }
  parlanox_destroy(voice);
}

TEST(TextToPhonemesArguments, BadArgumentsLeaveTheBufferAlone) {
  char out[8] = "xxxxxxx";
  EXPECT_EQ(parlanox_text_to_phonemes(nullptr, out, 8), -1);
  EXPECT_EQ(parlanox_text_to_phonemes("hello", nullptr, 8), -1);
  EXPECT_EQ(parlanox_text_to_phonemes("hello", out, 0), -1);
  EXPECT_EQ(parlanox_text_to_phonemes("hello", out, -5), -1);
  // Even the first byte is intact: a refused call does not so much as write an empty string.
  EXPECT_STREQ(out, "xxxxxxx");
}

}  // namespace
