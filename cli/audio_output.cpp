#include "audio_output.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "parlanox.h"
#include "platform.h"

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

std::string quoted(const std::filesystem::path& p) {
  std::string q = "'";
  q += p.string();
  q += '\'';
  return q;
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

audio_output::~audio_output() { abandon(); }

bool audio_output::fail(const std::string& what) {
  error_ = what;
  return false;
}

bool audio_output::open_file(const std::filesystem::path& target, bool wav) {
  wav_ = wav;
  target_ = target;
  name_ = quoted(target);
  std::error_code ec;
  if (std::filesystem::is_directory(target, ec)) return fail("cannot write " + name_ + ": it is a directory");
  // A random name beside the target: the rename at the end is then atomic,
  // and a run that fails or is interrupted never leaves a half-written file
  // under the target's name.
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(rd()));
    std::filesystem::path temp = target;
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += tag;
    name += ".part";
    temp.replace_filename(name);
    if (std::filesystem::exists(temp, ec)) continue;
    file_ = std::fopen(temp.string().c_str(), "wb");
    if (file_ == nullptr) return fail("cannot write " + name_ + ": " + std::strerror(errno));
    temp_ = temp;
    own_file_ = true;
    seekable_ = true;
    return true;
  }
  return fail("cannot write " + name_ + ": no free temporary name beside it");
}

bool audio_output::open_stdout(bool wav) {
  wav_ = wav;
  name_ = "standard output";
  set_binary_stdout();
  file_ = stdout;
  own_file_ = false;
  seekable_ = std::ftell(stdout) == 0 && std::fseek(stdout, 0, SEEK_CUR) == 0;
  return true;
}

bool audio_output::write_bytes(const void* data, std::size_t size) {
  if (std::fwrite(data, 1, size, file_) != size) {
    return fail("cannot write " + name_ + ": " + std::strerror(errno));
  }
  return true;
}

bool audio_output::write(const short* samples, std::size_t count) {
  if (file_ == nullptr) return fail("no output is open");
  if (wav_ && seekable_ && (samples_ + count) * 2 > WAV_MAX_DATA) {
    return fail("the audio is longer than a WAV file can hold (4 GiB); use --raw");
  }
  if (wav_ && !header_written_) {
    const auto header = wav_header(seekable_ ? 0 : WAV_UNKNOWN_SIZE);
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

bool audio_output::flush() {
  if (file_ == nullptr) return fail("no output is open");
  if (std::fflush(file_) != 0) return fail("cannot write " + name_ + ": " + std::strerror(errno));
  return true;
}

bool audio_output::finish() {
  if (file_ == nullptr) return fail("no output is open");
  if (wav_ && seekable_ && header_written_) {
    const auto header = wav_header(static_cast<std::uint32_t>(samples_ * 2));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || !write_bytes(header.data(), header.size())) {
      return fail("cannot write " + name_ + ": " + std::strerror(errno));
    }
  }
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    return fail("cannot write " + name_ + ": " + std::strerror(errno));
  }
  if (!own_file_) {
    file_ = nullptr;
    return true;
  }
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) return fail("cannot write " + name_ + ": " + std::strerror(errno));
  std::error_code ec;
  std::filesystem::rename(temp_, target_, ec);
  if (ec) return fail("cannot write " + name_ + ": " + ec.message());
  temp_.clear();
  return true;
}

void audio_output::abandon() {
  if (own_file_ && file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
  }
}

}  // namespace parlanox_cli
