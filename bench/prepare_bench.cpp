// Text preparation in words per second, line by line as the reader hands
// it over: a book of plain prose, and the same book with a tenth of its
// lines in other scripts, with numbers, money, dates, abbreviations,
// addresses and emoji. The transliterator is made once per thread before
// the timing starts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "prepare_text.h"

namespace {

const std::vector<std::string> PROSE = {
    "The river opened onto a quiet bay, and the morning light came through the window.",
    "She walked to the market, bought bread and cheese, and came home before noon.",
    "Nobody answered when he knocked; the house had been empty for years.",
    "Would you like another cup of tea, or shall we go out for a walk?",
};
const std::vector<std::string> MIXED = {
    "Caf\u00e9 \u201cLe Petit\u201d opened on 2026-12-18 \u2014 coffee is $3.50, or \u20ac3,20.",
    "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440! "
    "\u6771\u4eac\u306f\u5927\u304d\u3044\u3002 \U0001F600\U0001F44D",
    "Dr. Smith of St. Louis ran 26.2 mi in 3:45:20 on Dec. 5th, i.e. 1,000 times faster.",
    "See https://example.org/a?b=c or mail jane.doe@example.co.uk by 7:05 p.m., -3\u00b0C.",
};

std::vector<std::string> book(bool mixed, int lines) {
  std::vector<std::string> out;
  std::uint32_t state = 7;
  for (int i = 0; i < lines; ++i) {
    state = state * 1664525u + 1013904223u;
    const auto &pool = mixed && i % 10 == 9 ? MIXED : PROSE;
    out.push_back(pool[(state >> 8) % pool.size()] + "\n");
  }
  return out;
}

int64_t count_words(const std::vector<std::string> &lines) {
  int64_t words = 0;
  for (const auto &line : lines) {
    bool in_word = false;
    for (const char c : line) {
      const bool letter = c != ' ' && c != '\n';
      if (letter && !in_word) ++words;
      in_word = letter;
    }
  }
  return words;
}

void prepare_book(benchmark::State &state, bool mixed) {
  const std::vector<std::string> lines = book(mixed, 4000);
  const int64_t words = count_words(lines);
  parlanox::reader::prepare_text("\u00e9", {});  // make this thread's transliterator
  for (auto _ : state) {
    size_t out = 0;
    for (const auto &line : lines) out += parlanox::reader::prepare_text(line, {}).text.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["words_per_s"] = benchmark::Counter(
      static_cast<double>(words * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PreparePlainBook(benchmark::State &state) { prepare_book(state, false); }
void BM_PrepareMixedBook(benchmark::State &state) { prepare_book(state, true); }

// The first call on a thread: making the transliterator.
void BM_PrepareFirstCallOnAThread(benchmark::State &state) {
  for (auto _ : state) {
    std::thread t([] { benchmark::DoNotOptimize(parlanox::reader::prepare_text("\u00e9", {})); });
    t.join();
  }
}

}  // namespace

BENCHMARK(BM_PreparePlainBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareMixedBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareFirstCallOnAThread)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
