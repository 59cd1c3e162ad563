#include "render_slots.h"

#include <chrono>

namespace parlanox_server {

bool render_slots::try_take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (free_ == 0) return false;
  --free_;
  return true;
}

void render_slots::give_back() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (++free_ == count_) idle_.notify_all();
}

int render_slots::in_use() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_ - free_;
}

bool render_slots::wait_idle(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [&] { return free_ == count_; });
}

worker_pool::worker_pool(int threads) {
  for (int i = 0; i < threads; ++i) {
    threads_.emplace_back([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      while (true) {
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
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
