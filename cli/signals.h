// Ending on a signal without leaving a partial output file behind.
#pragma once

#include <filesystem>

namespace parlanox_cli {

// Catches every signal that would end the process and can be caught; the
// handler removes the pending temporary file and then lets the signal end
// the process as it would have (same status, core dump where usual).
// Signals the process was started with ignored stay ignored, as nohup and
// background jobs expect, except SIGPIPE: the tool always ends quietly, as
// by SIGPIPE, when the reader of its output goes away. A handler already in
// place (a profiler's) keeps its signal; faults go on to theirs.
void install_exit_signal_handlers();

// The temporary file a signal must remove, one per process; an empty path
// clears it. False when the path is too long to keep (it is not kept).
bool set_pending_temp(const std::filesystem::path& p);
void clear_pending_temp();

}  // namespace parlanox_cli
