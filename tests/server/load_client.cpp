// A load client for the server's benchmark: N clients, each making one
// request after another for a bounded time, over loopback HTTP (a new
// connection each) or by running a command per request. It times each
// request to its first byte and to its end and prints a summary as JSON.
//
//   load_client --clients N --seconds S --http PORT BODY_FILE
//   load_client --clients N --seconds S --exec PROGRAM ARG...
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using clock_type = std::chrono::steady_clock;

struct timing {
  double first_byte;  // seconds
  double total;
};

// The times in t count only when ok is true; a failed request may leave them at zero or partly
// filled.
struct outcome {
  bool ok = false;
  timing t{};
};

double since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// One POST over a new connection; ok when the status is 200 and the body
// is as long as its Content-Length says.
outcome http_once(int port, const std::string &request) {
  outcome o;
  // The clock starts before the socket is made, so the time to connect is part of both figures.
  const clock_type::time_point start = clock_type::now();
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return o;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  bool first = false;
  // A send that takes only part of the request counts as a failure, since nothing is then read and
  // ok stays false. MSG_NOSIGNAL turns a connection closed by the server into an error instead of
  // a signal that would end the whole client.
  if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    char buffer[65536];
    while (true) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      // The request asks for the connection to be closed, so the end of the stream marks the end
      // of the response. An error ends the loop too, and the length check below finds a body that
      // was cut short.
      if (n <= 0) break;
      if (!first) {
        o.t.first_byte = since(start);
        first = true;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  o.t.total = since(start);
  const std::size_t head_end = got.find("\r\n\r\n");
  const std::size_t length_at = got.find("Content-Length: ");
  // The length must stand before the blank line, so that the same words inside a body are not
  // taken for the header.
  if (first && head_end != std::string::npos && got.compare(0, 12, "HTTP/1.1 200") == 0 &&
      length_at != std::string::npos && length_at < head_end) {
    const unsigned long long length = std::strtoull(got.c_str() + length_at + 16, nullptr, 10);
    // With 150 bytes received and the blank line starting at 96, the body is 150 - 96 - 4 = 50
    // bytes. An empty body is a failure even if its length agrees.
    o.ok = got.size() - head_end - 4 == length && length > 0;
  }
  return o;
}

// One run of the command; ok when it exits 0 having written something.
outcome exec_once(const std::vector<char *> &argv) {
  outcome o;
  const clock_type::time_point start = clock_type::now();
  int out[2];
  // Several threads spawn at once, so the pipe must close on exec. Otherwise another thread's
  // child could inherit the write end and keep this read waiting after its own child has gone. The
  // copy made by dup2 stays open in the child.
  if (pipe2(out, O_CLOEXEC) != 0) return o;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write end has to go before the loop, or read would never see the end of the
  // output.
  close(out[1]);
  std::size_t bytes = 0;
  if (spawned == 0) {
    char buffer[65536];
    while (true) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      if (bytes == 0) o.t.first_byte = since(start);
      bytes += static_cast<std::size_t>(n);
    }
  }
  close(out[0]);
  int status = 1;
  // Waits only after the output is drained, because a child facing a full pipe would not exit. The
  // wait also clears the finished process, of which a long run makes many.
  if (spawned == 0) waitpid(pid, &status, 0);
  o.t.total = since(start);
  o.ok = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && bytes > 0;
  return o;
}

// Takes its own copy of the values because it sorts them. An empty list gives 0, so a run without
// successes still prints a summary.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Picks the nearest measured value and does not interpolate. For ten values, p 0.5 gives 0.5 * 9
  // + 0.5 = 5, the sixth value, and p 0.99 gives 9.41, so index 9.
  const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

}  // namespace

int main(int argc, char **argv) {
  int clients = 64;
  double seconds = 30;
  int port = 0;
  std::string body;
  std::vector<char *> command;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--clients" && i + 1 < argc) {
      clients = std::atoi(argv[++i]);
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--http" && i + 2 < argc) {
      port = std::atoi(argv[++i]);
      std::ifstream file(argv[++i], std::ios::binary);
      body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else if (arg == "--exec" && i + 1 < argc) {
      // Takes the rest of the command line, options included, so --exec must come after the
      // client's own options.
      command.assign(argv + i + 1, argv + argc);
      break;
    } else {
      std::fprintf(stderr,
                   "usage: load_client --clients N --seconds S "
                   "(--http PORT BODY_FILE | --exec PROGRAM ARG...)\n");
      return 2;
    }
  }
  // The two sides are equal when neither mode is given and also when both are, so exactly one of
  // --http and --exec passes.
  if (clients < 1 || seconds <= 0 || (port == 0) == command.empty()) {
    std::fprintf(stderr, "load_client: give --http or --exec, and positive counts\n");
    return 2;
  }
  // posix_spawnp needs a null at the end of the list. It is added after the check above, which
  // relies on command being empty in HTTP mode.
  command.push_back(nullptr);
  // Built once and then only read, so the threads can share it without a lock.
  const std::string request =
      "POST /v1/audio/speech HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Connection: close\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;

  std::mutex mutex;
  std::vector<timing> done;
  std::atomic<long long> failed{0};
  const clock_type::time_point start = clock_type::now();
  const auto end = start + std::chrono::duration_cast<clock_type::duration>(
                               std::chrono::duration<double>(seconds));
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      // Each client gathers its times privately and takes the lock once at its end, which keeps
      // waiting for the mutex out of the measured load.
      std::vector<timing> mine;
      // The time limit is looked at between requests only. One that has begun runs to its end, so
      // the run can last longer than seconds.
      while (clock_type::now() < end) {
        const outcome o = port != 0 ? http_once(port, request) : exec_once(command);
        if (o.ok) {
          mine.push_back(o.t);
        } else {
          ++failed;
        }
      }
      std::lock_guard<std::mutex> lock(mutex);
      done.insert(done.end(), mine.begin(), mine.end());
    });
  }
  // After the joins no thread touches done, so it is read below without the lock.
  for (std::thread &t : threads) t.join();
  const double elapsed = since(start);
  std::vector<double> first, total;
  for (const timing &t : done) {
    first.push_back(t.first_byte);
    total.push_back(t.total);
  }
  // The rate divides by the measured time and not by the requested one, because late requests are
  // counted as well. Failures appear only under errors.
  std::printf(
      "{\"clients\": %d, \"seconds\": %.1f, \"requests\": %zu, \"errors\": %lld, "
      "\"requests_per_second\": %.1f, \"first_byte_p50_ms\": %.2f, \"first_byte_p99_ms\": %.2f, "
      "\"total_p50_ms\": %.2f, \"total_p99_ms\": %.2f, \"total_max_ms\": %.2f}\n",
      clients, elapsed, done.size(), failed.load(), static_cast<double>(done.size()) / elapsed,
      1000 * percentile(first, 0.5), 1000 * percentile(first, 0.99), 1000 * percentile(total, 0.5),
      1000 * percentile(total, 0.99), 1000 * percentile(total, 1.0));
  return failed.load() == 0 ? 0 : 1;
}
