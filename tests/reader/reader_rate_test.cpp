// PARLANOX_READER_SAMPLE_RATE: the audio at another rate, with every count
// and position mapped to it.
#include <gtest/gtest.h>

#include <cmath>

#include "reading.h"

namespace {

const std::string TEXT =
    "Hello, world. This is Parlanox speaking, at another rate. %120And a little slower, "
    "with !100 a lower voice, to the end.";

long long at_rate(long long s, int rate) {
  return (s * rate + PARLANOX_SAMPLE_RATE / 2) / PARLANOX_SAMPLE_RATE;
}

double rms(const std::vector<double> &v) {
  double sum = 0;
  for (double x : v) sum += x * x;
  return std::sqrt(sum / static_cast<double>(v.size()));
}

TEST(ReaderRate, TakesTheEnginesRateAndWithAResamplerEightToNinetySixKilohertz) {
  const struct {
    int value;
    bool resampled;  // needs the resampler
  } cases[] = {{PARLANOX_SAMPLE_RATE, false},
               {8000, true},
               {16000, true},
               {44100, true},
               {48000, true},
               {96000, true},
               {7999, false},
               {96001, false},
               {0, false},
               {-1, false},
               {PARLANOX_SAMPLE_RATE + 1, true}};
  for (const auto &c : cases) {
    parlanox_reader *r = parlanox_reader_create(collect, nullptr);
    const bool allowed =
        c.value == PARLANOX_SAMPLE_RATE ||
        (c.resampled && PARLANOX_TEST_RESAMPLER && c.value >= 8000 && c.value <= 96000);
    EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_SAMPLE_RATE, c.value), allowed ? 0 : -1)
        << c.value;
    EXPECT_EQ(parlanox_reader_get(r, PARLANOX_READER_SAMPLE_RATE),
              allowed ? c.value : PARLANOX_SAMPLE_RATE)
        << c.value;
    parlanox_reader_destroy(r);
  }
}

#if PARLANOX_TEST_RESAMPLER

TEST(ReaderRate, CountsAndPositionsAreAtTheOutputRate) {
  const reading plain = read_text(TEXT);
  ASSERT_EQ(plain.result, 0);
  ASSERT_GE(plain.chunks.size(), 2u);
  for (const int rate : {8000, 11025, 44100, 48000}) {
    for (const int audio : {1, 0}) {
      const reading other =
          read_text(TEXT, {{PARLANOX_READER_SAMPLE_RATE, rate}, {PARLANOX_READER_AUDIO, audio}});
      ASSERT_EQ(other.result, 0) << rate;
      ASSERT_EQ(other.chunks.size(), plain.chunks.size()) << rate;
      for (std::size_t i = 0; i < plain.chunks.size(); ++i) {
        const read_chunk &p = plain.chunks[i];
        const read_chunk &o = other.chunks[i];
        EXPECT_EQ(o.first_sample, at_rate(p.first_sample, rate)) << rate << " chunk " << i;
        EXPECT_EQ(o.length_samples,
                  at_rate(p.first_sample + p.length_samples, rate) - o.first_sample)
            << rate << " chunk " << i;
        EXPECT_EQ(o.samples.size(), audio ? static_cast<std::size_t>(o.length_samples) : 0u)
            << rate;
        EXPECT_EQ(o.phonemes, p.phonemes);
        ASSERT_EQ(o.events.size(), p.events.size()) << rate;
        for (std::size_t k = 0; k < p.events.size(); ++k) {
          read_event want = p.events[k];
          want.sample = at_rate(want.sample, rate);
          EXPECT_EQ(o.events[k], want) << rate << " event " << k;
        }
      }
      EXPECT_EQ(other.report.samples, at_rate(plain.report.samples, rate)) << rate;
    }
  }
}

// Resampled to twice the rate, every second sample is close to the engine's
// own: the sound is the same, neither shifted nor stretched.
TEST(ReaderRate, TheSoundIsTheEnginesAtTheNewRate) {
  const reading plain = read_text(TEXT);
  const reading twice = read_text(TEXT, {{PARLANOX_READER_SAMPLE_RATE, 44100}});
  ASSERT_EQ(twice.samples.size(), 2 * plain.samples.size());
  std::vector<double> signal, error;
  for (std::size_t i = 0; i < plain.samples.size(); ++i) {
    signal.push_back(plain.samples[i]);
    error.push_back(static_cast<double>(twice.samples[2 * i]) - plain.samples[i]);
  }
  EXPECT_LT(rms(error), 0.05 * rms(signal));

  // One sample off in time, the same comparison fails: it can tell.
  std::vector<double> shifted;
  for (std::size_t i = 1; i < plain.samples.size(); ++i) {
    shifted.push_back(static_cast<double>(twice.samples[2 * i + 2]) - plain.samples[i]);
  }
  EXPECT_GT(rms(shifted), 0.05 * rms(signal));
}

TEST(ReaderRate, HowTheInputIsPushedNeverChangesTheOutput) {
  const reader_settings settings{{PARLANOX_READER_SAMPLE_RATE, 16000},
                                 {PARLANOX_READER_SMOOTH_JOINS, 1}};
  const reading whole = read_text(TEXT, settings);
  ASSERT_EQ(whole.result, 0);
  for (const std::size_t slice : {1u, 7u, 100u}) {
    const reading sliced = read_text(TEXT, settings, slice);
    EXPECT_EQ(sliced.samples, whole.samples) << slice;
    EXPECT_EQ(sliced.events, whole.events) << slice;
  }
  const reading threaded =
      read_text(TEXT, {settings[0], settings[1], {PARLANOX_READER_THREADS, 4}});
  EXPECT_EQ(threaded.samples, whole.samples);
}

#endif

}  // namespace
