/*
 * Counts requests in two stages under one mutex, an admission that never waits and then a timed
 * wait for a slot, and runs queued jobs on a fixed set of threads. A successful admit needs one
 * leave and a successful start one finish, which the scope guards in the header see to.
 */
#include "render_slots.h"

#include <chrono>

namespace parlanox_server {

bool render_slots::admit() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (admitted_ >= admit_) return false;
  ++admitted_;
  return true;
}

void render_slots::leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  --admitted_;
}

bool render_slots::start(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before any wait and again at the deadline, so a free slot is granted
  // even when the deadline has already passed.
  if (!free_.wait_until(lock, deadline, [&] { return speaking_ < slots_; })) return false;
  ++speaking_;
  return true;
}

void render_slots::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --speaking_;
  }
  free_.notify_one();
}

int render_slots::speaking() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return speaking_;
}

int render_slots::admitted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return admitted_;
}

worker_pool::worker_pool(int threads) {
  for (int i = 0; i < threads; ++i) {
    threads_.emplace_back([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      while (true) {
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        // Stopping alone does not end a thread; it leaves once the queue is empty too.
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
      }
    });
  }
}

worker_pool::~worker_pool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread &t : threads_) t.join();
}

void worker_pool::run(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
}

}  // namespace parlanox_server
