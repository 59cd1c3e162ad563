/*
 * Reads a JSON request body into a speech_request, and holds the tables that tie formats and model
 * names to what clients write. parse_speech_request checks one field after another and returns at
 * the first bad one, naming it in the error. The record is built in a local and moved to *out only
 * at the end, so a refused request leaves *out untouched. The order of checks matters for
 * sample_rate, whose default and allowed values depend on the response_format read before it.
 */
#include "speech_request.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "parlanox.h"

namespace parlanox_server {
namespace {

struct format_row {
  audio_format format;
  const char *name;
  const char *content_type;
};
// Searched both ways: by name when a request is read, by format when a content type is wanted.
// Names match exactly, so "MP3" is refused. A new audio_format needs a row here, or no request can
// name it.
constexpr format_row FORMATS[] = {
    {audio_format::wav, "wav", "audio/wav"},    {audio_format::pcm, "pcm", "audio/pcm"},
    {audio_format::flac, "flac", "audio/flac"}, {audio_format::mp3, "mp3", "audio/mpeg"},
    {audio_format::opus, "opus", "audio/ogg"},  {audio_format::json, "json", "application/json"},
};

constexpr const char *OTHER_MODELS[] = {"tts-1", "tts-1-hd", "gpt-4o-mini-tts",
                                        "gpt-4o-mini-tts-2025-12-15"};

request_error bad(std::string message, std::string param, int status = 400) {
  return {status, std::move(message), std::move(param)};
}

}  // namespace

// Needs a speed above zero, which the range check in parse_speech_request ensures. The limits are
// applied before the conversion to int. With a default rate of 79, speed 4.0 gives 19.75, rounded
// to 20, and speed 0.25 gives 316, cut to 200.
int rate_for_speed(double speed) {
  const double rate = std::round(PARLANOX_DEFAULT_RATE / speed);
  if (rate < 20) return 20;
  if (rate > 200) return 200;
  return static_cast<int>(rate);
}

bool format_named(std::string_view name, audio_format *out) {
  for (const format_row &row : FORMATS) {
    if (name == row.name) {
      *out = row.format;
      return true;
    }
  }
  return false;
}

const char *content_type(audio_format f) {
  for (const format_row &row : FORMATS) {
    if (row.format == f) return row.content_type;
  }
  // Reached only by a format that has no row in FORMATS.
  return "application/octet-stream";
}

bool known_model(std::string_view name) {
  if (name == MODEL_NAME) return true;
  for (const char *other : OTHER_MODELS) {
    if (name == other) return true;
  }
  return false;
}

bool looks_like_ssml(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  // Empty or all-blank text gives npos, which has to be ruled out first because substr throws on a
  // start past the end. A text shorter than six characters just yields a shorter piece that does
  // not match.
  return start != std::string_view::npos && text.substr(start, 6) == "<speak";
}

request_error parse_speech_request(std::string_view body, std::size_t max_text,
                                   speech_request *out) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, tested on the next
  // line.
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return bad("the body is not a JSON object", "");
  // An explicit null counts as an absent field, so a client sending "speed": null gets the
  // default.
  const auto field = [&](const char *name) {
    const auto it = j.find(name);
    return it == j.end() || it->is_null() ? nullptr : &*it;
  };
  speech_request r;
  const nlohmann::json *input = field("input");
  if (input == nullptr || !input->is_string()) return bad("'input' must be a string", "input");
  r.text = input->get<std::string>();
  if (r.text.empty()) return bad("'input' is empty", "input");
  // Counts bytes, not characters, so text outside ASCII reaches the limit sooner.
  if (r.text.size() > max_text) {
    return bad("'input' is longer than this server takes (" + std::to_string(max_text) + " bytes)",
               "input", 413);
  }
  if (const nlohmann::json *model = field("model")) {
    if (!model->is_string() || !known_model(model->get<std::string>())) {
      return bad(std::string("unknown model; this server has '") + MODEL_NAME + "'", "model");
    }
  }
  // Any voice names the one there is; "instructions" cannot change it.
  if (const nlohmann::json *voice = field("voice");
      voice != nullptr && !voice->is_string() && !voice->is_object()) {
    return bad("'voice' must be a name or an object", "voice");
  }
  if (const nlohmann::json *notes = field("instructions");
      notes != nullptr && !notes->is_string()) {
    return bad("'instructions' must be a string", "instructions");
  }
  if (const nlohmann::json *stream = field("stream_format");
      stream != nullptr && *stream != "audio") {
    return bad("'stream_format' must be 'audio': the audio itself is streamed", "stream_format");
  }
  if (const nlohmann::json *format = field("response_format")) {
    // format_named writes r.format only on a match; without the field the record keeps its mp3
    // default.
    if (!format->is_string() || !format_named(format->get<std::string>(), &r.format)) {
      return bad("'response_format' must be one of wav, pcm, flac, mp3, opus, json",
                 "response_format");
    }
  }
  // Opus carries only some rates; it is made at 24000 as the tool makes it.
  r.sample_rate = r.format == audio_format::opus ? 24000 : PARLANOX_SAMPLE_RATE;
  if (const nlohmann::json *speed = field("speed")) {
    // A value that is not a number becomes 0, which the range check below refuses, so one message
    // serves both mistakes.
    const double s = speed->is_number() ? speed->get<double>() : 0;
    if (!(s >= 0.25 && s <= 4.0)) return bad("'speed' must be a number from 0.25 to 4.0", "speed");
    r.rate = rate_for_speed(s);
  }
  if (const nlohmann::json *rate = field("sample_rate")) {
    // Only a JSON integer passes: 24000 is taken, 24000.0 is not. Any other value leaves n at 0,
    // and an integer too large for long long turns negative, which the lower bound refuses.
    const bool whole = rate->is_number_integer();
    const long long n = whole ? rate->get<long long>() : 0;
    const bool opus_rate = n == 8000 || n == 12000 || n == 16000 || n == 24000 || n == 48000;
    if (!whole || n < 8000 || n > 96000 || (r.format == audio_format::opus && !opus_rate)) {
      return bad(r.format == audio_format::opus
                     ? "'sample_rate' for opus must be 8000, 12000, 16000, 24000 or 48000"
                     : "'sample_rate' must be a whole number from 8000 to 96000",
                 "sample_rate");
    }
    r.sample_rate = static_cast<int>(n);
  }
  // The look of the text is only the default; an explicit "ssml" field overrides it either way, so
  // text starting with "<speak" can still be read as plain text.
  r.ssml = looks_like_ssml(r.text);
  if (const nlohmann::json *ssml = field("ssml")) {
    if (!ssml->is_boolean()) return bad("'ssml' must be true or false", "ssml");
    r.ssml = ssml->get<bool>();
  }
  *out = std::move(r);
  return {};
}

}  // namespace parlanox_server
