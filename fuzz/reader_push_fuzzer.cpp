// Fuzzes the reader's push. The first byte chooses the settings
// (preparation, line ends ending pieces), the call the callback makes on
// its own reader, and whether the text is repeated out to a line just
// around the preparation slice (16 KB); the second where the input is cut
// in two. Checks: pushed in two it reads as pushed whole (chunks, phonemes,
// events), a call from the callback is refused and changes nothing, and
// parlanox_reader_prepare_text reads nothing past its text.
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "parlanox_reader.h"

namespace {

constexpr size_t SLICE = 16 * 1024;

struct reading {
  std::vector<long long> events;  // type, sample, offset, length of each
  std::vector<std::string> phonemes;
  std::vector<int> lengths;
  int intrusion = 0;  // 0 none, 1 push, 2 flush, 3 finish, 4 set, 5 destroy, 6 get
  parlanox_reader *reader = nullptr;
  bool refused = true;
};

int take(void *user, const parlanox_reader_chunk *c) {
  auto &o = *static_cast<reading *>(user);
  int result = -1;
  switch (o.intrusion) {
    case 1:
      result = parlanox_reader_push(o.reader, "x", 1);
      break;
    case 2:
      result = parlanox_reader_flush(o.reader);
      break;
    case 3:
      result = parlanox_reader_finish(o.reader);
      break;
    case 4:
      result = parlanox_reader_set(o.reader, PARLANOX_READER_RATE, 120);
      break;
    case 5:
      parlanox_reader_destroy(o.reader);
      break;
    case 6:
      result = parlanox_reader_get(o.reader, PARLANOX_READER_RATE) == 79 ? -1 : 0;
      break;
    default:
      break;
  }
  o.refused = o.refused && result == -1;
  for (int i = 0; i < c->event_count; ++i) {
    const parlanox_reader_event &e = c->events[i];
    o.events.insert(o.events.end(), {e.type, e.sample, e.offset, e.length});
  }
  o.phonemes.emplace_back(c->phonemes);
  o.lengths.push_back(c->length_samples);
  return 0;
}

reading read(const std::string &text, size_t cut, int prepare, int lines, int intrusion) {
  reading o;
  o.intrusion = intrusion;
  o.reader = parlanox_reader_create(take, &o);
  parlanox_reader_set(o.reader, PARLANOX_READER_AUDIO, 0);
  parlanox_reader_set(o.reader, PARLANOX_READER_PREPARE, prepare);
  parlanox_reader_set(o.reader, PARLANOX_READER_LINES, lines);
  int result = parlanox_reader_push(o.reader, text.data(), static_cast<long long>(cut));
  if (result == 0) {
    result = parlanox_reader_push(o.reader, text.data() + cut,
                                  static_cast<long long>(text.size() - cut));
  }
  if (result == 0) result = parlanox_reader_finish(o.reader);
  FUZZ_CHECK(result == 0);
  parlanox_reader_destroy(o.reader);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3) return 0;
  const int prepare = data[0] & 1;
  const int lines = (data[0] >> 1) & 1;
  const int intrusion = (data[0] >> 2) % 7;
  const bool at_slice = (data[0] & 0x80) != 0;
  std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
  size_t cut = data[1] % (text.size() + 1);
  if (at_slice) {
    // One long line ending just around the slice, cut near its end.
    const size_t length = SLICE - 4 + data[1] % 11;
    std::string line;
    while (line.size() < length) line += text;
    line.resize(length);
    for (char &c : line) {
      if (c == '\n' || c == '\r') c = 'n';
    }
    text = line + "\nEnd.\n";
    cut = SLICE - 2 + data[1] % 5;
    // An exact heap block: a read past it is a finding.
    const std::unique_ptr<char[]> exact(new char[line.size()]);
    std::memcpy(exact.get(), line.data(), line.size());
    FUZZ_CHECK(parlanox_reader_prepare_text(exact.get(), static_cast<long long>(line.size()), 0,
                                            nullptr, 0) >= 0);
  }
  const reading whole = read(text, text.size(), prepare, lines, 0);
  const reading pushed = read(text, cut, prepare, lines, intrusion);
  FUZZ_CHECK(pushed.refused || intrusion == 0);
  FUZZ_CHECK(pushed.events == whole.events);
  FUZZ_CHECK(pushed.phonemes == whole.phonemes);
  FUZZ_CHECK(pushed.lengths == whole.lengths);
  return 0;
}
