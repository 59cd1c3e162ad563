#include "piece_render.h"

#include <algorithm>
#include <vector>

namespace parlanox::reader {

namespace {

// Makes the job's frames into `frames` (MAX_FRAMES of them): false, with
// the job failed, when they are not the frames its plan counted.
bool make_frames(piece_job &job, speech_frame *frames) {
  // Cleared first, as the engine's own pipeline clears them.
  std::fill(frames, frames + MAX_FRAMES, speech_frame{});
  const int32_t n = phonemes_to_frames(job.phonemes.c_str(), frames, MAX_FRAMES, job.shape.monotone,
                                       job.shape.syllable_pitch);
  if (n != job.frame_count) job.failed = true;
  return !job.failed;
}

}  // namespace

void frame_timing::time(piece_job &job) {
  const int32_t count = job.frame_count;
  if (job.rate != rate_ || job.pitch != pitch_) {
    rate_ = job.rate;
    pitch_ = job.pitch;
    walking_ = begin_frame_walk(rate_, pitch_, walk_, starts_);
  }
  if (walking_ && count <= MAX_FRAMES && walk_.found < count) {
    walk_frames(walk_, count, INT32_MAX, starts_);
  }
  const int32_t *starts = starts_;
  std::vector<int32_t> own;
  // The sequence serves every frame that starts within the piece; past it
  // (possible only where a tick total wraps) the piece is timed alone.
  if (!walking_ || count < 1 || count > MAX_FRAMES || starts_[count - 1] >= job.length_samples) {
    own.resize(static_cast<std::size_t>(count));
    job.failed = frame_start_samples(count, job.rate, job.pitch, own.data()) != job.length_samples;
    starts = own.data();
  }
  job.event_samples.clear();
  if (job.failed) return;
  for (const piece_event &e : job.events) job.event_samples.push_back(starts[e.frame]);
}

void render_jobs(piece_job *const *jobs, std::size_t count) {
  std::vector<parlanox::render_job> batch;
  std::vector<piece_job *> owners;
  std::vector<speech_frame> frames(count * MAX_FRAMES);
  for (std::size_t i = 0; i < count; ++i) {
    piece_job &job = *jobs[i];
    if (!job.make_audio || job.failed) continue;
    speech_frame *own = frames.data() + batch.size() * MAX_FRAMES;
    if (!make_frames(job, own)) continue;
    batch.push_back({own, job.frame_count, job.rate, job.pitch, nullptr, 0});
    owners.push_back(&job);
  }
  if (batch.empty()) return;
  if (render_frames_batch(batch.data(), static_cast<int32_t>(batch.size())) < 0) {
    for (piece_job *job : owners) job->failed = true;
    return;
  }
  for (std::size_t i = 0; i < batch.size(); ++i) {
    owners[i]->samples = batch[i].out;
    owners[i]->failed =
        batch[i].sample_count != owners[i]->length_samples || batch[i].out == nullptr;
  }
}

void render_job(piece_job &job) {
  if (!job.make_audio || job.failed) return;
  speech_frame frames[MAX_FRAMES];
  if (!make_frames(job, frames)) return;
  const int32_t count = render_frames(frames, job.frame_count, job.rate, job.pitch, &job.samples);
  job.failed = count != job.length_samples || job.samples == nullptr;
}

}  // namespace parlanox::reader
