// Hostile input: every byte value, huge inputs, floods of inline codes,
// tiny output buffers, extreme settings and null pointers. Each gives the
// result the public header documents, and nothing crashes or overruns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "speech.h"

namespace {

using reliability::speak;
using reliability::speech;
using reliability::transcribe;

// Phoneme names of one character: a phoneme string may hold any of these,
// alone or between blanks.
const std::string ONE_LETTER_NAMES = "VZJLRWYQPTKBDGMNFS-.,? ";
// The sentence marks of text and what the transcription writes for each.
const std::string TEXT_MARKS = ".!?,;:-";
const std::string MARKS_WRITTEN = "..?,,,-";

bool is_blank(int byte) { return std::isspace(byte) != 0; }

// A lone byte, or one between blanks, is valid phoneme notation when it is
// a one-letter name (in either case), a stress digit or a length mark; the
// last two are simply ignored where no phoneme precedes them.
bool speaks_as_phoneme(int byte) {
  const int upper = (byte >= 'a' && byte <= 'z') ? byte - 'a' + 'A' : byte;
  return ONE_LETTER_NAMES.find(static_cast<char>(upper)) != std::string::npos ||
         (byte >= '1' && byte <= '9') || byte == '<' || byte == '>';
}

TEST(BadInput, EveryByteAlone) {
  const reliability::voice_ptr voice = reliability::make_voice();
  for (int byte = 1; byte <= 255; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string input(1, static_cast<char>(byte));

    const reliability::transcription t = transcribe(input);
    const size_t mark = TEXT_MARKS.find(input[0]);
    if (is_blank(byte)) {
      EXPECT_EQ(t.result, -1);
      EXPECT_EQ(t.phonemes, "");
    } else if (mark != std::string::npos) {
      EXPECT_EQ(t.phonemes, std::string(1, MARKS_WRITTEN[mark]));
    } else if (std::isalnum(byte)) {
      // Letters are dictionary words, digits numbers: no leading blank.
      EXPECT_GE(t.result, 1);
      EXPECT_NE(t.phonemes.substr(0, 1), " ");
    } else {
      // Anything else goes to the letter rules, whose output starts with a
      // blank even when every byte is dropped.
      EXPECT_GE(t.result, 1);
      EXPECT_EQ(t.phonemes.substr(0, 1), " ");
    }
    EXPECT_EQ(static_cast<size_t>(std::max(t.result, 0)), t.phonemes.size());
    // A transcription is always phoneme notation that speaks.
    if (t.result > 0) {
      EXPECT_EQ(speak(parlanox_speak_phonemes, voice.get(), t.phonemes).result, 0);
    }

    EXPECT_EQ(speak(parlanox_speak, voice.get(), input).result, is_blank(byte) ? -1 : 0);
    EXPECT_EQ(speak(parlanox_speak_phonemes, voice.get(), input).result,
              speaks_as_phoneme(byte) ? 0 : -1);
  }
}

TEST(BadInput, EveryByteInWords) {
  const reliability::voice_ptr voice = reliability::make_voice();
  for (int byte = 1; byte <= 255; ++byte) {
    SCOPED_TRACE("byte " + std::to_string(byte));
    const std::string b(1, static_cast<char>(byte));
    const std::string text = "say" + b + "it " + b + " again" + b;
    const reliability::transcription t = transcribe(text);
    EXPECT_GE(t.result, 1);
    EXPECT_EQ(speak(parlanox_speak_phonemes, voice.get(), t.phonemes).result, 0);
    EXPECT_EQ(speak(parlanox_speak, voice.get(), text).result, 0);
    // One bad character loses the whole stretch.
    EXPECT_EQ(speak(parlanox_speak_phonemes, voice.get(), "AA1 " + b + " /HEH1LOW").result,
              speaks_as_phoneme(byte) ? 0 : -1);
  }
}

// Repeats unit until the string has length characters (the last copy cut).
std::string repeated(const std::string &unit, size_t length) {
  std::string s;
  s.reserve(length + unit.size());
  while (s.size() < length) s += unit;
  s.resize(length);
  return s;
}

TEST(BadInput, OneMegabyteText) {
  const reliability::voice_ptr voice = reliability::make_voice();
  const std::string text = repeated("The quick brown fox, 12 xyzzy jumps! ", 1 << 20);
  // One stretch: only its first PARLANOX_MAX_STRETCH_CHARS are spoken.
  const speech expected =
      speak(parlanox_speak, voice.get(), text.substr(0, PARLANOX_MAX_STRETCH_CHARS));
  EXPECT_EQ(expected.result, 0);
  EXPECT_EQ(speak(parlanox_speak, voice.get(), text), expected);
  // The 511th byte would be the A of JAH1MPS's AH, so the cut falls before it.
  const reliability::transcription t = transcribe(text);
  EXPECT_EQ(t.result, 510);
  EXPECT_EQ(t.phonemes.size(), 510u);
  EXPECT_EQ(t.phonemes.substr(501), "ZIH1ZZIYJ");
}

TEST(BadInput, LongPhonemeStrings) {
  const reliability::voice_ptr voice = reliability::make_voice();
  // 100,000 characters, valid throughout or only in the part that is spoken.
  const std::string valid = repeated("/HEH1LOW DHEH1R, ", 100000);
  const std::string first = valid.substr(0, PARLANOX_MAX_STRETCH_CHARS);
  const std::string junk_after_cut = first + repeated("0!;\t", 100000 - first.size());
  const speech expected = speak(parlanox_speak_phonemes, voice.get(), first);
  EXPECT_EQ(expected.result, 0);
  EXPECT_EQ(speak(parlanox_speak_phonemes, voice.get(), valid), expected);
  EXPECT_EQ(speak(parlanox_speak_phonemes, voice.get(), junk_after_cut), expected);
}

struct same_speech_case {
  const char *name;
  std::string input;
  std::string equivalent;  // spoken exactly the same
};

// Inline codes, in floods and at the very end.
TEST(BadInput, InlineCodes) {
  const std::string ten_thousand_codes = repeated("%150!50", 10000 * 7 / 2);
  // 10,000 codes with a stretch after each, and the first that one call speaks.
  std::string stretches, spoken;
  for (int i = 0; i < 10000; ++i) {
    std::string stretch(1, '%');
    stretch += std::to_string(60 + i % 100);
    stretch += "AA";
    stretches += stretch;
    if (i < PARLANOX_MAX_STRETCHES) spoken += stretch;
  }

  const same_speech_case text_cases[] = {
      {"codes before text", ten_thousand_codes + "hello", "%150!50hello"},
      {"code at the end", "hello%123", "hello"},
      {"pitch code at the end", "hello!9", "hello"},
      // A fourth digit is text of its own stretch; blanks say nothing.
      {"fourth digit at the end", "hello%1234", "hello%123 4"},
  };
  const same_speech_case phoneme_cases[] = {
      {"codes before phonemes", ten_thousand_codes + "/HEH1LOW", "%150!50/HEH1LOW"},
      {"code at the end", "/HEH1LOW%123", "/HEH1LOW"},
      {"pitch code at the end", "/HEH1LOW!9", "/HEH1LOW"},
      {"only the stretches one call takes", stretches, spoken},
  };
  const reliability::voice_ptr voice = reliability::make_voice();
  for (const auto &c : text_cases) {
    SCOPED_TRACE(c.name);
    const speech expected = speak(parlanox_speak, voice.get(), c.equivalent);
    EXPECT_EQ(expected.result, 0);
    EXPECT_EQ(speak(parlanox_speak, voice.get(), c.input), expected);
  }
  for (const auto &c : phoneme_cases) {
    SCOPED_TRACE(c.name);
    const speech expected = speak(parlanox_speak_phonemes, voice.get(), c.equivalent);
    EXPECT_EQ(expected.result, 0);
    EXPECT_EQ(speak(parlanox_speak_phonemes, voice.get(), c.input), expected);
  }

  // A marker not followed by a digit is ordinary input: text speaks it,
  // phoneme notation has no such name.
  struct result_case {
    const char *name;
    reliability::speak_fn fn;
    std::string input;
    int result;
  };
  const result_case result_cases[] = {
      {"only codes, text", parlanox_speak, repeated("%100", 40000), -1},
      {"only codes, phonemes", parlanox_speak_phonemes, repeated("!100", 40000), -1},
      {"percent sign at the end", parlanox_speak, "hello%", 0},
      {"exclamation mark at the end", parlanox_speak, "hello!", 0},
      {"percent sign alone after a code", parlanox_speak, "%120%", 0},
      {"percent sign at the end", parlanox_speak_phonemes, "/HEH1LOW%", -1},
      {"exclamation mark at the end", parlanox_speak_phonemes, "/HEH1LOW!", -1},
      {"exclamation mark alone after a code", parlanox_speak_phonemes, "%120!", -1},
  };
  for (const auto &c : result_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(speak(c.fn, voice.get(), c.input).result, c.result);
  }
}

TEST(BadInput, TinyOutputBuffers) {
  struct tiny_case {
    const char *text;
    int out_size;
    int result;
    const char *phonemes;
  };
  const tiny_case cases[] = {
      {"hello", 1, -1, ""}, {"hello", 2, -1, ""}, {"xyzzy", 1, -1, ""},
      {"xyzzy", 2, 1, " "}, {"?!", 2, 1, "?"},    {" ", 2, -1, ""},
  };
  for (const tiny_case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " into " + std::to_string(c.out_size) + " bytes");
    // Exactly out_size bytes, so that a write past them is caught.
    std::unique_ptr<char[]> out(new char[static_cast<size_t>(c.out_size)]);
    std::memset(out.get(), 'x', static_cast<size_t>(c.out_size));
    EXPECT_EQ(parlanox_text_to_phonemes(c.text, out.get(), c.out_size), c.result);
    EXPECT_EQ(std::string(out.get(), std::strlen(c.phonemes)), c.phonemes);
    EXPECT_EQ(out[std::strlen(c.phonemes)], '\0');
  }
}

