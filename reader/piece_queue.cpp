#include "piece_queue.h"

#include <cstdlib>

#include "synth/render_frames.h"
#include "synth/render_plan.h"

namespace parlanox::reader {

piece_job::~piece_job() { std::free(samples); }

void render_job(piece_job &job) {
  const auto frame_count = static_cast<int32_t>(job.frames.size());
  std::vector<int32_t> starts(job.frames.size());
  const int32_t length = frame_start_samples(frame_count, job.rate, job.pitch, starts.data());
  job.failed = length != job.length_samples;
  job.event_samples.clear();
  for (const piece_event &e : job.events) job.event_samples.push_back(starts[e.frame]);
  if (job.make_audio && !job.failed) {
    const int32_t count = render_frames(job.frames.data(), static_cast<int32_t>(job.frames.size()),
                                        job.rate, job.pitch, &job.samples);
    job.failed = count != job.length_samples || job.samples == nullptr;
  }
}

piece_queue::piece_queue(int32_t workers)
    // One piece a worker and two more, so the workers never wait for the
    // planner; each holds at most about ten seconds of audio (450 kB).
    : capacity_(workers > 0 ? static_cast<std::size_t>(workers) + 2 : 1) {
  for (int32_t i = 0; i < workers; ++i) {
    try {
      worker_thread t([this] { work(); });
      if (!t.started()) break;
      workers_.push_back(std::move(t));
    } catch (...) {
      break;  // the system would start no more threads
    }
  }
  if (workers_.empty()) capacity_ = 1;
}

piece_queue::~piece_queue() {
  {
    held_lock hold(lock_);
    closing_ = true;
  }
  wake_workers_.notify_all();
  for (worker_thread &t : workers_) t.join();
}

std::size_t piece_queue::size() const {
  held_lock hold(lock_);
  return jobs_.size();
}

void piece_queue::push(std::unique_ptr<piece_job> job) {
  {
    held_lock hold(lock_);
    jobs_.push_back(std::move(job));
  }
  wake_workers_.notify_one();
}

std::unique_ptr<piece_job> piece_queue::pop_rendered() {
  lock_.lock();
  if (jobs_.empty()) {
    lock_.unlock();
    return nullptr;
  }
  if (workers_.empty()) {
    // No workers: the oldest job is rendered here and now.
    std::unique_ptr<piece_job> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock_.unlock();
    render_job(*job);
    job->rendered = true;
    return job;
  }
  job_done_.wait(lock_, [&] { return jobs_.front()->rendered; });
  std::unique_ptr<piece_job> job = std::move(jobs_.front());
  jobs_.pop_front();
  --next_to_render_;
  lock_.unlock();
  return job;
}

std::unique_ptr<piece_job> piece_queue::pop_if_rendered() {
  held_lock hold(lock_);
  if (workers_.empty() || jobs_.empty() || !jobs_.front()->rendered) return nullptr;
  std::unique_ptr<piece_job> job = std::move(jobs_.front());
  jobs_.pop_front();
  --next_to_render_;
  return job;
}

void piece_queue::clear() {
  held_lock hold(lock_);
  job_done_.wait(lock_, [&] { return rendering_ == 0; });
  jobs_.clear();
  next_to_render_ = 0;
}

void piece_queue::work() {
  held_lock hold(lock_);
  while (true) {
    wake_workers_.wait(lock_, [&] { return closing_ || next_to_render_ < jobs_.size(); });
    if (closing_) return;
    piece_job *job = jobs_[next_to_render_++].get();
    ++rendering_;
    lock_.unlock();
    render_job(*job);
    lock_.lock();
    --rendering_;
    job->rendered = true;
    job_done_.notify_all();
  }
}

}  // namespace parlanox::reader
