// One protocol's listener, as main drives it: start, stop taking
// connections, wait for what is in flight, stop.
#pragma once

#include <memory>
#include <string>

#include "server_state.h"

namespace parlanox_server {

class protocol_server {
 public:
  virtual ~protocol_server() = default;
  // Listens on the options' address and the protocol's port; false with
  // *error set.
  virtual bool start(std::string *error) = 0;
  virtual int port() const = 0;
  // Takes no new connections (they are refused); those open are answered.
  virtual void stop_accepting() = 0;
  // Requests received and not yet answered in full.
  virtual int open_requests() const = 0;
  // Closes every connection and waits for the threads.
  virtual void stop() = 0;
};

// The HTTP side, on libmicrohttpd: its one event thread reads requests and
// writes responses for every connection, so a slow client costs a socket,
// never a thread; a complete speech request goes to a worker, which makes
// the audio into a bounded buffer that the event thread sends on.
std::unique_ptr<protocol_server> make_http_server(server_state &state);

// The Wyoming side: a thread per connection (at most --max-connections),
// each reading messages with a time limit and speaking on its own thread
// once it holds one of the shared reading slots.
std::unique_ptr<protocol_server> make_wyoming_server(server_state &state);

}  // namespace parlanox_server
