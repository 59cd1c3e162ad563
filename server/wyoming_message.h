// Wyoming messages: a JSON header line, then optional extra data (JSON
// merged over the header's "data") and an optional binary payload, each of
// the length the header gives. The reader takes bytes as they arrive, in
// pieces of any size, and gives whole messages; limits keep a peer from
// making it hold more than a bounded amount.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace parlanox_server {

struct wyoming_message {
  std::string type;
  nlohmann::json data = nlohmann::json::object();
  std::string payload;
};

struct wyoming_limits {
  std::size_t max_header = 64 * 1024;  // the JSON line, without its newline
  std::size_t max_data = 1024 * 1024;  // the extra data
  std::size_t max_payload = 1024 * 1024;
};

class wyoming_reader {
 public:
  enum class status { message, need_more, error };

  explicit wyoming_reader(wyoming_limits limits = {}) : limits_(limits) {}

  // Takes bytes from the peer.
  void feed(const char *bytes, std::size_t size) { buffer_.append(bytes, size); }
  // The next whole message into *out, or need_more; error (with error()
  // saying why) when the peer broke the format, after which the
  // connection is beyond repair.
  status next(wyoming_message *out);
  const std::string &error() const { return error_; }
  // Whether part of a message has arrived (so a time limit runs).
  bool in_message() const { return !buffer_.empty() || have_header_; }

 private:
  status fail(std::string why);

  wyoming_limits limits_;
  std::string buffer_;
  std::string error_;
  bool have_header_ = false;
  wyoming_message pending_;
  std::size_t data_length_ = 0;
  std::size_t payload_length_ = 0;
};

// The bytes of one message: its header line with "data" (and
// "payload_length" when there is a payload), then the payload.
std::string wyoming_encode(std::string_view type, const nlohmann::json &data,
                           std::string_view payload = {});

}  // namespace parlanox_server
