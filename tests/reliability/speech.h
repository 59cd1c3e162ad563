// Helpers of the reliability tests: an owned voice and the outcome of one
// speak call, checked against the output contract and copied out so that
// outcomes compare with ==.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "parlanox.h"

namespace reliability {

struct voice_deleter {
  void operator()(parlanox_voice *v) const { parlanox_destroy(v); }
};
using voice_ptr = std::unique_ptr<parlanox_voice, voice_deleter>;

inline voice_ptr make_voice(int rate = PARLANOX_DEFAULT_RATE, int pitch = PARLANOX_DEFAULT_PITCH) {
  voice_ptr v(parlanox_create());
  parlanox_set_rate(v.get(), rate);
  parlanox_set_pitch(v.get(), pitch);
  return v;
}

using speak_fn = int (*)(const parlanox_voice *, const char *, short **, int *);

struct speech {
  int result = -1;
  std::vector<short> samples;
  bool operator==(const speech &) const = default;
};

// Keeps failure messages short: a result and a length, not 100000 samples.
inline void PrintTo(const speech &s, std::ostream *os) {
  *os << "{result " << s.result << ", " << s.samples.size() << " samples}";
}

// One speak call. A success must hand out at least one sample, a failure
// must hand out nothing.
inline speech speak(speak_fn fn, const parlanox_voice *v, const std::string &input) {
  static short untouched;
  short *samples = &untouched;
  int count = -7;
  speech out;
  out.result = fn(v, input.c_str(), &samples, &count);
  if (out.result == 0) {
    EXPECT_NE(samples, nullptr);
    EXPECT_GE(count, 1);
    if (samples != nullptr && count > 0) out.samples.assign(samples, samples + count);
    parlanox_free_samples(samples);
  } else {
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(samples, nullptr);
    EXPECT_EQ(count, 0);
  }
  return out;
}

// The phoneme string of a text, with the result: the string on success,
// empty after -1.
struct transcription {
  int result = -1;
  std::string phonemes;
  bool operator==(const transcription &) const = default;
};

inline transcription transcribe(const std::string &text,
                                int out_size = PARLANOX_PHONEME_BUFFER_SIZE) {
  std::vector<char> out(static_cast<size_t>(out_size), 'x');
  transcription t;
  t.result = parlanox_text_to_phonemes(text.c_str(), out.data(), out_size);
  t.phonemes = out.data();
  return t;
}

}  // namespace reliability
