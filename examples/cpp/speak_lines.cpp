// speak_lines - speaks standard input line by line to standard output.
//
//   speak_lines < text.txt > speech.raw
//   speak_lines < text.txt | aplay -q -f S16_LE -r 22050 -c 1
//
// The output is raw PCM with no header: signed 16-bit little-endian mono
// samples at 22050 Hz, each line's speech straight after the previous one's.
// Each line is written and flushed as soon as it is spoken, so a player on
// the other end of a pipe starts before the input ends. Blank lines are
// skipped; a line may carry inline codes such as "%120" (slower) or "!60"
// (higher). A line is spoken from the first PARLANOX_MAX_STRETCH_CHARS
// characters of each stretch.
// Exit status: 0 when every non-blank line was spoken, 1 otherwise.
#include <parlanox.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

struct voice_deleter {
  void operator()(parlanox_voice *voice) const { parlanox_destroy(voice); }
};
// Sample blocks belong to the library's allocator: never delete or free() them.
struct samples_deleter {
  void operator()(short *samples) const { parlanox_free_samples(samples); }
};
using voice_ptr = std::unique_ptr<parlanox_voice, voice_deleter>;
using samples_ptr = std::unique_ptr<short, samples_deleter>;

bool is_blank(const std::string &line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

// Little-endian whatever the host's byte order, so the stream means the same
// on every machine.
bool write_pcm(std::FILE *out, const short *samples, int count) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    auto value = static_cast<unsigned short>(samples[i]);
    bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

}  // namespace

int main() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  voice_ptr voice(parlanox_create());
  if (!voice) {
    std::cerr << "speak_lines: out of memory\n";
    return 1;
  }

  int failed = 0;
  long line_number = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    ++line_number;
    if (is_blank(line)) continue;
    short *raw = nullptr;
    int count = 0;
    if (parlanox_speak(voice.get(), line.c_str(), &raw, &count) != 0) {
      std::cerr << "speak_lines: line " << line_number << ": nothing to say\n";
      ++failed;
      continue;
    }
    samples_ptr samples(raw);
    if (!write_pcm(stdout, samples.get(), count)) {
      std::cerr << "speak_lines: cannot write the output\n";
      return 1;
    }
  }
  return failed == 0 ? 0 : 1;
}
