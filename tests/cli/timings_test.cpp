// The events as JSON lines: every line valid JSON, whatever the input bytes.
#include <gtest/gtest.h>

#include <string>

#include "timings.h"

namespace {

using parlanox_cli::event_json;
using parlanox_cli::json_string;

TEST(Timings, TextIsAlwaysAValidJsonString) {
  const struct {
    std::string text;
    std::string json;
  } cases[] = {
      {"Hello", "\"Hello\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"tab\there\n", "\"tab\\u0009here\\u000a\""},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},  // valid UTF-8 stays
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\"\xE2\x80\x9Cq\xE2\x80\x9D\""},
      {"bad \xE9 byte", "\"bad \\ufffd byte\""},      // Latin-1, not UTF-8
      {"cut \xE2\x80", "\"cut \\ufffd\\ufffd\""},     // a sequence cut short
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},             // an overlong form
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
  };
  // The size is passed along with the data, so the NUL inside the last text does not end it.
  for (const auto &c : cases)
    EXPECT_EQ(json_string(c.text.data(), c.text.size()), c.json) << c.text;
}

TEST(Timings, EachKindOfEventHasItsFields) {
  const char word[] = "Hello";
  // 22050 samples make 1.000000 seconds here, and the 441 of the phoneme event below make
  // 0.020000.
  parlanox_reader_event w{PARLANOX_EVENT_WORD, 22050, 7, 5, word, {}, 0, 0};
  EXPECT_EQ(event_json(w),
            "{\"type\":\"word\",\"sample\":22050,\"seconds\":1.000000,\"offset\":7,\"length\":5,"
            "\"text\":\"Hello\"}");
  parlanox_reader_event s = w;
  s.type = PARLANOX_EVENT_SENTENCE;
  // Twenty characters reach just past the type, to the quote that opens the next key.
  EXPECT_EQ(event_json(s).substr(0, 20), "{\"type\":\"sentence\",\"");
  parlanox_reader_event p{PARLANOX_EVENT_PHONEME, 441, -1, 0, nullptr, {'/', 'H', '\0'}, 0, 12};
  EXPECT_EQ(
      event_json(p),
      "{\"type\":\"phoneme\",\"sample\":441,\"seconds\":0.020000,\"phoneme\":\"/H\",\"stress\":0,"
      "\"viseme\":12}");
  const char name[] = "intro \"1\"";
  // A mark's offset and length are set but do not appear in its line, and its name is escaped like
  // other text.
  parlanox_reader_event m{PARLANOX_EVENT_MARK, 11025, 30, 9, name, {}, 0, 0};
  EXPECT_EQ(
      event_json(m),
      "{\"type\":\"mark\",\"name\":\"intro \\\"1\\\"\",\"sample\":11025,\"seconds\":0.500000}");
}

}  // namespace
