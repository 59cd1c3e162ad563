// The reader's C interface: input pushed in, cut into pieces, each piece
// spoken with the engine and delivered in order with its events.
#include "parlanox_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/segments.h"
#include "api/voice.h"
#include "input_text.h"
#include "piece_events.h"
#include "piece_planner.h"
#include "piece_queue.h"
#include "resample.h"
#include "smooth_join.h"
#include "worker_threads.h"
#ifdef PARLANOX_READER_PREPARE_BUILT
#include "prepare_text.h"
#endif
#include "synth/render_frames.h"
#include "synth/render_plan.h"

namespace {

using namespace parlanox::reader;

// Bytes of a stretch looked at when choosing a piece: more than the longest
// piece, so that the byte after every candidate cut is known.
constexpr std::size_t PLAN_WINDOW = 2 * static_cast<std::size_t>(parlanox::SEGMENT_TEXT_MAX) + 2;
// Bytes that must be in sight before a piece is chosen, unless the input
// ends sooner: the planning window and room to see where a sentence ends.
// Decisions look no further, so how the input was pushed never matters.
constexpr std::size_t LOOKAHEAD = 2 * PLAN_WINDOW;
// Prepared text made ahead of planning, at least, before pieces are planned
// from it.
constexpr std::size_t PREPARED_AHEAD = 4 * LOOKAHEAD;
// Pushed text is taken in slices of this size, so that a huge push is read
// in bounded memory.
constexpr std::size_t PUSH_SLICE = 64 * 1024;
// Worker threads a reader may have.
constexpr int MAX_THREADS = 256;
#ifdef PARLANOX_READER_PREPARE_BUILT
// Input is prepared a line at a time; a line longer than this is prepared
// in parts that end at a blank where one can be found.
constexpr std::size_t PREPARE_SLICE = 16 * 1024;
#endif

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

}  // namespace

struct parlanox_reader {
  parlanox_reader_callback callback = nullptr;
  void *user = nullptr;

  // Settings.
  int32_t rate = parlanox::DEFAULT_RATE;
  int32_t pitch = parlanox::DEFAULT_PITCH;
  int32_t monotone = 0;
  int32_t syllable_pitch = 0;
  int32_t phonemes = 0;
  int32_t smooth_joins = 0;
  int32_t audio = 1;
  int32_t lines = 0;
  int32_t threads = 1;
  int32_t sample_rate = ENGINE_SAMPLE_RATE;
  int32_t prepare = 0;
  int32_t keep_codes = 0;

  // State.
  bool started = false;
  bool finished = false;
  bool stopped = false;
  bool failed = false;
  bool delivering = false;
  int32_t current_rate = parlanox::DEFAULT_RATE;
  int32_t current_pitch = parlanox::DEFAULT_PITCH;
  input_text input;
  // With preparation: the input as pushed, from the first byte the text
  // read still points into (raw_base) up to the last pushed; raw_prepared
  // counts the bytes of it that have been prepared.
  std::string raw;
  uint64_t raw_base = 0;
  std::size_t raw_prepared = 0;
  sentence_state sentences;
  int64_t output_samples = 0;
  int16_t last_sample = 0;  // where the output stands, for smooth joins
  parlanox_reader_report report = EMPTY_REPORT;
  // With a planning thread, its notes for the report, not yet handed on
  // with a job; the report itself is the caller's.
  parlanox_reader_report notes = EMPTY_REPORT;

  // Working storage, kept between pieces.
  std::unique_ptr<piece_run> run = std::make_unique<piece_run>();
  std::vector<parlanox_reader_event> c_events;
  int64_t planned_samples = 0;         // output length once every planned piece is out
  std::unique_ptr<piece_queue> queue;  // made at the first push
  std::unique_ptr<frame_timing> timing = std::make_unique<frame_timing>();
  chunk_resampler_ptr converter;  // made at the first chunk that needs it

  ~parlanox_reader() {
    if (!queue) return;
    // The planning thread works on this reader: it stops before anything
    // here goes.
    queue->clear();
    queue->close();
  }
};

