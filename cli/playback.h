// Playing speech on the default audio output while the rest is still being
// made. The sound system is asked for exactly what the engine makes, 16-bit
// mono at PARLANOX_SAMPLE_RATE; any conversion the device needs is the sound system's.
//
// Linux: PulseAudio's simple interface (which PipeWire serves too), then
// ALSA's default device. Both libraries are loaded when playback starts,
// not linked, so the tool runs where they are not installed and only
// playing needs them. Windows: the system's waveOut interface.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace parlanox_cli {

class playback_stream {
 public:
  virtual ~playback_stream() = default;
  // Queues samples for playing, waiting while the device's buffer is full.
  // False with *error set when the device fails.
  virtual bool write(const short *samples, std::size_t count, std::string *error) = 0;
  // Waits until everything queued has been heard.
  virtual bool drain(std::string *error) = 0;
};

struct opened_playback {
  std::unique_ptr<playback_stream> stream;  // null when nothing could be opened
  std::string error;                        // then one line naming the cause
};

// Opens the default audio output for `rate` samples a second (the engine's
// PARLANOX_SAMPLE_RATE unless the tool was asked for another).
opened_playback open_playback(int rate);

// Each platform's ways to play, tried in order by open_playback; one that
// cannot be had gives a null stream and its reason in *why.
std::unique_ptr<playback_stream> open_pulse_playback(int rate, std::string *why);
std::unique_ptr<playback_stream> open_alsa_playback(int rate, std::string *why);
std::unique_ptr<playback_stream> open_waveout_playback(int rate, std::string *why);

}  // namespace parlanox_cli
