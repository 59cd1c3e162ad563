/*
 * Reads back what a test run wrote and asks the library for the speech to compare it with.
 * parse_wav decodes a header from the file's bytes and hands the rest to parse_raw, which also
 * takes headerless output directly. library_speech makes and destroys its own voice in each call,
 * so no setting carries over from one call to the next.
 */
#include "speech_files.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "parlanox.h"

namespace {

// Little-endian on whatever host: the bytes 44 AC 00 00 give 44100. The top byte is widened before
// its shift because 128 or more would not fit a signed int there. The caller keeps at + 4 within
// the string.
std::uint32_t u32(const std::string &b, std::size_t at) {
  const auto *p = reinterpret_cast<const unsigned char *>(b.data() + at);
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::string &b, std::size_t at) {
  const auto *p = reinterpret_cast<const unsigned char *>(b.data() + at);
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::string read_bytes(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path &p, const std::string &bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// An odd last byte is dropped: 5 bytes give 2 samples.
std::vector<short> parse_raw(const std::string &bytes) {
  std::vector<short> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>(u16(bytes, 2 * i));
  return samples;
}

wav_file parse_wav(const std::string &b) {
  wav_file w;
  // Accepts just the layout with the data chunk named at byte 36; with another chunk before it, ok
  // stays false and the fields stay zero.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      b.compare(36, 4, "data") != 0) {
    return w;
  }
  w.ok = true;
  w.riff_size = u32(b, 4);
  w.fmt_size = u32(b, 16);
  w.format = u16(b, 20);
  w.channels = u16(b, 22);
  w.sample_rate = u32(b, 24);
  w.byte_rate = u32(b, 28);
  w.block_align = u16(b, 32);
  w.bits = u16(b, 34);
  w.data_size = u32(b, 40);
  // Runs to the end of the bytes whatever data_size says, so a test can compare the two.
  w.samples = parse_raw(b.substr(44));
  return w;
}

std::vector<short> library_speech(const std::string &input, const voice_choice &v) {
  parlanox_voice *voice = parlanox_create();
  parlanox_set_rate(voice, v.rate);
  parlanox_set_pitch(voice, v.pitch);
  parlanox_set_monotone(voice, v.monotone);
  parlanox_set_syllable_pitch(voice, v.syllable_pitch);
  short *samples = nullptr;
  int count = 0;
  const int r = v.phonemes ? parlanox_speak_phonemes(voice, input.c_str(), &samples, &count)
                           : parlanox_speak(voice, input.c_str(), &samples, &count);
  std::vector<short> out;
  // Copied before the library's buffer is freed below.
  if (r == 0) out.assign(samples, samples + count);
  parlanox_free_samples(samples);
  parlanox_destroy(voice);
  return out;
}

std::string library_phonemes(const std::string &text) {
  std::string out(1 << 16, '\0');
  const int n = parlanox_text_to_phonemes(text.c_str(), out.data(), static_cast<int>(out.size()));
  return n > 0 ? out.substr(0, static_cast<std::size_t>(n)) : std::string();
}
