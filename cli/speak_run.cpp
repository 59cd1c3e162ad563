/*
 * Drives a parlanox_reader over an input and prints two text forms of it. read_aloud sets up the
 * reader, pushes the input block by block and returns status, errno and reports in a
 * reading_result, leaving messages to its caller. print_phonemes runs it with audio off and a sink
 * that prints. print_prepared_text makes no reader: it cuts the input into lines itself and has
 * each prepared by parlanox_reader_prepare_text.
 */
#include "speak_run.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "parlanox.h"

namespace parlanox_cli {
namespace {

// The size of one read, and the first size of the buffer for prepared text.
constexpr std::size_t READ_CHUNK = 64 * 1024;

struct reader_handle {
  parlanox_reader *r;
  ~reader_handle() { parlanox_reader_destroy(r); }
};

// The user pointer is the chunk_sink itself; returning 1 is what stops the reader.
int deliver(void *user, const parlanox_reader_chunk *chunk) {
  return (*static_cast<const chunk_sink *>(user))(*chunk) ? 0 : 1;
}

// Adds each lexicon, noting the lines it could not load; false when the
// reader could not take them (memory).
bool add_lexicons(parlanox_reader *r, const std::vector<lexicon_text> &lexicons,
                  std::vector<std::string> &problems) {
  for (const lexicon_text &l : lexicons) {
    if (parlanox_reader_add_lexicon(r, l.text.data(), static_cast<long long>(l.text.size())) < 0) {
      return false;
    }
    parlanox_reader_lexicon_problem p;
    for (long long i = 0; parlanox_reader_get_lexicon_problem(r, i, &p) == 0; ++i) {
      problems.push_back(l.name + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
                         ": " + p.reason);
    }
  }
  return true;
}

}  // namespace

// A failed setup gives status -1 with an empty report. A failed read leaves status at 0 and sets
// read_failed, so a caller has to look at both.
reading_result read_aloud(input_source &in, const reading_setup &setup, const chunk_sink &sink,
                          const std::function<void(std::uint64_t)> &consumed) {
  reading_result result;
  // The cast only gets the sink through the callback's void pointer; deliver turns it back into a
  // const one.
  reader_handle reader{parlanox_reader_create(deliver, const_cast<chunk_sink *>(&sink))};
  if (reader.r == nullptr) {
    result.status = -1;
    return result;
  }
  parlanox_reader *r = reader.r;
  parlanox_reader_set(r, PARLANOX_READER_RATE, setup.rate);
  parlanox_reader_set(r, PARLANOX_READER_PITCH, setup.pitch);
  parlanox_reader_set(r, PARLANOX_READER_MONOTONE, setup.monotone);
  parlanox_reader_set(r, PARLANOX_READER_SYLLABLE_PITCH, setup.syllable_pitch);
  parlanox_reader_set(r, PARLANOX_READER_PHONEMES, setup.phoneme_input);
  parlanox_reader_set(r, PARLANOX_READER_SMOOTH_JOINS, setup.smooth_joins);
  parlanox_reader_set(r, PARLANOX_READER_AUDIO, setup.audio);
  parlanox_reader_set(r, PARLANOX_READER_LINES, setup.lines);
  parlanox_reader_set(r, PARLANOX_READER_THREADS, setup.threads);
  parlanox_reader_set(r, PARLANOX_READER_VOLUME, setup.volume);
  parlanox_reader_set(r, PARLANOX_READER_SSML_STRICT, setup.ssml_strict);
  parlanox_reader_set(r, PARLANOX_READER_SPELL, setup.controls.spell);
  // The chain ends at the first setting refused, and lexicon problems noted by then stay in the
  // result. PREPARE and SSML are asked for only when wanted.
  if (!add_lexicons(r, setup.controls.lexicons, result.lexicon_problems) ||
      parlanox_reader_set(r, PARLANOX_READER_PUNCTUATION, setup.controls.punctuation) != 0 ||
      parlanox_reader_set(r, PARLANOX_READER_CAPITALS, setup.controls.capitals) != 0 ||
      parlanox_reader_set(r, PARLANOX_READER_SAMPLE_RATE, setup.sample_rate) != 0 ||
      (setup.prepare && parlanox_reader_set(r, PARLANOX_READER_PREPARE, 1) != 0) ||
      (setup.ssml && parlanox_reader_set(r, PARLANOX_READER_SSML, 1) != 0)) {
    result.status = -1;
    return result;
  }

  std::vector<char> buffer(READ_CHUNK);
  std::uint64_t total = 0;
  int status = 0;
  while (status == 0) {
    const long long n = in.read(buffer.data(), buffer.size());
    if (n < 0) {
      result.read_failed = true;
      // Taken before any other call can change errno.
      result.read_error = errno;
      break;
    }
    if (n == 0) {
      status = parlanox_reader_finish(r);
      break;
    }
    total += static_cast<std::uint64_t>(n);
    status = parlanox_reader_push(r, buffer.data(), n);
    // With nothing more at hand the next read may wait, so what is complete is spoken first.
    if (status == 0 && !in.more_at_hand()) status = parlanox_reader_flush(r);
    // Called after the push, and so also for the block during which the sink stopped the reading.
    if (consumed) consumed(total);
  }
  result.status = status;
  parlanox_reader_get_report(r, &result.report);
  parlanox_reader_get_markup(r, &result.markup);
  return result;
}

bool sample_rate_available(int rate) {
  const chunk_sink none = [](const parlanox_reader_chunk &) { return true; };
  reader_handle reader{parlanox_reader_create(deliver, const_cast<chunk_sink *>(&none))};
  return reader.r != nullptr &&
         parlanox_reader_set(reader.r, PARLANOX_READER_SAMPLE_RATE, rate) == 0;
}

bool ssml_available() {
  // Never has a chunk to take, as nothing is pushed; the reader just needs a callback.
  const chunk_sink none = [](const parlanox_reader_chunk &) { return true; };
  reader_handle reader{parlanox_reader_create(deliver, const_cast<chunk_sink *>(&none))};
  return reader.r != nullptr && parlanox_reader_set(reader.r, PARLANOX_READER_SSML, 1) == 0;
}

long long print_phonemes(input_source &in, std::FILE *out, bool prepare, bool ssml,
                         const speech_controls &controls,
                         std::vector<std::string> *lexicon_problems) {
  long long written = 0;
  long long line = 1;
  // Rate and pitch start at the defaults, so a first chunk spoken with them prints no mark.
  int rate = PARLANOX_DEFAULT_RATE;
  int pitch = PARLANOX_DEFAULT_PITCH;
  bool failed = false;
  int write_error = 0;
  const chunk_sink print = [&](const parlanox_reader_chunk &c) {
    // Line ends wait until something follows them, so that input without
    // anything to say prints nothing at all.
    for (; line < c.line; ++line) std::fputc('\n', out);
    // Compared with the chunk before: going from 180 to 200 prints "%200" once, and later chunks
    // at 200 print nothing.
    if (c.rate != rate) std::fprintf(out, "%%%d", c.rate);
    if (c.pitch != pitch) std::fprintf(out, "!%d", c.pitch);
    rate = c.rate;
    pitch = c.pitch;
    const std::size_t n = std::strlen(c.phonemes);
    std::fwrite(c.phonemes, 1, n, out);
    written += static_cast<long long>(n);
    // The stream's error flag stays set, so one test covers all the writes above.
    if (std::ferror(out)) {
      failed = true;
      write_error = errno;
      return false;
    }
    return true;
  };
  reading_setup setup;
  setup.audio = false;
  // A piece that spanned a line end would put the phonemes of two input lines on one output line.
  setup.lines = true;
  setup.prepare = prepare;
  setup.ssml = ssml;
  setup.controls = controls;
  const reading_result r = read_aloud(in, setup, print);
  if (lexicon_problems != nullptr) *lexicon_problems = r.lexicon_problems;
  if (r.read_failed) {
    // Set again, since the reader's calls after the failed read may have changed errno.
    errno = r.read_error;
    return -1;
  }
  // The sink prints line ends only ahead of later text, so the last line is still open here.
  if (written > 0) std::fputc('\n', out);
  // Buffered output may fail only when flushed. An earlier failure keeps its own errno.
  if (!failed && (std::fflush(out) != 0 || std::ferror(out))) {
    failed = true;
    write_error = errno;
  }
  if (failed) {
    errno = write_error;
    return -2;
  }
  // The sink stops the reading only with failed set, which has returned above, so a negative
  // status here is the reader's own failure.
  return r.status < 0 ? -2 : written;
}

// Text is collected in line and written as its lines become complete: after the blocks "one\ntw"
// and "o\n", the first put writes the first line and keeps "tw", and the second completes "two".
long long print_prepared_text(input_source &in, std::FILE *out) {
  std::vector<char> buffer(READ_CHUNK);
  std::string line;
  std::vector<char> prepared(READ_CHUNK);
  long long written = 0;
  bool ends_line = false;
  auto put = [&](bool final) {
    // Whole lines are prepared, as the reader prepares them; a line still
    // open waits for its end unless the input has ended.
    std::size_t done = 0;
    while (true) {
      const std::size_t end = line.find('\n', done);
      // At the end of the input a last line without a line end counts too; the test on done keeps
      // an input that ended in a line end from giving an extra empty one.
      if (end == std::string::npos && !(final && done < line.size())) break;
      const std::size_t next = end == std::string::npos ? line.size() : end + 1;
      // Prepared once into the buffer, and again only when it was too small.
      const auto length = static_cast<long long>(next - done);
      long long n = parlanox_reader_prepare_text(line.data() + done, length, 0, prepared.data(),
                                                 static_cast<long long>(prepared.size()));
      // The result is the length needed, and the buffer must be one byte larger: 65536 bytes of
      // text do not fit in 65536 and are prepared again in 65537.
      if (n >= static_cast<long long>(prepared.size())) {
        prepared.resize(static_cast<std::size_t>(n) + 1);
        n = parlanox_reader_prepare_text(line.data() + done, length, 0, prepared.data(), n + 1);
      }
      if (n < 0) return false;
      if (std::fwrite(prepared.data(), 1, static_cast<std::size_t>(n), out) !=
          static_cast<std::size_t>(n)) {
        return false;
      }
      written += n;
      // A line that is prepared to nothing leaves the flag as it was, since it describes the last
      // byte written.
      if (n > 0) ends_line = prepared[static_cast<std::size_t>(n) - 1] == '\n';
      done = next;
    }
    // Removed once for all lines done, not line by line, which would move the rest each time.
    line.erase(0, done);
    return std::fflush(out) == 0;
  };
  while (true) {
    const long long n = in.read(buffer.data(), buffer.size());
    if (n < 0) return -1;
    if (n == 0) break;
    line.append(buffer.data(), static_cast<std::size_t>(n));
    if (!put(false)) return -2;
  }
  if (!put(true)) return -2;
  // Like -x, the last line is ended even when the input's was not.
  if (written > 0 && !ends_line) {
    if (std::fputc('\n', out) == EOF || std::fflush(out) != 0) return -2;
  }
  return written;
}

}  // namespace parlanox_cli
