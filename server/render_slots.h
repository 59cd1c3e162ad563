// The bound on readings, shared by both protocols. A request is admitted
// while fewer than max_requests + max_queue are under way, else refused
// (429, or Wyoming's "busy") at once, so a burst never piles up work the
// server cannot do in time; an admitted request waits its turn, within
// its time limit, for one of max_requests slots to speak in. HTTP readings
// run on a pool of worker threads, one per slot; Wyoming's on their
// connection's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace parlanox_server {

class render_slots {
 public:
  render_slots(int slots, int queue) : slots_(slots), admit_(slots + queue) {}
  // Admits a request, or false when too many are under way.
  bool admit();
  void leave();
  // Waits for a slot until the deadline; false when it passed first.
  bool start(std::chrono::steady_clock::time_point deadline);
  void finish();
  int speaking() const;
  int admitted() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable free_;
  int slots_;
  int admit_;
  int speaking_ = 0;
  int admitted_ = 0;
};

// An admission held for a scope.
class admission {
 public:
  explicit admission(render_slots &slots) : slots_(slots), held_(slots.admit()) {}
  ~admission() {
    if (held_) slots_.leave();
  }
  admission(const admission &) = delete;
  admission &operator=(const admission &) = delete;
  bool held() const { return held_; }

 private:
  render_slots &slots_;
  bool held_;
};

// A slot to speak in, held for a scope.
class speaking_turn {
 public:
  speaking_turn(render_slots &slots, std::chrono::steady_clock::time_point deadline)
      : slots_(slots), held_(slots.start(deadline)) {}
  ~speaking_turn() {
    if (held_) slots_.finish();
  }
  speaking_turn(const speaking_turn &) = delete;
  speaking_turn &operator=(const speaking_turn &) = delete;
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
