/*
 * Pushes an input through a parlanox_reader block by block and turns each way the run can end into
 * a bool and one message. feed_reader gives the reader deliver as its callback and a sink_call on
 * its own stack as the user pointer, where the sink's message or exception waits until the reader
 * has returned. The settings go in before the first push. The two availability checks make a
 * short-lived reader and see whether it accepts the setting.
 */
#include "reader_feed.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "output_file.h"
#include "parlanox.h"

namespace parlanox_cli {
namespace {

// Input is read in blocks of this size.
constexpr std::size_t READ_BUFFER = 64 * 1024;

// Destroys the reader on every way out of the functions below, early returns and rethrown
// exceptions included.
struct reader_handle {
  parlanox_reader *r;
  ~reader_handle() { parlanox_reader_destroy(r); }
};

// The sink behind the reader's C callback: nothing thrown may pass through
// the reader, so what the sink throws (no memory for a message) stops the
// reading and is thrown again once the reader has returned.
struct sink_call {
  const chunk_sink &sink;
  std::string error;
  std::exception_ptr thrown;
};

int deliver(void *user, const parlanox_reader_chunk *chunk) {
  auto &call = *static_cast<sink_call *>(user);
  try {
    return call.sink(*chunk, call.error) ? 0 : 1;
  } catch (...) {
    call.thrown = std::current_exception();
    return 1;
  }
}

}  // namespace

bool feed_reader(input_source &in, const reading_setup &setup, const chunk_sink &sink,
                 parlanox_reader_report &report, std::string &error,
                 parlanox_reader_markup *markup) {
  report = {};
  parlanox_reader_markup found{};
  if (markup != nullptr) *markup = found;
  // Declared before the reader and so destroyed after it: the reader keeps a pointer to it.
  sink_call call{sink, {}, nullptr};
  reader_handle reader{parlanox_reader_create(deliver, &call)};
  if (reader.r == nullptr) return fail(error, "out of memory");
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
  // PREPARE and SSML are asked for only when wanted, so a reader that lacks them still serves
  // plain input.
  if (parlanox_reader_set(r, PARLANOX_READER_SAMPLE_RATE, setup.sample_rate) != 0 ||
      (setup.prepare && parlanox_reader_set(r, PARLANOX_READER_PREPARE, 1) != 0) ||
      (setup.ssml && parlanox_reader_set(r, PARLANOX_READER_SSML, 1) != 0)) {
    return fail(error, "out of memory");
  }

  std::vector<char> buffer(READ_BUFFER);
  int status = 0;
  int read_error = 0;
  while (status == 0) {
    const long long n = in.read(buffer.data(), buffer.size());
    if (n < 0) {
      // Saved at once, since the calls made before strerror may change errno.
      read_error = errno;
      break;
    }
    if (n == 0) {
      status = parlanox_reader_finish(r);
      break;
    }
    status = parlanox_reader_push(r, buffer.data(), n);
    // A line typed at a terminal is flushed before the next read waits; while blocks keep coming,
    // nothing is flushed.
    if (status == 0 && !in.more_at_hand()) status = parlanox_reader_flush(r);
    if (call.thrown) std::rethrow_exception(call.thrown);
  }
  // Needed for a sink that threw during finish, which leaves the loop before the check above.
  if (call.thrown) std::rethrow_exception(call.thrown);
  parlanox_reader_get_report(r, &report);
  parlanox_reader_get_markup(r, &found);
  if (markup != nullptr) *markup = found;
  // A failed read leaves status at 0, so it must be tested on its own.
  if (read_error != 0) {
    return fail(error, "cannot read " + in.name() + ": " + std::strerror(read_error));
  }
  if (status == PARLANOX_READER_STOPPED) return fail(error, call.error);
  // A negative status alone does not tell bad markup from lack of memory; the error count does.
  if (status < 0 && setup.ssml_strict && found.errors > 0) {
    return fail(error, "the SSML is not well-formed: " + markup_place(found));
  }
  if (status < 0) return fail(error, "out of memory");
  return true;
}

bool ssml_available() {
  // Nothing is pushed, so the sink is there only for sink_call's reference to bind to.
  const chunk_sink none = [](const parlanox_reader_chunk &, std::string &) { return true; };
  sink_call call{none, {}, nullptr};
  reader_handle reader{parlanox_reader_create(deliver, &call)};
  return reader.r != nullptr && parlanox_reader_set(reader.r, PARLANOX_READER_SSML, 1) == 0;
}

std::string markup_place(const parlanox_reader_markup &m) {
  return std::string(m.error) + " at byte " + std::to_string(m.error_offset) + " (line " +
         std::to_string(m.error_line) + ", column " + std::to_string(m.error_column) + ")";
}

bool sample_rate_available(int rate) {
  const chunk_sink none = [](const parlanox_reader_chunk &, std::string &) { return true; };
  sink_call call{none, {}, nullptr};
  reader_handle reader{parlanox_reader_create(deliver, &call)};
  return reader.r != nullptr &&
         parlanox_reader_set(reader.r, PARLANOX_READER_SAMPLE_RATE, rate) == 0;
}

}  // namespace parlanox_cli
