// The little of threads the reader needs: a lock, a condition to wait on,
// and threads to start and join. The standard library's own where it has
// them; on Windows builds whose C++ library has no threads (mingw-w64's
// win32 model, which keeps parlanox.dll free of a threads runtime), the
// system's own primitives, which every Windows since Vista has.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS) && defined(__MINGW32__)
#define PARLANOX_READER_WIN32_THREADS 1
// Only the kernel's part: the rest of windows.h defines names such as
// DEFAULT_PITCH (a font setting) that clash with the engine's.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef NOGDI
#define NOGDI
#endif
#include <windows.h>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace parlanox::reader {

#ifdef PARLANOX_READER_WIN32_THREADS

class worker_lock {
 public:
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }
  SRWLOCK *native() { return &lock_; }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

class worker_condition {
 public:
  // Waits, with the lock held, until ready() is true.
  template <typename Ready>
  void wait(worker_lock &lock, Ready ready) {
    while (!ready()) SleepConditionVariableSRW(&cv_, lock.native(), INFINITE, 0);
  }
  void notify_one() { WakeConditionVariable(&cv_); }
  void notify_all() { WakeAllConditionVariable(&cv_); }

 private:
  CONDITION_VARIABLE cv_ = CONDITION_VARIABLE_INIT;
};

class worker_thread {
 public:
  explicit worker_thread(std::function<void()> body)
      : body_(std::make_unique<std::function<void()>>(std::move(body))) {
    handle_ = CreateThread(nullptr, 0, &worker_thread::run, body_.get(), 0, nullptr);
  }
  worker_thread(worker_thread &&) = default;
  bool started() const { return handle_ != nullptr; }
  void join() {
    if (handle_ == nullptr) return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  static DWORD WINAPI run(void *body) {
    (*static_cast<std::function<void()> *>(body))();
    return 0;
  }
  std::unique_ptr<std::function<void()>> body_;
  HANDLE handle_ = nullptr;
};

inline unsigned processor_count() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

#else

class worker_lock {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  std::mutex &native() { return mutex_; }

 private:
  std::mutex mutex_;
};

class worker_condition {
 public:
  template <typename Ready>
  void wait(worker_lock &lock, Ready ready) {
    std::unique_lock<std::mutex> held(lock.native(), std::adopt_lock);
    cv_.wait(held, ready);
    held.release();
  }
  void notify_one() { cv_.notify_one(); }
  void notify_all() { cv_.notify_all(); }

 private:
  std::condition_variable cv_;
};

class worker_thread {
 public:
  explicit worker_thread(std::function<void()> body) : thread_(std::move(body)) {}
  bool started() const { return thread_.joinable(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

inline unsigned processor_count() { return std::thread::hardware_concurrency(); }

#endif

// Holds a worker_lock for a scope.
class held_lock {
 public:
  explicit held_lock(worker_lock &lock) : lock_(lock) { lock_.lock(); }
  ~held_lock() { lock_.unlock(); }
  held_lock(const held_lock &) = delete;
  held_lock &operator=(const held_lock &) = delete;

 private:
  worker_lock &lock_;
};

// Lets go of a held worker_lock for a scope, and takes it again at the
// scope's end, an exception's way out included.
class released_lock {
 public:
  explicit released_lock(worker_lock &lock) : lock_(lock) { lock_.unlock(); }
  ~released_lock() { lock_.lock(); }
  released_lock(const released_lock &) = delete;
  released_lock &operator=(const released_lock &) = delete;

 private:
  worker_lock &lock_;
};

}  // namespace parlanox::reader
