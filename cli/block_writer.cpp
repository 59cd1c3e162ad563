#include "block_writer.h"

#include <algorithm>
#include <utility>

namespace parlanox_cli {

using parlanox::reader::held_lock;

block_writer::block_writer(output_file &out, std::size_t block_size, std::size_t queued)
    : out_(out),
      block_size_(block_size),
      queued_(std::max<std::size_t>(queued, 1)),
      thread_([this] { run(); }) {}

block_writer::~block_writer() {
  {
    held_lock hold(lock_);
    closing_ = true;
  }
  work_.notify_one();
  thread_.join();
}

// Each side wakes the other only when it waits: a wake-up is a system call,
// and the woken thread tends to be placed on the waker's processor.
bool block_writer::hand_over(std::unique_ptr<unsigned char[]> &block, std::size_t size) {
  held_lock hold(lock_);
  owner_waiting_ = true;
  room_.wait(lock_, [&] { return failed_ || full_.size() < queued_; });
  owner_waiting_ = false;
  if (failed_) return false;
  full_.push_back({std::move(block), size});
  if (!empty_.empty()) {
    block = std::move(empty_.back());
    empty_.pop_back();
  } else {
    block = std::make_unique<unsigned char[]>(block_size_);
  }
  if (writer_waiting_) work_.notify_one();
  return true;
}

bool block_writer::drain() {
  held_lock hold(lock_);
  owner_waiting_ = true;
  room_.wait(lock_, [&] { return failed_ || (full_.empty() && !writing_); });
  owner_waiting_ = false;
  return !failed_;
}

void block_writer::run() {
  held_lock hold(lock_);
  while (true) {
    writer_waiting_ = true;
    work_.wait(lock_, [&] { return closing_ || (!full_.empty() && !failed_); });
    writer_waiting_ = false;
    // Closing drops what is still queued: a finished output was drained.
    if (closing_) return;
    queued block = std::move(full_.front());
    full_.pop_front();
    writing_ = true;
    lock_.unlock();
    const bool written = out_.write(block.bytes.get(), block.size);
    lock_.lock();
    writing_ = false;
    if (!written) failed_ = true;
    empty_.push_back(std::move(block.bytes));
    if (owner_waiting_) room_.notify_one();
  }
}

}  // namespace parlanox_cli
