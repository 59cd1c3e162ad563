// The batch renderer: a few lanes, each rendering one job at a time. The
// jobs go to the lanes longest first, so that the lanes run out of work at
// about the same time, and a lane that finishes takes the next job. Each
// step of the loop makes a stretch of samples in every lane: first each
// lane's ticks are run into its part of the ring (wave_ticks.h, as in
// render_frames), then one sample pass (render_lanes.h) makes the samples
// of all lanes together.
#include "synth/render_batch.h"

#include <cstdlib>
#include <cstring>

#include "synth/cpu_features.h"
#include "synth/render_frames.h"
#include "synth/render_lanes.h"
#include "synth/render_plan.h"
#include "synth/wave_ticks.h"

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define PARLANOX_STAGE_SSE2 1
#endif

namespace parlanox {
namespace {

using lane_pass = void (*)(lane_set &, const uint32_t *, int32_t, int32_t);

// Jobs are ordered in groups of this many.
constexpr int32_t ORDER_CAPACITY = 64;

struct job_queue {
  render_job *jobs;
  int32_t count;
  int32_t next_group;  // first job not yet ordered
  int32_t order[ORDER_CAPACITY];
  int32_t ordered;
  int32_t taken;
};

// The next job to render, longest first within its group; null at the end.
render_job *next_job(job_queue &q) {
  while (q.taken == q.ordered) {
    if (q.next_group >= q.count) return nullptr;
    int32_t end = q.count - q.next_group < ORDER_CAPACITY ? q.count : q.next_group + ORDER_CAPACITY;
    q.ordered = 0;
    q.taken = 0;
    for (int32_t j = q.next_group; j < end; ++j) {
      if (q.jobs[j].sample_count < 1) continue;
      int32_t at = q.ordered++;
      while (at > 0 && q.jobs[q.order[at - 1]].sample_count < q.jobs[j].sample_count) {
        q.order[at] = q.order[at - 1];
        --at;
      }
      q.order[at] = j;
    }
    q.next_group = end;
  }
  return &q.jobs[q.order[q.taken++]];
}

struct lane_job {
  render_job *job;  // null: the lane is idle
  wave_ticker wave;
  uint64_t produced;  // ticks whose words are in the ring
  int32_t done;       // samples made
  int64_t sum;        // of those samples, for the mean
};

struct batch {
  lane_set lanes;
  lane_job work[LANES];
  uint32_t ring[LANES * RING_WORDS + 1];
};

void start_lane(batch &b, int32_t l, render_job *job) {
  lane_job &j = b.work[l];
  j.job = job;
  j.done = 0;
  j.sum = 0;
  lane_state &a = b.lanes.lane[l];
  if (job == nullptr) {
    // Idle: reads silence, and its noise never changes period.
    a = {};
    a.ring_first = IDLE_WORD;
    a.noise = noise_stretch_start();
    a.noise.reg = 0;
    return;
  }
  render_plan plan{};
  plan_render(job->frames, job->frame_count, job->rate, job->pitch, &job->out, plan);
  start_wave_ticker(j.wave, job->frames, job->frame_count, plan.ticks_per_frame);
  j.produced = 0;
  b.ring[l * RING_WORDS] = j.wave.chip;  // the word before the first tick
  auto whole = static_cast<int32_t>(plan.tick_step);
  a.clock_sum = 0.0 + plan.tick_step;
  a.clock_step = plan.tick_step;
  a.clock_whole = whole;
  a.lp_out = 0.0;
  a.whole_ticks = static_cast<uint64_t>(whole);
  a.ticks = 0;
  a.ring_mask = RING_WORDS - 1;
  a.ring_first = static_cast<uint64_t>(l) * RING_WORDS;
  a.chip_acc = 0;
  a.noise = noise_stretch_start();
}

void run_ticks(batch &b, int32_t l, uint64_t through) {
  lane_job &j = b.work[l];
  if (through <= j.produced) return;
  run_ticker_ticks(j.wave, b.ring + l * RING_WORDS, RING_WORDS - 1, j.produced + 1,
                   through - j.produced);
  j.produced = through;
}

#ifdef PARLANOX_STAGE_SSE2
// Copies the pass's samples to the busy lanes' blocks, eight samples of
// eight lanes at a time as an 8 x 8 transpose of 16-bit values.
void copy_stage(batch &b, int32_t count) {
  static_assert(LANES == 8, "the transpose is 8 x 8");
  int16_t sink[8];
  int16_t *to[LANES];
  for (int32_t l = 0; l < LANES; ++l)
    to[l] = b.work[l].job != nullptr ? b.work[l].job->out + b.work[l].done : nullptr;
  int32_t k = 0;
  for (; k + 8 <= count; k += 8) {
    __m128i r[8], t[8], u[8];
    for (int32_t i = 0; i < 8; ++i)
      r[i] = _mm_load_si128(reinterpret_cast<const __m128i *>(b.lanes.stage[k + i]));
    for (int32_t i = 0; i < 4; ++i) {
      t[2 * i] = _mm_unpacklo_epi16(r[2 * i], r[2 * i + 1]);
      t[2 * i + 1] = _mm_unpackhi_epi16(r[2 * i], r[2 * i + 1]);
    }
    for (int32_t h = 0; h < 2; ++h)
      for (int32_t i = 0; i < 2; ++i) {
        u[4 * h + 2 * i] = _mm_unpacklo_epi32(t[4 * h + i], t[4 * h + i + 2]);
        u[4 * h + 2 * i + 1] = _mm_unpackhi_epi32(t[4 * h + i], t[4 * h + i + 2]);
      }
    for (int32_t i = 0; i < 4; ++i) {
      __m128i lanes[2] = {_mm_unpacklo_epi64(u[i], u[i + 4]), _mm_unpackhi_epi64(u[i], u[i + 4])};
      for (int32_t j = 0; j < 2; ++j) {
        int16_t *dst = to[2 * i + j] != nullptr ? to[2 * i + j] + k : sink;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), lanes[j]);
      }
    }
  }
  for (; k < count; ++k)
    for (int32_t l = 0; l < LANES; ++l)
      if (to[l] != nullptr) to[l][k] = b.lanes.stage[k][l];
}
#else
void copy_stage(batch &b, int32_t count) {
  for (int32_t l = 0; l < LANES; ++l) {
    const lane_job &j = b.work[l];
    if (j.job == nullptr) continue;
    int16_t *out = j.job->out + j.done;
    for (int32_t k = 0; k < count; ++k) out[k] = b.lanes.stage[k][l];
  }
}
#endif

