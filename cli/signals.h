// Ending on a signal without leaving a partial output file behind.
#pragma once

#include <filesystem>

#ifndef _WIN32
#include <signal.h>
#endif

namespace parlanox_cli {

// Catches every signal that would end the process and can be caught; the
// handler removes the pending temporary file and then lets the signal end
// the process as it would have (same status, core dump where usual).
// Signals the process was started with ignored stay ignored, as nohup and
// background jobs expect, except SIGPIPE: the tool always ends quietly, as
// by SIGPIPE, when the reader of its output goes away. A handler already in
// place (a profiler's) keeps its signal; faults go on to theirs.
void install_exit_signal_handlers();

// Temporary files a signal must remove (the audio's, the timings').
inline constexpr int PENDING_TEMP_SLOTS = 4;
// Keeps p for removal by a signal and returns its slot; -1 when p is empty,
// too long to keep or every slot is taken.
int hold_pending_temp(const std::filesystem::path &p);
// Forgets the file in slot (nothing for -1), once it is renamed or removed.
void release_pending_temp(int slot);

// While one lives, signals wait: a temporary file is made and handed to
// hold_pending_temp under one, so that no signal can fall between the two.
class signals_deferred {
 public:
  signals_deferred();
  ~signals_deferred();
  signals_deferred(const signals_deferred &) = delete;
  signals_deferred &operator=(const signals_deferred &) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;
#endif
};

}  // namespace parlanox_cli
