// The wrapped allocator. It may be armed while other threads allocate (a
// reader's workers): the count is shared, so which thread's allocation is
// the failing one depends on how the threads ran.
#include "failing_allocator.h"

#include <atomic>
#include <cstddef>
#include <mutex>

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);
}

namespace {

constexpr int MAX_TRACKED = 16384;

std::atomic<bool> armed{false};
std::atomic<int> fail_at{0};
std::atomic<int> call_count{0};
// A plain mutex allocates nothing, so it may guard the allocator itself.
std::mutex tracking;
const void *tracked[MAX_TRACKED];
int tracked_count = 0;

// Counts one allocation call; true when this one is to fail.
bool next_call_fails() {
  if (!armed.load()) return false;
  return ++call_count == fail_at.load();
}

void track(const void *block) {
  if (!armed.load() || block == nullptr) return;
  const std::lock_guard<std::mutex> hold(tracking);
  if (tracked_count < MAX_TRACKED) tracked[tracked_count++] = block;
}

void untrack(const void *block) {
  const std::lock_guard<std::mutex> hold(tracking);
  for (int i = 0; i < tracked_count; ++i) {
    if (tracked[i] == block) {
      tracked[i] = tracked[--tracked_count];
      return;
    }
  }
}

}  // namespace

extern "C" {

void *__wrap_malloc(size_t size) {
  if (next_call_fails()) return nullptr;
  void *block = __real_malloc(size);
  track(block);
  return block;
}

void *__wrap_calloc(size_t count, size_t size) {
  if (next_call_fails()) return nullptr;
  void *block = __real_calloc(count, size);
  track(block);
  return block;
}

void *__wrap_realloc(void *block, size_t size) {
  if (next_call_fails()) return nullptr;  // like a real failure: block stays valid
  void *moved = __real_realloc(block, size);
  if (moved != nullptr) {
    if (block != nullptr) untrack(block);
    track(moved);
  }
  return moved;
}

void __wrap_free(void *block) {
  if (block != nullptr) untrack(block);
  __real_free(block);
}

}  // extern "C"

namespace failing_allocator {

void arm(int fail_at_call) {
  {
    const std::lock_guard<std::mutex> hold(tracking);
    tracked_count = 0;
  }
  fail_at = fail_at_call;
  call_count = 0;
  armed = true;
}

void disarm() { armed = false; }

int calls() { return call_count.load(); }

int live_blocks() {
  const std::lock_guard<std::mutex> hold(tracking);
  return tracked_count;
}

bool is_live(const void *block) {
  const std::lock_guard<std::mutex> hold(tracking);
  for (int i = 0; i < tracked_count; ++i) {
    if (tracked[i] == block) return true;
  }
  return false;
}

}  // namespace failing_allocator
