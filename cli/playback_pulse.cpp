// Playback through a PulseAudio server, or PipeWire's Pulse service, with
// libpulse's simple interface.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstdint>
#include <memory>
#include <string>

#include "loaded_library.h"
#include "parlanox.h"
#include "playback.h"

namespace parlanox_cli {
namespace {

using parlanox::reader::loaded_library;

struct pulse_api {
  decltype(&pa_simple_new) simple_new = nullptr;
  decltype(&pa_simple_write) simple_write = nullptr;
  decltype(&pa_simple_drain) simple_drain = nullptr;
  decltype(&pa_simple_free) simple_free = nullptr;
  decltype(&pa_strerror) strerror = nullptr;  // from libpulse, which the simple library brings
};

// The server's buffer for this stream: a tenth of a second keeps the first
// sound quick and a stop prompt; making the next chunk takes far less.
constexpr int BUFFERS_A_SECOND = 10;

class pulse_stream final : public playback_stream {
 public:
  pulse_stream(std::unique_ptr<loaded_library> lib, const pulse_api &api, pa_simple *s)
      : lib_(std::move(lib)), api_(api), s_(s) {}
  ~pulse_stream() override { api_.simple_free(s_); }

  bool write(const short *samples, std::size_t count, std::string *error) override {
    int code = 0;
    if (api_.simple_write(s_, samples, count * sizeof *samples, &code) == 0) return true;
    *error = std::string("PulseAudio: ") + api_.strerror(code);
    return false;
  }
  bool drain(std::string *error) override {
    int code = 0;
    if (api_.simple_drain(s_, &code) == 0) return true;
    *error = std::string("PulseAudio: ") + api_.strerror(code);
    return false;
  }

 private:
  std::unique_ptr<loaded_library> lib_;
  pulse_api api_;
  pa_simple *s_;
};

}  // namespace

std::unique_ptr<playback_stream> open_pulse_playback(int rate, std::string *why) {
  constexpr const char *SONAME = "libpulse-simple.so.0";
  auto lib = std::make_unique<loaded_library>(SONAME);
  pulse_api api;
  if (!lib->loaded()) {
    *why = std::string(SONAME) + " is not installed";
    return nullptr;
  }
  if (!lib->find("pa_simple_new", api.simple_new) ||
      !lib->find("pa_simple_write", api.simple_write) ||
      !lib->find("pa_simple_drain", api.simple_drain) ||
      !lib->find("pa_simple_free", api.simple_free) || !lib->find("pa_strerror", api.strerror)) {
    *why = std::string(SONAME) + " lacks a function it should have";
    return nullptr;
  }
  const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate), 1};
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(rate / BUFFERS_A_SECOND) * sizeof(short);
  attr.prebuf = static_cast<std::uint32_t>(-1);  // start once the buffer is full, or on drain
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  int code = 0;
  pa_simple *s = api.simple_new(nullptr, "parlanox", PA_STREAM_PLAYBACK, nullptr, "speech", &spec,
                                nullptr, &attr, &code);
  if (s == nullptr) {
    *why = std::string("no sound server (PulseAudio: ") + api.strerror(code) + ")";
    return nullptr;
  }
  return std::make_unique<pulse_stream>(std::move(lib), api, s);
}

}  // namespace parlanox_cli
