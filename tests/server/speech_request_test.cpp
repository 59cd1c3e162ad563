/*
 * Checks how outside input becomes settings: the JSON body of a speech request and the command
 * line of the server. Both parsers report a refusal in their result, the request parser with a
 * status, a field name and a message, the option parser with an error text. A status of 0 or an
 * empty error means that the values may be used. The tests cover defaults, accepted values and
 * refusals.
 */
#include "speech_request.h"

#include <gtest/gtest.h>

#include "server_options.h"

namespace parlanox_server {
namespace {

TEST(SpeechRequest, SpeedMapsOntoTheRate) {
  // The rate is 79 divided by the speed, rounded and held to at most 200. Speed 2 gives 39.5 and
  // so 40, 1.25 gives 63.2 and so 63, while 0.25 and 0.3 would give 316 and 263 and both end at
  // 200.
  const struct {
    double speed;
    int rate;
  } cases[] = {{1.0, 79}, {2.0, 40}, {0.5, 158}, {1.25, 63}, {4.0, 20}, {0.25, 200}, {0.3, 200}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(rate_for_speed(c.speed), c.rate);
  }
}

TEST(SpeechRequest, FieldsAndDefaults) {
  // The same object goes through every parse below, so a value left over from an earlier request
  // would show up in a later check.
  speech_request r;
  ASSERT_EQ(
      parse_speech_request(R"({"input":"Hi.","model":"tts-1","voice":"nova"})", 100, &r).status, 0);
  EXPECT_EQ(r.text, "Hi.");
  EXPECT_EQ(r.format, audio_format::mp3);
  EXPECT_EQ(r.rate, 79);
  EXPECT_EQ(r.sample_rate, 22050);
  EXPECT_FALSE(r.ssml);

  ASSERT_EQ(
      parse_speech_request(R"({"input":"Hi.","response_format":"opus","speed":2})", 100, &r).status,
      0);
  EXPECT_EQ(r.format, audio_format::opus);
  // Without a sample_rate in the body the default depends on the format: 24000 for Opus, 22050 for
  // the MP3 default above.
  EXPECT_EQ(r.sample_rate, 24000);
  EXPECT_EQ(r.rate, 40);

  ASSERT_EQ(
      parse_speech_request(R"({"input":"Hi.","voice":{"id":"v1"},"instructions":"calm"})", 100, &r)
          .status,
      0);
  // Without an ssml field the text decides: a <speak> at the start, after blanks, turns SSML on.
  ASSERT_EQ(parse_speech_request(R"({"input":"  <speak>Hi.</speak>"})", 100, &r).status, 0);
  EXPECT_TRUE(r.ssml);
  ASSERT_EQ(parse_speech_request(R"({"input":"<speak>Hi.</speak>","ssml":false})", 100, &r).status,
            0);
  // An explicit false wins over the look of the text, and it also clears the true left by the
  // parse before.
  EXPECT_FALSE(r.ssml);
  ASSERT_EQ(parse_speech_request(R"({"input":"Hi.","ssml":true})", 100, &r).status, 0);
  // An explicit true holds for plain text too; the parser does not ask for a <speak> element.
  EXPECT_TRUE(r.ssml);
}

TEST(SpeechRequest, RefusalsNameTheField) {
  // An empty param means that the body as a whole is wrong, as with a list in place of an object.
  // Text over the limit is the one case with 413; the others are 400.
  const struct {
    const char *body;
    int status;
    const char *param;
  } cases[] = {
      {"[]", 400, ""},
      {R"({"model":"tts-1"})", 400, "input"},
      {R"({"input":""})", 400, "input"},
      {R"({"input":7})", 400, "input"},
      {R"({"input":"0123456789A"})", 413, "input"},
      {R"({"input":"a","model":"whisper-1"})", 400, "model"},
      {R"({"input":"a","voice":3})", 400, "voice"},
      {R"({"input":"a","instructions":[]})", 400, "instructions"},
      {R"({"input":"a","stream_format":"sse"})", 400, "stream_format"},
      {R"({"input":"a","response_format":"aac"})", 400, "response_format"},
      {R"({"input":"a","speed":0.2})", 400, "speed"},
      {R"({"input":"a","speed":"fast"})", 400, "speed"},
      {R"({"input":"a","sample_rate":44100.5})", 400, "sample_rate"},
      {R"({"input":"a","response_format":"opus","sample_rate":22050})", 400, "sample_rate"},
      {R"({"input":"a","ssml":"yes"})", 400, "ssml"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.body);
    speech_request r;
    // The limit is 10 here, so the eleven characters of "0123456789A" are just one too many.
    const request_error e = parse_speech_request(c.body, 10, &r);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.param, c.param);
    EXPECT_FALSE(e.message.empty());
  }
}

TEST(ServerOptions, ValuesAndRefusals) {
  const auto parsed = parse_server_options(
      {"--address", "::1", "--http-port", "0", "--max-requests", "3", "--request-timeout", "0.5"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.address, "::1");
  // Port 0 is a valid value and must not be taken for a missing one.
  EXPECT_EQ(parsed.options.http_port, 0);
  EXPECT_EQ(parsed.options.max_requests, 3);
  EXPECT_DOUBLE_EQ(parsed.options.request_timeout, 0.5);
  // The rows cover a port above 65535, zeros where a positive value is needed, a time of 1.25
  // where 0.5 is accepted, a token file that cannot be read, an option without its value and an
  // unknown option.
  for (const auto &args :
       std::vector<std::vector<std::string_view>>{{"--http-port", "70000"},
                                                  {"--max-body", "0"},
                                                  {"--request-timeout", "0"},
                                                  {"--request-timeout", "1.25"},
                                                  {"--token-file", "/nonexistent/token"},
                                                  {"--max-requests"},
                                                  {"--loud"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_NE(parse_server_options(args).error, "");
  }
}

}  // namespace
}  // namespace parlanox_server
