#include "audio_output.h"

#include <algorithm>
#include <cstring>

#include "parlanox.h"

namespace parlanox_cli {
namespace {

void put_u16(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void put_u32(unsigned char* p, std::uint32_t v) {
  put_u16(p, v & 0xFFFF);
  put_u16(p + 2, v >> 16);
}

}  // namespace

std::array<unsigned char, WAV_HEADER_SIZE> wav_header(std::uint32_t data_bytes) {
  std::array<unsigned char, WAV_HEADER_SIZE> h{};
  const std::uint32_t riff_size = data_bytes == WAV_UNKNOWN_SIZE ? WAV_UNKNOWN_SIZE : 36 + data_bytes;
  std::memcpy(&h[0], "RIFF", 4);
  put_u32(&h[4], riff_size);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put_u32(&h[16], 16);                         // format chunk size
  put_u16(&h[20], 1);                          // PCM
  put_u16(&h[22], 1);                          // mono
  put_u32(&h[24], PARLANOX_SAMPLE_RATE);
  put_u32(&h[28], PARLANOX_SAMPLE_RATE * 2);   // bytes per second
  put_u16(&h[32], 2);                          // bytes per sample frame
  put_u16(&h[34], 16);                         // bits per sample
  std::memcpy(&h[36], "data", 4);
  put_u32(&h[40], data_bytes);
  return h;
}

bool audio_output::open_file(const std::filesystem::path& target, bool wav) {
  wav_ = wav;
  return out_.open(target);
}

bool audio_output::open_stdout(bool wav) {
  wav_ = wav;
  return out_.open_stdout();
}

bool audio_output::write_bytes(const void* data, std::size_t size) {
  return out_.write(data, size);
}

bool audio_output::write(const short* samples, std::size_t count) {
  if (!out_.is_open()) return out_.fail("no output is open");
  if (wav_ && out_.can_rewrite() && (samples_ + count) * 2 > WAV_MAX_DATA) {
    return out_.fail("the audio is longer than a WAV file can hold (4 GiB); use --raw");
  }
  if (wav_ && !header_written_) {
    // Into a pipe or device the sizes cannot be filled in afterwards.
    const auto header = wav_header(out_.can_rewrite() ? 0 : WAV_UNKNOWN_SIZE);
    if (!write_bytes(header.data(), header.size())) return false;
  }
  header_written_ = true;
  unsigned char bytes[8192];
  std::size_t done = 0;
  while (done < count) {
    const std::size_t n = std::min(count - done, sizeof bytes / 2);
    for (std::size_t i = 0; i < n; ++i) {
      put_u16(&bytes[2 * i], static_cast<std::uint16_t>(samples[done + i]));
    }
    if (!write_bytes(bytes, 2 * n)) return false;
    done += n;
  }
  samples_ += count;
  return true;
}

bool audio_output::flush() { return out_.flush(); }

bool audio_output::finish() {
  if (!out_.is_open()) return out_.fail("no output is open");
  if (wav_ && out_.can_rewrite() && header_written_) {
    const auto header = wav_header(static_cast<std::uint32_t>(samples_ * 2));
    if (!out_.rewrite_start(header.data(), header.size())) return false;
  }
  return out_.finish();
}

void audio_output::abandon() { out_.abandon(); }

}  // namespace parlanox_cli
