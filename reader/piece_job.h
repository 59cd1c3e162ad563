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
