// Threads: eight threads speaking and transcribing at once give exactly the
// results of the same calls made one after another. Run under
// ThreadSanitizer by the tsan preset. The threads run before any serial call
// in this process, so the text front end meets its first use concurrently.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <latch>
#include <string>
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

// Long input: more stretches than one call speaks, each with words long
// enough for the rules and the number reader, and a phoneme string of as
// many stretches.
std::string long_text() {
  std::string s;
  for (int i = 0; i < 40; ++i) {
    s += '%';
    s += std::to_string(60 + i);
    s += " Its checksum is 41579d4a9c3051ce68233f69c35e323ad32bb113e021edd6e1319277f834cc61,"
         " and 999999999999999 grains; ";
    s.append(127, 'a');
    s += ". ";
  }
  return s;
}

std::string long_phonemes() {
  std::string s;
  for (int i = 0; i < 40; ++i) {
    s += '!';
    s += std::to_string(60 + i);
    for (int k = 0; k < 60; ++k) s += "/HAXLOW1 AY1 ";
  }
  return s;
}

struct deep_calls {
  speech text;
  speech phonemes;
  transcription transcribed;
  bool operator==(const deep_calls &) const = default;
};

void PrintTo(const deep_calls &d, std::ostream *os) {
  *os << "text " << testing::PrintToString(d.text) << ", phonemes "
      << testing::PrintToString(d.phonemes) << ", transcription of " << d.transcribed.result;
}

deep_calls make_deep_calls(const std::string &text, const std::string &phonemes) {
  const reliability::voice_ptr voice = reliability::make_voice();
  return {reliability::speak(parlanox_speak, voice.get(), text),
          reliability::speak(parlanox_speak_phonemes, voice.get(), phonemes),
          reliability::transcribe(text, 1 << 16)};
}

// The stack the header names is enough for the deepest calls: a thread with
// exactly that much gives the results of the main thread.
TEST(Threads, CallsFitTheDocumentedStack) {
  struct job {
    std::string text = long_text();
    std::string phonemes = long_phonemes();
    deep_calls result;
  } work;
  const deep_calls expected = make_deep_calls(work.text, work.phonemes);
  ASSERT_EQ(expected.text.result, 0);
  ASSERT_EQ(expected.phonemes.result, 0);
  ASSERT_GE(expected.transcribed.result,
            PARLANOX_PHONEME_BUFFER_SIZE);  // more than a stretch holds

  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, PARLANOX_MIN_STACK_SIZE), 0);
  pthread_t thread;
  const auto run = [](void *arg) -> void * {
    auto *j = static_cast<job *>(arg);
    j->result = make_deep_calls(j->text, j->phonemes);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(work.result, expected);
}

}  // namespace
