// The reader's worker threads: any number of them gives the serial output,
// sample for sample and event for event, and stopping or destroying a
// reader with pieces in flight is clean. Run under ThreadSanitizer by the
// tsan preset, together with the engine's thread tests.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "book_text.h"
#include "parlanox_reader.h"

namespace {

struct output {
  unsigned long long digest = 14695981039346656037ull;
  std::vector<long long> events;  // type, sample and offset of each
  int chunks = 0;
  int stop_after = -1;
  bool operator==(const output &o) const {
    return digest == o.digest && events == o.events && chunks == o.chunks;
  }
};

int take(void *user, const parlanox_reader_chunk *c) {
  auto &o = *static_cast<output *>(user);
  for (int i = 0; i < c->sample_count; ++i) {
    o.digest = (o.digest ^ static_cast<unsigned short>(c->samples[i])) * 1099511628211ull;
  }
  for (int i = 0; i < c->event_count; ++i) {
    o.events.insert(o.events.end(), {c->events[i].type, c->events[i].sample, c->events[i].offset});
  }
  return ++o.chunks == o.stop_after;
}

output read_with(const std::string &text, int threads, bool smooth, int stop_after = -1,
                 int *result = nullptr) {
  output o;
  o.stop_after = stop_after;
  parlanox_reader *r = parlanox_reader_create(take, &o);
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_THREADS, threads), 0);
  parlanox_reader_set(r, PARLANOX_READER_SMOOTH_JOINS, smooth);
  // Pushed in slices, so that pieces are in flight between pushes.
  int status = 0;
  for (size_t at = 0; at < text.size() && status == 0; at += 3000) {
    const std::string part = text.substr(at, 3000);
    status = parlanox_reader_push(r, part.data(), static_cast<long long>(part.size()));
  }
  if (status == 0) status = parlanox_reader_finish(r);
  if (result != nullptr) *result = status;
  parlanox_reader_destroy(r);
  return o;
}

const std::string &text() {
  static const std::string t = make_book(3000);
  return t;
}

TEST(ReaderThreads, AnyNumberOfWorkersGivesTheSerialOutput) {
  for (const bool smooth : {false, true}) {
    const output serial = read_with(text(), 1, smooth);
    ASSERT_GT(serial.chunks, 20);
    for (const int threads : {2, 5, 0}) {
      EXPECT_TRUE(read_with(text(), threads, smooth) == serial) << threads << " threads";
    }
  }
}

TEST(ReaderThreads, StoppingOrDestroyingWithPiecesInFlightIsClean) {
  int result = 0;
  const output stopped = read_with(text(), 4, true, 3, &result);
  EXPECT_EQ(result, PARLANOX_READER_STOPPED);
  EXPECT_EQ(stopped.chunks, 3);

  output o;
  parlanox_reader *r = parlanox_reader_create(take, &o);
  parlanox_reader_set(r, PARLANOX_READER_THREADS, 4);
  EXPECT_EQ(parlanox_reader_push(r, text().data(), static_cast<long long>(text().size())), 0);
  parlanox_reader_destroy(r);  // unfinished, with pieces queued
}

TEST(ReaderThreads, ReadersOnSeveralThreadsAtOnce) {
  const output serial = read_with(text(), 1, true);
  std::vector<output> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&results, t] { results[t] = read_with(text(), 1 + t % 2 * 2, true); });
  }
  for (std::thread &th : threads) th.join();
  for (const output &o : results) EXPECT_TRUE(o == serial);
}

}  // namespace
