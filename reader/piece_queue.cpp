#include "piece_queue.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "api/stages.h"

namespace parlanox::reader {

piece_job::~piece_job() { std::free(samples); }

namespace {

// Pieces rendered side by side: one vector of the batch renderer's lanes.
// Twice as many, filling all its lanes, render about a sixth faster on one
// thread but hold twice the audio (up to 450 kB a piece) until it is
// delivered.
constexpr std::size_t BATCH = 4;
// Bytes of text waiting for the planning thread, at most, besides an order
// larger than this on its own.
constexpr std::size_t ORDER_BYTES = 128 * 1024;

// Makes the job's frames into `frames` (MAX_FRAMES of them): false, with
// the job failed, when they are not the frames its plan counted.
bool make_frames(piece_job &job, speech_frame *frames) {
  // Cleared first, as the engine's own pipeline clears them.
  std::fill(frames, frames + MAX_FRAMES, speech_frame{});
  const int32_t n = phonemes_to_frames(job.phonemes.c_str(), frames, MAX_FRAMES, job.monotone,
                                       job.syllable_pitch);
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

piece_queue::piece_queue(int32_t workers, order_planner planner)
    // One piece a worker and two more, so the workers never wait for the
    // planner, and room for two batches to gather while every worker is
    // busy; or one batch without workers. Each piece holds at most about
    // ten seconds of audio (450 kB).
    : capacity_(workers > 0 ? static_cast<std::size_t>(workers) + 2 + 2 * BATCH : BATCH),
      planner_(std::move(planner)) {
  for (int32_t i = 0; i < workers; ++i) {
    try {
      worker_thread t([this] { work(); });
      if (!t.started()) break;
      workers_.push_back(std::move(t));
    } catch (...) {
      break;  // the system would start no more threads
    }
  }
  if (workers_.empty()) capacity_ = BATCH;
  if (workers_.empty() || !planner_) return;
  try {
    auto t = std::make_unique<worker_thread>([this] { plan_orders(); });
    if (t->started()) planner_thread_ = std::move(t);
  } catch (...) {
    // No thread for planning: the caller plans, as without a planner.
  }
}

piece_queue::~piece_queue() { close(); }

void piece_queue::close() {
  {
    held_lock hold(lock_);
    closing_ = true;
  }
  wake_workers_.notify_all();
  wake_planner_.notify_all();
  if (planner_thread_ != nullptr) planner_thread_->join();
  for (worker_thread &t : workers_) t.join();
}

std::size_t piece_queue::size() const {
  held_lock hold(lock_);
  return jobs_.size();
}

bool piece_queue::push(std::unique_ptr<piece_job> job) {
  {
    held_lock hold(lock_);
    if (planner_thread_ != nullptr) {
      wake_planner_.wait(lock_, [&] { return stopping_ || closing_ || jobs_.size() < capacity_; });
      if (stopping_ || closing_) return false;
    }
    jobs_.push_back(std::move(job));
  }
  wake_workers_.notify_one();
  return true;
}

std::unique_ptr<piece_job> piece_queue::pop_rendered() {
  lock_.lock();
  if (jobs_.empty()) {
    lock_.unlock();
    return nullptr;
  }
  if (workers_.empty()) {
    // No workers: the oldest job is rendered here and now, with the jobs
    // queued after it, side by side; the very first goes alone, so that the
    // first sound comes as early as it can.
    if (!jobs_.front()->rendered) {
      std::vector<piece_job *> batch;
      const std::size_t n = rendered_any_ ? std::min(jobs_.size(), BATCH) : 1;
      for (std::size_t i = 0; i < n; ++i) batch.push_back(jobs_[i].get());
      rendered_any_ = true;
      lock_.unlock();
      render_jobs(batch.data(), batch.size());
      lock_.lock();
      for (piece_job *job : batch) job->rendered = true;
    }
    std::unique_ptr<piece_job> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock_.unlock();
    return job;
  }
  job_done_.wait(lock_, [&] { return jobs_.front()->rendered; });
  std::unique_ptr<piece_job> job = pop_front_locked();
  lock_.unlock();
  return job;
}

std::unique_ptr<piece_job> piece_queue::pop_if_rendered() {
  held_lock hold(lock_);
  if (workers_.empty() || jobs_.empty() || !jobs_.front()->rendered) return nullptr;
  return pop_front_locked();
}

std::unique_ptr<piece_job> piece_queue::pop_front_locked() {
  std::unique_ptr<piece_job> job = std::move(jobs_.front());
  jobs_.pop_front();
  --next_to_render_;
  // The planner may be waiting for the room this leaves.
  if (planner_thread_ != nullptr) wake_planner_.notify_one();
  return job;
}

std::unique_ptr<piece_job> piece_queue::take(wait_for until, std::size_t bytes) {
  held_lock hold(lock_);
  auto rendered = [&] { return !jobs_.empty() && jobs_.front()->rendered; };
  auto done = [&] {
    if (plan_failed_) return true;
    if (until == wait_for::room) return orders_.empty() || order_bytes_ + bytes <= ORDER_BYTES;
    return until == wait_for::nothing || (orders_.empty() && !planning_ && jobs_.empty());
  };
  job_done_.wait(lock_, [&] { return rendered() || done(); });
  return rendered() ? pop_front_locked() : nullptr;
}

void piece_queue::order(plan_order o) {
  {
    held_lock hold(lock_);
    if (stopping_ || plan_failed_) return;
    order_bytes_ += o.text.size();
    orders_.push_back(std::move(o));
  }
  wake_planner_.notify_one();
}

bool piece_queue::failed() const {
  held_lock hold(lock_);
  return plan_failed_;
}

void piece_queue::stop() {
  {
    held_lock hold(lock_);
    stopping_ = true;
    orders_.clear();
    order_bytes_ = 0;
  }
  wake_planner_.notify_all();
  clear();
}

void piece_queue::plan_orders() {
  held_lock hold(lock_);
  while (true) {
    wake_planner_.wait(lock_, [&] { return closing_ || (!orders_.empty() && !stopping_); });
    if (closing_) return;
    plan_order o = std::move(orders_.front());
    orders_.pop_front();
    order_bytes_ -= o.text.size();
    planning_ = true;
    lock_.unlock();
    job_done_.notify_all();  // room for the next order
    const int result = planner_(o);
    lock_.lock();
    planning_ = false;
    if (result < 0) {
      plan_failed_ = true;
      orders_.clear();
      order_bytes_ = 0;
    }
    job_done_.notify_all();
  }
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
    // Pieces that queued up while every worker was busy are rendered side
    // by side, a batch at a time, which costs a piece about half the
    // processor time; a piece that comes to an idle worker goes alone, and
    // so comes soonest.
    piece_job *claimed[BATCH];
    const std::size_t n = std::min(jobs_.size() - next_to_render_, BATCH);
    for (std::size_t i = 0; i < n; ++i) claimed[i] = jobs_[next_to_render_++].get();
    ++rendering_;
    lock_.unlock();
    if (n == 1) {
      render_job(*claimed[0]);
    } else {
      try {
        render_jobs(claimed, n);
      } catch (const std::bad_alloc &) {
        // Delivered, each fails the call as a failed render does.
        for (std::size_t i = 0; i < n; ++i) claimed[i]->failed = true;
      }
    }
    lock_.lock();
    --rendering_;
    for (std::size_t i = 0; i < n; ++i) claimed[i]->rendered = true;
    job_done_.notify_all();
  }
}

}  // namespace parlanox::reader
