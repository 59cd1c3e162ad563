// The reader's worker threads: any number of them gives the serial output,
// sample for sample and event for event, and stopping or destroying a
// reader with pieces in flight is clean. Run under ThreadSanitizer by the
// tsan preset, together with the engine's thread tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "book_text.h"
#include "parlanox_reader.h"

namespace {

// What one reading delivered, in comparable form. The samples are folded into a 64-bit hash
// instead of being kept, while events, texts and places are kept whole. The comparison leaves out
// stop_after, which is an instruction to the callback and not something the reader produced.
struct output {
  unsigned long long digest = 14695981039346656037ull;
  std::vector<long long> events;   // type, sample and offset of each
  std::vector<std::string> texts;  // each chunk's text, and each event's
  std::vector<long long> places;   // each chunk's offset, line, rate and pitch
  int chunks = 0;
  int stop_after = -1;
  bool operator==(const output &o) const {
    return digest == o.digest && events == o.events && chunks == o.chunks && texts == o.texts &&
           places == o.places;
  }
};

// The reader's callback for these tests. It copies texts by pointer and length, so an output can
// still be compared after its reader is destroyed.
int take(void *user, const parlanox_reader_chunk *c) {
  auto &o = *static_cast<output *>(user);
  for (int i = 0; i < c->sample_count; ++i) {
    // The cast to unsigned short keeps a negative sample to 16 bits: -1 enters as 65535 and not as
    // a 64-bit pattern of ones. Multiplying after each xor makes the digest depend on the order of
    // the samples, so swapped pieces show up.
    o.digest = (o.digest ^ static_cast<unsigned short>(c->samples[i])) * 1099511628211ull;
  }
  for (int i = 0; i < c->event_count; ++i) {
    const parlanox_reader_event &e = c->events[i];
    o.events.insert(o.events.end(), {e.type, e.sample, e.offset});
    if (e.text != nullptr) o.texts.emplace_back(e.text, static_cast<size_t>(e.length));
  }
  o.texts.emplace_back(c->text, static_cast<size_t>(c->text_length));
  // Five values go in for each chunk, first_sample being the last.
  o.places.insert(o.places.end(), {c->offset, c->line, c->rate, c->pitch, c->first_sample});
  // Gives 1, which asks the reader to stop, on the chunk whose number equals stop_after, and 0
  // otherwise. The count is at least 1 here, so the default of -1 never matches.
  return ++o.chunks == o.stop_after;
}

// Reads the text in one go with the given settings. A push that returns nonzero ends the loop and
// skips finish, and that status goes to result. The reader holds the address of the local o, so it
// is destroyed before o is returned.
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

// Built on first use and then shared by the tests; initialization of a local static is
// thread-safe.
const std::string &text() {
  static const std::string t = make_book(3000);
  return t;
}

TEST(ReaderThreads, AnyNumberOfWorkersGivesTheSerialOutput) {
  for (const bool smooth : {false, true}) {
    const output serial = read_with(text(), 1, smooth);
    // Enough chunks that delivery out of order would have room to happen.
    ASSERT_GT(serial.chunks, 20);
    for (const int threads : {2, 5, 0}) {
      EXPECT_TRUE(read_with(text(), threads, smooth) == serial) << threads << " threads";
    }
  }
}

// How a host hands its input over: whole, in small slices, or a line at a
// time with a flush after each.
enum class pushing { whole, slices, lines_flushed };

struct full_reading {
  output o;
  std::vector<int> chunks_at_flush;  // chunks delivered when each flush returned
  std::vector<int> results;
  parlanox_reader_report report{};
};

// Unlike read_with, goes on after a failed call and records each return value, so failures can be
// compared too. A setting of 0 means none; any other is switched on with the value 1. The report
// is fetched after finish, while the reader still exists.
full_reading read_pushed(const std::string &text, int threads, int setting, pushing how) {
  full_reading out;
  parlanox_reader *r = parlanox_reader_create(take, &out.o);
  parlanox_reader_set(r, PARLANOX_READER_THREADS, threads);
  if (setting != 0) {
    EXPECT_EQ(parlanox_reader_set(r, setting, 1), 0);
  }
  const size_t step = how == pushing::slices ? 7 : text.size();
  for (size_t at = 0; at < text.size();) {
    size_t n = std::min(step, text.size() - at);
    // Takes the line with its newline: in "One line.\nTwo" the newline is at 9, so n is 10. For a
    // last line without one, past the start of the text, find gives npos, the sum stays huge, and
    // min keeps the rest.
    if (how == pushing::lines_flushed) n = std::min(n, text.find('\n', at) - at + 1);
    out.results.push_back(parlanox_reader_push(r, text.data() + at, static_cast<long long>(n)));
    at += n;
    if (how == pushing::lines_flushed) {
      out.results.push_back(parlanox_reader_flush(r));
      // Comparing these counts with the serial ones shows that flush, with workers too, returns
      // only after the same chunks were delivered.
      out.chunks_at_flush.push_back(out.o.chunks);
    }
  }
  out.results.push_back(parlanox_reader_finish(r));
  parlanox_reader_get_report(r, &out.report);
  parlanox_reader_destroy(r);
  return out;
}

TEST(ReaderThreads, EveryWayOfPushingGivesTheSerialOutputAndReport) {
  std::string long_word = "Before ";
  long_word += std::string(600, 'b') + "x after.\n";
  struct input {
    const char *what;
    std::string text;
    int setting;
    bool noted;  // skips or cuts a word, which the report tells
  };
  const input inputs[] = {
      {"book", make_book(600), 0, false},
      {"book, prepared", make_book(400) + "\nOn 3 May 2021 it cost $4.50 (10%).\n",
       PARLANOX_READER_PREPARE, false},
      {"a word cut, lines", "One line.\nTwo\n" + long_word + "Three.", PARLANOX_READER_LINES, true},
      {"phonemes, bad lines skipped", "AA1 B\nXX ZZ\r\n  OW1\nQQ1\nHH AH0 L OW1\n",
       PARLANOX_READER_PHONEMES, true},
  };
  for (const input &in : inputs) {
    for (const pushing how : {pushing::whole, pushing::slices, pushing::lines_flushed}) {
      const full_reading serial = read_pushed(in.text, 1, in.setting, how);
      const full_reading threaded = read_pushed(in.text, 3, in.setting, how);
      const std::string what = std::string(in.what) + ", pushing " + std::to_string(int(how));
      ASSERT_GT(serial.o.chunks, 1) << what;
      EXPECT_TRUE(threaded.o == serial.o) << what;
      EXPECT_EQ(threaded.chunks_at_flush, serial.chunks_at_flush) << what;
      EXPECT_EQ(threaded.results, serial.results) << what;
      const parlanox_reader_report &a = serial.report, &b = threaded.report;
      EXPECT_EQ(b.pieces_spoken, a.pieces_spoken) << what;
      EXPECT_EQ(b.pieces_skipped, a.pieces_skipped) << what;
      EXPECT_EQ(b.samples, a.samples) << what;
      EXPECT_EQ(b.first_skip_offset, a.first_skip_offset) << what;
      EXPECT_EQ(b.first_skip_line, a.first_skip_line) << what;
      EXPECT_EQ(b.first_skip_column, a.first_skip_column) << what;
      // Compares the characters, not the pointers, and two null pointers count as equal.
      EXPECT_STREQ(b.first_skip_text, a.first_skip_text) << what;
      EXPECT_EQ(b.first_skip_bad_name, a.first_skip_bad_name) << what;
      EXPECT_EQ(b.words_cut, a.words_cut) << what;
      // Checks that the input did what it was chosen for. Looking at the serial report is enough,
      // since the threaded one was just compared with it.
      EXPECT_EQ(a.pieces_skipped + a.words_cut > 0, in.noted) << what;
    }
  }
}

TEST(ReaderThreads, StoppingOrDestroyingWithPiecesInFlightIsClean) {
  int result = 0;
  // The callback asks to stop at the third chunk, and no fourth may arrive even if workers have
  // later pieces ready.
  const output stopped = read_with(text(), 4, true, 3, &result);
  EXPECT_EQ(result, PARLANOX_READER_STOPPED);
  EXPECT_EQ(stopped.chunks, 3);

  // Declared before the reader and alive past destroy, because the callback writes into it.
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
    // Threads 0 and 2 read serially, 1 and 3 with three workers. Each writes only its own element
    // of a vector that is never resized, so no lock is needed.
    threads.emplace_back([&results, t] { results[t] = read_with(text(), 1 + t % 2 * 2, true); });
  }
  for (std::thread &th : threads) th.join();
  for (const output &o : results) EXPECT_TRUE(o == serial);
}

