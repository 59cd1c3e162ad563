// Render throughput in seconds of audio per second of CPU time, for the fast
// renderer at the default settings and at the extremes of rate and pitch, for
// the batch renderer on each of its passes, and for the step-for-step
// renderer at the defaults for comparison. Each benchmark runs on one thread,
// so the figures are per core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "render_reference.h"
#include "synth/render_batch.h"
#include "synth/render_frames.h"
#include "synth/render_plan.h"

namespace {

using parlanox::speech_frame;
using render_fn = int32_t (*)(const speech_frame *, int32_t, int32_t, int32_t, int16_t **);

// Speech-like frames: mostly voiced, a noise frame in four, formant bytes and
// pitch periods in the ranges the frame generator writes.
std::vector<speech_frame> speech_like_frames(int32_t count, uint32_t seed = 5) {
  std::mt19937 rng(seed);
  std::vector<speech_frame> frames(count);
  for (speech_frame &f : frames) {
    uint32_t r = rng();
    uint32_t s = rng();
    f.pitch = static_cast<uint8_t>(50 + r % 30);
    f.noise_amp = (r >> 8) % 4 == 0 ? static_cast<uint8_t>(1 + (r >> 10) % 15) : 0;
    f.noise_period = static_cast<uint8_t>((r >> 16) % 32);
    f.f1 = static_cast<uint8_t>(8 + s % 24);
    f.a1 = static_cast<uint8_t>(s >> 5 & 0x0F);
    f.f2 = static_cast<uint8_t>(25 + (s >> 9) % 60);
    f.a2 = static_cast<uint8_t>(s >> 15 & 0x0F);
    f.f3 = static_cast<uint8_t>(70 + (s >> 19) % 50);
    f.a3 = static_cast<uint8_t>(s >> 26 & 0x0F);
  }
  return frames;
}

void render_throughput(benchmark::State &state, render_fn render, int32_t frame_count) {
  auto rate = static_cast<int32_t>(state.range(0));
  auto pitch = static_cast<int32_t>(state.range(1));
  std::vector<speech_frame> frames = speech_like_frames(frame_count);
  int64_t samples = 0;
  for (auto _ : state) {
    int16_t *out = nullptr;
    int32_t n = render(frames.data(), frame_count, rate, pitch, &out);
    benchmark::DoNotOptimize(out);
    std::free(out);
    samples += n;
  }
  // A rate counter divides by the measured CPU time.
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(samples) / parlanox::SAMPLE_RATE, benchmark::Counter::kIsRate);
}

void BM_RenderFrames(benchmark::State &state) {
  render_throughput(state, parlanox::render_frames, parlanox::MAX_FRAMES);
}
BENCHMARK(BM_RenderFrames)
    ->ArgNames({"rate", "pitch"})
    ->Args({79, 77})
    ->Args({20, 20})
    ->Args({20, 200})
    ->Args({200, 20})
    ->Args({200, 200})
    ->Unit(benchmark::kMicrosecond);

// Full segments, a different one for each job, all at the same settings.
void BM_RenderBatch(benchmark::State &state) {
  auto pass = static_cast<parlanox::batch_pass>(state.range(0));
  auto job_count = static_cast<int32_t>(state.range(1));
  auto rate = static_cast<int32_t>(state.range(2));
  auto pitch = static_cast<int32_t>(state.range(3));
  if (!parlanox::batch_pass_available(pass)) {
    state.SkipWithError("this processor has no such pass");
    return;
  }
  std::vector<std::vector<speech_frame>> segments;
  for (int32_t j = 0; j < job_count; ++j)
    segments.push_back(speech_like_frames(parlanox::MAX_FRAMES, 5 + j));
  std::vector<parlanox::render_job> jobs(job_count);
  int64_t samples = 0;
  for (auto _ : state) {
    for (int32_t j = 0; j < job_count; ++j)
      jobs[j] = {segments[j].data(), parlanox::MAX_FRAMES, rate, pitch, nullptr, 0};
    parlanox::render_frames_batch_with(pass, jobs.data(), job_count);
    for (parlanox::render_job &job : jobs) {
      benchmark::DoNotOptimize(job.out);
      std::free(job.out);
      samples += job.sample_count;
    }
  }
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(samples) / parlanox::SAMPLE_RATE, benchmark::Counter::kIsRate);
}
// pass: 0 one job after the other, 1 interleaved scalar lanes, 2 AVX2 lanes.
BENCHMARK(BM_RenderBatch)
    ->ArgNames({"pass", "jobs", "rate", "pitch"})
    ->ArgsProduct({{0, 1, 2}, {8}, {79}, {77}})
    ->ArgsProduct({{0, 1, 2}, {8}, {20, 200}, {20, 200}})
    ->ArgsProduct({{2}, {2, 4, 32}, {79}, {77}})
    ->Unit(benchmark::kMicrosecond);

void BM_RenderFramesReference(benchmark::State &state) {
  render_throughput(state, parlanox::render_frames_reference, 100);
}
BENCHMARK(BM_RenderFramesReference)
    ->ArgNames({"rate", "pitch"})
    ->Args({79, 77})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
