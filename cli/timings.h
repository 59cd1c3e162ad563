// The reader's events as JSON lines, one object a line:
//   {"type":"sentence","sample":0,"seconds":0.000000,"offset":0,"length":13,"text":"Hello, world."}
//   {"type":"word","sample":0,"seconds":0.000000,"offset":0,"length":5,"text":"Hello"}
//   {"type":"phoneme","sample":0,"seconds":0.000000,"phoneme":"/H","stress":0,"viseme":12}
#pragma once

#include <string>

#include "parlanox_reader.h"

namespace parlanox_cli {

// The JSON line of one event, without its line end. Text that is not valid
// UTF-8 has each bad byte replaced by U+FFFD, so the line is always valid.
std::string event_json(const parlanox_reader_event& event);

// A JSON string literal holding `text`.
std::string json_string(const char* text, std::size_t length);

}  // namespace parlanox_cli

#include <cstdio>
#include <filesystem>

namespace parlanox_cli {

// A timings file, written beside its target under a temporary name and
// renamed into place when complete, like the audio.
class timings_file {
 public:
  timings_file() = default;
  timings_file(const timings_file&) = delete;
  timings_file& operator=(const timings_file&) = delete;
  ~timings_file() { abandon(); }

  bool open(const std::filesystem::path& target);
  bool write(const parlanox_reader_chunk& chunk);
  bool finish();
  void abandon();
  const std::filesystem::path& temporary_path() const { return temp_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why);
  std::FILE* file_ = nullptr;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::string error_;
};

}  // namespace parlanox_cli
