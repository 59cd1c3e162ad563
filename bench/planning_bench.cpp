// Planning one long run of a kind of byte (a word of letters, digits, a run
// of marks), audio off so only planning is timed, from 1 KB to 10 MB, with
// preparation off and on: the bytes-per-second figure stays flat when the
// cost of a byte does not grow with the input.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "parlanox_reader.h"

namespace {

int ignore(void *, const parlanox_reader_chunk *) { return 0; }

void plan_run(benchmark::State &state, char byte, int prepare) {
  const std::string text(static_cast<std::size_t>(state.range(0)), byte);
  for (auto _ : state) {
    parlanox_reader *r = parlanox_reader_create(ignore, nullptr);
    parlanox_reader_set(r, PARLANOX_READER_AUDIO, 0);
    parlanox_reader_set(r, PARLANOX_READER_PREPARE, prepare);
    int result = parlanox_reader_push(r, text.data(), static_cast<long long>(text.size()));
    if (result == 0) result = parlanox_reader_finish(r);
    parlanox_reader_destroy(r);
    if (result != 0) state.SkipWithError("the reading failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void word(benchmark::State &state) { plan_run(state, 'a', 0); }
void digits(benchmark::State &state) { plan_run(state, '7', 0); }
void marks(benchmark::State &state) { plan_run(state, ',', 0); }
void prepared_word(benchmark::State &state) { plan_run(state, 'a', 1); }

#define PLANNING_SIZES RangeMultiplier(10)->Range(1000, 10000000)->Unit(benchmark::kMillisecond)
BENCHMARK(word)->PLANNING_SIZES;
BENCHMARK(digits)->PLANNING_SIZES;
BENCHMARK(marks)->PLANNING_SIZES;
BENCHMARK(prepared_word)->PLANNING_SIZES;

}  // namespace

BENCHMARK_MAIN();
