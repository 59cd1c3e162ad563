// Playback on ALSA's default device, for systems without a sound server.
#include <alsa/asoundlib.h>

#include <memory>
#include <string>

#include "loaded_library.h"
#include "parlanox.h"
#include "playback.h"

namespace parlanox_cli {
namespace {

using parlanox::reader::loaded_library;

struct alsa_api {
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) set_params = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_strerror) strerror = nullptr;
  decltype(&snd_lib_error_set_handler) set_error_handler = nullptr;
  decltype(&snd_config_update_free_global) free_config = nullptr;
};

// The device's buffer, in microseconds: as for PulseAudio, short enough
// that a stop is prompt.
constexpr unsigned BUFFER_MICROSECONDS = 100000;

// The library prints its own diagnostics on standard error; the tool says
// what failed in one line of its own instead.
extern "C" void quiet_alsa(const char *, int, const char *, int, const char *, ...) {}

class alsa_stream final : public playback_stream {
 public:
  alsa_stream(std::unique_ptr<loaded_library> lib, const alsa_api &api, snd_pcm_t *pcm)
      : lib_(std::move(lib)), api_(api), pcm_(pcm) {}
  ~alsa_stream() override {
    api_.close(pcm_);
    api_.free_config();
  }

  bool write(const short *samples, std::size_t count, std::string *error) override {
    while (count > 0) {
      snd_pcm_sframes_t n = api_.writei(pcm_, samples, count);
      // An underrun (the input came slowly) or a suspend is recovered from.
      if (n < 0) n = api_.recover(pcm_, static_cast<int>(n), 1);
      if (n < 0) {
        *error = std::string("ALSA: ") + api_.strerror(static_cast<int>(n));
        return false;
      }
      samples += n;
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool drain(std::string *error) override {
    const int rc = api_.drain(pcm_);
    if (rc == 0) return true;
    *error = std::string("ALSA: ") + api_.strerror(rc);
    return false;
  }

 private:
  std::unique_ptr<loaded_library> lib_;
  alsa_api api_;
  snd_pcm_t *pcm_;
};

}  // namespace

std::unique_ptr<playback_stream> open_alsa_playback(int rate, std::string *why) {
  constexpr const char *SONAME = "libasound.so.2";
  auto lib = std::make_unique<loaded_library>(SONAME);
  alsa_api api;
  if (!lib->loaded()) {
    *why = std::string(SONAME) + " is not installed";
    return nullptr;
  }
  if (!lib->find("snd_pcm_open", api.open) || !lib->find("snd_pcm_set_params", api.set_params) ||
      !lib->find("snd_pcm_writei", api.writei) || !lib->find("snd_pcm_recover", api.recover) ||
      !lib->find("snd_pcm_drain", api.drain) || !lib->find("snd_pcm_close", api.close) ||
      !lib->find("snd_strerror", api.strerror) ||
      !lib->find("snd_lib_error_set_handler", api.set_error_handler) ||
      !lib->find("snd_config_update_free_global", api.free_config)) {
    *why = std::string(SONAME) + " lacks a function it should have";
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
    *why = std::string("no sound device (ALSA: ") + api.strerror(rc) + ")";
    // The configuration the library read and keeps for later opens.
    api.free_config();
    return nullptr;
  }
  return std::make_unique<alsa_stream>(std::move(lib), api, pcm);
}

}  // namespace parlanox_cli
