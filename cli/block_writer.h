// Blocks of bytes written to an output_file by a thread of its own, so that
// the system's work of taking them into the file runs beside the speech
// being made instead of after each piece of it.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "output_file.h"
#include "worker_threads.h"

namespace parlanox_cli {

class block_writer {
 public:
  // Blocks of block_size bytes at most, `queued` of them waiting at most
  // besides the one being written and the one being filled; `out` is
  // written only by the writer's thread until drain() returns, and must
  // outlive the writer. Throws as std::thread does when no thread can be
  // started.
  block_writer(output_file &out, std::size_t block_size, std::size_t queued);
  // Drops the blocks still queued, once the one being written is done.
  ~block_writer();
  block_writer(const block_writer &) = delete;
  block_writer &operator=(const block_writer &) = delete;

  // False when the thread could not be started: write directly then.
  bool started() const { return thread_.started(); }
  // Queues block[0, size) for writing and leaves an empty block in its
  // place, waiting while every block is queued. False once a write failed
  // (out.error() says why).
  bool hand_over(std::unique_ptr<unsigned char[]> &block, std::size_t size);
  // Waits until every queued block is written. False as hand_over.
  bool drain();

 private:
  struct queued {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size;
  };
  void run();

  output_file &out_;
  std::size_t block_size_;
  std::size_t queued_;
  parlanox::reader::worker_lock lock_;
  parlanox::reader::worker_condition work_;  // the writer waits for a block
  parlanox::reader::worker_condition room_;  // the owner waits for room, or the end
  std::deque<queued> full_;
  std::vector<std::unique_ptr<unsigned char[]>> empty_;
  bool writing_ = false;
  bool failed_ = false;
  bool closing_ = false;
  bool writer_waiting_ = false;
  bool owner_waiting_ = false;
  parlanox::reader::worker_thread thread_;  // last: starts once the rest is set
};

}  // namespace parlanox_cli
