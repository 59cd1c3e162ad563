#include "synth/cpu_features.h"

#include <atomic>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define PARLANOX_HAS_CPUID 1
#endif

namespace parlanox {

#ifdef PARLANOX_HAS_CPUID

namespace {

// The instruction is asked for directly (not through the compiler's
// __builtin_cpu_supports), which would link in its runtime's start-up
// code: loading the library runs nothing of its own.
bool detect_avx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  const unsigned osxsave = 1u << 27, avx = 1u << 28;
  if ((ecx & (osxsave | avx)) != (osxsave | avx)) return false;
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  const unsigned sse_and_avx_state = 0x6;
  if ((xcr0_low & sse_and_avx_state) != sse_and_avx_state) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & (1u << 5)) != 0;
}

}  // namespace

bool cpu_has_avx2() {
  // The answer cannot change while the process runs, and asking costs
  // microseconds in a virtual machine, so it is kept. A plain atomic rather
  // than a static initialised by a call: that would bring in the runtime's
  // guard and, with it, start-up code. Two threads asking at once both
  // store the same answer.
  static std::atomic<int> known{0};  // 0 not yet asked, 1 no, 2 yes
  int answer = known.load(std::memory_order_relaxed);
  if (answer == 0) {
    answer = detect_avx2() ? 2 : 1;
    known.store(answer, std::memory_order_relaxed);
  }
  return answer == 2;
}

#else

bool cpu_has_avx2() { return false; }

#endif

}  // namespace parlanox
