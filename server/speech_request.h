// What a request asks to be spoken, and how: the body of POST
// /v1/audio/speech read into a record, with the error a client is told
// when it is not acceptable. Wyoming's synthesize fills the same record.
#pragma once

#include <string>
#include <string_view>

namespace parlanox_server {

enum class audio_format { wav, pcm, flac, mp3, opus, json };

struct speech_request {
  std::string text;
  audio_format format = audio_format::mp3;  // the OpenAI API's default
  int rate = 79;                            // the reader's rate: larger is slower
  int sample_rate = 22050;
  bool ssml = false;
};

struct request_error {
  int status = 0;  // 0: none; else the HTTP status
  std::string message;
  std::string param;  // the field at fault, or empty
};

// The reader's rate for an OpenAI speed (0.25 to 4.0, 1 normal): the
// default rate divided by the speed, rounded, and kept within 20..200.
int rate_for_speed(double speed);

// The format a response_format names, or false.
bool format_named(std::string_view name, audio_format *out);
const char *content_type(audio_format f);

// Reads a JSON body into *out. max_text bounds the input in bytes (a longer
// one is 413).
request_error parse_speech_request(std::string_view body, std::size_t max_text,
                                   speech_request *out);

// Whether text is SSML by its look: it starts with "<speak" after blanks.
bool looks_like_ssml(std::string_view text);

// The one model and voice there are, and the other names clients send
// (the OpenAI API's), which mean them too.
inline constexpr const char *MODEL_NAME = "parlanox";
inline constexpr const char *VOICE_NAME = "parlanox";
bool known_model(std::string_view name);

}  // namespace parlanox_server
