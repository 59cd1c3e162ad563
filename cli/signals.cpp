#include "signals.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace parlanox_cli {
namespace {

using path_char = std::filesystem::path::value_type;

// The handler reads only this pointer and the buffer it points to: the
// buffer is filled before the pointer is set and the pointer is cleared
// before the buffer changes, so the handler sees a whole path or none.
path_char pending_storage[4096];
std::atomic<const path_char*> pending{nullptr};
static_assert(std::atomic<const path_char*>::is_always_lock_free);

void remove_pending() {
  const path_char* p = pending.load();
  if (p != nullptr) remove_file_from_handler(p);
}

#ifdef _WIN32

extern "C" void on_exit_signal(int sig) {
  remove_pending();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

#else

// What each signal did before, for the faults: a sanitizer's or debugger's
// handler must still see them.
struct sigaction previous[NSIG];

// Faults the program causes itself: returning from the handler runs the
// faulting instruction again, which then meets its previous handling.
bool is_fault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

extern "C" void on_exit_signal(int sig, siginfo_t* info, void*) {
  remove_pending();
  const bool own_fault = is_fault(sig) && info != nullptr && info->si_code > 0;
  if (is_fault(sig)) {
    sigaction(sig, &previous[sig], nullptr);
  } else {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
  }
  // Blocked while the handler runs, the signal is delivered again as it returns.
  if (!own_fault) raise(sig);
}

// Every signal whose default action ends the process.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV,
    SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ,   SIGVTALRM,
    SIGPROF, SIGSYS,
#ifdef __linux__
    SIGSTKFLT, SIGIO, SIGPWR,
#endif
};

void catch_signal(int sig, const struct sigaction& action) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) != 0) return;
  const bool plain = (old.sa_flags & SA_SIGINFO) == 0;
  // Started ignored, a signal stays ignored; a handler already there (a
  // profiler's timer) keeps its signal, except for faults, passed on above.
  if (plain && old.sa_handler == SIG_IGN) {
    if (sig != SIGPIPE) return;
  } else if (!(plain && old.sa_handler == SIG_DFL) && !is_fault(sig)) {
    return;
  }
  previous[sig] = old;
  sigaction(sig, &action, nullptr);
}

#endif

}  // namespace

void install_exit_signal_handlers() {
#ifdef _WIN32
  for (const int sig : {SIGINT, SIGTERM, SIGBREAK, SIGABRT}) std::signal(sig, on_exit_signal);
#else
  struct sigaction action {};
  action.sa_sigaction = on_exit_signal;
  action.sa_flags = SA_SIGINFO;
  sigfillset(&action.sa_mask);  // no second handler runs inside the first
  for (const int sig : ENDING_SIGNALS) catch_signal(sig, action);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < NSIG; ++sig) catch_signal(sig, action);
#endif
#endif
}

bool set_pending_temp(const std::filesystem::path& p) {
  pending.store(nullptr);
  const std::filesystem::path::string_type& s = p.native();
  if (s.empty() || s.size() >= sizeof pending_storage / sizeof pending_storage[0]) return s.empty();
  std::memcpy(pending_storage, s.c_str(), (s.size() + 1) * sizeof(path_char));
  pending.store(pending_storage);
  return true;
}

void clear_pending_temp() { pending.store(nullptr); }

}  // namespace parlanox_cli
