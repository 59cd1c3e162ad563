// What both protocols share: the options, the bound on readings, and the
// counts /health reports.
#pragma once

#include <sys/socket.h>
#include <atomic>
#include <chrono>

#include <string>

#include "parlanox.h"

#include "render_slots.h"
#include "server_options.h"

namespace parlanox_server {

using steady = std::chrono::steady_clock;

struct server_state {
  server_options options;
  render_slots slots;
  std::atomic<long long> served{0};  // requests answered in full
  std::atomic<bool> draining{false};

  explicit server_state(const server_options &o) : options(o), slots(o.max_requests, o.max_queue) {}
  steady::duration request_timeout() const {
    return std::chrono::duration_cast<steady::duration>(
        std::chrono::duration<double>(options.request_timeout));
  }
};

inline std::string version_string() {
  return std::to_string(PARLANOX_VERSION_MAJOR) + "." + std::to_string(PARLANOX_VERSION_MINOR);
}

// A numeric address (IPv4 or IPv6) and port to listen on; false with
// *error set when the address is not one.
struct listen_address {
  sockaddr_storage address{};
  socklen_t size = 0;
  int family = 0;
};
bool resolve_listen_address(const std::string &address, int port, listen_address *out,
                            std::string *error);

// Compares a token without leaking, by its time, how much of it matched.
bool token_matches(const std::string &expected, const std::string &given);

}  // namespace parlanox_server
