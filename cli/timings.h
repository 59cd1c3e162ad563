// The reader's events as JSON lines, one object a line:
//   {"type":"sentence","sample":0,"seconds":0.000000,"offset":0,"length":13,"text":"Hello, world."}
//   {"type":"word","sample":0,"seconds":0.000000,"offset":0,"length":5,"text":"Hello"}
//   {"type":"phoneme","sample":0,"seconds":0.000000,"phoneme":"/H","stress":0,"viseme":12}
//   {"type":"mark","name":"here","sample":5120,"seconds":0.232200}
#pragma once

#include <string>

#include "parlanox.h"
#include "parlanox_reader.h"

namespace parlanox_cli {

// The JSON line of one event, without its line end. Text that is not valid
// UTF-8 has each bad byte replaced by U+FFFD, so the line is always valid.
// "seconds" counts `rate` samples a second.
std::string event_json(const parlanox_reader_event &event, int rate = PARLANOX_SAMPLE_RATE);

// A JSON string literal holding `text`.
std::string json_string(const char *text, std::size_t length);

}  // namespace parlanox_cli

#include <filesystem>

#include "output_file.h"

namespace parlanox_cli {

// A timings file, written like the audio (see output_file); each call that
// can fail returns false with the message in `error`.
class timings_file {
 public:
  bool open(const std::filesystem::path &target, std::string &error) {
    return out_.open(target, error);
  }
  // Events at `rate` samples a second (the reader's output rate).
  bool write(const parlanox_reader_chunk &chunk, int rate, std::string &error);
  // Completes the file, which then waits for place_together(file()).
  bool complete(std::string &error) { return out_.complete(error); }
  output_file &file() { return out_; }
  void abandon() { out_.abandon(); }

 private:
  output_file out_;
};

}  // namespace parlanox_cli
