// Fuzzes SSML through the reader. The first byte chooses: its low bit,
// strict reading; its second, whether the rest is raw bytes or a document
// built from it (each byte a piece of markup or text from a table, so the
// fuzzer reaches every element); its third, text preparation; its fourth,
// two worker threads. The input is read once pushed whole and once pushed
// in slices whose lengths come from the input itself. Checks: the slices
// change nothing (result, samples, events), events are in order of sample,
// chunks follow one another, and every word and sentence points inside the
// input at the bytes it names.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "parlanox_reader.h"

namespace {

// Pieces of documents: each byte of a built document picks one.
constexpr const char *PIECES[] = {
    "<speak>",
    "</speak>",
    "<p>",
    "</p>",
    "<s>",
    "</s>",
    "Hello ",
    "world. ",
    "12 ",
    "&amp; ",
    "&#8364; ",
    "&bogus; ",
    "<![CDATA[a<b]]>",
    "<!-- c -->",
    "<break time=\"20ms\"/>",
    "<break strength=\"weak\"/>",
    "<break time=\"x\"/>",
    "<mark name=\"m\"/>",
    "<mark/>",
    "<prosody rate=\"50%\">",
    "<prosody pitch=\"+2st\" volume=\"-6dB\">",
    "<prosody rate=\"fast\">",
    "</prosody>",
    "<emphasis>",
    "</emphasis>",
    "<say-as interpret-as=\"characters\">",
    "<say-as interpret-as=\"date\" format=\"mdy\">",
    "<say-as interpret-as=\"telephone\">",
    "<say-as interpret-as=\"time\">",
    "</say-as>",
    "12/18/2026",
    "9:05",
    "<sub alias=\"yes\">",
    "</sub>",
    "<phoneme ph=\"/HAXLOW1\">",
    "<phoneme alphabet=\"ipa\" ph=\"h\xC9\x99\xCB\x88lo\xCA\x8A\">",
    "<phoneme ph=\"QQ0\">",
    "</phoneme>",
    "<voice>",
    "</voice>",
    "<lang xml:lang=\"fr\">",
    "</lang>",
    "<audio src=\"x\">",
    "</audio>",
    "<desc>",
    "</desc>",
    "<unknown a=\"b\">",
    "</unknown>",
    "<",
    ">",
    "\"",
    "&",
    "\n",
    " ",
    "x",
    "\xC3\xA9",
    "\xFF",
};
constexpr size_t PIECE_COUNT = sizeof PIECES / sizeof PIECES[0];

struct result {
  int status = 0;
  std::vector<short> samples;
  std::vector<std::string> events;
  long long next_sample = 0;
  const std::string *input = nullptr;
};

int collect(void *user, const parlanox_reader_chunk *c) {
  auto &r = *static_cast<result *>(user);
  FUZZ_CHECK(c->first_sample == r.next_sample);
  FUZZ_CHECK(c->sample_count == 0 || c->sample_count == c->length_samples);
  r.next_sample += c->length_samples;
  if (c->samples != nullptr)
    r.samples.insert(r.samples.end(), c->samples, c->samples + c->sample_count);
  long long last = c->first_sample;
  for (int i = 0; i < c->event_count; ++i) {
    const parlanox_reader_event &e = c->events[i];
    FUZZ_CHECK(e.sample >= last && e.sample <= r.next_sample);
    last = e.sample;
    std::string line = std::to_string(e.type) + ":" + std::to_string(e.sample) + ":" +
                       std::to_string(e.offset) + ":";
    if (e.type == PARLANOX_EVENT_WORD || e.type == PARLANOX_EVENT_SENTENCE) {
      FUZZ_CHECK(e.offset >= 0 && e.length >= 0);
      FUZZ_CHECK(static_cast<size_t>(e.offset) + static_cast<size_t>(e.length) <= r.input->size());
      FUZZ_CHECK(std::memcmp(e.text, r.input->data() + e.offset, static_cast<size_t>(e.length)) ==
                 0);
    }
    if (e.type != PARLANOX_EVENT_PHONEME) line.append(e.text, static_cast<size_t>(e.length));
    if (e.type == PARLANOX_EVENT_PHONEME) line += e.phoneme;
    r.events.push_back(std::move(line));
  }
  return 0;
}

result read(const std::string &input, int flags, const std::vector<size_t> &slices) {
  result r;
  r.input = &input;
  parlanox_reader *reader = parlanox_reader_create(collect, &r);
  FUZZ_CHECK(reader != nullptr);
  FUZZ_CHECK(parlanox_reader_set(reader, PARLANOX_READER_SSML, 1) == 0);
  parlanox_reader_set(reader, PARLANOX_READER_SSML_STRICT, flags & 1);
  parlanox_reader_set(reader, PARLANOX_READER_PREPARE, (flags >> 2) & 1);
  parlanox_reader_set(reader, PARLANOX_READER_THREADS, (flags & 8) ? 2 : 1);
  parlanox_reader_set(reader, PARLANOX_READER_SMOOTH_JOINS, 1);
  size_t at = 0;
  int status = 0;
  for (size_t k = 0; at < input.size() && status == 0; ++k) {
    const size_t n =
        slices.empty() ? input.size() : std::min(slices[k % slices.size()], input.size() - at);
    status = parlanox_reader_push(reader, input.data() + at, static_cast<long long>(n));
    at += n;
  }
  if (status == 0) status = parlanox_reader_finish(reader);
  r.status = status;
  parlanox_reader_markup m;
  FUZZ_CHECK(parlanox_reader_get_markup(reader, &m) == 0);
  FUZZ_CHECK(m.errors == 0 ||
             (m.error_offset >= 0 && m.error_offset <= static_cast<long long>(input.size())));
  FUZZ_CHECK(status == 0 || (flags & 1));  // only strict reading refuses
  parlanox_reader_destroy(reader);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int flags = data[0];
  std::string input;
  if (flags & 2) {
    for (size_t i = 1; i < size; ++i) input += PIECES[data[i] % PIECE_COUNT];
  } else {
    input.assign(reinterpret_cast<const char *>(data + 1), size - 1);
  }
  // Slice lengths from 1 to 16 bytes, taken from the input.
  std::vector<size_t> slices;
  for (size_t i = 1; i < size && slices.size() < 16; ++i) slices.push_back(1 + data[i] % 16);
  const result whole = read(input, flags, {});
  const result sliced = read(input, flags, slices);
  FUZZ_CHECK(whole.status == sliced.status);
  if (whole.status == 0) {
    FUZZ_CHECK(whole.samples == sliced.samples);
    FUZZ_CHECK(whole.events == sliced.events);
    return 0;
  }
  // Refused: what was spoken before the refusal depends on where it came,
  // but it is the start of the same speech.
  const result &a = whole.samples.size() <= sliced.samples.size() ? whole : sliced;
  const result &b = &a == &whole ? sliced : whole;
  FUZZ_CHECK(std::equal(a.samples.begin(), a.samples.end(), b.samples.begin()));
  return 0;
}
