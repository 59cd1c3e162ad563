// Preparation on several threads at once: each thread has its own
// transliterator, and every thread gets what one thread alone gets.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "prepare_text.h"

namespace {

TEST(PrepareThreads, GiveWhatOneThreadGives) {
  std::string text;
  for (int i = 0; i < 50; ++i) {
    text +=
        "Caf\u00e9 \u201cna\u00efve\u201d, \u041f\u0440\u0438\u0432\u0435\u0442 \u6771\u4eac "
        "\U0001F600, "
        "$5.99 on 2026-12-18 at 10:30 \u2013 Dr. Smith, example.org.\n";
  }
  const parlanox::reader::prepared_text alone = parlanox::reader::prepare_text(text, {});
  std::vector<parlanox::reader::prepared_text> results(4);
  std::vector<std::thread> threads;
  for (auto &result : results) {
    threads.emplace_back([&text, &result] {
      for (int round = 0; round < 5; ++round) result = parlanox::reader::prepare_text(text, {});
    });
  }
  for (auto &t : threads) t.join();
  for (const auto &result : results) {
    EXPECT_EQ(result.text, alone.text);
    EXPECT_EQ(result.source, alone.source);
  }
}

}  // namespace
