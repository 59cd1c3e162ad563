/*
 * Chooses a way to play and adapts C-style devices to playback_stream. open_playback keeps the
 * first opener that yields a stream and otherwise reports the reasons gathered. An opener using a
 * run-time library hands its device to stream_of, whose stream forwards each call to the stored
 * function pointers.
 */
#include "playback.h"

#include "output_file.h"

namespace parlanox_cli {
namespace {

class device_stream final : public playback_stream {
 public:
  explicit device_stream(const loaded_device &d) : d_(d) {}
  // The stream owns the device. Nothing here drains first, so call drain before destroying it if
  // the queued sound must be heard.
  ~device_stream() override { d_.close(d_.device); }

  bool write(const short *samples, std::size_t count, std::string &error) override {
    return succeeded(d_.write(d_.device, samples, count), error);
  }
  bool drain(std::string &error) override { return succeeded(d_.drain(d_.device), error); }

 private:
  bool succeeded(int code, std::string &error) const {
    return code == 0 || fail(error, std::string(d_.label) + ": " + d_.describe(code));
  }
  loaded_device d_;
};

}  // namespace

std::unique_ptr<playback_stream> stream_of(const loaded_device &d) {
  return std::make_unique<device_stream>(d);
}

std::unique_ptr<playback_stream> open_playback(int rate, std::string &error) {
  std::unique_ptr<playback_stream> stream;
  std::string why;
#if defined(_WIN32)
  stream = open_waveout_playback(rate, why);
#else
  // A sound server first, as a desktop has; a bare device where none runs.
  std::string server_why = "the tool was built without PulseAudio";
  // Each default text stands unless its opener is compiled in and replaces it on failure.
  std::string device_why = "the tool was built without ALSA";
#if defined(PARLANOX_PLAY_PULSE)
  stream = open_pulse_playback(rate, server_why);
#endif
#if defined(PARLANOX_PLAY_ALSA)
  if (stream == nullptr) stream = open_alsa_playback(rate, device_why);
#endif
  why = server_why + ", and " + device_why;
#endif
  if (stream == nullptr) fail(error, "cannot play: " + why);
  return stream;
}

}  // namespace parlanox_cli
