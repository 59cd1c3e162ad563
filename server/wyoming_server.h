// The Wyoming side: a thread per connection (at most --max-connections),
// each reading messages with a time limit and speaking on its own thread
// once it holds one of the shared reading slots.
#pragma once

#include <memory>
#include <string>

#include "server_state.h"

namespace parlanox_server {

class wyoming_server {
 public:
  explicit wyoming_server(server_state &state);
  ~wyoming_server();
  bool start(std::string *error);
  int port() const;
  void stop_accepting();
  // Connections in the middle of a request.
  int open_requests() const;
  // Closes every connection and waits for their threads.
  void stop();

  struct impl;

 private:
  std::unique_ptr<impl> impl_;
};

}  // namespace parlanox_server
