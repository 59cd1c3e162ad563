// The reader's record: its settings, where reading stands, and the storage
// kept from piece to piece. The entry points (reader.cpp) set it up,
// planning (input_planning.cpp) and delivery (chunk_delivery.cpp) work on
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/stages.h"
#include "control/planner_controls.h"
#include "control/volume.h"
#include "input_text.h"
#include "parlanox_reader.h"
#include "piece_events.h"
#include "piece_job.h"
#include "piece_pipeline.h"
#include "piece_planner.h"
#include "piece_render.h"
#include "resample.h"

namespace parlanox::reader {

// The settings, one field for each of parlanox_reader_set's.
struct reader_settings {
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
  int32_t ssml = 0;
  int32_t ssml_strict = 0;
  int32_t volume = control::DEFAULT_VOLUME;  // read where chunks are delivered
};

}  // namespace parlanox::reader

struct parlanox_reader {
  parlanox_reader_callback callback = nullptr;
  void *user = nullptr;
  parlanox::reader::reader_settings settings;

  // State.
  bool started = false;
  bool finished = false;
  bool stopped = false;
  bool failed = false;
  bool delivering = false;
  int32_t current_rate = parlanox::DEFAULT_RATE;
  int32_t current_pitch = parlanox::DEFAULT_PITCH;
  int32_t current_volume = 1000;  // of SSML prosody, in thousandths
  parlanox::reader::input_kind current_kind = parlanox::reader::input_kind::text;
  parlanox::reader::input_text input;
  // With SSML: the markup read into text and controls, the marks and
  // pauses waiting for a word, the phoneme span being read, and what the
  // markup reading noted (planning's notes, then the caller's report).
  std::unique_ptr<parlanox::reader::markup_stage> markup;
  parlanox::reader::waiting_controls waiting;
  bool phoneme_word = false;
  parlanox::reader::piece_job::source_span phoneme_source{0, 0};
  std::vector<parlanox::reader::control::markup_problem> markup_notes;
  parlanox_reader_markup markup_report{0, -1, -1, -1, {}, 0, -1, {}};
  // With preparation: the input as pushed, from the first byte the text
  // read still points into (raw_base) up to the last pushed; raw_prepared
  // counts the bytes of it that have been prepared.
  std::string raw;
  uint64_t raw_base = 0;
  std::size_t raw_prepared = 0;
  parlanox::reader::sentence_state sentences;
  int64_t output_samples = 0;
  int16_t last_sample = 0;  // where the output stands, for smooth joins
  parlanox_reader_report report = parlanox::reader::EMPTY_REPORT;

  // Working storage, kept between pieces.
  std::unique_ptr<parlanox::reader::piece_run> run =
      std::make_unique<parlanox::reader::piece_run>();
  std::vector<parlanox_reader_event> c_events;
  int64_t planned_samples = 0;  // output length once every planned piece is out
  std::unique_ptr<parlanox::reader::piece_pipeline> pipeline;  // made at the first push
  std::unique_ptr<parlanox::reader::frame_timing> timing =
      std::make_unique<parlanox::reader::frame_timing>();
  parlanox::reader::chunk_resampler_ptr converter;  // made at the first chunk that needs it

  ~parlanox_reader() {
    // The planning thread works on this reader: it stops before anything
    // here goes.
    if (pipeline) pipeline->close();
  }
};
