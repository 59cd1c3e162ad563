#include "piece_pipeline.h"

#include <algorithm>
#include <new>

#include "piece_render.h"

namespace parlanox::reader {
namespace {

// Pieces rendered side by side: one vector of the batch renderer's lanes.
// Twice as many, filling all its lanes, render about a sixth faster on one
// thread but hold twice the audio (up to 450 kB a piece) until it is
// delivered.
constexpr std::size_t SIDE_BY_SIDE = 4;
// Bytes of text waiting for the planning thread, at most, besides a
// request larger than this on its own.
constexpr std::size_t REQUEST_BYTES = 128 * 1024;

bool has_notes(const parlanox_reader_report &n) { return n.pieces_skipped > 0 || n.words_cut > 0; }

}  // namespace

int piece_pipeline::submit(plan_request what, std::string_view text) {
  if (!plans()) return planner_(what, text);
  const int result = deliver_taken(wait_for::room, text.size());
  if (result != 0) return result;
  {
    held_lock hold(lock_);
    if (stopping_ || plan_failed_) return 0;
    request_bytes_ += text.size();
    requests_.push_back({what, std::string(text)});
  }
  wake_planner_.notify_one();
  return 0;
}

int piece_pipeline::collect(bool all) {
  if (!plans()) return 0;
  return deliver_taken(all ? wait_for::all_taken : wait_for::nothing);
}

// Delivers the pieces take() gives, until it gives none.
int piece_pipeline::deliver_taken(wait_for until, std::size_t bytes) {
  while (std::unique_ptr<piece_job> job = take(until, bytes)) {
    const int result = deliverer_(*job);
    if (result != 0) return result;
  }
  return failed() ? -1 : 0;
}

parlanox_reader_report &piece_pipeline::notes() { return plans() ? notes_ : report_; }

int piece_pipeline::add(std::unique_ptr<piece_job> job) {
  if (plans()) {
    job->notes = notes_;
    notes_ = EMPTY_REPORT;
    return push(std::move(job)) ? 0 : PARLANOX_READER_STOPPED;
  }
  push(std::move(job));
  return deliver_ready(false);
}

int piece_pipeline::settle(bool at_end) {
  return plans() ? 0 : deliver_ready(at_end || delivers_all_);
}

int piece_pipeline::end_request() {
  // Planned in the caller's thread, the notes went to the report at once.
  if (!has_notes(notes_)) return 0;
  auto job = std::make_unique<piece_job>();
  job->speaks = false;
  job->make_audio = false;
  job->notes = notes_;
  notes_ = EMPTY_REPORT;
  return push(std::move(job)) ? 0 : PARLANOX_READER_STOPPED;
}

// Planned in the caller's thread: delivers the rendered pieces in order,
// all of them, or those the workers have done and then, while the pipeline
// has no room for another, the next.
int piece_pipeline::deliver_ready(bool all) {
  while (std::unique_ptr<piece_job> job = pop_if_rendered()) {
    const int result = deliverer_(*job);
    if (result != 0) return result;
  }
  while (size() > 0 && (all || size() >= capacity_)) {
    std::unique_ptr<piece_job> job = pop_rendered();
    const int result = deliverer_(*job);
    if (result != 0) return result;
  }
  return 0;
}

piece_pipeline::piece_pipeline(int32_t threads, request_planner planner, piece_deliverer deliverer,
                               parlanox_reader_report &report)
    : planner_(std::move(planner)),
      deliverer_(std::move(deliverer)),
      report_(report),
      delivers_all_(threads <= 1),
      // One piece a worker and two more, so the workers never wait for the
      // planner, and room for two groups to gather while every worker is
      // busy; or one group without workers. Each piece holds at most about
      // ten seconds of audio (450 kB).
      capacity_(threads > 1 ? static_cast<std::size_t>(threads) + 2 + 2 * SIDE_BY_SIDE
                            : SIDE_BY_SIDE) {
  // Room for every worker first: a thread once started is never dropped
  // unjoined for want of a place to keep it.
  if (threads > 1) workers_.reserve(static_cast<std::size_t>(threads));
  for (int32_t i = 0; threads > 1 && i < threads; ++i) {
    try {
      worker_thread t([this] { work(); });
      if (!t.started()) break;
      workers_.push_back(std::move(t));
    } catch (...) {
      break;  // the system (or its memory) would start no more threads
    }
  }
  if (workers_.empty()) {
    capacity_ = SIDE_BY_SIDE;
    return;
  }
  try {
    auto t = std::make_unique<worker_thread>([this] { plan_requests(); });
    if (t->started()) planner_thread_ = std::move(t);
  } catch (...) {
    // No thread for planning: the caller plans, as with one thread.
  }
}

piece_pipeline::~piece_pipeline() { close(); }

void piece_pipeline::close() {
  // The planning thread works on the reader: it stops before the reader
  // goes.
  clear();
  {
    held_lock hold(lock_);
    closing_ = true;
  }
  wake_workers_.notify_all();
  wake_planner_.notify_all();
  if (planner_thread_ != nullptr) planner_thread_->join();
  for (worker_thread &t : workers_) t.join();
}

std::size_t piece_pipeline::size() const {
  held_lock hold(lock_);
  return jobs_.size();
}

bool piece_pipeline::push(std::unique_ptr<piece_job> job) {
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

std::unique_ptr<piece_job> piece_pipeline::pop_rendered() {
  held_lock hold(lock_);
  if (jobs_.empty()) return nullptr;
  if (workers_.empty()) {
    // No workers: the oldest job is rendered here and now, with the jobs
    // queued after it, side by side; the very first goes alone, so that the
    // first sound comes as early as it can.
    if (!jobs_.front()->rendered) {
      piece_job *group[SIDE_BY_SIDE];
      const std::size_t n = rendered_any_ ? std::min(jobs_.size(), SIDE_BY_SIDE) : 1;
      for (std::size_t i = 0; i < n; ++i) group[i] = jobs_[i].get();
      rendered_any_ = true;
      {
        released_lock release(lock_);
        render_jobs(group, n);
      }
      for (std::size_t i = 0; i < n; ++i) group[i]->rendered = true;
    }
    std::unique_ptr<piece_job> job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
  }
  job_done_.wait(lock_, [&] { return jobs_.front()->rendered; });
  return pop_front_locked();
}

std::unique_ptr<piece_job> piece_pipeline::pop_if_rendered() {
  held_lock hold(lock_);
  if (workers_.empty() || jobs_.empty() || !jobs_.front()->rendered) return nullptr;
  return pop_front_locked();
}

std::unique_ptr<piece_job> piece_pipeline::pop_front_locked() {
  std::unique_ptr<piece_job> job = std::move(jobs_.front());
  jobs_.pop_front();
  --next_to_render_;
  // The planner may be waiting for the room this leaves.
  if (planner_thread_ != nullptr) wake_planner_.notify_one();
  return job;
}

std::unique_ptr<piece_job> piece_pipeline::take(wait_for until, std::size_t bytes) {
  held_lock hold(lock_);
  auto rendered = [&] { return !jobs_.empty() && jobs_.front()->rendered; };
  auto done = [&] {
    if (plan_failed_) return true;
    if (until == wait_for::room)
      return requests_.empty() || request_bytes_ + bytes <= REQUEST_BYTES;
    return until == wait_for::nothing || (requests_.empty() && !planning_ && jobs_.empty());
  };
  job_done_.wait(lock_, [&] { return rendered() || done(); });
  return rendered() ? pop_front_locked() : nullptr;
}

bool piece_pipeline::failed() const {
  held_lock hold(lock_);
  return plan_failed_;
}

void piece_pipeline::stop() {
  {
    held_lock hold(lock_);
    stopping_ = true;
    requests_.clear();
    request_bytes_ = 0;
  }
  wake_planner_.notify_all();
  clear();
}

void piece_pipeline::plan_requests() {
  held_lock hold(lock_);
  while (true) {
    wake_planner_.wait(lock_, [&] { return closing_ || (!requests_.empty() && !stopping_); });
    if (closing_) return;
    request o = std::move(requests_.front());
    requests_.pop_front();
    request_bytes_ -= o.text.size();
    planning_ = true;
    int result = -1;
    {
      released_lock release(lock_);
      job_done_.notify_all();  // room for the next request
      try {
        result = planner_(o.what, o.text);
        if (result == 0) result = end_request();
      } catch (const std::bad_alloc &) {
        result = -1;
      }
    }
    planning_ = false;
    if (result < 0) {
      plan_failed_ = true;
      requests_.clear();
      request_bytes_ = 0;
    }
    job_done_.notify_all();
  }
}

void piece_pipeline::clear() {
  held_lock hold(lock_);
  job_done_.wait(lock_, [&] { return rendering_ == 0; });
  jobs_.clear();
  next_to_render_ = 0;
}

void piece_pipeline::work() {
  held_lock hold(lock_);
  while (true) {
    wake_workers_.wait(lock_, [&] { return closing_ || next_to_render_ < jobs_.size(); });
    if (closing_) return;
    // Pieces that queued up while every worker was busy are rendered side
    // by side, a group at a time, which costs a piece about half the
    // processor time; a piece that comes to an idle worker goes alone, and
    // so comes soonest.
    piece_job *claimed[SIDE_BY_SIDE];
    const std::size_t n = std::min(jobs_.size() - next_to_render_, SIDE_BY_SIDE);
    for (std::size_t i = 0; i < n; ++i) claimed[i] = jobs_[next_to_render_++].get();
    ++rendering_;
    {
      released_lock release(lock_);
      try {
        if (n == 1) {
          render_job(*claimed[0]);
        } else {
          render_jobs(claimed, n);
        }
      } catch (const std::bad_alloc &) {
        // Delivered, each fails the call as a failed render does.
        for (std::size_t i = 0; i < n; ++i) claimed[i]->failed = true;
      }
    }
    --rendering_;
    for (std::size_t i = 0; i < n; ++i) claimed[i]->rendered = true;
    job_done_.notify_all();
  }
}

}  // namespace parlanox::reader
