/*
 * Runs the tool as a child process with its standard streams joined to this one, and reports its
 * output, exit status and, from finish, peak memory. A run goes through three steps in order:
 * make_channels opens the stream pairs, start forks and leaves the parent with its own ends, and
 * finish feeds, reads and waits. run_tool does just that, and interrupt_tool sends a signal
 * between the last two steps. feed_line_by_line has its own reading loop, because it must hold
 * back part of the input until output has come.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "scratch_dir.h"

namespace {

// One end for the parent to use and one for the child's stream.
struct channel {
  // Set to -1 by start and finish once closed, which is how finish knows what is left to poll.
  int parent = -1;
  int child = -1;
};

struct channels {
  channel in, out, err;
};

channel make_pipe(bool parent_writes) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  // A pipe is read from its first descriptor and written through its second.
  return parent_writes ? channel{fds[1], fds[0]} : channel{fds[0], fds[1]};
}

channel make_terminal() {
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) std::abort();
  return {master, slave};
}

channels make_channels(const tool_streams &streams) {
  channels c{make_pipe(true), streams.stdout_terminal ? make_terminal() : make_pipe(false),
             streams.stderr_terminal ? make_terminal() : make_pipe(false)};
  if (!streams.out_file.empty()) {
    close(c.out.child);
    c.out.child = open(streams.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // A large write into a full pipe must not wait while the tool waits for
  // its output to be read.
  fcntl(c.in.parent, F_SETFL, fcntl(c.in.parent, F_GETFL) | O_NONBLOCK);
  return c;
}

int exit_status(int status) {
  // As a shell reports it: a tool ended by signal 9 gives 137, which an exit status of 0 or 1
  // cannot be mistaken for.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sets up the child as the streams ask; false when it cannot.
bool prepare_child(const tool_streams &streams) {
  // Ignored signals stay ignored across exec, so without this the tool would inherit the SIGPIPE
  // setting that start makes in the parent.
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  for (int sig : streams.ignored_signals) signal(sig, SIG_IGN);
  // The mask of blocked signals passes through exec as well.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (streams.file_size_limit > 0) {
    const rlim_t limit = static_cast<rlim_t>(streams.file_size_limit);
    const rlimit size{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) return false;
  }
  if (!streams.cwd.empty() && chdir(streams.cwd.c_str()) != 0) return false;
  // A pending alarm survives exec, so a tool that runs too long is ended by SIGALRM unless it
  // handles it.
  if (streams.time_limit > 0) alarm(streams.time_limit);
  // Groups and group id go first, since after setuid the process may no longer change them. Coming
  // after chdir, this also lets the directory be entered with the original rights.
  if (streams.as_user) {
    if (setgroups(0, nullptr) != 0 || setgid(streams.as_user->gid) != 0 ||
        setuid(streams.as_user->uid) != 0) {
      return false;
    }
  }
  return true;
}

// Forks and runs the tool with the child ends of the three channels as its
// standard streams; the parent keeps only its own ends.
pid_t start(const std::vector<std::string> &args, const tool_streams &streams, channels &c) {
  signal(SIGPIPE, SIG_IGN);  // the tool may close its input early
  // Made before the fork: the child only execs.
  std::vector<std::string> environment;
  for (char **e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), streams.environment.begin(), streams.environment.end());
  std::vector<char *> envp;
  // These pointers refer into the strings of environment, which must not change from here until
  // the exec.
  for (std::string &e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char *> argv;
  std::string tool = PARLANOX_TOOL_PATH;
  argv.push_back(tool.data());
  std::vector<std::string> copies(args);
  for (std::string &a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(c.in.child, 0);
    dup2(c.out.child, 1);
    dup2(c.err.child, 2);
    // The child must not keep the writing end of its own input, or it would never see that input
    // end. Descriptors up to 2 are the streams just put in place.
    for (int fd : {c.in.parent, c.in.child, c.out.parent, c.out.child, c.err.parent, c.err.child}) {
      if (fd > 2) close(fd);
    }
    // 127 stands for a failed setup as well as a failed exec, and _exit skips the exit handlers
    // copied from the test process.
    if (!prepare_child(streams)) _exit(127);
    execve(tool.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held a writing end itself, its reads of the output would never reach the end.
  for (channel *ch : {&c.in, &c.out, &c.err}) {
    close(ch->child);
    ch->child = -1;
  }
  // The output goes to the file, so nothing would come through this end; -1 keeps finish from
  // polling it.
  if (!streams.out_file.empty()) {
    close(c.out.parent);
    c.out.parent = -1;
  }
  return pid;
}

// Feeds the input, collects both outputs until they end, and waits.
tool_run finish(pid_t pid, const tool_streams &streams, channels &c) {
  tool_run result;
  std::size_t fed = 0;
  int &in = c.in.parent;
  int &out = c.out.parent;
  int &err = c.err.parent;
  // With nothing to feed, the tool sees the end of its input at once.
  if (streams.input.empty()) {
    close(in);
    in = -1;
  }
  // The three streams are served together. Reading one to its end first could leave the tool stuck
  // on another that is full.
  while (in >= 0 || out >= 0 || err >= 0) {
    pollfd fds[3];
    int n = 0;
    if (in >= 0) fds[n++] = {in, POLLOUT, 0};
    if (out >= 0) fds[n++] = {out, POLLIN, 0};
    if (err >= 0) fds[n++] = {err, POLLIN, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < n; ++k) {
      // A hang-up or error counts too; the read or write below then reports it and closes that
      // end.
      if (fds[k].revents == 0) continue;
      const int fd = fds[k].fd;
      if (fd == in) {
        const ssize_t w = write(fd, streams.input.data() + fed, streams.input.size() - fed);
        if (w < 0 && errno == EAGAIN) continue;
        if (w > 0) fed += static_cast<std::size_t>(w);
        // Closes after the last byte, or when the tool has closed its input: with SIGPIPE ignored,
        // that comes back as a failed write.
        if (w <= 0 || fed == streams.input.size()) {
          close(fd);
          in = -1;
        }
        continue;
      }
      char buf[65536];
      const ssize_t r = read(fd, buf, sizeof buf);
      std::string &text = fd == out ? result.out : result.err;
      if (r > 0) text.append(buf, static_cast<std::size_t>(r));
      // The end of the pipe, EIO from a terminal whose other side closed,
      // or enough read.
      const bool enough =
          fd == out && streams.stdout_limit > 0 && text.size() >= streams.stdout_limit;
      // With a limit of 1000 and a first read of 4096 bytes, 1000 are kept and the end is closed,
      // so the tool meets a closed pipe if it writes on.
      if (enough) text.resize(streams.stdout_limit);
      if (r <= 0 || enough) {
        close(fd);
        (fd == out ? out : err) = -1;
      }
    }
  }

  int status = 0;
  rusage usage{};
  // wait4 gives this one child's resource usage; on Linux ru_maxrss is in kilobytes.
  wait4(pid, &status, 0, &usage);
  result.status = exit_status(status);
  result.peak_rss_kb = usage.ru_maxrss;
  return result;
}

}  // namespace

tool_run run_tool(const std::vector<std::string> &args, const tool_streams &streams) {
  channels c = make_channels(streams);
  const pid_t pid = start(args, streams, c);
  return finish(pid, streams, c);
}

tool_run interrupt_tool(const std::vector<std::string> &args, int sig,
                        const tool_streams &streams) {
  const std::filesystem::path dir =
      streams.cwd.empty() ? std::filesystem::current_path() : streams.cwd;
  // Listed before the tool starts, so that a change in the names shows it has begun to write.
  const std::vector<std::string> before = sorted_entries(dir);
  channels c = make_channels(streams);
  const pid_t pid = start(args, streams, c);
  bool seen = false;
  // Looks up to 1000 times, 10 ms apart, so for about ten seconds. If nothing changes, the tool is
  // killed and the status becomes -1, which exit_status never returns.
  for (int tries = 0; tries < 1000 && !seen; ++tries) {
    seen = sorted_entries(dir) != before;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, seen ? sig : SIGKILL);
  tool_run r = finish(pid, streams, c);
  if (!seen) r.status = -1;
  return r;
}

user_ids unprivileged_user() {
  const passwd *nobody = getpwnam("nobody");
  // 65534 is the usual id of nobody on Linux, used when the user database has no such entry.
  return nobody != nullptr ? user_ids{nobody->pw_uid, nobody->pw_gid} : user_ids{65534, 65534};
}

line_by_line_run feed_line_by_line(const std::vector<std::string> &args, const std::string &first,
                                   const std::string &rest, std::size_t first_bytes) {
  channels c{make_pipe(true), make_pipe(false), make_pipe(false)};
  const pid_t pid = start(args, {}, c);
  const channel &in = c.in;
  const channel &out = c.out;
  const channel &err = c.err;

  line_by_line_run result;
  // Returns false for a timeout as well as for the end of the output. The first loop below
  // therefore goes by its deadline, and the last one waits without a timeout, so that false means
  // the end there.
  auto read_some = [&](int timeout_ms) {
    pollfd p{out.parent, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[65536];
    const ssize_t r = read(out.parent, buf, sizeof buf);
    if (r <= 0) return false;
    result.out.append(buf, static_cast<std::size_t>(r));
    return true;
  };
  if (write(in.parent, first.data(), first.size()) != static_cast<ssize_t>(first.size()))
    std::abort();
  // The first line's audio must come while standard input is still open.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (result.out.size() < first_bytes && std::chrono::steady_clock::now() < deadline) {
    read_some(100);
  }
  result.first_before_rest = result.out.size() >= first_bytes;
  if (write(in.parent, rest.data(), rest.size()) != static_cast<ssize_t>(rest.size())) std::abort();
  // The tool sees the end of its input only now, after which the rest of its output can be read to
  // its end.
  close(in.parent);
  while (read_some(-1)) {
  }
  close(out.parent);
  close(err.parent);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = exit_status(status);
  return result;
}
