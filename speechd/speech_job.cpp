#include "speech_job.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include "parlanox.h"
#include "parlanox_reader.h"

namespace parlanox::speechd {

namespace {

// The marks the server places itself, where it can resume a paused message.
constexpr std::string_view SERVER_MARK = "__spd_";

void append_xml_text(std::string &out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
}

void append_spelled(std::string &out, std::string_view text) {
  out += "<say-as interpret-as=\"characters\">";
  append_xml_text(out, text);
  out += "</say-as>";
}

// A key as the server names it ("a", "shift_a", "control_alt_delete",
// "kp-enter", "double-quote"): the modifiers and the key as words, a key
// of one character spelled.
void append_key(std::string &out, std::string_view key) {
  while (!key.empty()) {
    const std::size_t cut = key.size() > 1 ? key.find('_', 1) : std::string_view::npos;
    std::string_view part = key.substr(0, cut);
    key.remove_prefix(cut == std::string_view::npos ? key.size() : cut + 1);
    if (part.size() == 1) {
      append_spelled(out, part);
    } else {
      std::string words(part);
      std::replace(words.begin(), words.end(), '-', ' ');
      append_xml_text(out, words);
    }
    if (!key.empty()) out.push_back(' ');
  }
}

// What one message's delivery has done so far; the reader's callback sees it.
struct delivery {
  module_output *out;
  const std::atomic<bool> *stop;
  const std::atomic<bool> *pause;
  int sample_rate = PARLANOX_SAMPLE_RATE;
  bool begun = false;
  bool paused = false;

  void begin() {
    if (!begun) out->write("701 BEGIN\n");
    begun = true;
  }

  // Sends samples[from, to) in blocks, looking for a stop between them.
  bool send_audio(const short *samples, int from, int to) {
    while (from < to) {
      if (stop->load()) return false;
      begin();
      const int count = std::min(AUDIO_BLOCK_SAMPLES, to - from);
      if (!out->write(audio_event(samples + from, count, sample_rate))) return false;
      from += count;
    }
    return true;
  }
};

int deliver_chunk(void *user, const parlanox_reader_chunk *chunk) {
  delivery &d = *static_cast<delivery *>(user);
  int sent = 0;
  for (int i = 0; i < chunk->event_count; ++i) {
    const parlanox_reader_event &e = chunk->events[i];
#ifdef PARLANOX_EVENT_MARK
    if (e.type != PARLANOX_EVENT_MARK) continue;
    // A mark is sent where its audio position is: after the audio before it.
    const long long at =
        std::clamp<long long>(e.sample - chunk->first_sample, sent, chunk->sample_count);
    if (!d.send_audio(chunk->samples, sent, static_cast<int>(at))) return 1;
    sent = static_cast<int>(at);
    if (d.stop->load()) return 1;
    d.begin();
    const std::string_view name(e.text, static_cast<std::size_t>(std::max(e.length, 0)));
    if (!d.out->write(index_mark_event(name))) return 1;
    if (d.pause->load() && name.substr(0, SERVER_MARK.size()) == SERVER_MARK) {
      d.paused = true;
      return 1;
    }
#else
    (void)e;
#endif
  }
  if (!d.send_audio(chunk->samples, sent, chunk->sample_count)) return 1;
  return d.stop->load() ? 1 : 0;
}

#if defined(PARLANOX_READER_PUNCTUATION)
int reader_punctuation(punctuation_mode mode) {
  switch (mode) {
    case punctuation_mode::none:
      return PARLANOX_READER_PUNCTUATION_NONE;
    case punctuation_mode::some:
      return PARLANOX_READER_PUNCTUATION_SOME;
    // The reader has no level between some and all; "most" names nearly all.
    case punctuation_mode::most:
    case punctuation_mode::all:
      return PARLANOX_READER_PUNCTUATION_ALL;
  }
  return PARLANOX_READER_PUNCTUATION_NONE;
}
#endif

#if defined(PARLANOX_READER_CAPITALS)
int reader_capitals(capitals_mode mode) {
  switch (mode) {
    case capitals_mode::none:
      return PARLANOX_READER_CAPITALS_NONE;
    case capitals_mode::spell:
      return PARLANOX_READER_CAPITALS_WORD;
    // The module has no sound icons: a capital is raised in pitch instead.
    case capitals_mode::icon:
      return PARLANOX_READER_CAPITALS_PITCH;
  }
  return PARLANOX_READER_CAPITALS_NONE;
}
#endif

// Loads the lexicon files named in the configuration into the reader; a
// file that cannot be read is passed over, as the module must still speak.
void add_lexicons([[maybe_unused]] parlanox_reader *reader,
                  [[maybe_unused]] const std::vector<std::string> &files) {
#ifdef PARLANOX_READER_HAS_LEXICON
  for (const std::string &file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || parlanox_reader_add_lexicon(reader, text.data(), text.size()) < 0) {
      std::fprintf(stderr, "sd_parlanox: cannot load the lexicon %s\n", file.c_str());
    }
  }
#endif
}

}  // namespace

