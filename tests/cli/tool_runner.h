// Runs the built parlanox tool as a user would, with chosen standard
// streams, and collects what it printed, its exit status and its peak memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct tool_run {
  int status = -1;      // exit status, or 128 + signal
  std::string out;      // standard output
  std::string err;      // standard error
  long peak_rss_kb = 0;
};

struct tool_streams {
  std::string input;          // fed to standard input, which then ends
  bool stdout_terminal = false;  // give the tool a terminal instead of a pipe
  bool stderr_terminal = false;
  std::filesystem::path out_file;  // when set, standard output goes to this file
  std::filesystem::path cwd;       // working directory, if not the current one
};

tool_run run_tool(const std::vector<std::string>& args, const tool_streams& streams = {});

// Starts the tool in cwd with standard input left open, waits until a file
// ending in ".part" appears there (its temporary output), then sends sig.
// Returns the exit status as run_tool does, or -1 when no such file appeared.
int interrupt_tool(const std::vector<std::string>& args, const std::filesystem::path& cwd, int sig);

struct line_by_line_run {
  int status = -1;
  bool first_before_rest = false;  // first_bytes of output came before `rest` was written
  std::string out;
};

// Starts the tool with pipes for standard input and output, writes `first`,
// waits (up to a minute) for first_bytes of output, then writes `rest` and
// ends the input.
line_by_line_run feed_line_by_line(const std::vector<std::string>& args, const std::string& first,
                                   const std::string& rest, std::size_t first_bytes);
