/*
 * Carries pushed input to the planner and its marks and pauses to the finished audio. Pushed bytes
 * collect in a control_text, pass through the rewriter if there is one, and are handed to the
 * planner's input in slices that end at controls, with each control's position recounted there.
 * For each piece, place_controls puts marks and pauses among the events, time_pauses then fixes
 * their samples, and splice_pauses writes the held samples into the audio. What no word follows
 * goes out in a trailing job.
 */
#include "planner_controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "input_planning.h"
#include "prepare_text.h"

namespace parlanox::reader {
namespace {

using control_record = control::control;
using control::control_kind;

}  // namespace

markup_stage::markup_stage(bool ssml, bool strict, bool prepare, bool keep_codes,
                           control::rewrite_options rewrites)
    : prepare_(prepare), keep_codes_(keep_codes) {
  if (ssml) ssml_ = std::make_unique<control::ssml_reader>(strict);
  if (rewrites.any()) rewriter_ = std::make_unique<control::speech_rewriter>(std::move(rewrites));
}

bool markup_stage::push(std::string_view bytes) {
  // With a rewriter, new text waits in read_ until hand_over rewrites it into text_; finish must
  // choose the same target, or the last text would overtake what waits.
  control::control_text &into = rewriter_ ? read_ : text_;
  if (ssml_) return ssml_->push(bytes, into);
  // Plain text, as it is; a NUL reads as a blank, as the planner reads it.
  std::string copy(bytes);
  std::replace(copy.begin(), copy.end(), '\0', ' ');
  // NULs were replaced one for one, so byte i of the copy still stands for input byte pushed_ + i.
  into.append(copy, pushed_);
  pushed_ += bytes.size();
  return true;
}

bool markup_stage::finish() { return ssml_ ? ssml_->finish(rewriter_ ? read_ : text_) : true; }

std::vector<control::markup_problem> markup_stage::take_problems() {
  return ssml_ ? ssml_->take_problems() : std::vector<control::markup_problem>{};
}

void markup_stage::append(input_text &input, std::string_view text, const uint64_t *origins,
                          uint64_t end, const uint64_t *said_begin, const uint64_t *said_end) {
  // Offsets are passed on as 32-bit distances from one base. The base is the lowest of them, not
  // the first, because origins can step back: several words spoken for one input span each start
  // at its beginning again. A higher base would make a distance wrap.
  uint64_t base = end;
  for (std::size_t i = 0; i < text.size(); ++i) base = std::min(base, origins[i]);
  if (said_begin != nullptr) {
    for (std::size_t i = 0; i < text.size(); ++i) base = std::min(base, said_begin[i]);
  }
  std::vector<uint32_t> relative(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    relative[i] = static_cast<uint32_t>(origins[i] - base);
  }
  relative[text.size()] = static_cast<uint32_t>(end - base);
  if (said_begin == nullptr) {
    input.append(text.data(), text.size(), base, relative.data());
    return;
  }
  std::vector<uint32_t> begin(text.size()), stop(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    begin[i] = static_cast<uint32_t>(said_begin[i] - base);
    stop[i] = static_cast<uint32_t>(said_end[i] - base);
  }
  input.append(text.data(), text.size(), base, relative.data(), begin.data(), stop.data());
}

bool markup_stage::hand_over(input_text &input, bool at_end, std::size_t ahead) {
  if (rewriter_) rewriter_->rewrite(read_, text_, at_end);
  while (true) {
    // Controls where the text handed over ends go first.
    while (!text_.controls().empty() && text_.controls().front().at <= text_.taken()) {
      control_record c = text_.take_control();
      // Preparation can change the text's length, so the position is counted again in the
      // planner's text, where the next byte will land.
      c.at = input.appended();
      // Kept between calls, since a span's text may be handed over in several of them.
      if (c.kind == control_kind::phonemes_begin) in_phonemes_ = true;
      if (c.kind == control_kind::phonemes_end) in_phonemes_ = false;
      controls.push_back(std::move(c));
    }
    const std::string_view t = text_.text();
    if (t.empty()) return false;
    // Tested after the controls are moved, so those due at this point go over even when the input
    // is full.
    if (input.view().size() >= ahead) return true;
    std::size_t n = t.size();
    bool ends_at_control = false;
    if (!text_.controls().empty() && text_.controls().front().at - text_.taken() <= n) {
      // At least 1, because controls at or before taken() have just been moved out; the loop
      // therefore always advances.
      n = static_cast<std::size_t>(text_.controls().front().at - text_.taken());
      ends_at_control = true;
    }
    const uint64_t *origins = text_.origins().data();
    auto end_origin = [&](std::size_t k) {
      return k < t.size() ? origins[k] : origins[t.size() - 1] + 1;
    };
    // A phoneme span is never prepared: it is not text.
    if (!prepare_ || in_phonemes_) {
      append(input, t.substr(0, n), origins, end_origin(n));
      text_.take_text(n);
      continue;
    }
    // Prepared in the parts plain text is prepared in (a control ends the
    // text as the input's end does).
    n = next_prepare_slice(t.substr(0, n), at_end || ends_at_control);
    // No slice is ready yet; the text stays in text_ for a later call.
    if (n == 0) return false;
    const prepared_text prepared = prepare_text(t.substr(0, n), prepare_options{keep_codes_});
    std::vector<uint64_t> mapped(prepared.text.size());
    for (std::size_t i = 0; i < prepared.text.size(); ++i) {
      mapped[i] = origins[std::min<std::size_t>(prepared.source[i], n - 1)];
    }
    // What each byte was said for, in the input: a written token, so that a
    // prepared word's event covers all of it as it does outside the layer.
    std::vector<uint64_t> said_begin(prepared.text.size()), said_end(prepared.text.size());
    for (std::size_t i = 0; i < prepared.text.size(); ++i) {
      said_begin[i] = origins[std::min<std::size_t>(prepared.said_begin[i], n - 1)];
      // The byte after a token may have a lower origin than the token itself, so the end is kept
      // from falling before the beginning.
      said_end[i] = std::max(end_origin(prepared.said_end[i]), said_begin[i]);
    }
    append(input, prepared.text, mapped.data(), end_origin(n), said_begin.data(), said_end.data());
    // t and origins point into text_ and are invalid from here; the loop fetches both again.
    text_.take_text(n);
  }
}

uint64_t markup_stage::lowest_origin(uint64_t otherwise) const {
  uint64_t lowest = otherwise;
  for (const uint64_t o : read_.origins()) lowest = std::min(lowest, o);
  for (const uint64_t o : text_.origins()) lowest = std::min(lowest, o);
  return lowest;
}

void place_controls(piece_job &job, std::deque<control_record> &controls, waiting_controls &waiting,
                    uint64_t start, std::size_t length) {
  // What this piece may place, in input order, each with where it stands in
  // the piece (what waited stands before its start).
  struct item {
    control_record c;
    std::size_t at;
  };
  std::vector<item> items;
  for (control_record &c : waiting) items.push_back({std::move(c), 0});
  waiting.clear();
  // Stops at the first control that cuts the text, leaving it and all after it in the queue. One
  // exactly at start + length belongs to the next piece.
  while (!controls.empty() && !cuts_text(controls.front().kind) &&
         controls.front().at < start + length) {
    control_record c = std::move(controls.front());
    controls.pop_front();
    const auto at = static_cast<std::size_t>(c.at > start ? c.at - start : 0);
    items.push_back({std::move(c), at});
  }
  if (items.empty()) return;

  // The words, and the event each one's group starts at: its sentence event
  // when it begins one.
  std::vector<piece_event> events;
  events.reserve(job.events.size() + items.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < job.events.size(); ++i) {
    const piece_event &e = job.events[i];
    const bool group_start =
        (e.type == event_type::sentence) ||
        (e.type == event_type::word && (i == 0 || job.events[i - 1].type != event_type::sentence));
    // A sentence event must be followed by its word's event, which is read at i + 1. A control
    // inside a word is past that word's start and goes to the next group.
    if (group_start && next < items.size()) {
      // The word this group is for.
      const piece_event &word = e.type == event_type::word ? e : job.events[i + 1];
      const std::size_t group = events.size();
      for (; next < items.size() && items[next].at <= word.text_start; ++next) {
        control_record &c = items[next].c;
        if (c.kind == control_kind::pause) {
          job.pauses.push_back({group, static_cast<int32_t>(c.samples), 0});
        } else {
          // The event carries the index of its name, so size() must be read before the name is
          // pushed; mark_offsets grows in step.
          events.push_back({event_type::mark, word.frame, job.mark_names.size(), 0, {}, 0, 0});
          job.mark_names.push_back(std::move(c.name));
          job.mark_offsets.push_back(c.source_offset);
        }
      }
    }
    events.push_back(e);
  }
  job.events = std::move(events);
  // The position is dropped: in the next piece these count as standing at 0, ahead of its own
  // controls.
  for (; next < items.size(); ++next) waiting.push_back(std::move(items[next].c));
}

void time_pauses(piece_job &job) {
  int32_t shift = 0;
  for (piece_job::pause &p : job.pauses) {
    const std::size_t from = p.event;
    // Event samples already include the earlier pauses, so shift is taken off to get a place in
    // the audio as rendered. With events at 0, 100 and 200, a pause of 50 before the second and 30
    // before the third go at 100 and 200; the events end at 0, 150 and 280, and pause_samples is
    // 80.
    p.at =
        (from < job.event_samples.size() ? job.event_samples[from] : job.length_samples + shift) -
        shift;
    for (std::size_t j = from; j < job.event_samples.size(); ++j) job.event_samples[j] += p.samples;
    shift += p.samples;
  }
  job.pause_samples = shift;
}

// Event samples are final as made here: a pause of 100, a mark and a pause of 50 put the mark at
// 100 and make pause_samples 150. Running time_pauses on this job would add the pauses twice.
std::unique_ptr<piece_job> trailing_job(waiting_controls &waiting) {
  auto job = std::make_unique<piece_job>();
  job->controls_only = true;
  job->make_audio = false;
  int32_t at = 0;
  for (control_record &c : waiting) {
    if (c.kind == control_kind::pause) {
      job->pauses.push_back({job->events.size(), static_cast<int32_t>(c.samples), 0});
      at += static_cast<int32_t>(c.samples);
      continue;
    }
    job->events.push_back({event_type::mark, 0, job->mark_names.size(), 0, {}, 0, 0});
    job->event_samples.push_back(at);
    job->mark_names.push_back(std::move(c.name));
    job->mark_offsets.push_back(c.source_offset);
  }
  job->pause_samples = at;
  waiting.clear();
  return job;
}

bool splice_pauses(piece_job &job, int16_t level, bool audio) {
  if (job.pauses.empty() || !audio) return true;
  const int32_t length = job.length_samples;
  // pause_samples must already be the sum of all the pauses, since the buffer is sized by it and
  // the fills below are not checked against it.
  const std::size_t total =
      static_cast<std::size_t>(length) + static_cast<std::size_t>(job.pause_samples);
  auto *out = static_cast<int16_t *>(std::malloc(total * sizeof(int16_t)));
  // The job still owns its old samples, unchanged.
  if (out == nullptr) return false;
  const int16_t *in = job.samples;
  std::size_t written = 0;
  int32_t copied = 0;
  for (const piece_job::pause &p : job.pauses) {
    // Keeps the copy from going back over samples already written or past the end of the audio.
    const int32_t at = std::clamp(p.at, copied, length);
    if (at > copied) {
      std::memcpy(out + written, in + copied,
                  static_cast<std::size_t>(at - copied) * sizeof(int16_t));
      written += static_cast<std::size_t>(at - copied);
      copied = at;
    }
    // A pause before any speech holds the first sample to come, so the step into the speech is
    // flat; level serves only when there is no audio at all.
    const int16_t hold = written > 0 ? out[written - 1] : (length > 0 ? in[0] : level);
    std::fill(out + written, out + written + p.samples, hold);
    written += static_cast<std::size_t>(p.samples);
  }
  if (copied < length) {
    std::memcpy(out + written, in + copied,
                static_cast<std::size_t>(length - copied) * sizeof(int16_t));
  }
  // The job's samples must come from malloc, as the new buffer does. length_samples still counts
  // the speech alone.
  std::free(job.samples);
  job.samples = out;
  return true;
}

}  // namespace parlanox::reader
