// The wrapped allocator. Single-threaded by design: arm it only around calls
// made on the test's own thread.
#include "failing_allocator.h"

#include <cstddef>

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *block, size_t size);
void __real_free(void *block);
}

namespace {

constexpr int MAX_TRACKED = 4096;

bool armed = false;
int fail_at = 0;
int call_count = 0;
const void *tracked[MAX_TRACKED];
int tracked_count = 0;

// Counts one allocation call; true when this one is to fail.
bool next_call_fails() {
  if (!armed) return false;
  ++call_count;
  return call_count == fail_at;
}

void track(const void *block) {
  if (armed && block != nullptr && tracked_count < MAX_TRACKED) tracked[tracked_count++] = block;
}

void untrack(const void *block) {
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
  armed = true;
  fail_at = fail_at_call;
  call_count = 0;
  tracked_count = 0;
}

void disarm() { armed = false; }

int calls() { return call_count; }

int live_blocks() { return tracked_count; }

bool is_live(const void *block) {
  for (int i = 0; i < tracked_count; ++i) {
    if (tracked[i] == block) return true;
  }
  return false;
}

}  // namespace failing_allocator
