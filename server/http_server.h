// The HTTP side, on libmicrohttpd: its one event thread reads requests and
// writes responses for every connection, so a slow client costs a socket,
// never a thread; a complete speech request goes to a worker, which makes
// the audio into a bounded buffer that the event thread sends on.
#pragma once

#include <memory>
#include <string>

#include "server_state.h"

namespace parlanox_server {

class http_server {
 public:
  explicit http_server(server_state &state);
  ~http_server();
  // Listens on the options' address and HTTP port; false with *error set.
  bool start(std::string *error);
  int port() const;
  // Takes no new connections; those open are answered and closed.
  void stop_accepting();
  // Requests received but not yet answered in full.
  int open_requests() const;
  void stop();

  struct impl;

 private:
  std::unique_ptr<impl> impl_;
};

}  // namespace parlanox_server
