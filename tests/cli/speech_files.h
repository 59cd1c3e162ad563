// Reading what the tool wrote, and asking the library directly for the
// speech it should contain.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct wav_file {
  bool ok = false;  // a 44-byte PCM header was found
  std::uint32_t riff_size = 0, fmt_size = 0, sample_rate = 0, byte_rate = 0, data_size = 0;
  std::uint16_t format = 0, channels = 0, block_align = 0, bits = 0;
  std::vector<short> samples;
};

std::string read_bytes(const std::filesystem::path &p);
void write_bytes(const std::filesystem::path &p, const std::string &bytes);
wav_file parse_wav(const std::string &bytes);
std::vector<short> parse_raw(const std::string &bytes);

struct voice_choice {
  int rate = 79;
  int pitch = 77;
  bool monotone = false;
  bool syllable_pitch = false;
  bool phonemes = false;  // speak with parlanox_speak_phonemes
};

// The samples of one library call; empty when it fails.
std::vector<short> library_speech(const std::string &input, const voice_choice &v = {});
// The phoneme string of a text from the library; empty when it has none.
std::string library_phonemes(const std::string &text);
