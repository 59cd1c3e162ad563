// Speaking a request through the reader, and the bytes each format is sent
// as. The audio is the tool's for the same text and settings: text
// preparation and smooth joins on, one thread per reading (the server runs
// many readings side by side instead).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "parlanox_reader.h"
#include "speech_request.h"

namespace parlanox_server {

// Called for every chunk in order; false stops the reading.
using chunk_sink = std::function<bool(const parlanox_reader_chunk &)>;

// One reading: text pushed in any number of parts, then finished.
class speech_reading {
 public:
  // audio false: only the chunks' lengths and events (a fast pass that
  // tells how long the audio will be).
  speech_reading(const speech_request &settings, bool audio, chunk_sink sink);
  ~speech_reading();
  speech_reading(const speech_reading &) = delete;
  speech_reading &operator=(const speech_reading &) = delete;

  // False when the reader could not be made or refused a setting (a rate
  // without the resampler, SSML where the reader has none).
  bool ok() const { return reader_ != nullptr; }
  // The reader's results: 0, PARLANOX_READER_STOPPED, -1.
  int push(std::string_view text);
  // Speaks what was pushed up to its last line end as if the input ended
  // there (parlanox_reader_flush).
  int flush();
  int finish();
  long long samples() const;

 private:
  static int deliver(void *user, const parlanox_reader_chunk *chunk);
  chunk_sink sink_;
  parlanox_reader *reader_ = nullptr;
};

// Where text streamed a part at a time can be spoken at once: the blank
// after the last sentence end (".", "!" or "?", with any closing quotes or
// brackets, then a blank) or the last line end; npos when there is none.
std::size_t last_sentence_end(std::string_view text);

// Whether this build's reader reads SSML.
bool ssml_available();

// The samples a whole request will give, from a pass without audio; -1
// when the reader fails.
long long planned_samples(const speech_request &request);

// Samples as 16-bit little-endian bytes, appended to out.
void append_pcm(std::string *out, const short *samples, std::size_t count);

// The 44-byte header of 16-bit mono PCM at rate with data_bytes of audio.
std::array<unsigned char, 44> wav_header(std::uint32_t data_bytes, int rate);

// An event as JSON, with its time in seconds at rate.
nlohmann::json event_json(const parlanox_reader_event &e, int rate);

// FLAC, MP3 or Opus made in memory. The FLAC and MP3 encoders go back to
// complete what they wrote first (FLAC its stream summary, MP3 its first
// frame's tag), so their file is had whole only at the end; Ogg Opus only
// ever appends, so what it has written can be taken and sent on as it goes.
class memory_encoder {
 public:
  virtual ~memory_encoder() = default;
  virtual bool write(const short *samples, std::size_t count) = 0;
  // What is left of the file (all of it when nothing was taken), or false.
  virtual bool finish(std::string *out) = 0;
  // Appends to out what was written since the last take. Only for a format
  // that never goes back (appends_only).
  virtual void take(std::string *out) = 0;
};
inline bool appends_only(audio_format f) { return f == audio_format::opus; }
std::unique_ptr<memory_encoder> open_memory_encoder(audio_format format, int rate);

std::string base64(std::string_view bytes);

}  // namespace parlanox_server
