/*
 * Turns finished piece jobs into calls of the caller's callback and keeps the reader's running
 * report. A job's notes are merged first, then its audio gets breaks, volume and easing, its
 * events become C structs, and positions move to the output rate if that differs from the
 * engine's. The last sample and the count of delivered samples carry over from one piece to the
 * next, so jobs have to arrive in the order of their audio.
 */
#include "chunk_delivery.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "smooth_join.h"

namespace parlanox::reader {
namespace {

// Adds the notes a job brings to the report.
void take_notes(parlanox_reader_report &report, const parlanox_reader_report &n) {
  report.words_cut += n.words_cut;
  report.pieces_skipped += n.pieces_skipped;
  // The counts add up over all jobs, but the place and text come from the first job with a skip. A
  // negative first_skip_offset means none is recorded yet.
  if (n.pieces_skipped == 0 || report.first_skip_offset >= 0) return;
  report.first_skip_offset = n.first_skip_offset;
  report.first_skip_line = n.first_skip_line;
  report.first_skip_column = n.first_skip_column;
  std::memcpy(report.first_skip_text, n.first_skip_text, sizeof report.first_skip_text);
  report.first_skip_bad_name = n.first_skip_bad_name;
}

}  // namespace

// Counts each problem but keeps details of only the first error and the first warning, cutting the
// message to leave room for its terminating zero. Clearing the notes keeps a second call from
// counting them again.
void take_markup_notes(parlanox_reader_markup &m, std::vector<control::markup_problem> &notes) {
  for (const control::markup_problem &p : notes) {
    if (p.error) {
      if (m.errors++ == 0) {
        m.error_offset = static_cast<long long>(p.offset);
        m.error_line = static_cast<long long>(p.line);
        m.error_column = static_cast<long long>(p.column);
        const std::size_t n = std::min(p.what.size(), sizeof m.error - 1);
        std::memcpy(m.error, p.what.data(), n);
        m.error[n] = '\0';
      }
    } else if (m.warnings++ == 0) {
      m.warning_offset = static_cast<long long>(p.offset);
      const std::size_t n = std::min(p.what.size(), sizeof m.warning - 1);
      std::memcpy(m.warning, p.what.data(), n);
      m.warning[n] = '\0';
    }
  }
  notes.clear();
}

// Returns 0 to go on, -1 on failure, or PARLANOX_READER_STOPPED when the callback returns nonzero.
// A job that does not speak still adds its notes, but makes no callback.
int deliver_piece(parlanox_reader &r, piece_job &job) {
  if (job.failed) return -1;
  take_notes(r.report, job.notes);
  take_markup_notes(r.markup_report, job.problems);
  if (!job.speaks) return 0;
  // Breaks go into the audio, then the volume: the reader's, at any time
  // the caller sets it, times that of the piece's prosody.
  if (!splice_pauses(job, r.last_sample, r.settings.audio != 0)) return -1;
  const int32_t count = job.length_samples + job.pause_samples;
  if (job.samples != nullptr && !job.controls_only) {
    control::scale_samples(job.samples, count, r.settings.volume, job.volume);
    if (r.settings.smooth_joins) ease_in(job.samples, count, r.last_sample);
  }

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
    } else if (e.type == event_type::mark) {
      // For a mark, text_start is an index into the job's mark lists, not a text position.
      const std::string &name = job.mark_names[e.text_start];
      c.offset = static_cast<long long>(job.mark_offsets[e.text_start]);
      c.length = static_cast<int>(name.size());
      c.text = name.data();
    } else {
      const piece_job::source_span &from = job.event_sources[i];
      c.offset = static_cast<long long>(from.offset);
      c.length = static_cast<int>(from.length);
      // source_text begins at source_offset in the input: with source_offset 1000, an event at
      // 1012 points to byte 12.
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

  const int32_t rate = r.settings.sample_rate;
  if (rate != ENGINE_SAMPLE_RATE && job.controls_only) {
    // Silence and marks only: made at the output rate, not resampled.
    const int64_t first = output_position(job.first_sample, rate);
    // Converting both ends, not the length, lets a chunk starting at this end get the same output
    // position, so rounding leaves no gap or overlap.
    const int64_t end = output_position(job.first_sample + count, rate);
    chunk.first_sample = first;
    chunk.length_samples = static_cast<int>(end - first);
    if (chunk.samples != nullptr) {
      if (end - first > count) {
        auto *more = static_cast<int16_t *>(
            std::realloc(job.samples, static_cast<std::size_t>(end - first) * sizeof(int16_t)));
        if (more == nullptr) return -1;
        job.samples = more;
      }
      // Holding the last delivered level avoids a step in the signal.
      std::fill(job.samples, job.samples + (end - first), r.last_sample);
      chunk.samples = job.samples;
      chunk.sample_count = chunk.length_samples;
    }
    for (parlanox_reader_event &e : r.c_events) e.sample = output_position(e.sample, rate);
  } else if (rate != ENGINE_SAMPLE_RATE &&
             !resample_chunk(r.converter, rate, chunk, r.c_events.data())) {
    return -1;
  }

  r.output_samples = job.first_sample + count;
  // output_samples stays at the engine's rate; only the report is converted. Both include this
  // chunk even if the callback stops the reader.
  r.report.samples = output_position(r.output_samples, r.settings.sample_rate);
  if (!job.controls_only) ++r.report.pieces_spoken;
  if (job.samples != nullptr && count > 0) r.last_sample = job.samples[count - 1];

  r.delivering = true;
  const int verdict = r.callback(r.user, &chunk);
  r.delivering = false;
  if (verdict != 0) {
    r.stopped = true;
    r.pipeline->stop();
    return PARLANOX_READER_STOPPED;
  }
  return 0;
}

}  // namespace parlanox::reader