std::string request_document(message_kind kind, std::string_view text) {
  if (kind == message_kind::ssml) return std::string(text);
  std::string doc = "<speak>";
  switch (kind) {
    case message_kind::character:
      if (text == " ") {
        doc += "space";
      } else {
        append_spelled(doc, text);
      }
      break;
    case message_kind::key:
      append_key(doc, text);
      break;
    case message_kind::sound_icon:
      append_xml_text(doc, text);
      break;
    case message_kind::ssml:
      break;
  }
  doc += "</speak>";
  return doc;
}

speech_job::speech_job(module_output &out, module_defaults defaults)
    : out_(out), defaults_(std::move(defaults)), thread_([this] { run(); }) {}

speech_job::~speech_job() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quitting_ = true;
    stop_requested_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool speech_job::start(speech_request request) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (busy_) return false;
  busy_ = true;
  stop_requested_ = false;
  pause_requested_ = false;
  pending_ = std::move(request);
  changed_.notify_all();
  return true;
}

void speech_job::stop() { stop_requested_ = true; }

void speech_job::pause() { pause_requested_ = true; }

bool speech_job::idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !busy_;
}

void speech_job::wait_idle() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void speech_job::run() {
  for (;;) {
    speech_request request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return quitting_ || pending_.has_value(); });
      if (quitting_) return;
      request = std::move(*pending_);
      pending_.reset();
    }
    speak(request);
  }
}

void speech_job::speak(const speech_request &request) {
  delivery d{&out_, &stop_requested_, &pause_requested_};
  const voice_settings &s = request.settings;
  const int default_rate = defaults_.rate > 0 ? defaults_.rate : PARLANOX_DEFAULT_RATE;
  const int default_pitch = defaults_.pitch > 0 ? defaults_.pitch : PARLANOX_DEFAULT_PITCH;
  int result = -1;
  if (parlanox_reader *reader = parlanox_reader_create(deliver_chunk, &d)) {
    parlanox_reader_set(reader, PARLANOX_READER_RATE, engine_rate(s.rate, default_rate));
    parlanox_reader_set(reader, PARLANOX_READER_PITCH, engine_pitch(s.pitch, default_pitch));
    // The voice has one pitch range; the narrowest asked for is one pitch.
    parlanox_reader_set(reader, PARLANOX_READER_MONOTONE, s.pitch_range <= -100);
    parlanox_reader_set(reader, PARLANOX_READER_SMOOTH_JOINS, 1);
    parlanox_reader_set(reader, PARLANOX_READER_THREADS, defaults_.threads);
    if (defaults_.prepare) parlanox_reader_set(reader, PARLANOX_READER_PREPARE, 1);
#ifdef PARLANOX_READER_SSML
    parlanox_reader_set(reader, PARLANOX_READER_SSML, 1);
#endif
#ifdef PARLANOX_READER_VOLUME
    parlanox_reader_set(reader, PARLANOX_READER_VOLUME, reader_volume(s.volume));
#endif
#ifdef PARLANOX_READER_PUNCTUATION
    parlanox_reader_set(reader, PARLANOX_READER_PUNCTUATION, reader_punctuation(s.punctuation));
#endif
#ifdef PARLANOX_READER_SPELL
    parlanox_reader_set(reader, PARLANOX_READER_SPELL, s.spelling ? 1 : 0);
#endif
#ifdef PARLANOX_READER_CAPITALS
    parlanox_reader_set(reader, PARLANOX_READER_CAPITALS, reader_capitals(s.capitals));
#endif
    add_lexicons(reader, defaults_.lexicons);
    const std::string document = request_document(request.kind, request.text);
    result = parlanox_reader_push(reader, document.data(), static_cast<long long>(document.size()));
    if (result == 0) result = parlanox_reader_finish(reader);
    parlanox_reader_destroy(reader);
  }
  // The message is over for the server once its end event is sent, and
  // from then on it may start the next: both happen under the lock that
  // start() takes, so a SPEAK that follows the event always finds us free.
  {
    std::lock_guard<std::mutex> lock(mutex_);
    d.begin();
    if (d.paused) {
      out_.write("704 PAUSE\n");
    } else if (result == 0) {
      out_.write("702 END\n");
    } else {
      out_.write("703 STOP\n");
    }
    busy_ = false;
  }
  changed_.notify_all();
}

}  // namespace parlanox::speechd
