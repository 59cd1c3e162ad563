#include "tool_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// One end for the parent to use and one for the child's stream.
struct channel {
  int parent = -1;
  int child = -1;
};

channel make_pipe(bool parent_writes) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  return parent_writes ? channel{fds[1], fds[0]} : channel{fds[0], fds[1]};
}

channel make_terminal() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) std::abort();
  return {master, slave};
}

int exit_status(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Forks and runs the tool with the child ends of the three channels as its
// standard streams.
pid_t start(const std::vector<std::string>& args, const std::filesystem::path& cwd,
            const channel& in, const channel& out, const channel& err) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(in.child, 0);
  dup2(out.child, 1);
  dup2(err.child, 2);
  for (int fd : {in.parent, in.child, out.parent, out.child, err.parent, err.child}) {
    if (fd > 2) close(fd);
  }
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  std::string tool = PARLANOX_TOOL_PATH;
  argv.push_back(tool.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(tool.c_str(), argv.data());
  _exit(127);
}

}  // namespace

tool_run run_tool(const std::vector<std::string>& args, const tool_streams& streams) {
  channel in = make_pipe(true);
  channel out = streams.stdout_terminal ? make_terminal() : make_pipe(false);
  channel err = streams.stderr_terminal ? make_terminal() : make_pipe(false);
  if (!streams.out_file.empty()) {
    close(out.child);
    out.child = open(streams.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  signal(SIGPIPE, SIG_IGN);

  const pid_t pid = start(args, streams.cwd, in, out, err);
  close(in.child);
  close(out.child);
  close(err.child);
  if (!streams.out_file.empty()) {
    close(out.parent);
    out.parent = -1;
  }

  tool_run result;
  std::size_t fed = 0;
  if (streams.input.empty()) {
    close(in.parent);
    in.parent = -1;
  }
  while (in.parent >= 0 || out.parent >= 0 || err.parent >= 0) {
    pollfd fds[3];
    int n = 0;
    if (in.parent >= 0) fds[n++] = {in.parent, POLLOUT, 0};
    if (out.parent >= 0) fds[n++] = {out.parent, POLLIN, 0};
    if (err.parent >= 0) fds[n++] = {err.parent, POLLIN, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < n; ++k) {
      if (fds[k].revents == 0) continue;
      const int fd = fds[k].fd;
      if (fd == in.parent) {
        const ssize_t w = write(fd, streams.input.data() + fed, streams.input.size() - fed);
        if (w > 0) fed += static_cast<std::size_t>(w);
        if (w <= 0 || fed == streams.input.size()) {
          close(fd);
          in.parent = -1;
        }
        continue;
      }
      char buf[65536];
      const ssize_t r = read(fd, buf, sizeof buf);
      if (r > 0) {
        (fd == out.parent ? result.out : result.err).append(buf, static_cast<std::size_t>(r));
      } else {  // end of the pipe, or EIO from a terminal whose other side closed
        close(fd);
        (fd == out.parent ? out.parent : err.parent) = -1;
      }
    }
  }

  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.status = exit_status(status);
  result.peak_rss_kb = usage.ru_maxrss;
  return result;
}

int interrupt_tool(const std::vector<std::string>& args, const std::filesystem::path& cwd, int sig) {
  channel in = make_pipe(true);
  channel out = make_pipe(false);
  channel err = make_pipe(false);
  const pid_t pid = start(args, cwd, in, out, err);
  for (int fd : {in.child, out.child, err.child, out.parent, err.parent}) close(fd);

  bool seen = false;
  for (int tries = 0; tries < 1000 && !seen; ++tries) {
    for (const auto& e : std::filesystem::directory_iterator(cwd)) {
      seen = seen || e.path().extension() == ".part";
    }
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, seen ? sig : SIGKILL);
  close(in.parent);
  int status = 0;
  waitpid(pid, &status, 0);
  return seen ? exit_status(status) : -1;
}

line_by_line_run feed_line_by_line(const std::vector<std::string>& args, const std::string& first,
                                   const std::string& rest, std::size_t first_bytes) {
  channel in = make_pipe(true);
  channel out = make_pipe(false);
  channel err = make_pipe(false);
  signal(SIGPIPE, SIG_IGN);
  const pid_t pid = start(args, {}, in, out, err);
  for (int fd : {in.child, out.child, err.child}) close(fd);

  line_by_line_run result;
  auto read_some = [&](int timeout_ms) {
    pollfd p{out.parent, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[65536];
    const ssize_t r = read(out.parent, buf, sizeof buf);
    if (r <= 0) return false;
    result.out.append(buf, static_cast<std::size_t>(r));
    return true;
  };
  if (write(in.parent, first.data(), first.size()) != static_cast<ssize_t>(first.size())) std::abort();
  // The first line's audio must come while standard input is still open.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (result.out.size() < first_bytes && std::chrono::steady_clock::now() < deadline) {
    read_some(100);
  }
  result.first_before_rest = result.out.size() >= first_bytes;
  if (write(in.parent, rest.data(), rest.size()) != static_cast<ssize_t>(rest.size())) std::abort();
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
