#include "chunk_delivery.h"

#include <cstring>

#include "smooth_join.h"

namespace parlanox::reader {
namespace {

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

}  // namespace

int deliver_piece(parlanox_reader &r, piece_job &job) {
  if (job.failed) return -1;
  take_notes(r.report, job.notes);
  if (!job.speaks) return 0;
  const int32_t count = job.length_samples;
  if (job.samples != nullptr && r.settings.smooth_joins) ease_in(job.samples, count, r.last_sample);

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

  if (r.settings.sample_rate != ENGINE_SAMPLE_RATE &&
      !resample_chunk(r.converter, r.settings.sample_rate, chunk, r.c_events.data())) {
    return -1;
  }

  r.output_samples = job.first_sample + count;
  r.report.samples = output_position(r.output_samples, r.settings.sample_rate);
  ++r.report.pieces_spoken;
  if (job.samples != nullptr) r.last_sample = job.samples[count - 1];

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
