// The sample pass with AVX2: four lanes' doubles in one 256-bit vector, so
// each vector operation is the scalar renderer's operation done for four
// segments at once, and two such groups side by side, so that each chain
// has another one to overlap with.
//
// The pass runs in two loops over the stretch, each with few enough values
// that they stay in registers: the tick accumulator, which finds the ring
// word of every sample, with the chip words and the noise, which give the
// chip's output; then the output filter.
//
// This file alone is compiled for AVX2, and the batch renderer calls it only
// where the processor has it. So that no code from it can stand in for
// another file's, it calls nothing inline from the engine's headers (only
// constants and plain records) and everything in it is local but the pass.
#include <immintrin.h>

#include <cstring>

#include "data/wave_tables.h"
#include "synth/chip_steps.h"
#include "synth/render_lanes.h"
#include "synth/wave_ticks.h"

namespace parlanox {
namespace {

constexpr int32_t GROUP = LANE_GROUP;  // lanes in one vector of doubles
static_assert(GROUP == 4);

// Lane fields to and from the vectors of a group.
template <typename T>
__m256i load_u64(const lane_set &s, int32_t first, T get) {
  return _mm256_setr_epi64x(
      static_cast<int64_t>(get(s.lane[first])), static_cast<int64_t>(get(s.lane[first + 1])),
      static_cast<int64_t>(get(s.lane[first + 2])), static_cast<int64_t>(get(s.lane[first + 3])));
}

template <typename T>
void store_u64(lane_set &s, int32_t first, __m256i v, T put) {
  alignas(32) uint64_t values[GROUP];
  _mm256_store_si256(reinterpret_cast<__m256i *>(values), v);
  for (int32_t l = 0; l < GROUP; ++l) put(s.lane[first + l], values[l]);
}

__m256d load_double(const lane_set &s, int32_t first, double lane_state::*field) {
  return _mm256_setr_pd(s.lane[first].*field, s.lane[first + 1].*field, s.lane[first + 2].*field,
                        s.lane[first + 3].*field);
}

void store_double(lane_set &s, int32_t first, double lane_state::*field, __m256d v) {
  alignas(32) double values[GROUP];
  _mm256_store_pd(values, v);
  for (int32_t l = 0; l < GROUP; ++l) s.lane[first + l].*field = values[l];
}

// ---- the tick accumulator: the ring index of every sample's word

struct clock_group {
  __m256d sum, step, whole, whole_and_one;
  __m256i ticks, whole_ticks, ring_mask, ring_first;
};

clock_group load_clock(const lane_set &s, int32_t first) {
  return {load_double(s, first, &lane_state::clock_sum),
          load_double(s, first, &lane_state::clock_step),
          load_double(s, first, &lane_state::clock_whole),
          _mm256_add_pd(load_double(s, first, &lane_state::clock_whole), _mm256_set1_pd(1.0)),
          load_u64(s, first, [](const lane_state &a) { return a.ticks; }),
          load_u64(s, first, [](const lane_state &a) { return a.whole_ticks; }),
          load_u64(s, first, [](const lane_state &a) { return a.ring_mask; }),
          load_u64(s, first, [](const lane_state &a) { return a.ring_first; })};
}

void store_clock(lane_set &s, int32_t first, const clock_group &c) {
  store_double(s, first, &lane_state::clock_sum, c.sum);
  store_u64(s, first, c.ticks, [](lane_state &a, uint64_t v) { a.ticks = v; });
}

// tick_clock.h's step: both next sums, one kept. Taking the whole ticks
// and then 1.0 off the sum is exact, and so gives the same value as taking
// whole + 1 off at once: one subtraction on the chain instead of two.
__attribute__((always_inline)) inline void clock_sample(clock_group &c, uint64_t *at) {
  __m256d extra = _mm256_cmp_pd(c.sum, c.whole_and_one, _CMP_GE_OQ);
  __m256d after_extra = _mm256_add_pd(_mm256_sub_pd(c.sum, c.whole_and_one), c.step);
  __m256d without = _mm256_add_pd(_mm256_sub_pd(c.sum, c.whole), c.step);
  c.sum = _mm256_blendv_pd(without, after_extra, extra);
  c.ticks = _mm256_add_epi64(
      c.ticks, _mm256_add_epi64(c.whole_ticks, _mm256_srli_epi64(_mm256_castpd_si256(extra), 63)));
  _mm256_store_si256(reinterpret_cast<__m256i *>(at),
                     _mm256_add_epi64(_mm256_and_si256(c.ticks, c.ring_mask), c.ring_first));
}

// ---- the chip: words and noise to the chip's output

struct noise_group {
  __m256i chip_acc, total, position, magic, period;
  __m128i reg;
};

noise_group load_noise(const lane_set &s, int32_t first) {
  return {load_u64(s, first, [](const lane_state &a) { return a.chip_acc; }),
          load_u64(s, first, [](const lane_state &a) { return a.noise.total; }),
          load_u64(s, first, [](const lane_state &a) { return a.noise.position; }),
          load_u64(s, first, [](const lane_state &a) { return a.noise.magic; }),
          load_u64(s, first, [](const lane_state &a) { return a.noise.period; }),
          _mm_setr_epi32(static_cast<int>(s.lane[first].noise.reg),
                         static_cast<int>(s.lane[first + 1].noise.reg),
                         static_cast<int>(s.lane[first + 2].noise.reg),
                         static_cast<int>(s.lane[first + 3].noise.reg))};
}

void store_noise(lane_set &s, int32_t first, const noise_group &n) {
  store_u64(s, first, n.chip_acc, [](lane_state &a, uint64_t v) { a.chip_acc = v; });
  store_u64(s, first, n.total, [](lane_state &a, uint64_t v) { a.noise.total = v; });
  store_u64(s, first, n.position, [](lane_state &a, uint64_t v) { a.noise.position = v; });
  store_u64(s, first, n.magic, [](lane_state &a, uint64_t v) { a.noise.magic = v; });
  store_u64(s, first, n.period,
            [](lane_state &a, uint64_t v) { a.noise.period = static_cast<uint32_t>(v); });
  alignas(16) uint32_t reg[GROUP];
  _mm_store_si128(reinterpret_cast<__m128i *>(reg), n.reg);
  for (int32_t l = 0; l < GROUP; ++l) s.lane[first + l].noise.reg = reg[l];
}

// Constants the loops read from memory: made with set1 they would be made
// again inside the loops, for want of registers to keep them in.
template <typename T, int N>
struct alignas(32) lane_constant {
  T value[N];
};
constexpr lane_constant<uint64_t, 4> CYCLE_MINUS_ONE = {
    {YM_NOISE_CYCLE - 1, YM_NOISE_CYCLE - 1, YM_NOISE_CYCLE - 1, YM_NOISE_CYCLE - 1}};
constexpr lane_constant<uint64_t, 4> CYCLE = {
    {YM_NOISE_CYCLE, YM_NOISE_CYCLE, YM_NOISE_CYCLE, YM_NOISE_CYCLE}};
constexpr lane_constant<uint32_t, 4> LOW_FIVE_BITS = {{31, 31, 31, 31}};
constexpr lane_constant<uint32_t, 4> LOW_BIT = {{1, 1, 1, 1}};
constexpr lane_constant<uint32_t, 4> LOW_BYTE = {{0xFF, 0xFF, 0xFF, 0xFF}};
constexpr lane_constant<uint32_t, 4> LOW_WORD = {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}};

template <typename T>
__m256i wide(const lane_constant<T, 32 / sizeof(T)> &c) {
  return _mm256_load_si256(reinterpret_cast<const __m256i *>(c.value));
}
template <typename T>
__m128i narrow(const lane_constant<T, 4> &c) {
  return _mm_load_si128(reinterpret_cast<const __m128i *>(c.value));
}

// position + shifts, which stays below two cycles, reduced to one cycle.
__attribute__((always_inline)) inline __m256i advance_position(__m256i position, __m256i shifts) {
  __m256i p = _mm256_add_epi64(position, shifts);
  __m256i past = _mm256_cmpgt_epi64(p, wide(CYCLE_MINUS_ONE));
  return _mm256_sub_epi64(p, _mm256_and_si256(past, wide(CYCLE)));
}

__attribute__((always_inline)) inline __m128i low_halves(__m256i v) {
  return _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// noise_stretch.h's change_noise_period for the lanes whose register is not
// the same as before, in the vectors: fold the shifts into the position and
// carry the count into the new period. Written out here so that the loop
// calls nothing, which would force every vector out of its register.
__attribute__((always_inline)) inline void change_noise_period(noise_group &n, __m128i reg,
                                                               __m128i same_reg) {
  const __m256i one = _mm256_set1_epi64x(1);
  __m256i shifts = _mm256_srli_epi64(_mm256_mul_epu32(n.total, n.magic), NOISE_MAGIC_SHIFT);
  __m256i count = _mm256_sub_epi64(n.total, _mm256_mul_epu32(shifts, n.period));
  __m256i position = advance_position(n.position, shifts);
  // The chip plays register 0 as period 1. The values fit 32 bits, so the
  // 32-bit maximum and minimum serve (the high halves are 0 on both sides).
  __m256i period = _mm256_max_epu32(_mm256_cvtepu32_epi64(reg), one);
  __m256i total = _mm256_min_epu32(count, _mm256_sub_epi64(period, one));
  // floor(2^30 / period) + 1: the double quotient is within far less than
  // 1/31 of the exact one, so its floor is exact.
  __m256d quotient = _mm256_div_pd(_mm256_set1_pd(double(uint64_t{1} << NOISE_MAGIC_SHIFT)),
                                   _mm256_cvtepi32_pd(low_halves(period)));
  __m256i magic = _mm256_add_epi64(_mm256_cvtepu32_epi64(_mm256_cvttpd_epi32(quotient)), one);
  __m256i keep = _mm256_cvtepi32_epi64(same_reg);
  n.total = _mm256_blendv_epi8(total, n.total, keep);
  n.position = _mm256_blendv_epi8(position, n.position, keep);
  n.period = _mm256_blendv_epi8(period, n.period, keep);
  n.magic = _mm256_blendv_epi8(magic, n.magic, keep);
  n.reg = _mm_blendv_epi8(reg, n.reg, same_reg);
}

// The 32 noise bits from bit 32 x index of the byte table: a copy, since
// the table is bytes and need not be aligned for a word.
__attribute__((always_inline)) inline int noise_word(const uint8_t *bits, uint32_t index) {
  uint32_t word;
  std::memcpy(&word, bits + 4 * static_cast<std::size_t>(index), sizeof word);
  return static_cast<int>(word);
}

// The chip output of four lanes' sample, from their ring indices.
__attribute__((always_inline)) inline void chip_sample(noise_group &n, const int *ring,
                                                       const uint8_t *noise_bits,
                                                       const uint64_t *at, uint32_t *output) {
  // Four loads rather than a gather: where the microcode makes gathers safe
  // they are several times slower.
  __m128i word = _mm_setr_epi32(ring[at[0]], ring[at[1]], ring[at[2]], ring[at[3]]);

  n.chip_acc = _mm256_add_epi64(n.chip_acc, _mm256_set1_epi64x(CHIP_STEP_UNITS));
  __m256i steps = _mm256_srli_epi64(n.chip_acc, CHIP_FRACTION_BITS);
  n.chip_acc = _mm256_and_si256(n.chip_acc, _mm256_set1_epi64x(CHIP_ONE - 1));

  __m128i reg = _mm_srli_epi32(word, 24);
  __m128i same_reg = _mm_cmpeq_epi32(reg, n.reg);
  if (_mm_movemask_ps(_mm_castsi128_ps(same_reg)) != 0xF) change_noise_period(n, reg, same_reg);
  n.total = _mm256_add_epi64(n.total, steps);

  __m128i constant = _mm_and_si128(word, narrow(LOW_WORD));
  __m128i amplitude = _mm_and_si128(_mm_srli_epi32(word, 16), narrow(LOW_BYTE));
  if (_mm_testz_si128(amplitude, amplitude) != 0) {
    _mm_store_si128(reinterpret_cast<__m128i *>(output), constant);
    return;
  }
  // The noise bit of every lane; it counts only where the word has an
  // amplitude for channel C.
  __m256i position = advance_position(
      n.position, _mm256_srli_epi64(_mm256_mul_epu32(n.total, n.magic), NOISE_MAGIC_SHIFT));
  alignas(32) uint32_t bit_at[2 * GROUP];
  _mm256_store_si256(reinterpret_cast<__m256i *>(bit_at), position);
  __m128i bits = _mm_setr_epi32(
      noise_word(noise_bits, bit_at[0] >> 5), noise_word(noise_bits, bit_at[2] >> 5),
      noise_word(noise_bits, bit_at[4] >> 5), noise_word(noise_bits, bit_at[6] >> 5));
  __m128i bit = _mm_and_si128(
      _mm_srlv_epi32(bits, _mm_and_si128(low_halves(position), narrow(LOW_FIVE_BITS))),
      narrow(LOW_BIT));
  _mm_store_si128(
      reinterpret_cast<__m128i *>(output),
      _mm_add_epi32(constant, _mm_and_si128(amplitude, _mm_sub_epi32(_mm_setzero_si128(), bit))));
}

// ---- the output filter and the scaling, as render_plan.h writes them

__attribute__((always_inline)) inline void filter_sample(__m256d &lp_out, __m128i &sums,
                                                         const uint32_t *output, int16_t *stage) {
  __m256d level = _mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i *>(output)));
  lp_out = _mm256_add_pd(lp_out,
                         _mm256_mul_pd(_mm256_set1_pd(FILTER_ALPHA), _mm256_sub_pd(level, lp_out)));
  __m128i pcm32 = _mm256_cvttpd_epi32(_mm256_mul_pd(lp_out, _mm256_set1_pd(OUTPUT_GAIN)));
  __m128i pcm16 = _mm_packs_epi32(pcm32, pcm32);  // the clamp to 16 bits
  _mm_storel_epi64(reinterpret_cast<__m128i *>(stage), pcm16);
  sums = _mm_add_epi32(sums, _mm_cvtepi16_epi32(pcm16));
}

