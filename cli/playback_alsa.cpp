// Playback on ALSA's default device, for systems without a sound server.
#include <alsa/asoundlib.h>

#include <memory>
#include <string>

#include "loaded_library.h"
#include "output_file.h"
#include "parlanox.h"
#include "playback.h"

namespace parlanox_cli {
namespace {

constexpr const char *SONAME = "libasound.so.2";

struct alsa_api {
  parlanox::reader::loaded_library lib{SONAME};
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) set_params = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_strerror) strerror = nullptr;
  decltype(&snd_lib_error_set_handler) set_error_handler = nullptr;
  decltype(&snd_config_update_free_global) free_config = nullptr;
  const bool complete = lib.find("snd_pcm_open", open) &&
                        lib.find("snd_pcm_set_params", set_params) &&
                        lib.find("snd_pcm_writei", writei) &&
                        lib.find("snd_pcm_recover", recover) && lib.find("snd_pcm_drain", drain) &&
                        lib.find("snd_pcm_close", close) && lib.find("snd_strerror", strerror) &&
                        lib.find("snd_lib_error_set_handler", set_error_handler) &&
                        lib.find("snd_config_update_free_global", free_config);
};

const alsa_api &alsa() { return parlanox::reader::loaded_for_good<alsa_api>(); }

// The device's buffer, in microseconds: as for PulseAudio, short enough
// that a stop is prompt.
constexpr unsigned BUFFER_MICROSECONDS = 100000;

// The library prints its own diagnostics on standard error; the tool says
// what failed in one line of its own instead.
extern "C" void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

int write_all(void *device, const short *samples, std::size_t count) {
  auto *pcm = static_cast<snd_pcm_t *>(device);
  while (count > 0) {
    snd_pcm_sframes_t n = alsa().writei(pcm, samples, count);
    // An underrun (the input came slowly) or a suspend is recovered from.
    if (n < 0) n = alsa().recover(pcm, static_cast<int>(n), 1);
    if (n < 0) return static_cast<int>(n);
    samples += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}
int drain(void *device) { return alsa().drain(static_cast<snd_pcm_t *>(device)); }
const char *describe(int code) { return alsa().strerror(code); }
void close(void *device) {
  alsa().close(static_cast<snd_pcm_t *>(device));
  // The configuration the library read and keeps for later opens.
  alsa().free_config();
}

}  // namespace

std::unique_ptr<playback_stream> open_alsa_playback(int rate, std::string &why) {
  const alsa_api &api = alsa();
  if (!api.lib.loaded()) {
    fail(why, std::string(SONAME) + " is not installed");
    return nullptr;
  }
  if (!api.complete) {
    fail(why, std::string(SONAME) + " lacks a function it should have");
    return nullptr;
  }
  api.set_error_handler(quiet_alsa);
  snd_pcm_t *pcm = nullptr;
  int rc = api.open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
  if (rc == 0) {
    // The device converts the rate itself where it must (soft_resample 1).
    rc = api.set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                        static_cast<unsigned>(rate), 1, BUFFER_MICROSECONDS);
    if (rc != 0) api.close(pcm);
  }
  if (rc != 0) {
    fail(why, std::string("no sound device (ALSA: ") + api.strerror(rc) + ")");
    api.free_config();
    return nullptr;
  }
  return stream_of({"ALSA", pcm, write_all, drain, describe, close});
}

}  // namespace parlanox_cli
