// The reader's C interface: its settings, and the input pushed, flushed
// and finished through its pipeline, which plans pieces of it
// (input_planning.cpp) and delivers them (chunk_delivery.cpp).
#include "parlanox_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "api/stages.h"
#include "chunk_delivery.h"
#include "cut_points.h"
#include "input_planning.h"
#include "reader_state.h"
#include "worker_threads.h"
#ifdef PARLANOX_READER_PREPARE_BUILT
#include "prepare_text.h"
#include "script_to_ascii.h"
#endif

namespace {

using namespace parlanox::reader;

// Pushed text is taken in slices of this size, so that a huge push is read
// in bounded memory.
constexpr std::size_t PUSH_SLICE = 64 * 1024;
// Worker threads a reader may have.
constexpr int MAX_THREADS = PARLANOX_READER_MAX_THREADS;

// Runs fn, turning a failure to get memory into the reader's failed state.
// The caller has refused calls made from the callback.
template <typename Fn>
int guarded(parlanox_reader &r, Fn fn) {
  if (r.failed) return -1;
  if (r.stopped) return PARLANOX_READER_STOPPED;
  try {
    const int result = fn();
    if (result < 0) {
      r.failed = true;
      // Planning has stopped: what it noted of the markup is the caller's.
      take_markup_notes(r.markup_report, r.markup_notes);
    }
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
  r.current_rate = r.settings.rate;
  r.current_pitch = r.settings.pitch;
  control::rewrite_options rewrites;
  rewrites.punctuation = static_cast<control::punctuation_level>(r.settings.punctuation);
  rewrites.spell = r.settings.spell != 0;
  rewrites.capitals = static_cast<control::capitals_mode>(r.settings.capitals);
  rewrites.words = &r.lexicon;
  if (!r.settings.ssml) {
    rewrites.inline_code = [](std::string_view v) -> std::size_t {
      const auto n = static_cast<int64_t>(v.size());
      return parlanox::begins_inline_code(v.data(), n)
                 ? static_cast<std::size_t>(parlanox::read_inline_code(v.data(), n).length)
                 : 0;
    };
  }
  // Plain text takes the control layer only for the speech controls, and
  // phoneme input never.
  if (r.settings.ssml || (!r.settings.phonemes && rewrites.any())) {
    if (r.settings.ssml) r.settings.phonemes = 0;  // the document says where phonemes are
    r.markup = std::make_unique<markup_stage>(r.settings.ssml != 0, r.settings.ssml_strict != 0,
                                              r.settings.prepare != 0, r.settings.keep_codes != 0,
                                              std::move(rewrites));
  }
  r.current_kind = r.settings.phonemes ? input_kind::phonemes : input_kind::text;
  r.pipeline = std::make_unique<piece_pipeline>(
      r.settings.threads,
      [&r](plan_request what, std::string_view text) { return plan_input(r, what, text); },
      [&r](piece_job &job) { return deliver_piece(r, job); }, r.report);
}

// With preparation, text outside ASCII needs the platform's text library
// set up: done here, in the caller's thread before the text is read, so
// that a failure (memory) fails this call alone, changes nothing, and is
// tried again by the next.
bool ready_to_prepare(std::string_view text) {
#ifdef PARLANOX_READER_PREPARE_BUILT
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii || parlanox::reader::preparation::script_library_ready();
#else
  (void)text;
  return true;
#endif
}

int32_t *setting_field(parlanox_reader &r, int setting) {
  switch (setting) {
    case PARLANOX_READER_RATE:
      return &r.settings.rate;
    case PARLANOX_READER_PITCH:
      return &r.settings.pitch;
    case PARLANOX_READER_MONOTONE:
      return &r.settings.monotone;
    case PARLANOX_READER_SYLLABLE_PITCH:
      return &r.settings.syllable_pitch;
    case PARLANOX_READER_PHONEMES:
      return &r.settings.phonemes;
    case PARLANOX_READER_SMOOTH_JOINS:
      return &r.settings.smooth_joins;
    case PARLANOX_READER_AUDIO:
      return &r.settings.audio;
    case PARLANOX_READER_LINES:
      return &r.settings.lines;
    case PARLANOX_READER_THREADS:
      return &r.settings.threads;
    case PARLANOX_READER_SAMPLE_RATE:
      return &r.settings.sample_rate;
    case PARLANOX_READER_PREPARE:
      return &r.settings.prepare;
    case PARLANOX_READER_KEEP_CODES:
      return &r.settings.keep_codes;
    case PARLANOX_READER_SSML:
      return &r.settings.ssml;
    case PARLANOX_READER_SSML_STRICT:
      return &r.settings.ssml_strict;
    case PARLANOX_READER_VOLUME:
      return &r.settings.volume;
    case PARLANOX_READER_PUNCTUATION:
      return &r.settings.punctuation;
    case PARLANOX_READER_SPELL:
      return &r.settings.spell;
    case PARLANOX_READER_CAPITALS:
      return &r.settings.capitals;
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

void parlanox_reader_destroy(parlanox_reader *reader) {
  // From the callback the reader is still in use: refused.
  if (reader != nullptr && reader->delivering) return;
  delete reader;
}

int parlanox_reader_set(parlanox_reader *reader, int setting, int value) {
  if (reader == nullptr || reader->delivering) return -1;
  if (setting == PARLANOX_READER_VOLUME) {
    // Read only where chunks are delivered, on the caller's thread, so it
    // may change at any time.
    reader->settings.volume = std::clamp(value, 0, control::MAX_VOLUME);
    return 0;
  }
  if (reader->started) return -1;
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
  if (setting == PARLANOX_READER_SSML && value != 0 && !control::ssml_available()) return -1;
  if (setting == PARLANOX_READER_PUNCTUATION || setting == PARLANOX_READER_CAPITALS) {
    if (value < 0 || value > 2) return -1;
    *field = value;
    return 0;
  }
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
  if (reader == nullptr || text == nullptr || length < -1 || reader->delivering) return -1;
  if (reader->finished) return reader->stopped ? PARLANOX_READER_STOPPED : -1;
  parlanox_reader &r = *reader;
  const std::size_t size = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  if (!r.failed && r.settings.prepare && !ready_to_prepare(std::string_view(text, size))) return -1;
  return guarded(r, [&] {
    start(r);
    std::size_t left = size;
    while (left > 0) {
      const std::size_t n = std::min(left, PUSH_SLICE);
      const int result = r.pipeline->submit(plan_request::push, std::string_view(text, n));
      text += n;
      left -= n;
      if (result != 0) return result;
    }
    return r.pipeline->collect(false);
  });
}

int parlanox_reader_flush(parlanox_reader *reader) {
  if (reader == nullptr || reader->delivering) return -1;
  if (reader->finished) return reader->stopped ? PARLANOX_READER_STOPPED : -1;
  parlanox_reader &r = *reader;
  return guarded(r, [&] {
    if (!r.started) return 0;
    const int result = r.pipeline->submit(plan_request::flush);
    return result != 0 ? result : r.pipeline->collect(true);
  });
}

int parlanox_reader_finish(parlanox_reader *reader) {
  // From the callback, refused before anything changes.
  if (reader == nullptr || reader->delivering) return -1;
  if (reader->finished) return reader->stopped ? PARLANOX_READER_STOPPED : -1;
  parlanox_reader &r = *reader;
  const int result = guarded(r, [&] {
    start(r);
    const int result = r.pipeline->submit(plan_request::finish);
    return result != 0 ? result : r.pipeline->collect(true);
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
    if (!ready_to_prepare(input)) return -1;
    const prepare_options options{keep_codes != 0};
    // Sliced as the reader slices its input, so the text is the same.
    std::string prepared;
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t length = next_prepare_slice(input.substr(at), true);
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

int parlanox_reader_get_markup(const parlanox_reader *reader, parlanox_reader_markup *markup) {
  if (reader == nullptr || markup == nullptr) return -1;
  *markup = reader->markup_report;
  return 0;
}

long long parlanox_reader_add_lexicon(parlanox_reader *reader, const char *text, long long size) {
  if (reader == nullptr || (text == nullptr && size != 0) || size < -1) return -1;
  if (reader->started || reader->failed) return -1;
  try {
    reader->lexicon_problems.clear();
    const std::string_view lines(text == nullptr ? "" : text,
                                 size < 0 ? std::strlen(text) : static_cast<std::size_t>(size));
    // A pronunciation is read as phoneme input is, and refused where that
    // reading finds a character that begins no name.
    const control::phoneme_check check = [](std::string_view phonemes) {
      std::size_t bad = std::string_view::npos;
      find_cut_points(phonemes, input_kind::phonemes, &bad);
      return bad;
    };
    return static_cast<long long>(reader->lexicon.add(lines, check, reader->lexicon_problems));
  } catch (const std::bad_alloc &) {
    return -1;
  }
}

int parlanox_reader_get_lexicon_problem(const parlanox_reader *reader, long long index,
                                        parlanox_reader_lexicon_problem *problem) {
  if (reader == nullptr || problem == nullptr || index < 0 ||
      static_cast<unsigned long long>(index) >= reader->lexicon_problems.size()) {
    return -1;
  }
  const control::lexicon_problem &p = reader->lexicon_problems[static_cast<std::size_t>(index)];
  problem->line = static_cast<long long>(p.line);
  problem->column = static_cast<long long>(p.column);
  const std::size_t n = std::min(p.reason.size(), sizeof problem->reason - 1);
  std::memcpy(problem->reason, p.reason.data(), n);
  problem->reason[n] = '\0';
  return 0;
}

int parlanox_reader_get_report(const parlanox_reader *reader, parlanox_reader_report *report) {
  if (reader == nullptr || report == nullptr) return -1;
  *report = reader->report;
  return 0;
}

}  // extern "C"
