// Playing speech on the default audio output while the rest is still being
// made. The sound system is asked for exactly what the engine makes, 16-bit
// mono at PARLANOX_SAMPLE_RATE; any conversion the device needs is the sound system's.
//
// Linux: PulseAudio's simple interface (which PipeWire serves too), then
// ALSA's default device. Both libraries are loaded when playback starts,
// not linked, so the tool runs where they are not installed and only
// playing needs them; once loaded, a library stays for the rest of the run,
// as every library the tool loads does. Windows: the system's waveOut
// interface.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace parlanox_cli {

// Each call that can fail returns false (or null) with the message in
// `error`.
class playback_stream {
 public:
  virtual ~playback_stream() = default;
  // Queues samples for playing, waiting while the device's buffer is full.
  virtual bool write(const short *samples, std::size_t count, std::string &error) = 0;
  // Waits until everything queued has been heard.
  virtual bool drain(std::string &error) = 0;
};

// Opens the default audio output for `rate` samples a second (the engine's
// PARLANOX_SAMPLE_RATE unless the tool was asked for another); the message
// names the cause of every way that was tried.
std::unique_ptr<playback_stream> open_playback(int rate, std::string &error);

// A device opened through a library loaded at run time: its calls return 0
// or the library's error code, which describe() names. The stream made of
// it writes and drains through them, gives each failure as "label:
// description" and closes the device when it goes.
struct loaded_device {
  const char *label;  // "ALSA"
  void *device;
  int (*write)(void *device, const short *samples, std::size_t count);
  int (*drain)(void *device);
  const char *(*describe)(int code);
  void (*close)(void *device);
};
std::unique_ptr<playback_stream> stream_of(const loaded_device &d);

// Each platform's ways to play, tried in order by open_playback; one that
// cannot be had gives null and its reason in `why`.
std::unique_ptr<playback_stream> open_pulse_playback(int rate, std::string &why);
std::unique_ptr<playback_stream> open_alsa_playback(int rate, std::string &why);
std::unique_ptr<playback_stream> open_waveout_playback(int rate, std::string &why);

}  // namespace parlanox_cli
