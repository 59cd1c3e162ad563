/*
 * Checks that a byte stream is cut into the same messages however it is split, and that encoded
 * messages can be read back. The tests go through read_all, which feeds a reader piece by piece
 * and takes out the finished messages after each piece. A broken stream shows as a last status of
 * error, an intact one as need_more.
 */
#include "wyoming_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlanox_server {
namespace {

using status = wyoming_reader::status;

// Every message the bytes give when fed in pieces of `step` bytes.
std::vector<wyoming_message> read_all(const std::string &bytes, std::size_t step,
                                      status *last = nullptr, wyoming_limits limits = {}) {
  wyoming_reader reader(limits);
  std::vector<wyoming_message> out;
  status s = status::need_more;
  // A reader that has reported an error gets no more bytes, so `last` keeps that error.
  for (std::size_t at = 0; at < bytes.size() && s != status::error; at += step) {
    reader.feed(bytes.data() + at, std::min(step, bytes.size() - at));
    // One piece can finish several messages, so next is called until it stops giving them; at a
    // step of 1000 both messages of the first test come out of a single feed.
    wyoming_message m;
    while ((s = reader.next(&m)) == status::message) out.push_back(m);
  }
  if (last != nullptr) *last = s;
  return out;
}

TEST(WyomingMessage, HeaderExtraDataAndPayloadInAnyPieces) {
  const std::string extra = R"({"text":"over","more":1})";
  // data_length comes out as 24 here. The payload holds a line feed and the second header follows
  // it directly, so the reader has to cut by the lengths and not by lines.
  const std::string bytes = R"({"type":"a","data":{"text":"under","keep":true},"data_length":)" +
                            std::to_string(extra.size()) +
                            R"(,"payload_length":3})"
                            "\n" +
                            extra + "P\nQ" +
                            R"({"type":"b"})"
                            "\n";
  for (std::size_t step : {1u, 2u, 7u, 1000u}) {
    SCOPED_TRACE(step);
    status last;
    const auto messages = read_all(bytes, step, &last);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(last, status::need_more);
    EXPECT_EQ(messages[0].type, "a");
    // The extra data is merged over the header's.
    EXPECT_EQ(messages[0].data["text"], "over");
    EXPECT_EQ(messages[0].data["keep"], true);
    EXPECT_EQ(messages[0].data["more"], 1);
    EXPECT_EQ(messages[0].payload, "P\nQ");
    EXPECT_EQ(messages[1].type, "b");
    EXPECT_TRUE(messages[1].data.empty());
  }
}

// The negative and oversized payload lengths have no bytes after the header, so the header alone
// must give the error; a reader waiting for the payload would end in need_more. The last case
// never ends its line, so the limit has to act before a line feed arrives.
TEST(WyomingMessage, BrokenFormatIsAnError) {
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"not JSON", "{oops\n"},
      {"not an object", "[1,2]\n"},
      {"no type", R"({"data":{}})"
                  "\n"},
      {"type not a string", R"({"type":3})"
                            "\n"},
      {"data not an object", R"({"type":"a","data":[]})"
                             "\n"},
      {"negative length", R"({"type":"a","payload_length":-1})"
                          "\n"},
      {"length not a number", R"({"type":"a","data_length":"2"})"
                              "\n"},
      {"payload too long", R"({"type":"a","payload_length":2000000})"
                           "\n"},
      {"extra data not an object", R"({"type":"a","data_length":2})"
                                   "\n"
                                   "[]"},
      {"header line too long", std::string(70000, ' ')},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    status last;
    EXPECT_TRUE(read_all(c.bytes, 4096, &last).empty());
    EXPECT_EQ(last, status::error);
  }
}

TEST(WyomingMessage, EncodedMessagesReadBack) {
  // The explicit length keeps the leading zero byte, at which a plain C string would end.
  const std::string payload("\0\1\2\n", 4);
  const std::string bytes = wyoming_encode("audio-chunk", {{"rate", 22050}}, payload) +
                            wyoming_encode("audio-stop", nlohmann::json::object());
  const auto messages = read_all(bytes, 3);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].type, "audio-chunk");
  EXPECT_EQ(messages[0].data["rate"], 22050);
  EXPECT_EQ(messages[0].payload, payload);
  EXPECT_EQ(messages[1].type, "audio-stop");
  EXPECT_TRUE(messages[1].payload.empty());
}

TEST(WyomingMessage, InvalidUtf8IsReplacedWhenEncoded) {
  // The byte FF occurs nowhere in valid UTF-8, so the encoder puts U+FFFD, the bytes EF BF BD, in
  // its place.
  const std::string bytes = wyoming_encode("error", {{"text", std::string("bad \xff byte")}});
  const auto messages = read_all(bytes, 100);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].data["text"], "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace parlanox_server