// The pass over one group, or over two side by side: two named groups
// rather than an array, so that they stay in registers.
template <bool TWO>
void run_groups(lane_set &s, const uint32_t *ring, int32_t count) {
  const auto *ring_words = reinterpret_cast<const int *>(ring);
  clock_group clock_low = load_clock(s, 0), clock_high{};
  noise_group noise_low = load_noise(s, 0), noise_high{};
  if (TWO) {
    clock_high = load_clock(s, GROUP);
    noise_high = load_noise(s, GROUP);
  }
  for (int32_t k = 0; k < count; ++k) {
    alignas(32) uint64_t at[LANES];
    clock_sample(clock_low, &at[0]);
    if (TWO) clock_sample(clock_high, &at[GROUP]);
    chip_sample(noise_low, ring_words, s.noise_bits, &at[0], &s.scratch[k][0]);
    if (TWO) chip_sample(noise_high, ring_words, s.noise_bits, &at[GROUP], &s.scratch[k][GROUP]);
  }
  store_clock(s, 0, clock_low);
  store_noise(s, 0, noise_low);
  if (TWO) {
    store_clock(s, GROUP, clock_high);
    store_noise(s, GROUP, noise_high);
  }

  __m256d lp_low = load_double(s, 0, &lane_state::lp_out), lp_high{};
  __m128i sums_low = _mm_setzero_si128(), sums_high = _mm_setzero_si128();
  if (TWO) lp_high = load_double(s, GROUP, &lane_state::lp_out);
  for (int32_t k = 0; k < count; ++k) {
    filter_sample(lp_low, sums_low, &s.scratch[k][0], &s.stage[k][0]);
    if (TWO) filter_sample(lp_high, sums_high, &s.scratch[k][GROUP], &s.stage[k][GROUP]);
  }
  store_double(s, 0, &lane_state::lp_out, lp_low);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(s.sums), sums_low);
  if (TWO) {
    store_double(s, GROUP, &lane_state::lp_out, lp_high);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(s.sums + GROUP), sums_high);
  }
}

}  // namespace

