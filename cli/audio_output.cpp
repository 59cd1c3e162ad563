/*
 * Turns 16-bit samples into the bytes of a WAV, raw or compressed output and passes them to an
 * output_file. An output is opened first, then given samples through write(), and ended by
 * finish(), by complete() or by abandon(). WAV and raw samples collect in a pending block that
 * goes out when full, on a flush or at completion, while compressed formats bypass that block and
 * go through an encoder created at the first write. The running sample count guards the WAV size
 * limit and supplies the length for the final header.
 */
#include "audio_output.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "parlanox.h"
#include "system_io.h"

namespace parlanox_cli {
namespace {

// Bytes of WAV or raw audio written at a time: a file takes blocks this
// large, page-aligned from its start, for much less system time than small
// ones.
constexpr std::size_t WRITE_BLOCK = 128 * 1024;

// Shifts rather than a memory copy fix the byte order whatever the host's: 0x1234 is stored as 34
// 12.
void put_u16(unsigned char *p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void put_u32(unsigned char *p, std::uint32_t v) {
  put_u16(p, v & 0xFFFF);
  put_u16(p + 2, v >> 16);
}

}  // namespace

std::array<unsigned char, WAV_HEADER_SIZE> wav_header(std::uint32_t data_bytes, int rate) {
  std::array<unsigned char, WAV_HEADER_SIZE> h{};
  // The RIFF size leaves out its own 8 leading bytes, hence 44 - 8 = 36 plus the audio: 1000 bytes
  // of audio give 1036. The unknown size is passed through as it is, because adding 36 would wrap
  // it round to 35.
  const std::uint32_t riff_size =
      data_bytes == WAV_UNKNOWN_SIZE ? WAV_UNKNOWN_SIZE : 36 + data_bytes;
  std::memcpy(&h[0], "RIFF", 4);
  put_u32(&h[4], riff_size);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put_u32(&h[16], 16);  // format chunk size
  put_u16(&h[20], 1);   // PCM
  put_u16(&h[22], 1);   // mono
  put_u32(&h[24], static_cast<std::uint32_t>(rate));
  put_u32(&h[28], static_cast<std::uint32_t>(rate) * 2);  // bytes per second
  put_u16(&h[32], 2);                                     // bytes per sample frame
  put_u16(&h[34], 16);                                    // bits per sample
  std::memcpy(&h[36], "data", 4);
  put_u32(&h[40], data_bytes);
  return h;
}

namespace {

struct format_row {
  audio_format format;
  const char *extension;  // lower case
  const char *label;
};
// The empty extension marks a format that no file name selects; format_for_name skips that row, so
// "talk.raw" becomes WAV.
constexpr format_row FORMATS[] = {
    {audio_format::wav, ".wav", "WAV"},    {audio_format::raw, "", "raw"},
    {audio_format::flac, ".flac", "FLAC"}, {audio_format::vorbis, ".ogg", "Ogg Vorbis"},
    {audio_format::opus, ".opus", "Opus"}, {audio_format::mp3, ".mp3", "MP3"},
};

bool compressed(audio_format f) { return f != audio_format::wav && f != audio_format::raw; }

// Meant for formats that compressed() accepts: wav and raw would fall into the default and come
// out as flac.
sound_file_kind kind_of(audio_format f) {
  switch (f) {
    case audio_format::vorbis:
      return sound_file_kind::vorbis;
    case audio_format::opus:
      return sound_file_kind::opus;
    case audio_format::mp3:
      return sound_file_kind::mp3;
    default:
      return sound_file_kind::flac;
  }
}

}  // namespace

audio_format format_for_name(const std::filesystem::path &name) {
  std::string extension = name.extension().string();
  // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char first.
  for (char &c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const format_row &row : FORMATS) {
    if (row.extension[0] != '\0' && extension == row.extension) return row.format;
  }
  return audio_format::wav;
}

const char *format_label(audio_format f) {
  for (const format_row &row : FORMATS) {
    if (row.format == f) return row.label;
  }
  return "?";
}

bool format_takes_rate(audio_format f, int rate) {
  if (f != audio_format::opus) return true;
  return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

int default_rate(audio_format f) { return f == audio_format::opus ? 24000 : PARLANOX_SAMPLE_RATE; }

bool audio_output::open_file(const std::filesystem::path &target, audio_format format, int rate,
                             std::string &error) {
  format_ = format;
  rate_ = rate;
  wav_ = format == audio_format::wav;
  // Asked before the file is opened, so that nothing is created or replaced.
  std::string why;
  if (compressed(format) && !sound_files_available(why)) {
    return fail(error, "cannot write '" + utf8_of(target) + "': " + format_label(format) +
                           " output " + why);
  }
  if (!out_.open(target, error)) return false;
  // Whether the output can be rewritten is known only once it is open, so this check follows
  // open(), and the output is abandoned before the failure is reported.
  if (compressed(format) && !out_.can_rewrite()) {
    out_.abandon();
    return fail(error, std::string("cannot write ") + format_label(format) + " to " + out_.name() +
                           ": only to a file");
  }
  return true;
}

void audio_output::open_stdout(bool wav, int rate) {
  format_ = wav ? audio_format::wav : audio_format::raw;
  rate_ = rate;
  wav_ = wav;
  out_.open_stdout();
}

// Makes the block on first use, so compressed outputs never allocate it. n must not exceed
// WRITE_BLOCK: after write_pending() the block is empty, and nothing checks again that n fits.
bool audio_output::make_room(std::size_t n, std::string &error) {
  if (pending_ == nullptr) pending_ = std::make_unique<unsigned char[]>(WRITE_BLOCK);
  return pending_size_ + n <= WRITE_BLOCK || write_pending(error);
}

bool audio_output::write_pending(std::string &error) {
  if (pending_size_ == 0) return true;
  const std::size_t size = pending_size_;
  // Cleared before the write, so bytes whose write failed are not sent a second time by a later
  // flush or completion.
  pending_size_ = 0;
  return out_.write(pending_.get(), size, error);
}

bool audio_output::write(const short *samples, std::size_t count, std::string &error) {
  if (!out_.is_open()) return fail(error, "no output is open");
  if (compressed(format_)) {
    // Started with the first samples, so an output without audio stays empty.
    if (encoder_ == nullptr) {
      encoder_ = open_sound_file(out_, kind_of(format_), rate_, error);
      if (encoder_ == nullptr) return false;
    }
    if (!encoder_->write(samples, count, error)) return false;
    samples_ += count;
    return true;
  }
  // Checked before any of this call's samples are taken. At two bytes each, 2147483629 samples
  // still fit and one more is refused, which also keeps the 32-bit cast in complete() exact.
  // Outputs that cannot be rewritten carry no length and have no such limit.
  if (wav_ && out_.can_rewrite() && (samples_ + count) * 2 > WAV_MAX_DATA) {
    return fail(error, "the audio is longer than a WAV file can hold (4 GiB); use --raw");
  }
  if (wav_ && !header_written_) {
    // Into a pipe or device the sizes cannot be filled in afterwards.
    const auto header = wav_header(out_.can_rewrite() ? 0 : WAV_UNKNOWN_SIZE, rate_);
    if (!make_room(header.size(), error)) return false;
    std::memcpy(pending_.get() + pending_size_, header.data(), header.size());
    pending_size_ += header.size();
  }
  header_written_ = true;
  std::size_t done = 0;
  while (done < count) {
    // Asking for room for one sample makes n below at least 1, so the loop moves on each time.
    // After the 44-byte header the first block has room for 65514 samples, and an empty one for
    // 65536.
    if (!make_room(2, error)) return false;
    const std::size_t n = std::min(count - done, (WRITE_BLOCK - pending_size_) / 2);
    unsigned char *bytes = pending_.get() + pending_size_;
    for (std::size_t i = 0; i < n; ++i) {
      // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
      put_u16(&bytes[2 * i], static_cast<std::uint16_t>(samples[done + i]));
    }
    pending_size_ += 2 * n;
    done += n;
  }
  samples_ += count;
  return true;
}

// The pending block has to reach the output before the output itself is flushed. Samples still
// held by an encoder are not pushed out by this.
bool audio_output::flush(std::string &error) { return write_pending(error) && out_.flush(error); }

bool audio_output::finish(std::string &error) {
  output_file *const self[] = {&out_};
  return complete(error) && place_together(self, error);
}

bool audio_output::complete(std::string &error) {
  if (!out_.is_open()) return fail(error, "no output is open");
  // The encoder was opened on out_, so it has to finish and be released before out_ is completed.
  if (encoder_ != nullptr && !encoder_->finish(error)) return false;
  encoder_.reset();
  // Must come before the header is rewritten: for a short recording the first header may still be
  // sitting in the pending block, with nothing in the file yet.
  if (!write_pending(error)) return false;
  if (wav_ && out_.can_rewrite() && header_written_) {
    const auto header = wav_header(static_cast<std::uint32_t>(samples_ * 2), rate_);
    if (!out_.rewrite_start(header.data(), header.size(), error)) return false;
  }
  return out_.complete(error);
}

// Pending bytes are dropped unwritten, and the encoder goes before the output it was opened on.
void audio_output::abandon() {
  encoder_.reset();
  pending_size_ = 0;
  out_.abandon();
}

}  // namespace parlanox_cli
