// Pieces from planning to delivery. Planning is serial; the renderer is
// where most of the time goes. With one thread the caller plans, renders
// and delivers; with more, the pieces in flight are rendered side by side
// by workers and handed back in input order, and planning runs on a thread
// of its own, ahead of the delivering caller. The pipeline decides which,
// from the thread count and the threads the system gives; the reader sees
// one interface either way. Every piece renders the same whoever renders
// it, so the output is the same for any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parlanox_reader.h"
#include "piece_job.h"
#include "worker_threads.h"

namespace parlanox::reader {

// What planning is asked to do: take text pushed, or speak the input
// flushed or finished where it stands.
enum class plan_request { push, flush, finish };

// Plans what a request brings, queueing its pieces with add(): 0,
// PARLANOX_READER_STOPPED when add refused, or -1. Runs on the planning
// thread when there is one, else in the caller's.
using request_planner = std::function<int(plan_request what, std::string_view text)>;
// Hands a rendered piece on, in the caller's thread: 0,
// PARLANOX_READER_STOPPED or -1.
using piece_deliverer = std::function<int(piece_job &job)>;

class piece_pipeline {
 public:
  // threads: 1 plans and renders in the caller's thread; more start that
  // many workers and a planning thread, or fewer when the system refuses
  // more (without workers the caller renders, without a planning thread it
  // plans). Planning's notes go to `report`, the caller's, in the order
  // the pieces are delivered.
  piece_pipeline(int32_t threads, request_planner planner, piece_deliverer deliverer,
                 parlanox_reader_report &report);
  ~piece_pipeline();
  piece_pipeline(const piece_pipeline &) = delete;
  piece_pipeline &operator=(const piece_pipeline &) = delete;

  // The caller's side. submit plans a request: with a planning thread it
  // hands the request over once there is room, delivering meanwhile the
  // pieces that are done; else it plans it here, delivering as the pieces
  // are rendered. collect then delivers, with a planning thread, the
  // pieces done so far, or with `all` every piece of what was submitted.
  // Each returns 0, PARLANOX_READER_STOPPED (a delivery asked to stop) or
  // -1.
  int submit(plan_request what, std::string_view text = {});
  int collect(bool all);
  // Drops every piece and request, and refuses what planning queues next.
  void stop();
  // Stops the threads and waits for them, dropping every piece left.
  void close();

  // Planning's side. Where it notes what the report tells (pieces
  // skipped, words cut).
  parlanox_reader_report &notes();
  // Queues a planned piece; planned in the caller's thread, delivers then
  // what is rendered, and the oldest pieces while the pipeline is full.
  int add(std::unique_ptr<piece_job> job);
  // Where planning stops for more input (at_end false) or at the end of
  // what it may speak: planned in the caller's thread, delivers what is
  // rendered, or with at_end or one thread every piece.
  int settle(bool at_end);
  // At the end of each request: the notes not yet handed on, in a job of
  // their own, so the report has them once what came before is delivered.
  int end_request();

 private:
  struct request {
    plan_request what;
    std::string text;
  };
  bool plans() const { return planner_thread_ != nullptr; }
  int deliver_ready(bool all);
  bool push(std::unique_ptr<piece_job> job);
  std::size_t size() const;
  std::unique_ptr<piece_job> pop_rendered();
  std::unique_ptr<piece_job> pop_if_rendered();
  std::unique_ptr<piece_job> pop_front_locked();
  // How take() waits: not at all; for room to hand over a request of that
  // many bytes; until everything requested is planned and taken.
  enum class wait_for { nothing, room, all_taken };
  // The oldest job once it is rendered, or null once what `until` waits for
  // holds, or planning failed (failed() then says so).
  std::unique_ptr<piece_job> take(wait_for until, std::size_t bytes = 0);
  int deliver_taken(wait_for until, std::size_t bytes = 0);
  bool failed() const;
  void clear();
  void work();
  void plan_requests();

  request_planner planner_;
  piece_deliverer deliverer_;
  parlanox_reader_report &report_;
  // With a planning thread, its notes not yet handed on with a job; only
  // that thread touches them.
  parlanox_reader_report notes_ = EMPTY_REPORT;
  // One thread asked for: each call delivers everything it completes.
  bool delivers_all_;

  mutable worker_lock lock_;
  worker_condition wake_workers_;
  worker_condition job_done_;
  std::deque<std::unique_ptr<piece_job>> jobs_;
  std::size_t next_to_render_ = 0;  // index into jobs_
  std::size_t rendering_ = 0;
  bool closing_ = false;
  bool rendered_any_ = false;  // without workers: the first job goes alone
  std::size_t capacity_;       // pieces in flight at most
  std::vector<worker_thread> workers_;

  // Planning on a thread of its own.
  worker_condition wake_planner_;  // a request, or room for a job
  std::deque<request> requests_;
  std::size_t request_bytes_ = 0;
  bool planning_ = false;  // a request is being planned
  bool stopping_ = false;
  bool plan_failed_ = false;
  std::unique_ptr<worker_thread> planner_thread_;
};

}  // namespace parlanox::reader