// The wave ticker's plain runs, eight ticks at a time, with gathers from
// tick_tables.
uint32_t run_plain_ticks_avx2(const plain_run &r) {
  const auto *bytes = reinterpret_cast<const int *>(plain_tick_tables.wave_bytes);
  const auto *outputs =
      reinterpret_cast<const int *>(r.noise ? plain_tick_tables.noise : plain_tick_tables.voiced);
  const __m256i low_byte = _mm256_set1_epi32(0xFF);
  const __m256i top_byte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i bits = _mm256_set1_epi32(static_cast<int>(r.bits));
  const __m256i ahead = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8);
  // Lane i of phase[j] is wave j's phase after tick i of the eight, plus
  // the table's place among the wave bytes; the byte sum of the three top
  // bytes is the level, whatever the carries out of the top.
  __m256i phase[3], step[3], table[3];
  for (int32_t j = 0; j < 3; ++j) {
    table[j] = _mm256_set1_epi32(static_cast<int>(r.wave[j] - &wave_tables[0][0]));
    phase[j] = _mm256_add_epi32(_mm256_set1_epi32(r.phase[j]),
                                _mm256_mullo_epi32(ahead, _mm256_set1_epi32(r.freq[j])));
    step[j] = _mm256_set1_epi32(8 * r.freq[j]);
  }
  const uint64_t whole = r.count & ~uint64_t{7};
  __m256i words = _mm256_setzero_si256();
  for (uint64_t i = 0; i < whole; i += 8) {
    __m256i level = _mm256_setzero_si256();
    for (int32_t j = 0; j < 3; ++j) {
      __m256i at = _mm256_add_epi32(table[j], _mm256_and_si256(phase[j], low_byte));
      level =
          _mm256_add_epi32(level, _mm256_and_si256(_mm256_i32gather_epi32(bytes, at, 1), top_byte));
      phase[j] = _mm256_add_epi32(phase[j], step[j]);
    }
    words = _mm256_or_si256(_mm256_i32gather_epi32(outputs, _mm256_srli_epi32(level, 24), 4), bits);
    uint64_t at = (r.first + i) & r.mask;
    if (r.mask - at >= 7) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(r.words + at), words);
    } else {
      alignas(32) uint32_t some[8];
      _mm256_store_si256(reinterpret_cast<__m256i *>(some), words);
      for (uint64_t k = 0; k < 8; ++k) r.words[(r.first + i + k) & r.mask] = some[k];
    }
  }
  uint8_t p[3];
  for (int32_t j = 0; j < 3; ++j)
    p[j] = static_cast<uint8_t>(r.phase[j] + static_cast<uint8_t>(whole) * r.freq[j]);
  auto chip = static_cast<uint32_t>(_mm256_extract_epi32(words, 7));
  for (uint64_t i = whole; i < r.count; ++i) {
    for (int32_t j = 0; j < 3; ++j) p[j] = static_cast<uint8_t>(p[j] + r.freq[j]);
    auto level = static_cast<uint8_t>(r.wave[0][p[0]] + r.wave[1][p[1]] + r.wave[2][p[2]]);
    chip = static_cast<uint32_t>(outputs[level]) | r.bits;
    r.words[(r.first + i) & r.mask] = chip;
  }
  for (int32_t j = 0; j < 3; ++j) r.phase[j] = p[j];
  return chip;
}

void run_lanes_avx2(lane_set &s, const uint32_t *ring, int32_t count, int32_t groups) {
  if (groups == 2)
    run_groups<true>(s, ring, count);
  else
    run_groups<false>(s, ring, count);
}

}  // namespace parlanox