// Text outside ASCII, prepared by readers on several threads before any
// other reading: they load the platform's text library and make their
// threads' transliterators at the same moment.
TEST(ReaderThreads, PreparingOnSeveralThreadsAtOnceFirstIsAsSerial) {
  const std::string text =
      "Caf\u00e9 \u201cLe Petit\u201d, \u041f\u0440\u0438\u0432\u0435\u0442 "
      "\u6771\u4eac \U0001F600 \U0001F1EB\U0001F1F7.\n" +
      make_book(60);
  std::vector<full_reading> results(4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&results, &text, t] {
      results[t] = read_pushed(text, 1, PARLANOX_READER_PREPARE, pushing::whole);
    });
  }
  for (std::thread &th : threads) th.join();
  // Runs after the joins on purpose: done earlier, it would be the first use, and the four threads
  // would no longer meet it together.
  const full_reading serial = read_pushed(text, 1, PARLANOX_READER_PREPARE, pushing::whole);
  ASSERT_GT(serial.o.chunks, 0);
  for (const full_reading &r : results) EXPECT_TRUE(r.o == serial.o);
}

// With workers busy, calls from the callback on its own reader are refused
// and change nothing, destroy among them.
struct intruder {
  output o;
  parlanox_reader *reader = nullptr;
  int refused = 0;
};

