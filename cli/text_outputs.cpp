#include "text_outputs.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "output_file.h"
#include "parlanox.h"
#include "parlanox_reader.h"
#include "reader_feed.h"

namespace parlanox_cli {
namespace {

// Input is read, and text prepared, in blocks of this size.
constexpr std::size_t BUFFER_SIZE = 64 * 1024;

bool write_failed(std::string &error, int code) {
  return fail(error, std::string("cannot write standard output: ") + std::strerror(code));
}

}  // namespace

bool print_phonemes(input_source &in, std::FILE *out, bool prepare, bool ssml, std::string &error) {
  long long written = 0;
  long long line = 1;
  int rate = PARLANOX_DEFAULT_RATE;
  int pitch = PARLANOX_DEFAULT_PITCH;
  const chunk_sink print = [&](const parlanox_reader_chunk &c, std::string &sink_error) {
    // Line ends wait until something follows them, so that input without
    // anything to say prints nothing at all.
    for (; line < c.line; ++line) std::fputc('\n', out);
    if (c.rate != rate) std::fprintf(out, "%%%d", c.rate);
    if (c.pitch != pitch) std::fprintf(out, "!%d", c.pitch);
    rate = c.rate;
    pitch = c.pitch;
    const std::size_t n = std::strlen(c.phonemes);
    std::fwrite(c.phonemes, 1, n, out);
    written += static_cast<long long>(n);
    return !std::ferror(out) || write_failed(sink_error, errno);
  };
  reading_setup setup;
  setup.audio = false;
  setup.lines = true;
  setup.prepare = prepare;
  setup.ssml = ssml;
  parlanox_reader_report report;
  if (!feed_reader(in, setup, print, report, error)) return false;
  if (written > 0) std::fputc('\n', out);
  if (std::fflush(out) != 0 || std::ferror(out)) return write_failed(error, errno);
  return written > 0 || fail(error, "the input gives nothing to say");
}

bool print_prepared_text(input_source &in, std::FILE *out, std::string &error) {
  std::vector<char> buffer(BUFFER_SIZE);
  std::string line;
  std::vector<char> prepared(BUFFER_SIZE);
  long long written = 0;
  bool ends_line = false;
  auto put = [&](bool final) {
    // Whole lines are prepared, as the reader prepares them; a line still
    // open waits for its end unless the input has ended.
    std::size_t done = 0;
    while (true) {
      const std::size_t end = line.find('\n', done);
      if (end == std::string::npos && !(final && done < line.size())) break;
      const std::size_t next = end == std::string::npos ? line.size() : end + 1;
      // Prepared once into the buffer, and again only when it was too small.
      const auto length = static_cast<long long>(next - done);
      long long n = parlanox_reader_prepare_text(line.data() + done, length, 0, prepared.data(),
                                                 static_cast<long long>(prepared.size()));
      if (n >= static_cast<long long>(prepared.size())) {
        prepared.resize(static_cast<std::size_t>(n) + 1);
        n = parlanox_reader_prepare_text(line.data() + done, length, 0, prepared.data(), n + 1);
      }
      if (n < 0) return fail(error, "out of memory");
      if (std::fwrite(prepared.data(), 1, static_cast<std::size_t>(n), out) !=
          static_cast<std::size_t>(n)) {
        return write_failed(error, errno);
      }
      written += n;
      if (n > 0) ends_line = prepared[static_cast<std::size_t>(n) - 1] == '\n';
      done = next;
    }
    line.erase(0, done);
    return std::fflush(out) == 0 || write_failed(error, errno);
  };
  while (true) {
    const long long n = in.read(buffer.data(), buffer.size());
    if (n < 0) return fail(error, "cannot read " + in.name() + ": " + std::strerror(errno));
    if (n == 0) break;
    line.append(buffer.data(), static_cast<std::size_t>(n));
    if (!put(false)) return false;
  }
  if (!put(true)) return false;
  // Like -x, the last line is ended even when the input's was not.
  if (written > 0 && !ends_line && (std::fputc('\n', out) == EOF || std::fflush(out) != 0)) {
    return write_failed(error, errno);
  }
  return true;
}

}  // namespace parlanox_cli