// Moves the job of lane `from`, which must be busy, to the idle lane `to`.
void move_lane(batch &b, int32_t from, int32_t to) {
  b.work[to] = b.work[from];
  b.lanes.lane[to] = b.lanes.lane[from];
  b.lanes.lane[to].ring_first = static_cast<uint64_t>(to) * RING_WORDS;
  std::memcpy(b.ring + to * RING_WORDS, b.ring + from * RING_WORDS, sizeof(uint32_t) * RING_WORDS);
  start_lane(b, from, nullptr);
}

// With no more than one group's worth of jobs left, they all go to the
// first group, and the pass leaves the second out.
int32_t gather_lanes(batch &b, int32_t busy) {
  if (busy > LANE_GROUP) return 2;
  int32_t to = 0;
  for (int32_t from = LANE_GROUP; from < LANES; ++from) {
    if (b.work[from].job == nullptr) continue;
    while (b.work[to].job != nullptr) ++to;
    move_lane(b, from, to);
  }
  return 1;
}

void render_in_lanes(lane_pass pass, job_queue &queue) {
  batch b;
  b.lanes.noise_bits = noise_bits.data();
  b.ring[IDLE_WORD] = 0;
  int32_t busy = 0;
  for (int32_t l = 0; l < LANES; ++l) {
    start_lane(b, l, next_job(queue));
    if (b.work[l].job != nullptr) ++busy;
  }
  while (busy > 0) {
    const int32_t groups = gather_lanes(b, busy);
    int32_t n = ROUND_SAMPLES;
    for (int32_t l = 0; l < LANES; ++l) {
      const lane_job &j = b.work[l];
      if (j.job == nullptr) continue;
      int32_t left = j.job->sample_count - j.done;
      // The ring must hold every word the stretch can reach.
      auto fit = static_cast<int32_t>((RING_WORDS - 1) / (b.lanes.lane[l].whole_ticks + 1));
      if (left < n) n = left;
      if (fit < n) n = fit;
    }
    for (int32_t l = 0; l < LANES; ++l) {
      lane_state &a = b.lanes.lane[l];
      fold_noise(a.noise);
      if (b.work[l].job != nullptr) run_ticks(b, l, a.ticks + (a.whole_ticks + 1) * n);
    }
    pass(b.lanes, b.ring, n, groups);
    copy_stage(b, n);
    for (int32_t l = 0; l < LANES; ++l) {
      lane_job &j = b.work[l];
      if (j.job == nullptr) continue;
      j.sum += b.lanes.sums[l];
      j.done += n;
      if (j.done < j.job->sample_count) continue;
      subtract_mean(j.job->out, j.job->sample_count, static_cast<double>(j.sum));
      start_lane(b, l, next_job(queue));
      if (b.work[l].job == nullptr) --busy;
    }
  }
}

