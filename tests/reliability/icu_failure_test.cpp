// ICU under allocation failure: each allocation ICU makes while it is first
// loaded and set up, and while it prepares a text, fails in turn, each in a
// process of its own (ICU takes its memory functions only before its first
// allocation). A call then gives the right text or -1, never a text with
// characters dropped; and a later call, with memory again, gives the right
// text: a failed setup is tried again.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unicode/uclean.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "parlanox_reader.h"

namespace {

#define ICU_STRING_(x) #x
#define ICU_STRING(x) ICU_STRING_(x)
#define ICU_UC_SONAME "libicuuc.so." ICU_STRING(U_ICU_VERSION_MAJOR_NUM)
#define ICU_SET_MEMORY ICU_STRING(u_setMemoryFunctions)

std::atomic<int> icu_calls{0};
int icu_fail_at = 0;

void *U_CALLCONV icu_alloc(const void *, size_t size) {
  if (++icu_calls == icu_fail_at) return nullptr;
  return std::malloc(size);
}
void *U_CALLCONV icu_realloc(const void *, void *block, size_t size) {
  if (++icu_calls == icu_fail_at) return nullptr;
  return std::realloc(block, size);
}
void U_CALLCONV icu_free(const void *, void *block) { std::free(block); }

const char TEXT[] =
    "Caf\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, "
    "\xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x98\x80 \xf0\x9f\x87\xab\xf0\x9f\x87\xb7.";

std::string prepared() {
  const long long n = parlanox_reader_prepare_text(TEXT, -1, 0, nullptr, 0);
  if (n < 0) return "-1";
  std::string out(static_cast<size_t>(n) + 1, '\0');
  if (parlanox_reader_prepare_text(TEXT, -1, 0, out.data(), n + 1) != n) return "-1";
  out.resize(static_cast<size_t>(n));
  return out;
}

int ignore(void *, const parlanox_reader_chunk *) { return 0; }

// A reader's push of the text: its result.
int pushed() {
  parlanox_reader *r = parlanox_reader_create(ignore, nullptr);
  parlanox_reader_set(r, PARLANOX_READER_PREPARE, 1);
  parlanox_reader_set(r, PARLANOX_READER_AUDIO, 0);
  const int result = parlanox_reader_push(r, TEXT, -1);
  parlanox_reader_destroy(r);
  return result;
}

struct child_outcome {
  std::string failing;  // the text (or -1) while the allocation fails
  int push = 0;         // a reader's push then
  std::string after;    // the text once memory is back
  int calls = 0;        // ICU allocations made while failing
};

// Runs one round in a child process, failing ICU's allocation fail_at.
child_outcome round_in_child(int fail_at) {
  int out[2];
  if (pipe(out) != 0) return {"pipe", -9, "pipe", 0};
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    alarm(60);  // a child caught in ICU's own lock fails the round
    icu_fail_at = fail_at;
    // ICU loaded here first, to take the memory functions, and let go
    // before memory comes back: once the reader has let go of a setup that
    // failed, ICU is unloaded, and the next load starts afresh.
    UErrorCode status = U_ZERO_ERROR;
    void *icu = dlopen(ICU_UC_SONAME, RTLD_NOW | RTLD_LOCAL);
    auto set_memory = reinterpret_cast<decltype(&u_setMemoryFunctions)>(
        icu != nullptr ? dlsym(icu, ICU_SET_MEMORY) : nullptr);
    if (set_memory == nullptr) _exit(2);
    set_memory(nullptr, icu_alloc, icu_realloc, icu_free, &status);
    const std::string failing = prepared();
    const int push = pushed();
    const int calls = icu_calls.load();
    icu_fail_at = 0;
    dlclose(icu);
    const std::string report = failing + '\n' + std::to_string(push) + '\n' + prepared() + '\n' +
                               std::to_string(U_SUCCESS(status) ? calls : -1) + '\n';
    const ssize_t written = write(out[1], report.data(), report.size());
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  child_outcome o{"crashed", -9, "crashed", 0};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return o;
  std::size_t a = report.find('\n'), b = report.find('\n', a + 1), c = report.find('\n', b + 1);
  o.failing = report.substr(0, a);
  o.push = std::stoi(report.substr(a + 1, b - a - 1));
  o.after = report.substr(b + 1, c - b - 1);
  o.calls = std::stoi(report.substr(c + 1));
  return o;
}

TEST(IcuAllocationFailure, AFailedSetupFailsTheCallAndIsTriedAgain) {
  const child_outcome reference = round_in_child(0);
  ASSERT_GT(reference.calls, 0) << "ICU took no memory functions, or is not installed";
  ASSERT_EQ(reference.push, 0);
  ASSERT_EQ(reference.failing, reference.after);
  // Not only what the fallback makes of it.
  ASSERT_NE(reference.failing.find("Privet"), std::string::npos) << reference.failing;
  // Every one of the first allocations, where ICU loads its data, then a
  // few of the many the transliterator's rules take (a process each, and
  // each loads ICU whole).
  for (int n = 1; n <= reference.calls; n += n < 40 ? 1 : reference.calls / 8) {
    SCOPED_TRACE("ICU allocation " + std::to_string(n) + " of " + std::to_string(reference.calls) +
                 " fails");
    const child_outcome o = round_in_child(n);
    EXPECT_TRUE(o.failing == reference.failing || o.failing == "-1") << o.failing;
    EXPECT_TRUE(o.push == 0 || o.push == -1) << o.push;
    EXPECT_EQ(o.after, reference.after);
  }
}

}  // namespace
