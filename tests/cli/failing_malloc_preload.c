/* Preloaded into the tool (LD_PRELOAD) to make one allocation fail: the
 * PARLANOX_FAIL_ALLOCATION-th call of malloc, calloc, realloc or
 * posix_memalign / aligned_alloc / memalign in the whole process, counted from its start
 * on every thread (C++'s new comes here too), returns null. At exit it
 * writes "<calls> <failed>" to the file PARLANOX_ALLOCATION_REPORT, so the
 * sweep knows when it has passed the last allocation. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *block, size_t size);
extern void *__libc_memalign(size_t alignment, size_t size);

static atomic_long calls;
static atomic_int failed;
static long fail_at = -1; /* read once, on the first allocation */

static int next_fails(void) {
  if (fail_at < 0) {
    const char *n = getenv("PARLANOX_FAIL_ALLOCATION");
    fail_at = n != NULL ? atol(n) : 0;
  }
  const long call = atomic_fetch_add(&calls, 1) + 1;
  if (fail_at <= 0 || call != fail_at) return 0;
  atomic_store(&failed, 1);
  errno = ENOMEM;
  return 1;
}

void *malloc(size_t size) { return next_fails() ? NULL : __libc_malloc(size); }
void *calloc(size_t count, size_t size) { return next_fails() ? NULL : __libc_calloc(count, size); }
void *realloc(void *block, size_t size) {
  return next_fails() ? NULL : __libc_realloc(block, size);
}
void *memalign(size_t alignment, size_t size) {
  return next_fails() ? NULL : __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
  return next_fails() ? NULL : __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
  if (next_fails()) return ENOMEM;
  void *block = __libc_memalign(alignment, size);
  if (block == NULL) return ENOMEM;
  *out = block;
  return 0;
}

__attribute__((destructor)) static void report(void) {
  const char *path = getenv("PARLANOX_ALLOCATION_REPORT");
  if (path == NULL) return;
  char line[64];
  const int n = snprintf(line, sizeof line, "%ld %d\n", atomic_load(&calls), atomic_load(&failed));
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, line, (size_t)n) < 0) {
  }
  close(fd);
}
