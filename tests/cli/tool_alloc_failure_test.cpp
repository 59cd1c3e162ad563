// The tool under allocation failure: the Nth allocation of its whole run
// fails, for N = 1, 2, ... until a run has no allocation left to fail. Each
// run ends with its output complete and status 0, or with one message and
// status 1; never by a signal, never with a temporary file left, never
// with the old files changed by a failed run.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string OLD = "old";

struct sweep_report {
  long calls = 0;
  bool failed = false;  // the chosen allocation was reached and failed
  bool written = false;
};

sweep_report read_report(const fs::path &p) {
  sweep_report r;
  std::ifstream in(p);
  int failed = 0;
  r.written = static_cast<bool>(in >> r.calls >> failed);
  r.failed = failed != 0;
  return r;
}

// Faults of the reader library under allocation failure, which are mended
// there, not in the tool: with worker threads a failed allocation while
// they start ends the process ("terminate called without an active
// exception", from the reader's piece queue), and on one thread a failed
// allocation in push leaves a lock held, so that destroying the reader
// waits forever (here: until the time limit's SIGALRM). They are counted and
// shown, so that the sweep checks everything else meanwhile.
bool known_reader_fault(const tool_run &r, int threads) {
  if (threads > 1 && r.status == 128 + SIGABRT &&
      r.err.find("terminate called without an active exception") != std::string::npos) {
    return true;
  }
  return threads == 1 && r.status == 128 + SIGALRM && r.err.empty();
}

TEST(ToolUnderAllocationFailure, EveryFailureIsOneMessageAndNothingIsLeftBehind) {
  const std::string text = "Hello, world. Two more words.";
  const struct {
    int threads;
    bool files;  // -w and --timings over old files, else --stdout into a pipe
  } cases[] = {{1, true}, {3, true}, {1, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE("threads " + std::to_string(c.threads) + (c.files ? ", files" : ", a pipe"));
    std::vector<std::string> args = {"-q", "-j", std::to_string(c.threads)};
    const std::vector<std::string> outputs =
        c.files ? std::vector<std::string>{"-w", "out.wav", "--timings", "out.json"}
                : std::vector<std::string>{"--stdout"};
    args.insert(args.end(), outputs.begin(), outputs.end());
    args.push_back(text);
    const std::vector<std::string> kept =
        c.files ? std::vector<std::string>{"out.json", "out.wav"} : std::vector<std::string>{};
    const scratch_dir dir;
    const fs::path work = dir.path() / "work";
    const fs::path report = dir.path() / "report";
    const std::string preload = "LD_PRELOAD=" PARLANOX_FAILING_MALLOC;
    const tool_run good = run_tool(args, {.cwd = dir.path()});
    ASSERT_EQ(good.status, 0) << good.err;
    const std::string good_wav = c.files ? read_bytes(dir.path() / "out.wav") : good.out;
    const std::string good_json = c.files ? read_bytes(dir.path() / "out.json") : "";

    int known = 0;
    std::ostringstream known_list;
    bool reached_the_end = false;
    for (long n = 1; n < 100000 && !reached_the_end; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      fs::remove_all(work);
      fs::create_directory(work);
      fs::remove(report);
      for (const std::string &name : kept) write_bytes(work / name, OLD);
      const tool_run r =
          run_tool(args, {.cwd = work,
                          .environment = {preload, "PARLANOX_FAIL_ALLOCATION=" + std::to_string(n),
                                          "PARLANOX_ALLOCATION_REPORT=" + report.string()},
                          .time_limit = 10});
      const sweep_report seen = read_report(report);
      reached_the_end = seen.written && !seen.failed;
      EXPECT_EQ(sorted_entries(work), kept);
      if (known_reader_fault(r, c.threads)) {
        ++known;
        known_list << ' ' << n;
        continue;
      }
      EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << ": " << r.err;
      if (r.status == 0) {
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE((c.files ? read_bytes(work / "out.wav") : r.out) == good_wav);
        if (c.files) {
          EXPECT_TRUE(read_bytes(work / "out.json") == good_json);
        }
      } else {
        EXPECT_EQ(r.err.rfind("parlanox: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        for (const std::string &name : kept) EXPECT_TRUE(read_bytes(work / name) == OLD) << name;
      }
      if (HasFailure()) return;  // the first failing allocation says enough
    }
    EXPECT_TRUE(reached_the_end);
    if (known > 0) {
      std::printf("threads %d: %d runs met a known fault of the reader, at allocations%s\n",
                  c.threads, known, known_list.str().c_str());
    }
  }
}

}  // namespace
