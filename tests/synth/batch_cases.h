// Batches of jobs for the batch renderer's checks: every setting at the
// edges, lengths far apart, more jobs than lanes, refused jobs among good
// ones. Shared by the test suite and the check of the Windows build.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "frame_sets.h"
#include "synth/render_batch.h"
#include "synth/render_frames.h"

namespace parlanox {

struct job_spec {
  std::vector<speech_frame> frames;
  int32_t rate, pitch;
};

struct batch_case {
  std::string name;
  std::vector<job_spec> jobs;
};

inline std::vector<batch_case> batch_cases() {
  std::vector<batch_case> cases;
  const job_spec loud_noise{
      std::vector<speech_frame>(30, speech_frame{66, 0x0F, 0, 64, 15, 64, 15, 64, 15}), 79, 77};

  // Every rate and pitch at the edges of the range, in one batch, so that
  // lanes with one and with no whole tick per sample run side by side.
  batch_case edges{"rates and pitches at the edges", {}};
  uint32_t seed = 1;
  for (int32_t rate : {79, 20, 200})
    for (int32_t pitch : {77, 20, 200})
      edges.jobs.push_back({random_frames(60, seed++, 3), rate, pitch});
  cases.push_back(edges);

  // Settings the pipeline never passes but the renderer takes: one tick a
  // frame, many ticks a sample, very slow ticks.
  batch_case odd{"odd settings", {}};
  for (auto [rate, pitch] : {std::pair{0, 77},
                             {-79, 77},
                             {0, 20},
                             {1, 200},
                             {79, 1},
                             {79, 13},
                             {79, 1000},
                             {200, 19},
                             {500, 77}})
    odd.jobs.push_back({random_frames(40, seed++, 3), rate, pitch});
  cases.push_back(odd);

  // Lengths from one frame to a full segment, so lanes finish far apart and
  // take new jobs in the middle of others.
  batch_case lengths{"mixed lengths", {}};
  lengths.jobs.push_back({{speech_frame{}}, 79, 77});
  lengths.jobs.push_back({random_frames(MAX_FRAMES, 2024, 4), 79, 77});
  lengths.jobs.push_back({{speech_frame{66, 0x0F, 1, 0, 0, 0, 0, 0, 0}}, 79, 77});
  lengths.jobs.push_back({every_noise_period(), 79, 77});
  lengths.jobs.push_back({random_frames(2, 5, 2), 0, 77});
  lengths.jobs.push_back(loud_noise);
  lengths.jobs.push_back({random_frames(MAX_FRAMES, 77, 2), 200, 20});
  lengths.jobs.push_back({random_frames(200, 1234, 2), 20, 200});
  lengths.jobs.push_back({every_noise_period(), 200, 20});
  cases.push_back(lengths);

  // One job up to more than two jobs a lane, every one different.
  std::vector<job_spec> pool;
  for (int32_t j = 0; j < 11; ++j)
    pool.push_back({random_frames(20 + 17 * j, 300 + j, 1 + j % 5), 60 + 11 * j, 30 + 13 * j});
  for (size_t n = 1; n <= pool.size(); ++n)
    cases.push_back(
        {std::to_string(n) + " jobs", std::vector<job_spec>(pool.begin(), pool.begin() + n)});

  // The last lane to finish its first job takes the ninth, which outlasts
  // the other first jobs: once few lanes are busy it moves to another lane.
  batch_case late{"a late job changing lanes", {}};
  for (int32_t j = 0; j < 8; ++j) late.jobs.push_back({random_frames(100 - j, 40 + j, 3), 79, 77});
  late.jobs.push_back({random_frames(50, 60, 3), 79, 77});
  cases.push_back(late);

  // More jobs than are ordered at once.
  batch_case many{"70 short jobs", {}};
  for (int32_t j = 0; j < 70; ++j)
    many.jobs.push_back({random_frames(1 + j % 9, 900 + j, 2), 79, 20 + j});
  cases.push_back(many);

  // Jobs render_frames refuses, among good ones: they fail alone.
  batch_case refused{"refused jobs among good ones", {}};
  refused.jobs.push_back({random_frames(30, 11, 3), 79, 77});
  refused.jobs.push_back({{}, 79, 77});
  refused.jobs.push_back({random_frames(30, 12, 3), 79, 0});
  refused.jobs.push_back(loud_noise);
  refused.jobs.push_back({random_frames(30, 13, 3), 79, -5});
  cases.push_back(refused);
  return cases;
}

inline std::vector<int16_t> take_block(int16_t *block, int32_t count) {
  std::vector<int16_t> samples;
  if (block != nullptr && count > 0) samples.assign(block, block + count);
  std::free(block);
  return samples;
}

// Renders the case's jobs in one batch with `pass` and each on its own with
// render_frames. Returns "" when every result, length and sample is the
// same, else where they first differ.
inline std::string batch_difference(batch_pass pass, const batch_case &c) {
  std::vector<render_job> jobs;
  for (const job_spec &s : c.jobs) {
    const speech_frame *frames = s.frames.empty() ? nullptr : s.frames.data();
    jobs.push_back({frames, static_cast<int32_t>(s.frames.size()), s.rate, s.pitch, nullptr, 0});
  }
  std::string difference;
  int32_t rendered = render_frames_batch_with(pass, jobs.data(), static_cast<int32_t>(jobs.size()));
  int32_t expected_rendered = 0;
  for (size_t j = 0; j < jobs.size(); ++j) {
    int16_t *block = nullptr;
    int32_t n =
        render_frames(jobs[j].frames, jobs[j].frame_count, jobs[j].rate, jobs[j].pitch, &block);
    if (n >= 1) ++expected_rendered;
    std::vector<int16_t> expected = take_block(block, n);
    bool refused_left_a_block = n < 1 && jobs[j].out != nullptr;
    std::vector<int16_t> actual = take_block(jobs[j].out, jobs[j].sample_count);
    if (!difference.empty()) continue;  // the rest only to release the blocks
    std::string job = c.name + ", job " + std::to_string(j) + " of " + std::to_string(jobs.size()) +
                      " (rate " + std::to_string(c.jobs[j].rate) + ", pitch " +
                      std::to_string(c.jobs[j].pitch) + "): ";
    if (jobs[j].sample_count != n || refused_left_a_block) {
      difference = job + "result " + std::to_string(jobs[j].sample_count) + ", expected " +
                   std::to_string(n);
      continue;
    }
    for (size_t k = 0; k < expected.size(); ++k)
      if (actual[k] != expected[k]) {
        difference = job + "sample " + std::to_string(k) + " is " + std::to_string(actual[k]) +
                     ", expected " + std::to_string(expected[k]);
        break;
      }
  }
  if (difference.empty() && rendered != expected_rendered)
    difference = c.name + ": " + std::to_string(rendered) + " jobs rendered, expected " +
                 std::to_string(expected_rendered);
  return difference;
}

}  // namespace parlanox