// Counts one for each of the three calls that returns -1. The chunk is read only after all four
// calls, so they must leave it intact as well.
int intrude(void *user, const parlanox_reader_chunk *c) {
  auto &in = *static_cast<intruder *>(user);
  in.refused += parlanox_reader_finish(in.reader) == -1;
  in.refused += parlanox_reader_push(in.reader, "x", 1) == -1;
  in.refused += parlanox_reader_flush(in.reader) == -1;
  parlanox_reader_destroy(in.reader);
  return take(&in.o, c);
}

TEST(ReaderThreads, CallsFromTheCallbackWithWorkersChangeNothing) {
  const std::string part = text().substr(0, 20000);
  // Smooth joins are off here, and the reader below keeps its default, so equality also relies on
  // that default being off.
  const output serial = read_with(part, 1, false);
  intruder in;
  in.reader = parlanox_reader_create(intrude, &in);
  ASSERT_EQ(parlanox_reader_set(in.reader, PARLANOX_READER_THREADS, 4), 0);
  for (size_t at = 0; at < part.size(); at += 3000) {
    const std::string slice = part.substr(at, 3000);
    ASSERT_EQ(parlanox_reader_push(in.reader, slice.data(), static_cast<long long>(slice.size())),
              0);
  }
  ASSERT_EQ(parlanox_reader_finish(in.reader), 0);
  parlanox_reader_destroy(in.reader);
  EXPECT_TRUE(in.o == serial);
  // Finish, push and flush are each refused once per chunk, so 10 chunks would give 30. Destroy
  // returns nothing to count; that it did nothing shows in the later calls succeeding and the
  // output matching.
  EXPECT_EQ(in.refused, 3 * serial.chunks);
}

}  // namespace
