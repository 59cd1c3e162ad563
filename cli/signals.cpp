#include "signals.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "system_io.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace parlanox_cli {
namespace {

using path_char = std::filesystem::path::value_type;

// The handler reads only these pointers and the buffers they point to: a
// buffer is filled before its pointer is set and the pointer is cleared
// before the buffer changes, so the handler sees a whole path or none.
constexpr std::size_t PATH_CAPACITY = 4096;
path_char pending_storage[PENDING_TEMP_SLOTS][PATH_CAPACITY];
std::atomic<const path_char *> pending[PENDING_TEMP_SLOTS];
static_assert(std::atomic<const path_char *>::is_always_lock_free);

void remove_pending() {
  for (const auto &slot : pending) {
    const path_char *p = slot.load();
    if (p != nullptr) remove_file_from_handler(p);
  }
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

extern "C" void on_exit_signal(int sig, siginfo_t *info, void *) {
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
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV, SIGUSR1,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef __linux__
    SIGSTKFLT, SIGIO,   SIGPWR,
#endif
};

void catch_signal(int sig, const struct sigaction &action) {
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

int hold_pending_temp(const std::filesystem::path &p) {
  const std::filesystem::path::string_type &s = p.native();
  if (s.empty() || s.size() >= PATH_CAPACITY) return -1;
  for (int slot = 0; slot < PENDING_TEMP_SLOTS; ++slot) {
    if (pending[slot].load() != nullptr) continue;
    std::memcpy(pending_storage[slot], s.c_str(), (s.size() + 1) * sizeof(path_char));
    pending[slot].store(pending_storage[slot]);
    return slot;
  }
  return -1;
}

void release_pending_temp(int slot) {
  if (slot >= 0 && slot < PENDING_TEMP_SLOTS) pending[slot].store(nullptr);
}

#ifdef _WIN32
// A console's Ctrl+C handler runs on a thread of its own; there is nothing
// to hold it off with.
signals_deferred::signals_deferred() {}
signals_deferred::~signals_deferred() {}
#else
signals_deferred::signals_deferred() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved_);
}
signals_deferred::~signals_deferred() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
#endif

}  // namespace parlanox_cli
