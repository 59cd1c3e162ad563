// One planned piece on its way from planning to delivery: its frames'
// settings, its timing and everything its chunk carries, copied out of the
// input so the input can move on.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "parlanox_reader.h"
#include "piece_events.h"
#include "ssml_reader.h"

namespace parlanox::reader {

// A report with nothing in it yet.
inline constexpr parlanox_reader_report EMPTY_REPORT{0, 0, 0, -1, -1, -1, {0, 0, 0, 0}, 0, 0};

struct piece_job {
  // The renderer makes the piece's frames from its phoneme string (below)
  // with the settings the planner's run had: frame_count of them.
  int32_t frame_count = 0;
  frame_settings shape{input_kind::text, 0, 0};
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
  // of its element, which points at phoneme_source.
  bool phoneme_word = false;
  source_span phoneme_source{0, 0};
  // What the SSML reader noted, with the piece planned after it.
  std::vector<control::markup_problem> problems;

  // Set by the renderer.
  int16_t *samples = nullptr;  // std::calloc block, or null
  bool rendered = false;
  bool failed = false;

  piece_job() = default;
  piece_job(const piece_job &) = delete;
  piece_job &operator=(const piece_job &) = delete;
  ~piece_job() { std::free(samples); }
};

}  // namespace parlanox::reader