TEST(BadInput, ExtremeSettingsAreClampedBeforeSpeaking) {
  struct setting_case {
    int rate, pitch;
    int stored_rate, stored_pitch;
  };
  const setting_case cases[] = {
      {INT_MIN, INT_MIN, 20, 20},
      {INT_MAX, INT_MAX, 200, 200},
      {INT_MIN, INT_MAX, 20, 200},
      {INT_MAX, INT_MIN, 200, 20},
  };
  for (const setting_case &c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + ", pitch " + std::to_string(c.pitch));
    const reliability::voice_ptr extreme = reliability::make_voice(c.rate, c.pitch);
    EXPECT_EQ(parlanox_get_rate(extreme.get()), c.stored_rate);
    EXPECT_EQ(parlanox_get_pitch(extreme.get()), c.stored_pitch);
    const reliability::voice_ptr clamped = reliability::make_voice(c.stored_rate, c.stored_pitch);
    const std::pair<reliability::speak_fn, const char *> calls[] = {
        {parlanox_speak, "Hello, world. %5Slow !999low."},
        {parlanox_speak_phonemes, "/HAXLOW1 WER1LD.%5AA!999AA"},
    };
    for (const auto &[fn, input] : calls) {
      const speech expected = speak(fn, clamped.get(), input);
      EXPECT_EQ(expected.result, 0) << input;
      EXPECT_EQ(speak(fn, extreme.get(), input), expected) << input;
    }
  }
}

