// The whole speak path through the public interface: text and phoneme input
// in seconds of audio per second of CPU time, and transcription in words per
// second.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "parlanox.h"

namespace {

// The text, phoneme and transcription benchmarks all draw on this list, so their figures concern
// the same words.
constexpr std::array<const char *, 6> SENTENCES = {
    "The quick brown fox jumps over the lazy dog.",
    "Hello, world. This is a test of the speech engine.",
    "In 1969, 600 million people watched the first landing on the moon.",
    "Would you like to play a game of chess?",
    "Parlanox turns text into speech with a modelled sound chip.",
    "She sells seashells by the seashore; the shells she sells are surely seashells.",
};

// Counts the changes from space to non-space, so a mark stuck to a word adds nothing: "Hello,
// world." gives 2, and an empty string gives 0.
int count_words(const char *text) {
  int words = 0;
  bool in_word = false;
  for (const char *p = text; *p != '\0'; ++p) {
    const bool letter = *p != ' ';
    if (letter && !in_word) ++words;
    in_word = letter;
  }
  return words;
}

// Called to build an argument of speak_throughput, so the conversion is over before the timed loop
// begins and the phoneme figure covers speaking alone.
std::vector<std::array<char, PARLANOX_PHONEME_BUFFER_SIZE>> transcriptions() {
  std::vector<std::array<char, PARLANOX_PHONEME_BUFFER_SIZE>> out(SENTENCES.size());
  for (size_t i = 0; i < SENTENCES.size(); ++i) {
    parlanox_text_to_phonemes(SENTENCES[i], out[i].data(), static_cast<int>(out[i].size()));
  }
  return out;
}

// Inputs may hold pointers or character arrays: &input[0] yields a const char * from either. The
// voice is made once, outside the timing, and reused for each input.
template <typename Inputs>
void speak_throughput(benchmark::State &state, const Inputs &inputs, bool phonemes) {
  parlanox_voice *voice = parlanox_create();
  int64_t samples = 0;
  for (auto _ : state) {
    for (const auto &input : inputs) {
      const char *text = &input[0];
      short *pcm = nullptr;
      int count = 0;
      const int result = phonemes ? parlanox_speak_phonemes(voice, text, &pcm, &count)
                                  : parlanox_speak(voice, text, &pcm, &count);
      // SkipWithError marks the run as failed but leaves neither loop, so the lines below still
      // run after a failed call; pcm and count start from null and 0 on each pass for that reason.
      if (result != 0) state.SkipWithError("speak failed");
      benchmark::DoNotOptimize(pcm);
      parlanox_free_samples(pcm);
      samples += count;
    }
  }
  parlanox_destroy(voice);
  // Dividing by the sample rate turns samples into seconds of audio, and kIsRate then divides by
  // CPU time: 10 seconds of audio made in 0.2 seconds shows as 50.
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(samples) / PARLANOX_SAMPLE_RATE, benchmark::Counter::kIsRate);
}

void BM_SpeakText(benchmark::State &state) {
  std::vector<const char *> inputs(SENTENCES.begin(), SENTENCES.end());
  speak_throughput(state, inputs, false);
}
BENCHMARK(BM_SpeakText);

// One call of many stretches: the sentences four times over, each after an
// inline code (the default rate), so 24 stretches in one call.
void BM_SpeakStretches(benchmark::State &state) {
  std::string text;
  for (int round = 0; round < 4; ++round)
    for (const char *sentence : SENTENCES) text.append("%79").append(sentence).append(" ");
  // The pointer refers into text, so it is taken only after the last append, which could have
  // moved the characters, and text has to outlive the run.
  const std::vector<const char *> inputs = {text.c_str()};
  speak_throughput(state, inputs, false);
}
BENCHMARK(BM_SpeakStretches);

void BM_SpeakPhonemes(benchmark::State &state) { speak_throughput(state, transcriptions(), true); }
BENCHMARK(BM_SpeakPhonemes);

void BM_TextToPhonemes(benchmark::State &state) {
  int64_t words = 0;
  char out[PARLANOX_PHONEME_BUFFER_SIZE];
  for (auto _ : state) {
    for (const char *sentence : SENTENCES) {
      benchmark::DoNotOptimize(parlanox_text_to_phonemes(sentence, out, sizeof out));
      // The counting runs inside the timed loop, so its small cost is part of the figure.
      words += count_words(sentence);
    }
  }
  state.counters["words_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextToPhonemes);

}  // namespace

BENCHMARK_MAIN();
