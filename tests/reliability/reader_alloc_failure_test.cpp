// Allocation failure in the reader: the Nth allocation (malloc, calloc,
// realloc or operator new, on any thread) fails, for every N that one
// reading makes. Every call then returns, 0 or -1, a reading whose calls
// all returned 0 is the reading without failures, and destroy leaves no
// block behind; with one thread and with workers, preparation on and off.
#include <gtest/gtest.h>

#include <string>

#include "failing_allocator.h"
#include "parlanox_reader.h"

namespace {

// What a reading gave, without allocating: digests of the audio and events.
struct outcome {
  unsigned long long audio = 14695981039346656037ull;
  unsigned long long events = 14695981039346656037ull;
  int chunks = 0;
  int results[6] = {-9, -9, -9, -9, -9, -9};  // set, push, flush, push, finish, create
  bool operator==(const outcome &o) const {
    return audio == o.audio && events == o.events && chunks == o.chunks;
  }
};

void mix(unsigned long long &h, long long v) {
  h = (h ^ static_cast<unsigned long long>(v)) * 1099511628211ull;
}

int take(void *user, const parlanox_reader_chunk *c) {
  auto &o = *static_cast<outcome *>(user);
  for (int i = 0; i < c->sample_count; ++i) mix(o.audio, c->samples[i]);
  for (int i = 0; i < c->event_count; ++i) {
    mix(o.events, c->events[i].type);
    mix(o.events, c->events[i].sample);
    mix(o.events, c->events[i].offset);
  }
  ++o.chunks;
  return 0;
}

const char TEXT[] =
    "On 3 May 2024 the caf\xc3\xa9 sold 12 cakes for $4.50 each. Dr. Smith said so!\n"
    "The second line, a little longer, goes on past a comma; and ends here?\n"
    "The last one is not finished";

// One reading; the allocator is armed around everything the reader does.
outcome read_failing(int fail_at, int threads, int prepare, int *calls, int *live) {
  outcome o;
  failing_allocator::arm(fail_at);
  parlanox_reader *r = parlanox_reader_create(take, &o);
  if (r == nullptr) {
    for (int &result : o.results) result = -1;  // the reader was never made
  } else {
    o.results[5] = 0;
    o.results[0] = parlanox_reader_set(r, PARLANOX_READER_THREADS, threads) |
                   parlanox_reader_set(r, PARLANOX_READER_PREPARE, prepare);
    const std::string_view text(TEXT);
    const std::size_t half = text.size() / 2;
    o.results[1] = parlanox_reader_push(r, text.data(), static_cast<long long>(half));
    o.results[2] = parlanox_reader_flush(r);
    o.results[3] =
        parlanox_reader_push(r, text.data() + half, static_cast<long long>(text.size() - half));
    o.results[4] = parlanox_reader_finish(r);
    parlanox_reader_destroy(r);
  }
  *calls = failing_allocator::calls();
  *live = failing_allocator::live_blocks();
  failing_allocator::disarm();
  return o;
}

TEST(ReaderAllocationFailure, EveryCallReturnsAndDestroyFreesEverything) {
  for (const int threads : {1, 3}) {
    for (const int prepare : {0, 1}) {
      SCOPED_TRACE(std::to_string(threads) + " threads" + (prepare ? ", prepared" : ""));
      int calls = 0;
      int live = 0;
      read_failing(0, threads, prepare, &calls, &live);  // what is made once a process
      const outcome reference = read_failing(0, threads, prepare, &calls, &live);
      ASSERT_EQ(live, 0);
      ASSERT_GE(reference.chunks, 2);
      for (const int result : reference.results) ASSERT_EQ(result, 0);
      // With workers the count varies a little from run to run.
      const int last = calls + calls / 4 + 8;
      bool succeeded = false;
      for (int n = 1; n <= last; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        int made = 0;
        const outcome o = read_failing(n, threads, prepare, &made, &live);
        EXPECT_EQ(live, 0);
        bool all_zero = true;
        for (const int result : o.results) {
          EXPECT_TRUE(result == 0 || result == -1) << result;
          all_zero = all_zero && result == 0;
        }
        // Once a call failed, the reader stays failed.
        for (int i = 2; i < 5; ++i) {
          if (o.results[i - 1] == -1) {
            EXPECT_EQ(o.results[i], -1) << "call " << i;
          }
        }
        if (all_zero) {
          EXPECT_TRUE(o == reference) << "a reading that failed nothing differs";
        }
        if (made < n) {
          EXPECT_TRUE(all_zero);
          succeeded = true;
          break;
        }
      }
      EXPECT_TRUE(succeeded) << "no run got past its allocations";
    }
  }
}

}  // namespace