TEST(BadInput, NullAtEveryPointer) {
  const reliability::voice_ptr voice = reliability::make_voice();
  static short untouched_block;
  for (reliability::speak_fn fn : {parlanox_speak, parlanox_speak_phonemes}) {
    struct null_case {
      const parlanox_voice *voice;
      const char *input;
      bool samples, count;
    };
    const null_case cases[] = {
        {nullptr, "AA", true, true},      {voice.get(), nullptr, true, true},
        {voice.get(), "AA", false, true}, {voice.get(), "AA", true, false},
        {nullptr, nullptr, false, false},
    };
    for (const null_case &c : cases) {
      short *samples = &untouched_block;
      int count = 99;
      EXPECT_EQ(fn(c.voice, c.input, c.samples ? &samples : nullptr, c.count ? &count : nullptr),
                -1);
      EXPECT_EQ(samples, &untouched_block);
      EXPECT_EQ(count, 99);
    }
  }

  char out[4] = "abc";
  EXPECT_EQ(parlanox_text_to_phonemes(nullptr, out, sizeof out), -1);
  EXPECT_EQ(parlanox_text_to_phonemes("hello", nullptr, 16), -1);
  EXPECT_EQ(parlanox_text_to_phonemes(nullptr, nullptr, 16), -1);
  EXPECT_STREQ(out, "abc");

  // The handle functions on no handle: setters do nothing, getters give the
  // defaults, releasing nothing is allowed.
  parlanox_set_rate(nullptr, 100);
  parlanox_set_pitch(nullptr, 100);
  parlanox_set_monotone(nullptr, 1);
  parlanox_set_syllable_pitch(nullptr, 1);
  EXPECT_EQ(parlanox_get_rate(nullptr), 79);
  EXPECT_EQ(parlanox_get_pitch(nullptr), 77);
  EXPECT_EQ(parlanox_get_monotone(nullptr), 0);
  EXPECT_EQ(parlanox_get_syllable_pitch(nullptr), 0);
  parlanox_destroy(nullptr);
  parlanox_free_samples(nullptr);
}

}  // namespace
