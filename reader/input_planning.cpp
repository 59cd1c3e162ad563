#include "input_planning.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <tuple>

#include "control/planner_controls.h"
#include "control/prosody_values.h"

#ifdef PARLANOX_READER_PREPARE_BUILT
#include "prepare_text.h"
#endif

namespace parlanox::reader {
namespace {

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
#ifdef PARLANOX_READER_PREPARE_BUILT
// Input is prepared a line at a time; a line longer than this is prepared
// in parts that end at a blank where one can be found.
constexpr std::size_t PREPARE_SLICE = 16 * 1024;
#endif

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Inline codes are read in plain text, also when the speech controls take
// it through the control layer; in SSML they are text.
bool reads_codes(const parlanox_reader &r) { return !r.markup || !r.markup->reads_markup(); }

frame_settings frames_of(const parlanox_reader &r) {
  return {r.current_kind, r.settings.monotone, r.settings.syllable_pitch};
}

// Where the stretch at the start of v ends: at the next inline code, at a
// line end in the phoneme notation, after one with PARLANOX_READER_LINES.
// PLAN_WINDOW + 1 means "not within the window".
std::size_t stretch_end(const parlanox_reader &r, std::string_view v) {
  std::size_t scan = std::min(v.size(), PLAN_WINDOW + 1);
  // With SSML a stretch ends at a control that changes how it is read; its
  // text holds no inline codes.
  if (r.markup) {
    for (const control::control &c : r.markup->controls) {
      if (!cuts_text(c.kind)) continue;
      scan = std::min<std::size_t>(scan, c.at - r.input.consumed());
      break;
    }
  }
  for (std::size_t i = 0; i < scan; ++i) {
    if (r.settings.phonemes && is_line_end(v[i])) return i;
    if (!r.settings.phonemes && r.settings.lines && v[i] == '\n') return i + 1;
    if (reads_codes(r) &&
        parlanox::begins_inline_code(v.data() + i, static_cast<int64_t>(v.size() - i))) {
      return i;
    }
  }
  return scan;
}

// Queues a planned job, with what the markup reading noted since the last.
int queue_job(parlanox_reader &r, std::unique_ptr<piece_job> job) {
  job->problems = std::move(r.markup_notes);
  r.markup_notes.clear();
  return r.pipeline->add(std::move(job));
}

// With SSML: the controls that change how the text from here is read.
void apply_controls(parlanox_reader &r) {
  std::deque<control::control> &controls = r.markup->controls;
  const uint64_t here = r.input.consumed();
  for (auto c = controls.begin(); c != controls.end() && c->at <= here;) {
    if (!cuts_text(c->kind)) {
      // A mark or a pause passed over comes before the next piece's first
      // word; one just here may still belong to the words after a flush.
      if (c->at == here) {
        ++c;
        continue;
      }
      r.waiting.push_back(std::move(*c));
    } else if (c->kind == control::control_kind::prosody) {
      r.current_rate = control::engine_setting(r.settings.rate, c->prosody.speed);
      r.current_pitch = control::engine_setting(r.settings.pitch, c->prosody.pitch);
      r.current_volume = c->prosody.volume;
    } else if (c->kind == control::control_kind::phonemes_begin) {
      r.current_kind = input_kind::phonemes;
      r.phoneme_word = true;
      r.phoneme_source = {c->source_offset, static_cast<uint32_t>(c->source_length)};
    } else {
      r.current_kind = input_kind::text;
      r.phoneme_word = false;
    }
    c = controls.erase(c);
  }
}

// The marks and pauses no word followed, at the end of the input or a
// flush (where what stands just at the flush waits for the words after
// it), in a chunk of their own; and what the markup reading noted.
int queue_waiting(parlanox_reader &r, bool finished) {
  if (!r.markup) return 0;
  while (!r.markup->controls.empty() && !cuts_text(r.markup->controls.front().kind) &&
         (finished || r.markup->controls.front().at < r.input.consumed())) {
    r.waiting.push_back(std::move(r.markup->controls.front()));
    r.markup->controls.pop_front();
  }
  if (r.waiting.empty()) {
    if (r.markup_notes.empty()) return 0;
    auto notes = std::make_unique<piece_job>();
    notes->speaks = false;
    notes->make_audio = false;
    return queue_job(r, std::move(notes));
  }
  std::unique_ptr<piece_job> job = trailing_job(r.waiting);
  job->rate = r.current_rate;
  job->pitch = r.current_pitch;
  job->offset = r.input.offset();
  job->line = r.input.position_of(0).line;
  job->first_sample = r.planned_samples;
  r.planned_samples += job->pause_samples;
  job->event_sources.resize(job->events.size());
  return queue_job(r, std::move(job));
}

void note_skip(parlanox_reader &r, std::string_view v, std::size_t at, bool bad_name) {
  parlanox_reader_report &report = r.pipeline->notes();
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

// Plans the piece v[0, length) whose run is in r.run: its timing, events
// and a copy of what its chunk will show, then queues it for rendering.
int queue_piece(parlanox_reader &r, std::string_view v, std::size_t length, bool at_end) {
  const piece_run &run = *r.run;
  auto job = std::make_unique<piece_job>();
  job->rate = r.current_rate;
  job->pitch = r.current_pitch;
  job->volume = r.current_volume;
  parlanox::render_plan plan{};
  if (!parlanox::plan_timing(run.frame_count, job->rate, job->pitch, plan)) return -1;
  job->length_samples = plan.sample_count;

  // Sentence ends are looked for no further than the look-ahead, so that
  // they do not depend on how much happened to be pushed.
  const std::string_view context = v.substr(0, LOOKAHEAD);
  const bool context_ends = at_end && v.size() <= LOOKAHEAD;
  piece_events(context, context_ends, frames_of(r).kind, run, r.sentences, job->events);
  if (r.markup) {
    // A phoneme span's first piece: its word is the element's.
    if (r.current_kind == input_kind::phonemes && r.phoneme_word && !job->events.empty()) {
      const piece_event &first = job->events.front();
      job->events.insert(job->events.begin(), {event_type::word, first.frame, 0, 0, {}, 0, 0});
      job->phoneme_word = true;
      job->phoneme_source = r.phoneme_source;
      r.phoneme_word = false;
    }
    place_controls(*job, r.markup->controls, r.waiting, r.input.consumed(), length);
  }
  job->text.assign(v.data(), length);
  job->piece_length = length;
  // Each sentence and word in the input as pushed, and a copy of those bytes.
  job->source_offset =
      r.settings.prepare && reads_codes(r) ? r.input.said_start() : r.input.origin_of(0);
  uint64_t source_end = job->source_offset;
  job->event_sources.resize(job->events.size());
  for (std::size_t i = 0; i < job->events.size(); ++i) {
    const piece_event &e = job->events[i];
    if (e.type == event_type::phoneme || e.type == event_type::mark) continue;
    uint64_t from = r.input.origin_of(e.text_start);
    // In a document a word ends with its last byte, not where the next
    // text begins, which may be past markup. Plain text ends where the next
    // text begins, and through the speech controls at least past its last
    // byte, for words spoken for one character.
    uint64_t to = r.input.origin_of(e.text_start + e.text_length);
    if (r.markup) {
      const uint64_t past_last = r.input.origin_of(e.text_start + e.text_length - 1) + 1;
      to = reads_codes(r) ? std::max(to, past_last) : past_last;
    }
    // A prepared word points at all of the written token it was said for.
    if (r.settings.prepare && reads_codes(r) && e.type == event_type::word) {
      std::tie(from, to) = r.input.said_for(e.text_start, e.text_start + e.text_length);
    }
    if (job->phoneme_word && i == 0) {
      from = job->phoneme_source.offset;
      to = from + job->phoneme_source.length;
    }
    to = std::max(to, from);
    job->event_sources[i] = {from, static_cast<uint32_t>(to - from)};
    job->source_offset = std::min(job->source_offset, from);
    source_end = std::max(source_end, to);
  }
  if (r.settings.prepare || r.markup) {
    job->source_text =
        r.raw.substr(job->source_offset - r.raw_base, source_end - job->source_offset);
  } else {
    job->source_text.assign(v.data(), source_end - job->source_offset);
  }
  job->phonemes = run.trace.phonemes;
  job->frame_count = run.frame_count;
  job->shape = frames_of(r);
  job->offset = r.input.offset();
  job->line = r.input.position_of(0).line;
  job->make_audio = r.settings.audio != 0;
  job->first_sample = r.planned_samples;
  r.timing->time(*job);
  if (r.markup) time_pauses(*job);
  r.planned_samples += job->length_samples + job->pause_samples;
  return queue_job(r, std::move(job));
}

// Speaks every piece that the input in sight completes: all of it up to
// `limit` when at_end says the input ends (or is flushed) there, else only
// as far as the look-ahead allows.
// `limit` counts from the start of the unconsumed input and shrinks with it.
int pump(parlanox_reader &r, std::size_t limit, bool at_end) {
  while (true) {
    const std::string_view v = r.input.view().substr(0, limit);
    if (r.markup) apply_controls(r);
    const frame_settings shape = frames_of(r);
    // Flushed or finished input is delivered whole before the call returns;
    // otherwise pieces still being rendered may come with a later call.
    if (v.empty() && at_end) {
      const int result = queue_waiting(r, limit == std::string_view::npos);
      if (result != 0) return result;
    }
    if (v.empty() || (!at_end && v.size() < LOOKAHEAD)) return r.pipeline->settle(at_end);

    if (reads_codes(r) && parlanox::begins_inline_code(v.data(), static_cast<int64_t>(v.size()))) {
      const parlanox::inline_code code =
          parlanox::read_inline_code(v.data(), static_cast<int64_t>(v.size()));
      (code.sets_rate ? r.current_rate : r.current_pitch) = code.value;
      r.input.consume(static_cast<std::size_t>(code.length));
      if (limit != std::string_view::npos) limit -= static_cast<std::size_t>(code.length);
      continue;
    }
    if (r.settings.phonemes && is_line_end(v[0])) {
      r.input.consume(1);
      if (limit != std::string_view::npos) limit -= 1;
      continue;
    }

    const std::size_t end = stretch_end(r, v);
    const bool whole = end <= PLAN_WINDOW;
    const std::string_view stretch = v.substr(0, std::min(end, PLAN_WINDOW));
    const piece_choice choice = choose_piece(stretch, whole, shape, *r.run);
    if (choice.inside_word) ++r.pipeline->notes().words_cut;

    const piece_run &run = *r.run;
    if (run.frame_count >= 1) {
      const int result = queue_piece(r, v, choice.length, at_end);
      if (result != 0) return result;
    } else if (choice.bad_name) {
      const int32_t at = run.trace.slots.origins.failed_at;
      note_skip(r, v, at >= 0 ? static_cast<std::size_t>(at) : 0, true);
    } else if (shape.kind == input_kind::phonemes || run.trace.phoneme_length >= 1) {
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
// Prepares lines until at least `ahead` bytes wait to be planned; true when
// it stopped there with more to prepare.
bool prepare_input(parlanox_reader &r, bool at_end, std::size_t ahead = std::string_view::npos) {
#ifdef PARLANOX_READER_PREPARE_BUILT
  const prepare_options options{r.settings.keep_codes != 0};
  while (r.raw_prepared < r.raw.size()) {
    if (r.input.view().size() >= ahead) return true;
    const std::string_view rest = std::string_view(r.raw).substr(r.raw_prepared);
    const std::size_t length = next_prepare_slice(rest, at_end);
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
  // Prepared words may point back at a token that started earlier; words of
  // markup at an element's content.
  uint64_t needed =
      r.settings.prepare && reads_codes(r) ? r.input.said_start() : r.input.origin_of(0);
  if (r.markup) needed = r.markup->lowest_origin(std::min(needed, r.input.lowest_origin()));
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
  if (r.markup) {
    // The document's own bytes stay, for the events' text.
    trim_raw(r);
    r.raw.append(text, size);
    r.raw_prepared = r.raw.size();
    const bool read = r.markup->push(std::string_view(text, size));
    std::vector<control::markup_problem> found = r.markup->take_problems();
    r.markup_notes.insert(r.markup_notes.end(), found.begin(), found.end());
    if (!read) return -1;
    while (true) {
      const bool more = r.markup->hand_over(r.input, false, PREPARED_AHEAD);
      const int result = pump(r, std::string_view::npos, false);
      if (result != 0 || !more) return result;
    }
  }
  if (!r.settings.prepare) {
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

}  // namespace

#ifdef PARLANOX_READER_PREPARE_BUILT
std::size_t next_prepare_slice(std::string_view rest, bool at_end) {
  const std::string_view window = rest.substr(0, PREPARE_SLICE);
  if (const std::size_t line_end = window.find('\n'); line_end != std::string_view::npos) {
    return line_end + 1;
  }
  // A line longer than the slice is cut only once the byte after the slice
  // is in sight, so the cut is the same however the input was pushed.
  if (rest.size() > PREPARE_SLICE) {
    const std::size_t blank = window.find_last_of(" \t");
    if (blank != std::string_view::npos) return blank + 1;
    // One word fills the slice: cut it between characters, stepping back
    // over the continuation bytes of the sequence the slice's end splits
    // (at most three; more are bytes on their own).
    std::size_t length = window.size();
    for (int back = 0; back < 3 && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80;
         ++back) {
      --length;
    }
    return length;
  }
  return at_end ? rest.size() : 0;
}
#endif

int plan_input(parlanox_reader &r, plan_request what, std::string_view text) {
  if (what == plan_request::push) return take_input(r, text.data(), text.size());
  if (what == plan_request::flush) {
    // Up to the last line end; without one, what is planned already.
    const std::size_t last = r.input.view().find_last_of('\n');
    if (last == std::string_view::npos) return r.pipeline->settle(true);
    return pump(r, last + 1, true);
  }
  if (r.markup) {
    // The end of the input: all the text read goes to the planner.
    const bool read = r.markup->finish();
    std::vector<control::markup_problem> found = r.markup->take_problems();
    r.markup_notes.insert(r.markup_notes.end(), found.begin(), found.end());
    if (!read) return -1;
    r.markup->hand_over(r.input, true);
  } else if (r.settings.prepare) {
    prepare_input(r, true);
  }
  return pump(r, std::string_view::npos, true);
}

}  // namespace parlanox::reader
