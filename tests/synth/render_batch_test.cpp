// The batch renderer against render_frames, job for job and sample for
// sample, on every way of making the samples this build and processor have.
#include <gtest/gtest.h>

#include <string>

#include "batch_cases.h"
#include "synth/render_batch.h"

namespace parlanox {
namespace {

// Skipping in SetUp keeps a test's body from running at all, so a pass the processor cannot
// execute is reported as skipped and not as failed.
class RenderBatch : public ::testing::TestWithParam<batch_pass> {
 protected:
  void SetUp() override {
    if (!batch_pass_available(GetParam()))
      GTEST_SKIP() << "this build or processor has no such pass";
  }
};

TEST_P(RenderBatch, MatchesRenderFramesJobForJob) {
  for (const batch_case &c : batch_cases()) EXPECT_EQ(batch_difference(GetParam(), c), "");
}

TEST_P(RenderBatch, RendersNothingForNoJobs) {
  // A null array with a positive count and a negative count are both refused with -1. A count of 0
  // is a valid empty batch and returns 0.
  render_job job{nullptr, 0, 79, 77, nullptr, 0};
  EXPECT_EQ(render_frames_batch_with(GetParam(), nullptr, 1), -1);
  EXPECT_EQ(render_frames_batch_with(GetParam(), &job, -1), -1);
  EXPECT_EQ(render_frames_batch_with(GetParam(), &job, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Passes, RenderBatch,
                         ::testing::Values(batch_pass::one_by_one, batch_pass::scalar_lanes,
                                           batch_pass::avx2_lanes),
                         [](const ::testing::TestParamInfo<batch_pass> &info) {
                           switch (info.param) {
                             case batch_pass::one_by_one:
                               return std::string("OneByOne");
                             case batch_pass::scalar_lanes:
                               return std::string("ScalarLanes");
                             case batch_pass::avx2_lanes:
                               return std::string("Avx2Lanes");
                           }
                           // Reached only if a value outside the three named ones is added to the
                           // list above.
                           return std::string("Unknown");
                         });

// A plain TEST, so it runs without the fixture and its skip. It is listed as RenderBatch, apart
// from Passes/RenderBatch, and lets the number of jobs choose the pass.
TEST(RenderBatch, TheChosenPassMatchesToo) {
  for (const batch_case &c : batch_cases())
    EXPECT_EQ(batch_difference(best_batch_pass(static_cast<int32_t>(c.jobs.size())), c), "");
}

}  // namespace
}  // namespace parlanox
