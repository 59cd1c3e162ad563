// Threads: eight threads speaking and transcribing at once give exactly the
// results of the same calls made one after another. Run under
// ThreadSanitizer by the tsan preset. The threads run before any serial call
// in this process, so the text front end meets its first use concurrently.
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "speech.h"

namespace {

using reliability::speech;
using reliability::transcription;

constexpr int THREADS = 8;

const char *const TEXTS[] = {
    "Hello, world.",
    "The quick brown fox jumps over the lazy dog 12 times; isn't that odd?",
    "%120Slow down!90 and xyzzy, then 3.14.",
};
const char *const PHONEMES[] = {
    "/HAXLOW1 WER1LD.",
    "DHAX KWIH1K BRAW1N FAA1KS?",
    "%150AA1< IN UL!40 EYAA STAA1.",
};

struct outcome {
  std::vector<speech> spoken_texts;
  std::vector<speech> spoken_phonemes;
  std::vector<transcription> transcriptions;
  bool operator==(const outcome &) const = default;
};

void PrintTo(const outcome &o, std::ostream *os) {
  *os << o.spoken_texts.size() + o.spoken_phonemes.size() << " speak calls, "
      << o.transcriptions.size() << " transcriptions";
}

// Every call once, in an order that differs from thread to thread so that
// different stages overlap.
outcome run_calls(const parlanox_voice *voice, int thread) {
  outcome o;
  for (int k = 0; k < 3; ++k) {
    const int i = (k + thread) % 3;
    o.transcriptions.push_back(reliability::transcribe(TEXTS[i]));
    o.spoken_phonemes.push_back(reliability::speak(parlanox_speak_phonemes, voice, PHONEMES[i]));
    o.spoken_texts.push_back(reliability::speak(parlanox_speak, voice, TEXTS[i]));
  }
  return o;
}

// Each thread gets settings of its own, so the threads do different work.
reliability::voice_ptr voice_for(int thread) {
  reliability::voice_ptr voice = reliability::make_voice(60 + 10 * thread, 70 + 3 * thread);
  parlanox_set_monotone(voice.get(), thread % 2);
  parlanox_set_syllable_pitch(voice.get(), thread % 3 == 0);
  return voice;
}

// Runs work(t, start) on THREADS threads; each waits on start once it is
// ready, so the calls begin together.
std::vector<outcome> run_in_threads(const std::function<outcome(int, std::latch &)> &work) {
  std::vector<outcome> results(THREADS);
  std::latch start(THREADS);
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([&results, &start, &work, t] { results[t] = work(t, start); });
  }
  for (std::thread &thread : threads) thread.join();
  return results;
}

TEST(Threads, SeparateVoicesGiveTheSerialResults) {
  const std::vector<outcome> parallel = run_in_threads([](int t, std::latch &start) {
    const reliability::voice_ptr voice = voice_for(t);
    start.arrive_and_wait();
    return run_calls(voice.get(), t);
  });
  for (int t = 0; t < THREADS; ++t) {
    const reliability::voice_ptr voice = voice_for(t);
    const outcome serial = run_calls(voice.get(), t);
    ASSERT_EQ(serial.spoken_texts.front().result, 0) << "thread " << t;
    EXPECT_EQ(parallel[t], serial) << "thread " << t;
  }
}

TEST(Threads, OneVoiceOnlyReadGivesTheSerialResults) {
  const reliability::voice_ptr voice = voice_for(3);
  const std::vector<outcome> parallel = run_in_threads([&voice](int, std::latch &start) {
    start.arrive_and_wait();
    return run_calls(voice.get(), 0);
  });
  const outcome serial = run_calls(voice.get(), 0);
  ASSERT_EQ(serial.spoken_texts.front().result, 0);
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(parallel[t], serial) << "thread " << t;
}

}  // namespace
