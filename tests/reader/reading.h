// Reading through the C interface into plain vectors, for the tests.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "parlanox.h"
#include "parlanox_reader.h"

struct read_event {
  int type;
  long long sample;
  long long offset;
  int length;
  std::string text;
  std::string phoneme;
  int stress;
  int viseme;
  bool operator==(const read_event &) const = default;
};

// FNV-1a over samples, to compare long outputs without keeping them.
inline unsigned long long digest(const short *s, size_t n,
                                 unsigned long long h = 14695981039346656037ull) {
  for (size_t i = 0; i < n; ++i) {
    h = (h ^ static_cast<unsigned short>(s[i])) * 1099511628211ull;
  }
  return h;
}

// Samples at the start of a piece that smooth joins may change.
constexpr size_t EASED = 128;

struct read_chunk {
  std::vector<short> samples;  // kept unless the reading is told not to
  unsigned long long digest_all;
  unsigned long long digest_after_ease;  // of the samples past EASED
  int join_step;      // largest step over the first EASED samples, from the one before
  int interior_step;  // largest step among the rest
  short last;
  long long first_sample;
  int length_samples;
  std::string text;
  std::string phonemes;
  long long offset;
  long long line;
  int rate, pitch;
  std::vector<read_event> events;
};

struct reading {
  std::vector<read_chunk> chunks;
  std::vector<short> samples;
  std::vector<read_event> events;
  int stop_after = -1;  // chunks before the callback asks to stop
  bool keep_samples = true;
  short last = 0;  // the last sample so far
  unsigned long long digest = 14695981039346656037ull;
  // Called for every chunk, while its samples are there.
  std::function<void(const parlanox_reader_chunk &)> check;
  int result = -2;
  parlanox_reader_report report{};
};

inline int largest_step(const short *s, size_t from, size_t to, short before) {
  int step = 0;
  for (size_t k = from; k < to; ++k) {
    const int d = s[k] - (k == 0 ? before : s[k - 1]);
    step = std::max(step, d < 0 ? -d : d);
  }
  return step;
}

inline int collect(void *user, const parlanox_reader_chunk *c) {
  auto &out = *static_cast<reading *>(user);
  if (out.check) out.check(*c);
  const auto n = static_cast<size_t>(c->sample_count);
  const size_t eased = std::min(n, EASED);
  read_chunk chunk{
      out.keep_samples ? std::vector<short>(c->samples, c->samples + n) : std::vector<short>(),
      digest(c->samples, n),
      digest(c->samples + eased, n - eased),
      largest_step(c->samples, 0, eased, out.last),
      largest_step(c->samples, eased, n, 0),
      n > 0 ? c->samples[n - 1] : out.last,
      c->first_sample,
      c->length_samples,
      std::string(c->text, static_cast<size_t>(c->text_length)),
      c->phonemes,
      c->offset,
      c->line,
      c->rate,
      c->pitch,
      {}};
  for (int i = 0; i < c->event_count; ++i) {
    const parlanox_reader_event &e = c->events[i];
    chunk.events.push_back(
        {e.type, e.sample, e.offset, e.length,
         e.text ? std::string(e.text, static_cast<size_t>(e.length)) : std::string(), e.phoneme,
         e.stress, e.viseme});
  }
  out.digest = digest(c->samples, n, out.digest);
  out.last = chunk.last;
  if (out.keep_samples)
    out.samples.insert(out.samples.end(), chunk.samples.begin(), chunk.samples.end());
  out.events.insert(out.events.end(), chunk.events.begin(), chunk.events.end());
  out.chunks.push_back(std::move(chunk));
  return out.stop_after >= 0 && static_cast<int>(out.chunks.size()) >= out.stop_after;
}

// Settings as (setting, value) pairs.
using reader_settings = std::vector<std::pair<int, int>>;

// Reads text pushed in slices of `slice` bytes (0: whole), then finishes.
inline reading read_text(const std::string &text, const reader_settings &settings = {},
                         size_t slice = 0, bool keep_samples = true) {
  reading out;
  out.keep_samples = keep_samples;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  for (const auto &[setting, value] : settings) parlanox_reader_set(r, setting, value);
  int result = 0;
  if (slice == 0) {
    result = parlanox_reader_push(r, text.data(), static_cast<long long>(text.size()));
  } else {
    for (size_t at = 0; at < text.size() && result == 0; at += slice) {
      const std::string part = text.substr(at, slice);
      result = parlanox_reader_push(r, part.data(), static_cast<long long>(part.size()));
    }
  }
  if (result == 0) result = parlanox_reader_finish(r);
  out.result = result;
  parlanox_reader_get_report(r, &out.report);
  parlanox_reader_destroy(r);
  return out;
}

// What parlanox_speak (or _phonemes) gives for one input, empty on failure.
inline std::vector<short> engine_speech(const std::string &input, int rate = 79, int pitch = 77,
                                        bool phonemes = false, int monotone = 0,
                                        int syllable_pitch = 0) {
  parlanox_voice *v = parlanox_create();
  parlanox_set_rate(v, rate);
  parlanox_set_pitch(v, pitch);
  parlanox_set_monotone(v, monotone);
  parlanox_set_syllable_pitch(v, syllable_pitch);
  short *samples = nullptr;
  int count = 0;
  const int r = phonemes ? parlanox_speak_phonemes(v, input.c_str(), &samples, &count)
                         : parlanox_speak(v, input.c_str(), &samples, &count);
  std::vector<short> out;
  if (r == 0) out.assign(samples, samples + count);
  parlanox_free_samples(samples);
  parlanox_destroy(v);
  return out;
}

// The phonemes of the chunks as -x prints them ("%N", "!N" where the rate
// or pitch changes, "|" between chunks), and the events but phonemes:
// "S" a sentence, a word as its text and offset, "#name" a mark.
inline std::string phonemes_of(const reading &r) {
  std::string out;
  int rate = 79, pitch = 77;
  for (const read_chunk &c : r.chunks) {
    // Added piece by piece: GCC 12 warns wrongly about "%" + a string.
    if (c.rate != rate) out.append(1, '%').append(std::to_string(c.rate));
    if (c.pitch != pitch) out.append(1, '!').append(std::to_string(c.pitch));
    rate = c.rate;
    pitch = c.pitch;
    out.append(c.phonemes).append(1, '|');
  }
  return out;
}

inline std::string events_of(const reading &r) {
  std::string out;
  for (const read_event &e : r.events) {
    if (e.type == PARLANOX_EVENT_SENTENCE) out += "S ";
    if (e.type == PARLANOX_EVENT_WORD) out += e.text + "@" + std::to_string(e.offset) + " ";
    if (e.type == PARLANOX_EVENT_MARK) out += "#" + e.text + " ";
  }
  if (!out.empty()) out.pop_back();
  return out;
}
