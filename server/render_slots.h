// The bound on readings at once, shared by both protocols: a reading takes
// a slot or is refused (429, or Wyoming's error), so a burst never queues
// up work the server cannot do in time. HTTP readings run on a pool of
// worker threads, one per slot; Wyoming's on their connection's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace parlanox_server {

class render_slots {
 public:
  explicit render_slots(int count) : free_(count), count_(count) {}
  bool try_take();
  void give_back();
  int in_use() const;
  // Waits until no slot is taken or the time (seconds) is over; true when none.
  bool wait_idle(double seconds);

 private:
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  int free_;
  int count_;
};

// A slot held for a scope.
class slot_hold {
 public:
  explicit slot_hold(render_slots &slots) : slots_(slots), held_(slots.try_take()) {}
  ~slot_hold() {
    if (held_) slots_.give_back();
  }
  slot_hold(const slot_hold &) = delete;
  slot_hold &operator=(const slot_hold &) = delete;
  bool held() const { return held_; }

 private:
  render_slots &slots_;
  bool held_;
};

class worker_pool {
 public:
  explicit worker_pool(int threads);
  ~worker_pool();  // runs what is queued, then joins
  void run(std::function<void()> job);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace parlanox_server
