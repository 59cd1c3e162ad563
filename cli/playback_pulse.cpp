// Playback through a PulseAudio server, or PipeWire's Pulse service, with
// libpulse's simple interface.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstdint>
#include <memory>
#include <string>

#include "loaded_library.h"
#include "output_file.h"
#include "parlanox.h"
#include "playback.h"

namespace parlanox_cli {
namespace {

constexpr const char *SONAME = "libpulse-simple.so.0";

struct pulse_api {
  parlanox::reader::loaded_library lib{SONAME};
  decltype(&pa_simple_new) simple_new = nullptr;
  decltype(&pa_simple_write) simple_write = nullptr;
  decltype(&pa_simple_drain) simple_drain = nullptr;
  decltype(&pa_simple_free) simple_free = nullptr;
  decltype(&pa_strerror) strerror = nullptr;  // from libpulse, which the simple library brings
  const bool complete =
      lib.find("pa_simple_new", simple_new) && lib.find("pa_simple_write", simple_write) &&
      lib.find("pa_simple_drain", simple_drain) && lib.find("pa_simple_free", simple_free) &&
      lib.find("pa_strerror", strerror);
};

const pulse_api &pulse() { return parlanox::reader::loaded_for_good<pulse_api>(); }

// The server's buffer for this stream: a tenth of a second keeps the first
// sound quick and a stop prompt; making the next chunk takes far less.
constexpr int BUFFERS_A_SECOND = 10;

// The simple interface returns a negative value and sets code on failure.
int code_of(int result, int code) { return result >= 0 ? 0 : code != 0 ? code : PA_ERR_UNKNOWN; }

int write_all(void *device, const short *samples, std::size_t count) {
  int code = 0;
  const int result = pulse().simple_write(static_cast<pa_simple *>(device), samples,
                                          count * sizeof *samples, &code);
  return code_of(result, code);
}
int drain(void *device) {
  int code = 0;
  return code_of(pulse().simple_drain(static_cast<pa_simple *>(device), &code), code);
}
const char *describe(int code) { return pulse().strerror(code); }
void close(void *device) { pulse().simple_free(static_cast<pa_simple *>(device)); }

}  // namespace

std::unique_ptr<playback_stream> open_pulse_playback(int rate, std::string &why) {
  const pulse_api &api = pulse();
  if (!api.lib.loaded()) {
    fail(why, std::string(SONAME) + " is not installed");
    return nullptr;
  }
  if (!api.complete) {
    fail(why, std::string(SONAME) + " lacks a function it should have");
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
    fail(why, std::string("no sound server (PulseAudio: ") + api.strerror(code) + ")");
    return nullptr;
  }
  return stream_of({"PulseAudio", s, write_all, drain, describe, close});
}

}  // namespace parlanox_cli