lane_pass lane_pass_for(batch_pass pass) {
  if (pass == batch_pass::scalar_lanes) return run_lanes_portable;
#if PARLANOX_LANES_AVX2
  if (pass == batch_pass::avx2_lanes && cpu_has_avx2()) return run_lanes_avx2;
#endif
  return nullptr;
}

}  // namespace

bool batch_pass_available(batch_pass pass) {
  return pass == batch_pass::one_by_one || lane_pass_for(pass) != nullptr;
}

batch_pass best_batch_pass(int32_t count) {
  if (count < 2) return batch_pass::one_by_one;
  if (batch_pass_available(batch_pass::avx2_lanes)) return batch_pass::avx2_lanes;
  return batch_pass::scalar_lanes;
}

int32_t render_frames_batch_with(batch_pass pass, render_job *jobs, int32_t count) {
  if (jobs == nullptr || count < 0 || !batch_pass_available(pass)) return -1;
  int32_t rendered = 0;
  if (pass == batch_pass::one_by_one) {
    for (int32_t j = 0; j < count; ++j) {
      render_job &job = jobs[j];
      job.out = nullptr;
      job.sample_count = render_frames(job.frames, job.frame_count, job.rate, job.pitch, &job.out);
      if (job.sample_count >= 1) ++rendered;
    }
    return rendered;
  }
  // Every block is allocated first, in the jobs' order, as render_frames
  // would allocate it.
  for (int32_t j = 0; j < count; ++j) {
    render_job &job = jobs[j];
    job.out = nullptr;
    render_plan plan{};
    job.sample_count = -1;
    if (!plan_render(job.frames, job.frame_count, job.rate, job.pitch, &job.out, plan)) continue;
    job.out = static_cast<int16_t *>(std::calloc(plan.sample_count, sizeof(int16_t)));
    if (job.out == nullptr) continue;
    job.sample_count = plan.sample_count;
    ++rendered;
  }
  job_queue queue{jobs, count, 0, {}, 0, 0};
  render_in_lanes(lane_pass_for(pass), queue);
  return rendered;
}

int32_t render_frames_batch(render_job *jobs, int32_t count) {
  int32_t valid = 0;
  for (int32_t j = 0; jobs != nullptr && j < count && valid < 2; ++j)
    if (jobs[j].frames != nullptr && jobs[j].frame_count > 0) ++valid;
  return render_frames_batch_with(best_batch_pass(valid), jobs, count);
}

}  // namespace parlanox
