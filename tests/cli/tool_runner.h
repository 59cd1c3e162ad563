// Runs the built parlanox tool as a user would, with chosen standard
// streams, and collects what it printed, its exit status and its peak memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct tool_run {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output
  std::string err;  // standard error
  long peak_rss_kb = 0;
};

struct user_ids {
  uid_t uid;
  gid_t gid;
};

// The tool starts with every signal at its default action and no core dumps,
// whatever the test runner was started with, unless asked otherwise here.
struct tool_streams {
  std::string input;             // fed to standard input, which then ends
  bool stdout_terminal = false;  // give the tool a terminal instead of a pipe
  bool stderr_terminal = false;
  std::filesystem::path out_file;  // when set, standard output goes to this file
  std::filesystem::path cwd;       // working directory, if not the current one
  // Standard output is closed after this many bytes, as `| head -c N` does
  // (0: everything is read).
  std::size_t stdout_limit = 0;
  std::optional<user_ids> as_user;       // run as this user (the test must be root)
  std::vector<int> ignored_signals;      // started ignored, as under nohup
  long long file_size_limit = 0;         // bytes, as `ulimit -f` (0: no limit)
  std::vector<std::string> environment;  // "NAME=value" added to the tool's
  // Seconds before the tool is sent SIGALRM, as a hung run would be ended
  // (0: never).
  unsigned time_limit = 0;
};

tool_run run_tool(const std::vector<std::string> &args, const tool_streams &streams = {});

// Starts the tool in streams.cwd with standard input left open, waits until
// a new entry appears there (its temporary output), sends sig, then feeds
// streams.input and ends standard input. The status is -1 when no entry
// appeared (the tool is then killed).
tool_run interrupt_tool(const std::vector<std::string> &args, int sig, const tool_streams &streams);

// An unprivileged user to run the tool as when the tests run as root.
user_ids unprivileged_user();

struct line_by_line_run {
  int status = -1;
  bool first_before_rest = false;  // first_bytes of output came before `rest` was written
  std::string out;
};

// Starts the tool with pipes for standard input and output, writes `first`,
// waits (up to a minute) for first_bytes of output, then writes `rest` and
// ends the input.
line_by_line_run feed_line_by_line(const std::vector<std::string> &args, const std::string &first,
                                   const std::string &rest, std::size_t first_bytes);