namespace {

frame_settings frames_of(const parlanox_reader &r) {
  return {r.phonemes ? input_kind::phonemes : input_kind::text, r.monotone, r.syllable_pitch};
}

// Where the stretch at the start of v ends: at the next inline code, at a
// line end in the phoneme notation, after one with PARLANOX_READER_LINES.
// PLAN_WINDOW + 1 means "not within the window".
std::size_t stretch_end(const parlanox_reader &r, std::string_view v) {
  const std::size_t scan = std::min(v.size(), PLAN_WINDOW + 1);
  for (std::size_t i = 0; i < scan; ++i) {
    if (r.phonemes && is_line_end(v[i])) return i;
    if (!r.phonemes && r.lines && v[i] == '\n') return i + 1;
    if (parlanox::begins_inline_code(v.data() + i, static_cast<int64_t>(v.size() - i))) return i;
  }
  return scan;
}

// Where planning notes what the report tells: the report itself, or with a
// planning thread the notes that go with the next job.
parlanox_reader_report &noted(parlanox_reader &r) { return r.queue->plans() ? r.notes : r.report; }

bool has_notes(const parlanox_reader_report &n) { return n.pieces_skipped > 0 || n.words_cut > 0; }

// Adds the notes a job brings to the report.
void take_notes(parlanox_reader_report &report, const parlanox_reader_report &n) {
  report.words_cut += n.words_cut;
  report.pieces_skipped += n.pieces_skipped;
  if (n.pieces_skipped == 0 || report.first_skip_offset >= 0) return;
  report.first_skip_offset = n.first_skip_offset;
  report.first_skip_line = n.first_skip_line;
  report.first_skip_column = n.first_skip_column;
  std::memcpy(report.first_skip_text, n.first_skip_text, sizeof report.first_skip_text);
  report.first_skip_bad_name = n.first_skip_bad_name;
}

void note_skip(parlanox_reader &r, std::string_view v, std::size_t at, bool bad_name) {
  parlanox_reader_report &report = noted(r);
  ++report.pieces_skipped;
  if (report.first_skip_offset >= 0) return;
  const text_position p = r.input.position_of(at);
  report.first_skip_offset = static_cast<long long>(p.offset);
  report.first_skip_line = static_cast<long long>(p.line);
  report.first_skip_column = static_cast<long long>(p.column);
  const std::string_view shown = v.substr(at, 3);
  std::memcpy(report.first_skip_text, shown.data(), shown.size());
  report.first_skip_text[shown.size()] = '\0';
  report.first_skip_bad_name = bad_name ? 1 : 0;
}

// Hands one rendered piece to the callback. Returns 0,
// PARLANOX_READER_STOPPED or -1.
int deliver(parlanox_reader &r, piece_job &job) {
  if (job.failed) return -1;
  take_notes(r.report, job.notes);
  if (!job.speaks) return 0;
  const int32_t count = job.length_samples;
  if (job.samples != nullptr && r.smooth_joins) ease_in(job.samples, count, r.last_sample);

  r.c_events.clear();
  for (std::size_t i = 0; i < job.events.size(); ++i) {
    const piece_event &e = job.events[i];
    parlanox_reader_event c{};
    c.type = static_cast<int>(e.type);
    c.sample = job.first_sample + job.event_samples[i];
    if (e.type == event_type::phoneme) {
      c.offset = -1;
      std::memcpy(c.phoneme, e.phoneme, sizeof c.phoneme);
      c.stress = e.stress;
      c.viseme = e.viseme;
    } else {
      const piece_job::source_span &from = job.event_sources[i];
      c.offset = static_cast<long long>(from.offset);
      c.length = static_cast<int>(from.length);
      c.text = job.source_text.data() + (from.offset - job.source_offset);
    }
    r.c_events.push_back(c);
  }

  parlanox_reader_chunk chunk{};
  chunk.samples = job.samples;
  chunk.sample_count = job.samples != nullptr ? count : 0;
  chunk.first_sample = job.first_sample;
  chunk.length_samples = count;
  chunk.events = r.c_events.data();
  chunk.event_count = static_cast<int>(r.c_events.size());
  chunk.phonemes = job.phonemes.c_str();
  chunk.text = job.text.data();
  chunk.text_length = static_cast<int>(job.piece_length);
  chunk.offset = static_cast<long long>(job.offset);
  chunk.line = static_cast<long long>(job.line);
  chunk.rate = job.rate;
  chunk.pitch = job.pitch;

  if (r.sample_rate != ENGINE_SAMPLE_RATE &&
      !resample_chunk(r.converter, r.sample_rate, chunk, r.c_events.data())) {
    return -1;
  }

  r.output_samples = job.first_sample + count;
  r.report.samples = output_position(r.output_samples, r.sample_rate);
  ++r.report.pieces_spoken;
  if (job.samples != nullptr) r.last_sample = job.samples[count - 1];

  r.delivering = true;
  const int verdict = r.callback(r.user, &chunk);
  r.delivering = false;
  if (verdict != 0) {
    r.stopped = true;
    r.queue->stop();
    return PARLANOX_READER_STOPPED;
  }
  return 0;
}

// Delivers the rendered pieces in order: all of them, or those the workers
// have done and then, while the queue has no room for another, the next.
// With a planning thread the caller delivers, and planning goes on.
int deliver_ready(parlanox_reader &r, bool all) {
  if (r.queue->plans()) return 0;
  while (std::unique_ptr<piece_job> job = r.queue->pop_if_rendered()) {
    const int result = deliver(r, *job);
    if (result != 0) return result;
  }
  while (r.queue->size() > 0 && (all || r.queue->size() >= r.queue->capacity())) {
    std::unique_ptr<piece_job> job = r.queue->pop_rendered();
    const int result = deliver(r, *job);
    if (result != 0) return result;
  }
  return 0;
}

// Plans the piece v[0, length) whose run is in r.run: its timing, events
// and a copy of what its chunk will show, then queues it for rendering.
int queue_piece(parlanox_reader &r, std::string_view v, std::size_t length, bool at_end) {
  const piece_run &run = *r.run;
  auto job = std::make_unique<piece_job>();
  job->rate = r.current_rate;
  job->pitch = r.current_pitch;
  parlanox::render_plan plan{};
  if (!parlanox::plan_timing(run.frame_count, job->rate, job->pitch, plan)) return -1;
  job->length_samples = plan.sample_count;

  // Sentence ends are looked for no further than the look-ahead, so that
  // they do not depend on how much happened to be pushed.
  const std::string_view context = v.substr(0, LOOKAHEAD);
  const bool context_ends = at_end && v.size() <= LOOKAHEAD;
  piece_events(context, context_ends, frames_of(r).kind, run, r.sentences, job->events);
  job->text.assign(v.data(), length);
  job->piece_length = length;
  // Each sentence and word in the input as pushed, and a copy of those bytes.
  job->source_offset = r.prepare ? r.input.said_start() : r.input.origin_of(0);
  uint64_t source_end = job->source_offset;
  job->event_sources.resize(job->events.size());
  for (std::size_t i = 0; i < job->events.size(); ++i) {
    const piece_event &e = job->events[i];
    if (e.type == event_type::phoneme) continue;
    // A prepared word points at all of the written token it was said for.
    uint64_t from = r.input.origin_of(e.text_start);
    uint64_t to = r.input.origin_of(e.text_start + e.text_length);
    if (r.prepare && e.type == event_type::word) {
      std::tie(from, to) = r.input.said_for(e.text_start, e.text_start + e.text_length);
    }
    job->event_sources[i] = {from, static_cast<uint32_t>(to - from)};
    source_end = std::max(source_end, to);
  }
  if (r.prepare) {
    job->source_text =
        r.raw.substr(job->source_offset - r.raw_base, source_end - job->source_offset);
  } else {
    job->source_text.assign(v.data(), source_end - job->source_offset);
  }
  job->phonemes = run.trace.phonemes;
  job->frame_count = run.frame_count;
  const frame_settings settings = frames_of(r);
  job->monotone = settings.monotone;
  job->syllable_pitch = settings.syllable_pitch;
  job->offset = r.input.offset();
  job->line = r.input.position_of(0).line;
  job->make_audio = r.audio != 0;
  job->first_sample = r.planned_samples;
  r.planned_samples += job->length_samples;
  r.timing->time(*job);
  if (r.queue->plans()) {
    job->notes = r.notes;
    r.notes = EMPTY_REPORT;
    return r.queue->push(std::move(job)) ? 0 : PARLANOX_READER_STOPPED;
  }
  r.queue->push(std::move(job));
  return deliver_ready(r, false);
}

// With a planning thread: the notes not yet handed on, in a job of their
// own, so that the report has them once what came before is delivered.
int queue_notes(parlanox_reader &r) {
  if (!has_notes(r.notes)) return 0;
  auto job = std::make_unique<piece_job>();
  job->speaks = false;
  job->make_audio = false;
  job->notes = r.notes;
  r.notes = EMPTY_REPORT;
  return r.queue->push(std::move(job)) ? 0 : PARLANOX_READER_STOPPED;
}

// Speaks every piece that the input in sight completes: all of it up to
// `limit` when at_end says the input ends (or is flushed) there, else only
// as far as the look-ahead allows.
// `limit` counts from the start of the unconsumed input and shrinks with it.
int pump(parlanox_reader &r, std::size_t limit, bool at_end) {
  const frame_settings settings = frames_of(r);
  while (true) {
    const std::string_view v = r.input.view().substr(0, limit);
    // Flushed or finished input is delivered whole before the call returns;
    // otherwise pieces still being rendered may come with a later call.
    if (v.empty()) return deliver_ready(r, at_end || r.threads <= 1);
    if (!at_end && v.size() < LOOKAHEAD) return deliver_ready(r, r.threads <= 1);

    if (parlanox::begins_inline_code(v.data(), static_cast<int64_t>(v.size()))) {
      const parlanox::inline_code code =
          parlanox::read_inline_code(v.data(), static_cast<int64_t>(v.size()));
      (code.sets_rate ? r.current_rate : r.current_pitch) = code.value;
      r.input.consume(static_cast<std::size_t>(code.length));
      if (limit != std::string_view::npos) limit -= static_cast<std::size_t>(code.length);
      continue;
    }
    if (r.phonemes && is_line_end(v[0])) {
      r.input.consume(1);
      if (limit != std::string_view::npos) limit -= 1;
      continue;
    }

    const std::size_t end = stretch_end(r, v);
    const bool whole = end <= PLAN_WINDOW;
    const std::string_view stretch = v.substr(0, std::min(end, PLAN_WINDOW));
    const piece_choice choice = choose_piece(stretch, whole, settings, *r.run);
    if (choice.inside_word) ++noted(r).words_cut;

    const piece_run &run = *r.run;
    if (run.frame_count >= 1) {
      const int result = queue_piece(r, v, choice.length, at_end);
      if (result != 0) return result;
    } else if (choice.bad_name) {
      const int32_t at = run.trace.slots.origins.failed_at;
      note_skip(r, v, at >= 0 ? static_cast<std::size_t>(at) : 0, true);
    } else if (settings.kind == input_kind::phonemes || run.trace.phoneme_length >= 1) {
      // Something to say that gave no speech; a piece of only blanks and
      // the like has nothing to say and is passed over quietly.
      note_skip(r, v, 0, false);
    }
    r.input.consume(choice.length);
    if (limit != std::string_view::npos) limit -= choice.length;
  }
}

// With preparation: prepares every complete line of the pushed input (a
// long one in parts), and at the end the rest, appending the prepared text
// to what the planner reads. Lines are prepared one by one, so how the input
// was pushed never changes the text read.
#ifdef PARLANOX_READER_PREPARE_BUILT
// How much of `rest` is prepared next: one line, or for a line longer than
// PREPARE_SLICE a part that ends at a blank where one can be found (never
// inside a UTF-8 sequence); 0 when the line is not complete yet and the
// input goes on. The reader and parlanox_reader_prepare_text both cut by it,
// so they give the same text.
std::size_t next_prepare_chunk(std::string_view rest, bool at_end) {
  const std::string_view window = rest.substr(0, PREPARE_SLICE);
  if (const std::size_t line_end = window.find('\n'); line_end != std::string_view::npos) {
    return line_end + 1;
  }
  if (rest.size() >= PREPARE_SLICE) {
    const std::size_t blank = window.find_last_of(" \t");
    std::size_t length = blank != std::string_view::npos ? blank + 1 : window.size();
    while (length > 1 && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) --length;
    return length;
  }
  return at_end ? rest.size() : 0;
}
#endif

// Prepares lines until at least `ahead` bytes wait to be planned; true when
// it stopped there with more to prepare.
bool prepare_input(parlanox_reader &r, bool at_end, std::size_t ahead = std::string_view::npos) {
#ifdef PARLANOX_READER_PREPARE_BUILT
  const prepare_options options{r.keep_codes != 0};
  while (r.raw_prepared < r.raw.size()) {
    if (r.input.view().size() >= ahead) return true;
    const std::string_view rest = std::string_view(r.raw).substr(r.raw_prepared);
    const std::size_t length = next_prepare_chunk(rest, at_end);
    if (length == 0) break;
    const prepared_text prepared = prepare_text(rest.substr(0, length), options);
    r.input.append(prepared.text.data(), prepared.text.size(), r.raw_base + r.raw_prepared,
                   prepared.source.data(), prepared.said_begin.data(), prepared.said_end.data());
    r.raw_prepared += length;
  }
#else
  (void)r;
  (void)at_end;
  (void)ahead;
#endif
  return false;
}

// Drops the pushed bytes that neither the text read nor its events can
// point into any more.
void trim_raw(parlanox_reader &r) {
  const uint64_t needed = r.input.said_start();
  const std::size_t drop =
      static_cast<std::size_t>(std::min<uint64_t>(needed - r.raw_base, r.raw_prepared));
  if (drop > 0 && drop >= r.raw.size() / 2) {
    r.raw.erase(0, drop);
    r.raw_base += drop;
    r.raw_prepared -= drop;
  }
}

// Adds pushed bytes to the input, as they are or through preparation, and
// plans the pieces they complete. Prepared text is planned as it is made, a
// few pieces at a time, so that the first piece does not wait for all that
// was pushed to be prepared.
int take_input(parlanox_reader &r, const char *text, std::size_t size) {
  if (!r.prepare) {
    r.input.append(text, size);
    return pump(r, std::string_view::npos, false);
  }
  trim_raw(r);
  r.raw.append(text, size);
  while (true) {
    const bool more = prepare_input(r, false, PREPARED_AHEAD);
    const int result = pump(r, std::string_view::npos, false);
    if (result != 0 || !more) return result;
  }
}

// What the planning thread does with an order: as push, flush and finish
// do without one, short of delivering.
int plan(parlanox_reader &r, plan_order &o) {
  try {
    int result = 0;
    if (o.what == plan_order::kind::push) {
      result = take_input(r, o.text.data(), o.text.size());
    } else if (o.what == plan_order::kind::flush) {
      const std::size_t last = r.input.view().find_last_of('\n');
      if (last != std::string_view::npos) result = pump(r, last + 1, true);
    } else {
      if (r.prepare) prepare_input(r, true);
      result = pump(r, std::string_view::npos, true);
    }
    return result != 0 ? result : queue_notes(r);
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

// With a planning thread: hands it an order once there is room, delivering
// meanwhile the pieces that are done.
int hand_over(parlanox_reader &r, plan_order o) {
  const std::size_t bytes = o.text.size();
  while (std::unique_ptr<piece_job> job = r.queue->take(piece_queue::wait_for::room, bytes)) {
    const int result = deliver(r, *job);
    if (result != 0) return result;
  }
  if (r.queue->failed()) return -1;
  r.queue->order(std::move(o));
  return 0;
}

// With a planning thread: delivers the pieces done so far, or with `all`
// every piece of what was ordered.
int deliver_planned(parlanox_reader &r, bool all) {
  const auto until = all ? piece_queue::wait_for::all_taken : piece_queue::wait_for::nothing;
  while (std::unique_ptr<piece_job> job = r.queue->take(until)) {
    const int result = deliver(r, *job);
    if (result != 0) return result;
  }
  return r.queue->failed() ? -1 : 0;
}

// Runs fn, turning a failure to get memory into the reader's failed state.
template <typename Fn>
int guarded(parlanox_reader &r, Fn fn) {
  if (r.failed || r.delivering) return -1;
  if (r.stopped) return PARLANOX_READER_STOPPED;
  try {
    const int result = fn();
    if (result < 0) r.failed = true;
    return result;
  } catch (const std::bad_alloc &) {
    r.failed = true;
    return -1;
  }
}

// The settings take effect: the first push or finish.
void start(parlanox_reader &r) {
  if (r.started) return;
  r.started = true;
  r.current_rate = r.rate;
  r.current_pitch = r.pitch;
  // One thread renders in the caller's thread; more are workers of their
  // own, and planning gets a thread of its own too.
  if (r.threads > 1) {
    r.queue = std::make_unique<piece_queue>(r.threads, [&r](plan_order &o) { return plan(r, o); });
  } else {
    r.queue = std::make_unique<piece_queue>(0);
  }
}

int32_t *setting_field(parlanox_reader &r, int setting) {
  switch (setting) {
    case PARLANOX_READER_RATE:
      return &r.rate;
    case PARLANOX_READER_PITCH:
      return &r.pitch;
    case PARLANOX_READER_MONOTONE:
      return &r.monotone;
    case PARLANOX_READER_SYLLABLE_PITCH:
      return &r.syllable_pitch;
    case PARLANOX_READER_PHONEMES:
      return &r.phonemes;
    case PARLANOX_READER_SMOOTH_JOINS:
      return &r.smooth_joins;
    case PARLANOX_READER_AUDIO:
      return &r.audio;
    case PARLANOX_READER_LINES:
      return &r.lines;
    case PARLANOX_READER_THREADS:
      return &r.threads;
    case PARLANOX_READER_SAMPLE_RATE:
      return &r.sample_rate;
    case PARLANOX_READER_PREPARE:
      return &r.prepare;
    case PARLANOX_READER_KEEP_CODES:
      return &r.keep_codes;
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" {

parlanox_reader *parlanox_reader_create(parlanox_reader_callback callback, void *user) {
  if (callback == nullptr) return nullptr;
  try {
    auto *r = new parlanox_reader;
    r->callback = callback;
    r->user = user;
    return r;
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

void parlanox_reader_destroy(parlanox_reader *reader) { delete reader; }

int parlanox_reader_set(parlanox_reader *reader, int setting, int value) {
  if (reader == nullptr || reader->started || reader->delivering) return -1;
  int32_t *field = setting_field(*reader, setting);
  if (field == nullptr) return -1;
  const bool is_level = setting == PARLANOX_READER_RATE || setting == PARLANOX_READER_PITCH;
  if (setting == PARLANOX_READER_SAMPLE_RATE) {
    if (!output_rate_allowed(value)) return -1;
    *field = value;
    return 0;
  }
#ifndef PARLANOX_READER_PREPARE_BUILT
  if (setting == PARLANOX_READER_PREPARE && value != 0) return -1;  // not in this build
#endif
  if (setting == PARLANOX_READER_THREADS) {
    if (value < 0 || value > MAX_THREADS) return -1;
    if (value == 0) value = static_cast<int>(std::clamp(processor_count(), 1u, 64u));
    *field = value;
    return 0;
  }
  *field = is_level ? parlanox::clamp_setting(value) : (value != 0 ? 1 : 0);
  return 0;
}

int parlanox_reader_get(const parlanox_reader *reader, int setting) {
  if (reader == nullptr) return -1;
  const int32_t *field = setting_field(const_cast<parlanox_reader &>(*reader), setting);
  return field == nullptr ? -1 : *field;
}

int parlanox_reader_push(parlanox_reader *reader, const char *text, long long length) {
  if (reader == nullptr || text == nullptr || length < -1) return -1;
  if (reader->finished) return reader->stopped ? PARLANOX_READER_STOPPED : -1;
  parlanox_reader &r = *reader;
  return guarded(r, [&] {
    start(r);
    std::size_t left = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    while (left > 0) {
      const std::size_t n = std::min(left, PUSH_SLICE);
      int result = 0;
      if (r.queue->plans()) {
        result = hand_over(r, {plan_order::kind::push, std::string(text, n)});
      } else {
        result = take_input(r, text, n);
      }
      text += n;
      left -= n;
      if (result != 0) return result;
    }
    return r.queue->plans() ? deliver_planned(r, false) : 0;
  });
}

int parlanox_reader_flush(parlanox_reader *reader) {
  if (reader == nullptr) return -1;
  if (reader->finished) return reader->stopped ? PARLANOX_READER_STOPPED : -1;
  parlanox_reader &r = *reader;
  return guarded(r, [&] {
    if (!r.started) return 0;
    if (r.queue->plans()) {
      const int result = hand_over(r, {plan_order::kind::flush, {}});
      return result != 0 ? result : deliver_planned(r, true);
    }
    const std::size_t last = r.input.view().find_last_of('\n');
    if (last == std::string_view::npos) return deliver_ready(r, true);
    return pump(r, last + 1, true);
  });
}

int parlanox_reader_finish(parlanox_reader *reader) {
  if (reader == nullptr) return -1;
  if (reader->finished) return reader->stopped ? PARLANOX_READER_STOPPED : -1;
  parlanox_reader &r = *reader;
  const int result = guarded(r, [&] {
    start(r);
    if (r.queue->plans()) {
      const int result = hand_over(r, {plan_order::kind::finish, {}});
      return result != 0 ? result : deliver_planned(r, true);
    }
    if (r.prepare) prepare_input(r, true);
    return pump(r, std::string_view::npos, true);
  });
  reader->finished = true;
  return result;
}

long long parlanox_reader_prepare_text(const char *text, long long length, int keep_codes,
                                       char *out, long long out_size) {
#ifdef PARLANOX_READER_PREPARE_BUILT
  if (text == nullptr || length < -1 || out_size < 0 || (out == nullptr && out_size > 0)) return -1;
  try {
    const std::string_view input(text,
                                 length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    const prepare_options options{keep_codes != 0};
    // Cut as the reader cuts its input, so the text is the same.
    std::string prepared;
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t length = next_prepare_chunk(input.substr(at), true);
      prepared += prepare_text(input.substr(at, length), options).text;
      at += length;
    }
    if (out_size > 0) {
      const std::size_t n =
          std::min<std::size_t>(prepared.size(), static_cast<std::size_t>(out_size - 1));
      std::memcpy(out, prepared.data(), n);
      out[n] = '\0';
    }
    return static_cast<long long>(prepared.size());
  } catch (const std::bad_alloc &) {
    return -1;
  }
#else
  (void)text;
  (void)length;
  (void)keep_codes;
  (void)out;
  (void)out_size;
  return -1;
#endif
}

int parlanox_reader_get_report(const parlanox_reader *reader, parlanox_reader_report *report) {
  if (reader == nullptr || report == nullptr) return -1;
  *report = reader->report;
  return 0;
}

}  // extern "C"
