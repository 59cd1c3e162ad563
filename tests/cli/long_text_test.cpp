// Long and streaming input through the tool: a book is the reader's output
// in small memory, and standard input is spoken as it arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "book_text.h"
#include "parlanox.h"
#include "parlanox_reader.h"
#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

struct collected {
  std::vector<short> samples;
  long long events = 0;
};

int collect(void *user, const parlanox_reader_chunk *c) {
  auto &out = *static_cast<collected *>(user);
  out.samples.insert(out.samples.end(), c->samples, c->samples + c->sample_count);
  out.events += c->event_count;
  return 0;
}

// What the reader gives for a text pushed whole, with smooth joins (the
// tool's default) or without.
collected reader_output(const std::string &text, bool smooth = true) {
  collected out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  parlanox_reader_set(r, PARLANOX_READER_SMOOTH_JOINS, smooth);
  parlanox_reader_push(r, text.data(), static_cast<long long>(text.size()));
  parlanox_reader_finish(r);
  parlanox_reader_destroy(r);
  return out;
}

TEST(LongText, ABookThroughTheToolIsTheReadersOutputInSmallMemory) {
  const std::string book = make_book(5200);
  const scratch_dir dir;
  write_bytes(dir.path() / "book.txt", book);

  const tool_run r = run_tool(
      {"-q", "--literal", "-j", "4", "-f", "book.txt", "-w", "book.wav", "--timings", "book.jsonl"},
      {.cwd = dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Far less than the audio (about 80 MB): it is streamed, not held, with a
  // few pieces in flight on the worker threads.
  EXPECT_LT(r.peak_rss_kb, 16 * 1024);
  const wav_file w = parse_wav(read_bytes(dir.path() / "book.wav"));
  ASSERT_TRUE(w.ok);
  const collected expected = reader_output(book);
  EXPECT_EQ(w.samples.size(), expected.samples.size());
  EXPECT_TRUE(w.samples == expected.samples);

  std::istringstream timings(read_bytes(dir.path() / "book.jsonl"));
  long long lines = 0;
  for (std::string line; std::getline(timings, line); ++lines) {
    ASSERT_EQ(line.rfind("{\"type\":\"", 0), 0u) << line;
    ASSERT_EQ(line.back(), '}') << line;
  }
  EXPECT_EQ(lines, expected.events);

  const tool_run exact =
      run_tool({"-q", "--literal", "--exact-joins", "-f", "book.txt", "--raw", "--stdout"},
               {.cwd = dir.path()});
  ASSERT_EQ(exact.status, 0) << exact.err;
  EXPECT_TRUE(parse_raw(exact.out) == reader_output(book, false).samples);
}

TEST(LongText, StandardInputIsSpokenLineByLineAsItArrives) {
  const std::string first = "The first line is heard at once.\n";
  const std::string rest = "The second line comes later.\n";
  const std::vector<short> first_audio = reader_output(first).samples;
  ASSERT_FALSE(first_audio.empty());
  for (const std::vector<std::string> &args : {std::vector<std::string>{"--raw", "--stdout"},
                                               std::vector<std::string>{"-f", "-", "--stdout"}}) {
    const bool raw = args[0] == "--raw";
    const std::size_t header = raw ? 0 : 44;
    const line_by_line_run r =
        feed_line_by_line(args, first, rest, header + 2 * first_audio.size());
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(r.first_before_rest) << args[0];
    const std::vector<short> all = raw ? parse_raw(r.out) : parse_wav(r.out).samples;
    // The first line as the reader says it alone, then the second.
    ASSERT_GE(all.size(), first_audio.size());
    EXPECT_TRUE(std::equal(first_audio.begin(), first_audio.end(), all.begin()));
    EXPECT_GT(all.size(), first_audio.size() + PARLANOX_SAMPLE_RATE);  // a second more
  }
}

}  // namespace
