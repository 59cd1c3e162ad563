// The renderer's tick accumulator, advanced one output sample at a time with
// no branch, for the fast renderer.
//
// The step-for-step renderer adds tick_step to the accumulator, then runs a
// tick and subtracts 1.0 for as long as 1.0 or more is left. Subtracting a
// whole number no larger than a double x below 2^52 is exact, so taking
// floor(tick_step) off at once and then 1.0 at most once more leaves the same
// value as the one-by-one loop. Both possible next sums are formed and one is
// picked by a mask: a branch here would follow the irregular tick pattern
// and be mispredicted often, and this chain runs beside the output filter.
#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define PARLANOX_TICK_CLOCK_SSE2 1
#endif

namespace parlanox {

#ifdef PARLANOX_TICK_CLOCK_SSE2

struct tick_clock {
  __m128d sum;  // accumulator after this sample's step, before subtracting
  __m128d step;
  __m128d whole;  // floor(step)
  __m128d one;
  int32_t whole_ticks;
};

inline tick_clock make_tick_clock(double step) {
  auto whole_ticks = static_cast<int32_t>(step);
  return {_mm_set_sd(0.0 + step), _mm_set_sd(step), _mm_set_sd(whole_ticks), _mm_set_sd(1.0),
          whole_ticks};
}

// Ticks of the current sample; moves on to the next sample. WHOLE_TICKS is
// false when floor(step) is 0, which saves a subtraction on the chain.
template <bool WHOLE_TICKS>
inline int32_t clock_sample(tick_clock &c) {
  __m128d left = WHOLE_TICKS ? _mm_sub_sd(c.sum, c.whole) : c.sum;
  __m128d extra = _mm_cmpge_sd(left, c.one);
  __m128d after_extra = _mm_add_sd(_mm_sub_sd(left, c.one), c.step);
  __m128d without = _mm_add_sd(left, c.step);
  c.sum = _mm_or_pd(_mm_and_pd(extra, after_extra), _mm_andnot_pd(extra, without));
  return (WHOLE_TICKS ? c.whole_ticks : 0) + (_mm_movemask_pd(extra) & 1);
}

#else

struct tick_clock {
  double sum;
  double step;
  double whole;
  int32_t whole_ticks;
};

inline tick_clock make_tick_clock(double step) {
  auto whole_ticks = static_cast<int32_t>(step);
  return {0.0 + step, step, static_cast<double>(whole_ticks), whole_ticks};
}

template <bool WHOLE_TICKS>
inline int32_t clock_sample(tick_clock &c) {
  double left = WHOLE_TICKS ? c.sum - c.whole : c.sum;
  bool extra = left >= 1.0;
  c.sum = (extra ? left - 1.0 : left) + c.step;
  return (WHOLE_TICKS ? c.whole_ticks : 0) + (extra ? 1 : 0);
}

#endif

}  // namespace parlanox
