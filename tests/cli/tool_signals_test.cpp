// How the tool ends on a signal, a file size limit or a reader that goes away.
#include <signal.h>

#include <cstring>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

const std::string SPOKEN = "Hello.";

std::string long_text() {
  std::string text;
  while (text.size() < 20000) text += "The quick brown fox jumps over the lazy dog. ";
  return text;
}

// AddressSanitizer's own handler takes the faults it watches; it reports
// and, as the sanitizer tests run it, ends the tool with abort().
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZER_TAKES_FAULTS = true;
#else
constexpr bool SANITIZER_TAKES_FAULTS = false;
#endif

TEST(ToolSignals, ASignalThatEndsTheRunLeavesNoFileBehind) {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGSEGV, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGIO,   SIGPWR};
  signals.push_back(SIGRTMIN);
  signals.push_back(SIGRTMAX);
  for (const int sig : signals) {
    SCOPED_TRACE(strsignal(sig));
    const scratch_dir dir;
    const tool_run r = interrupt_tool({"-f", "-", "-w", "out.wav"}, sig, {.cwd = dir.path()});
    const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
    if (fault && SANITIZER_TAKES_FAULTS) {
      EXPECT_EQ(r.status, 128 + SIGABRT);
    } else {
      EXPECT_EQ(r.status, 128 + sig);
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
  }
}

// A signal the tool was started with ignored (nohup, a background job) does
// not end it; SIGPIPE is the exception, so that a closed pipe ends it quietly.
TEST(ToolSignals, ASignalStartedIgnoredStaysIgnoredButSigpipe) {
  const struct {
    int sig;
    int status;
    std::vector<std::string> left;
  } cases[] = {
      {SIGHUP, 0, {"out.wav"}},
      {SIGINT, 0, {"out.wav"}},
      {SIGTERM, 0, {"out.wav"}},
      {SIGPIPE, 128 + SIGPIPE, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    const scratch_dir dir;
    const tool_run r =
        interrupt_tool({"--exact-joins", "-f", "-", "-w", "out.wav"}, c.sig,
                       {.input = SPOKEN, .cwd = dir.path(), .ignored_signals = {c.sig}});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.entries(), c.left);
    if (c.status == 0) {
      EXPECT_TRUE(parse_wav(read_bytes(dir.path() / "out.wav")).samples == library_speech(SPOKEN));
    }
  }
}

// As under `ulimit -f`: the signal ends the run, or, when it is ignored, the
// write fails; either way nothing is left.
TEST(ToolSignals, AFileSizeLimitLeavesNoPartialFile) {
  const struct {
    bool ignored;
    int status;
    const char *message;
  } cases[] = {
      {false, 128 + SIGXFSZ, ""},
      {true, 1, "parlanox: cannot write 'out.wav': File too large\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ignored ? "ignored" : "default");
    const scratch_dir dir;
    tool_streams streams{.cwd = dir.path(), .file_size_limit = 16384};
    if (c.ignored) streams.ignored_signals = {SIGXFSZ};
    const tool_run r = run_tool({"-w", "out.wav", long_text()}, streams);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{});
  }
}

// As `parlanox ... | head -c N`: the tool ends at once, by SIGPIPE, with
// nothing on standard error.
TEST(ToolSignals, AReaderThatClosesThePipeEndsTheToolQuietly) {
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "Line " + std::to_string(i) + " of many.\n";
  const std::string text = long_text();
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::size_t read;
  } cases[] = {
      {{"-x"}, lines, 10},
      {{"--stdout", text}, "", 1000},
      {{"--raw", text}, "", 1000},
      {{"-w", "-", text}, "", 1000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args[0]);
    const tool_run r = run_tool(c.args, {.input = c.input, .stdout_limit = c.read});
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.size(), c.read);
  }
}

}  // namespace
