#include "playback.h"

namespace parlanox_cli {

opened_playback open_playback(int rate) {
  opened_playback result;
  std::string why;
#if defined(_WIN32)
  result.stream = open_waveout_playback(rate, &why);
#else
  // A sound server first, as a desktop has; a bare device where none runs.
  std::string server_why = "the tool was built without PulseAudio";
  std::string device_why = "the tool was built without ALSA";
#if defined(PARLANOX_PLAY_PULSE)
  result.stream = open_pulse_playback(rate, &server_why);
#endif
#if defined(PARLANOX_PLAY_ALSA)
  if (result.stream == nullptr) result.stream = open_alsa_playback(rate, &device_why);
#endif
  why = server_why + ", and " + device_why;
#endif
  if (result.stream == nullptr) result.error = "cannot play: " + why;
  return result;
}

}  // namespace parlanox_cli
