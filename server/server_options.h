// The server's command line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace parlanox_server {

struct server_options {
  std::string address = "127.0.0.1";  // both protocols; safe unless told otherwise
  int http_port = 5500;               // 0: any free port (printed on start)
  int wyoming_port = 10200;
  std::string token;  // from --token-file; empty: no token asked
  std::size_t max_body = 1024 * 1024;
  std::size_t max_text = 20000;
  int max_requests = 0;  // readings at once; 0: one per processor
  int max_queue = 64;    // requests that may wait for one of those
  int max_connections = 256;
  double request_timeout = 60;  // seconds, from a request's first byte to its last
  double idle_timeout = 120;    // seconds a Wyoming connection may wait between requests
  // Wyoming's streaming form speaks each sentence as soon as it is whole,
  // rather than the whole text as one reading.
  bool stream_sentences = false;
  bool show_help = false;
  bool show_version = false;
};

struct parsed_server_options {
  server_options options;
  std::string error;  // empty when good
};

parsed_server_options parse_server_options(const std::vector<std::string_view> &args);
std::string server_help();

// The token in a file: its first line, without the line end and blanks
// around it; false with *error set when the file cannot be read or holds none.
bool read_token_file(const std::string &path, std::string *token, std::string *error);

}  // namespace parlanox_server
