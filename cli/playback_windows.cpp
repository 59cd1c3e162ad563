// Playback through the Windows waveOut interface, which every Windows has
// (and Wine gives on its own sound drivers).
#include <windows.h>
// mmsystem.h needs the types of windows.h first.
#include <mmsystem.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "output_file.h"
#include "parlanox.h"
#include "playback.h"

namespace parlanox_cli {
namespace {

// Blocks of a twentieth of a second at the engine's rate (less at higher
// rates), four of them queued: as little as keeps the device fed.
constexpr std::size_t BLOCK_SAMPLES = PARLANOX_SAMPLE_RATE / 20;
constexpr std::size_t BLOCKS = 4;

std::string waveout_error(MMRESULT code) {
  char text[MAXERRORLENGTH] = "";
  if (waveOutGetErrorTextA(code, text, sizeof text) != MMSYSERR_NOERROR) {
    std::snprintf(text, sizeof text, "error %u", static_cast<unsigned>(code));
  }
  return std::string("waveOut: ") + text;
}

class waveout_stream final : public playback_stream {
 public:
  waveout_stream(HWAVEOUT device, HANDLE done) : device_(device), done_(done) {
    for (block &b : blocks_) {
      std::memset(&b.header, 0, sizeof b.header);
      b.header.lpData = reinterpret_cast<LPSTR>(b.samples.data());
    }
  }
  ~waveout_stream() override {
    waveOutReset(device_);  // what is still queued is not waited for
    for (block &b : blocks_) {
      if (b.header.dwFlags & WHDR_PREPARED)
        waveOutUnprepareHeader(device_, &b.header, sizeof b.header);
    }
    waveOutClose(device_);
    CloseHandle(done_);
  }

  bool write(const short *samples, std::size_t count, std::string &error) override {
    while (count > 0) {
      block *b = free_block();
      const std::size_t n = count < BLOCK_SAMPLES ? count : BLOCK_SAMPLES;
      std::memcpy(b->samples.data(), samples, n * sizeof *samples);
      if (b->header.dwFlags & WHDR_PREPARED)
        waveOutUnprepareHeader(device_, &b->header, sizeof b->header);
      b->header.dwBufferLength = static_cast<DWORD>(n * sizeof *samples);
      b->header.dwFlags = 0;
      MMRESULT rc = waveOutPrepareHeader(device_, &b->header, sizeof b->header);
      if (rc == MMSYSERR_NOERROR) rc = waveOutWrite(device_, &b->header, sizeof b->header);
      if (rc != MMSYSERR_NOERROR) return fail(error, waveout_error(rc));
      samples += n;
      count -= n;
    }
    return true;
  }

  bool drain(std::string &) override {
    while (queued()) WaitForSingleObject(done_, INFINITE);
    return true;
  }

 private:
  struct block {
    WAVEHDR header;
    std::array<short, BLOCK_SAMPLES> samples;
  };

  static bool in_queue(const block &b) {
    return (b.header.dwFlags & WHDR_PREPARED) != 0 && (b.header.dwFlags & WHDR_DONE) == 0;
  }
  bool queued() const {
    for (const block &b : blocks_) {
      if (in_queue(b)) return true;
    }
    return false;
  }
  // A block the device is done with, waiting for one when all are queued.
  block *free_block() {
    while (true) {
      for (block &b : blocks_) {
        if (!in_queue(b)) return &b;
      }
      WaitForSingleObject(done_, INFINITE);
    }
  }

  HWAVEOUT device_;
  HANDLE done_;  // set by the device each time it finishes a block
  std::array<block, BLOCKS> blocks_;
};

}  // namespace

std::unique_ptr<playback_stream> open_waveout_playback(int rate, std::string &why) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = static_cast<DWORD>(rate) * 2;
  const HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (done == nullptr) {
    fail(why, "no event for the audio device");
    return nullptr;
  }
  HWAVEOUT device = nullptr;
  const MMRESULT rc = waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done),
                                  0, CALLBACK_EVENT);
  if (rc != MMSYSERR_NOERROR) {
    CloseHandle(done);
    fail(why, "no audio device (" + waveout_error(rc) + ")");
    return nullptr;
  }
  return std::make_unique<waveout_stream>(device, done);
}

}  // namespace parlanox_cli
