// A callback may look at its reader (get, get_report) and nothing more:
// every other call on it from inside the callback fails with -1, or for
// destroy does nothing, and the reading goes on as if it had not been made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_text.h"
#include "reading.h"

namespace {

struct entry_point {
  const char *name;
  int (*call)(parlanox_reader *r);  // what it returned; destroy gives 0
  int refused;                      // what it must return from a callback
};

const entry_point ENTRY_POINTS[] = {
    {"push", [](parlanox_reader *r) { return parlanox_reader_push(r, "Intruder.", -1); }, -1},
    {"push nothing", [](parlanox_reader *r) { return parlanox_reader_push(r, "", 0); }, -1},
    {"flush", parlanox_reader_flush, -1},
    {"finish", parlanox_reader_finish, -1},
    {"set", [](parlanox_reader *r) { return parlanox_reader_set(r, PARLANOX_READER_RATE, 90); },
     -1},
    {"destroy",
     [](parlanox_reader *r) {
       parlanox_reader_destroy(r);
       return 0;
     },
     0},
    // Looking is allowed.
    {"get", [](parlanox_reader *r) { return parlanox_reader_get(r, PARLANOX_READER_RATE); }, 79},
    {"get_report",
     [](parlanox_reader *r) {
       parlanox_reader_report report;
       return parlanox_reader_get_report(r, &report);
     },
     0},
};

struct intruding {
  reading out;
  const entry_point *entry = nullptr;
  parlanox_reader *reader = nullptr;
  std::vector<int> results;
};

int intrude(void *user, const parlanox_reader_chunk *c) {
  auto &in = *static_cast<intruding *>(user);
  if (in.entry != nullptr) in.results.push_back(in.entry->call(in.reader));
  return collect(&in.out, c);
}

// Pushed in parts with a flush between, so the callback runs inside push,
// flush and finish.
reading read_intruded(const std::string &text, int threads, int prepare, const entry_point *entry,
                      std::vector<int> *results) {
  intruding in;
  in.entry = entry;
  in.out.keep_samples = false;
  in.reader = parlanox_reader_create(intrude, &in);
  parlanox_reader_set(in.reader, PARLANOX_READER_THREADS, threads);
  parlanox_reader_set(in.reader, PARLANOX_READER_PREPARE, prepare);
  const size_t third = text.size() / 3;
  int result = parlanox_reader_push(in.reader, text.data(), static_cast<long long>(third));
  if (result == 0) result = parlanox_reader_flush(in.reader);
  if (result == 0) result = parlanox_reader_push(in.reader, text.data() + third, -1);
  if (result == 0) result = parlanox_reader_finish(in.reader);
  in.out.result = result;
  parlanox_reader_get_report(in.reader, &in.out.report);
  parlanox_reader_destroy(in.reader);
  *results = in.results;
  return in.out;
}

TEST(ReaderReentrancy, CallsFromTheCallbackAreRefusedAndChangeNothing) {
  const std::string text = make_book(400);
  for (const int threads : {1, 3}) {
    for (const int prepare : {0, 1}) {
      std::vector<int> none;
      const reading plain = read_intruded(text, threads, prepare, nullptr, &none);
      ASSERT_EQ(plain.result, 0);
      ASSERT_GT(plain.chunks.size(), 3u);
      for (const entry_point &entry : ENTRY_POINTS) {
        SCOPED_TRACE(std::string(entry.name) + ", " + std::to_string(threads) + " threads" +
                     (prepare ? ", prepared" : ""));
        std::vector<int> results;
        const reading intruded = read_intruded(text, threads, prepare, &entry, &results);
        EXPECT_EQ(intruded.result, 0);
        EXPECT_EQ(results, std::vector<int>(plain.chunks.size(), entry.refused));
        EXPECT_EQ(intruded.digest, plain.digest);
        EXPECT_TRUE(intruded.events == plain.events);
        EXPECT_EQ(intruded.report.pieces_spoken, plain.report.pieces_spoken);
      }
    }
  }
}

}  // namespace
