// parlanox-server: speech over Wyoming and HTTP. Each protocol listens on
// its own port; SIGTERM (or SIGINT) stops the listening, lets the requests
// in flight finish within their time limit, and exits.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "parlanox.h"
#include "protocol_server.h"
#include "server_options.h"
#include "server_state.h"

using namespace parlanox_server;

int main(int argc, char **argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  parsed_server_options parsed = parse_server_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "parlanox-server: %s\n", parsed.error.c_str());
    return 2;
  }
  server_options &o = parsed.options;
  if (o.show_help) {
    std::fputs(server_help().c_str(), stdout);
    return 0;
  }
  if (o.show_version) {
    std::printf("parlanox-server %s\n", version_string().c_str());
    return 0;
  }
  if (o.max_requests == 0) {
    o.max_requests = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }

  // The signals are taken by this thread alone, with sigwait; every thread
  // started from here inherits the mask. A vanished peer is a failed send,
  // not a SIGPIPE.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  server_state state(o);
  const std::unique_ptr<protocol_server> http = make_http_server(state);
  const std::unique_ptr<protocol_server> wyoming = make_wyoming_server(state);
  std::string error;
  if (!http->start(&error) || !wyoming->start(&error)) {
    std::fprintf(stderr, "parlanox-server: %s\n", error.c_str());
    return 1;
  }
  std::printf("parlanox-server: HTTP on %s port %d, Wyoming on %s port %d\n", o.address.c_str(),
              http->port(), o.address.c_str(), wyoming->port());
  std::fflush(stdout);

  int received = 0;
  sigwait(&stop_signals, &received);
  state.draining = true;
  http->stop_accepting();
  wyoming->stop_accepting();
  // What is under way gets its time limit to finish, and a little more.
  const auto until = steady::now() + state.request_timeout() + std::chrono::seconds(1);
  while (steady::now() < until && (http->open_requests() > 0 || wyoming->open_requests() > 0 ||
                                   state.slots.admitted() > 0)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  wyoming->stop();
  http->stop();
  std::fprintf(stderr, "parlanox-server: stopped\n");
  return 0;
}
