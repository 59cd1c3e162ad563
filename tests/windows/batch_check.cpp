// The batch renderer as the Windows build compiles it, run under Wine: on
// every pass the processor has, each batch must give exactly the samples of
// render_frames, job for job. One line per pass; "FAILED" lines for
// differences.
//
//   exit: 0 every pass matched, 1 a difference
#include <cstdio>
#include <string>

#include "../synth/batch_cases.h"

int main() {
  using parlanox::batch_pass;
  const struct {
    batch_pass pass;
    const char *name;
  } passes[] = {{batch_pass::one_by_one, "one by one"},
                {batch_pass::scalar_lanes, "scalar lanes"},
                {batch_pass::avx2_lanes, "AVX2 lanes"}};
  const std::vector<parlanox::batch_case> cases = parlanox::batch_cases();
  int failures = 0;
  for (const auto &p : passes) {
    if (!parlanox::batch_pass_available(p.pass)) {
      std::printf("%s: not on this processor\n", p.name);
      continue;
    }
    size_t jobs = 0;
    int failed = 0;
    for (const parlanox::batch_case &c : cases) {
      const std::string difference = parlanox::batch_difference(p.pass, c);
      if (!difference.empty()) {
        std::printf("FAILED: %s: %s\n", p.name, difference.c_str());
        ++failed;
      }
      jobs += c.jobs.size();
    }
    if (failed == 0)
      std::printf("%s: %zu jobs in %zu batches give render_frames' samples\n", p.name, jobs,
                  cases.size());
    failures += failed;
  }
  return failures == 0 ? 0 : 1;
}
