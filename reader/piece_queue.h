// Pieces between planning and delivery. Planning is serial; the renderer is
// where most of the time goes, so with worker threads the pieces in flight
// are rendered side by side and handed back in input order, and planning
// runs on a thread of its own, ahead of the delivering caller. Every piece
// renders the same whoever renders it, so the output is the same for any
// number of threads.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frames/speech_frame.h"
#include "parlanox_reader.h"
#include "piece_events.h"
#include "ssml_reader.h"
#include "synth/render_plan.h"
#include "worker_threads.h"

namespace parlanox::reader {

// A report with nothing in it yet.
inline constexpr parlanox_reader_report EMPTY_REPORT{0, 0, 0, -1, -1, -1, {0, 0, 0, 0}, 0, 0};

// One planned piece: its frames and settings, and everything its chunk
// carries, copied out of the input so the input can move on.
struct piece_job {
  // The renderer makes the piece's frames from its phoneme string (below)
  // as the planner's run would have: frame_count of them.
  int32_t frame_count = 0;
  int32_t monotone = 0;
  int32_t syllable_pitch = 0;
  int32_t rate = 0;
  int32_t pitch = 0;
  int32_t length_samples = 0;
  int64_t first_sample = 0;
  std::string text;  // the piece and the input after it that its events name
  std::size_t piece_length = 0;
  std::string phonemes;
  std::vector<piece_event> events;
  // Where each sentence and word came from in the input as pushed (with
  // preparation, not the text read): its offset and length, and those
  // bytes, copied, from source_offset on.
  struct source_span {
    uint64_t offset;
    uint32_t length;
  };
  std::vector<source_span> event_sources;
  std::string source_text;
  uint64_t source_offset = 0;
  uint64_t offset = 0;
  uint64_t line = 0;
  bool make_audio = true;
  // Planned on a thread of its own, what planning noted for the report
  // (pieces skipped, words cut) comes with the piece planned after it, or in
  // a job of its own that gives no chunk (speaks false).
  bool speaks = true;
  parlanox_reader_report notes = EMPTY_REPORT;

  std::vector<int32_t> event_samples;  // each event's sample within the piece

  // Markup. A mark event's text_start indexes its name and offset here.
  std::vector<std::string> mark_names;
  std::vector<uint64_t> mark_offsets;
  // Silence before event `event`: `samples` of it at `at` in the rendered
  // audio, which grows by pause_samples when it is delivered.
  struct pause {
    std::size_t event;
    int32_t samples;
    int32_t at;
  };
  std::vector<pause> pauses;
  int32_t pause_samples = 0;
  int32_t volume = 1000;       // of prosody, in thousandths
  bool controls_only = false;  // no speech: marks and pauses at the end
  // The piece is in the phoneme notation and its first event is the word
  // of its element, which points at phoneme_word.
  bool phoneme_word = false;
  source_span phoneme_source{0, 0};
  // What the SSML reader noted, with the piece planned after it.
  std::vector<control::markup_problem> problems;

  // Set by the renderer.
  int16_t *samples = nullptr;  // std::calloc block, or null
  bool rendered = false;
  bool failed = false;

  ~piece_job();
};

// Where frames start, for every piece at one rate and pitch: the tick clock
// of each piece runs exactly as every other's, so the starts of a piece's
// frames are the first of one sequence, walked once instead of a second
// time beside every render.
class frame_timing {
 public:
  // Sets the job's event_samples; `failed` when its timing fails.
  void time(piece_job &job);

 private:
  int32_t rate_ = -1;
  int32_t pitch_ = -1;
  bool walking_ = false;
  parlanox::frame_walk walk_{};
  int32_t starts_[parlanox::MAX_FRAMES] = {};
};

// Renders the job's audio (when it wants any); `rendered` is left to the
// caller, who sets it under the queue's lock. Touches only the job.
void render_job(piece_job &job);
// The same for several jobs, whose audio is rendered side by side (the
// engine's batch renderer gives each exactly render_frames' samples).
void render_jobs(piece_job *const *jobs, std::size_t count);

// Input for the planning thread, in the order it was given: text pushed,
// or the input flushed or finished where it stands.
struct plan_order {
  enum class kind { push, flush, finish };
  kind what = kind::push;
  std::string text;
};

// Plans what an order brings, on the planning thread, queueing its pieces
// with push(): 0, PARLANOX_READER_STOPPED when push refused, or -1.
using order_planner = std::function<int(plan_order &)>;

class piece_queue {
 public:
  // workers 0: jobs are rendered by the thread that waits for them, several
  // at a time. Fewer workers may start than asked for when the system
  // refuses more. With workers and a planner, planning runs on a thread of
  // its own too (plans() says whether it started): the caller hands it
  // orders and only delivers.
  explicit piece_queue(int32_t workers, order_planner planner = {});
  ~piece_queue();
  piece_queue(const piece_queue &) = delete;
  piece_queue &operator=(const piece_queue &) = delete;

  // Pieces in flight at most; push waits for room through front().
  std::size_t capacity() const { return capacity_; }
  std::size_t size() const;
  // With a planning thread, waits for room; false (the job dropped) once
  // the queue stops or closes.
  bool push(std::unique_ptr<piece_job> job);
  // The oldest job, once rendered; null when the queue is empty.
  std::unique_ptr<piece_job> pop_rendered();
  // The oldest job if it is rendered already; null otherwise. Never waits
  // and never renders.
  std::unique_ptr<piece_job> pop_if_rendered();
  // Drops every job, waiting for those being rendered.
  void clear();

  // The caller's side of a planning thread.
  bool plans() const { return planner_thread_ != nullptr; }
  // How take() waits: not at all; for room to hand over an order of that
  // many bytes; until everything ordered is planned and taken.
  enum class wait_for { nothing, room, all_taken };
  // The oldest job once it is rendered, or null once what `until` waits for
  // holds, or planning failed (failed() then says so).
  std::unique_ptr<piece_job> take(wait_for until, std::size_t bytes = 0);
  // Queues an order for the planner (take(wait_for::room) made room for it).
  void order(plan_order o);
  bool failed() const;
  // Drops every job and order, and refuses what the planner queues next.
  void stop();
  // Stops the planner and the workers and waits for them.
  void close();

 private:
  void work();
  void plan_orders();
  std::unique_ptr<piece_job> pop_front_locked();
  mutable worker_lock lock_;
  worker_condition wake_workers_;
  worker_condition job_done_;
  std::deque<std::unique_ptr<piece_job>> jobs_;
  std::size_t next_to_render_ = 0;  // index into jobs_
  std::size_t rendering_ = 0;
  bool closing_ = false;
  bool rendered_any_ = false;  // without workers: the first job goes alone
  std::size_t capacity_;
  std::vector<worker_thread> workers_;

  // Planning on a thread of its own.
  order_planner planner_;
  worker_condition wake_planner_;  // an order, or room for a job
  std::deque<plan_order> orders_;
  std::size_t order_bytes_ = 0;
  bool planning_ = false;  // an order is being planned
  bool stopping_ = false;
  bool plan_failed_ = false;
  std::unique_ptr<worker_thread> planner_thread_;
};

}  // namespace parlanox::reader
