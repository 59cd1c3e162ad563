/*
 * Checks the parts that turn a request into response bytes, from reading the text to encoding the
 * audio. The rendering tests drive a speech_reading in its required order, push and then finish,
 * and collect what its callback receives. The sentence, Base64 and encoder tests call their
 * functions directly on small fixed inputs. No test shares state with another, and none needs a
 * running server.
 */
#include "speech_render.h"

#include <gtest/gtest.h>

#include <string>

namespace parlanox_server {
namespace {

// The pass without audio gives the length the audio then has, which is
// what a WAV or PCM response's size is sent as before the audio is made.
TEST(SpeechRender, PlanGivesTheLengthOfTheAudio) {
  // The rows vary what could make plan and audio disagree: several sentences, numbers to be read
  // out, different rates, and sample rates above and below 22050 that need resampling.
  const struct {
    const char *text;
    int rate;
    int sample_rate;
  } cases[] = {
      {"Hello.", 79, 22050},
      {"Hello, world. A second sentence, with a clause; and a third one!", 40, 22050},
      {"The 3rd of May, 2024, at 10:30 am: $12.50.", 158, 22050},
      {"Resampled for Opus.", 79, 24000},
      {"Resampled to 8 kHz.", 79, 8000},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    speech_request r;
    r.text = c.text;
    r.rate = c.rate;
    r.sample_rate = c.sample_rate;
    long long made = 0;
    speech_reading reading(r, true, [&](const parlanox_reader_chunk &chunk) {
      made += chunk.sample_count;
      return true;
    });
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.push(r.text), 0);
    ASSERT_EQ(reading.finish(), 0);
    EXPECT_GT(made, 0);
    // The counts must be equal to the sample, since a size that has been sent cannot be corrected
    // afterwards.
    EXPECT_EQ(planned_samples(r), made);
  }
}

TEST(SpeechRender, SsmlSetsTheReadersSetting) {
#ifdef PARLANOX_READER_SSML
  speech_request r;
  r.text = "<speak>Hello <mark name=\"m\"/> world.</speak>";
  r.ssml = true;
  std::string marks;
  speech_reading reading(r, true, [&](const parlanox_reader_chunk &chunk) {
    for (int i = 0; i < chunk.event_count; ++i) {
      // The names are joined into one string, so the comparison with "m" also fails if the mark is
      // reported twice.
      if (chunk.events[i].type == PARLANOX_EVENT_MARK)
        marks += event_json(chunk.events[i], 22050)["name"];
    }
    return true;
  });
  ASSERT_TRUE(reading.ok());
  ASSERT_EQ(reading.push(r.text), 0);
  ASSERT_EQ(reading.finish(), 0);
  EXPECT_EQ(marks, "m");
#else
  GTEST_SKIP() << "the reader has no SSML setting yet (PARLANOX_READER_SSML); SSML requests are "
                  "refused with 400";
#endif
}

TEST(SpeechRender, LastSentenceEnd) {
  constexpr std::size_t none = std::string_view::npos;
  // The cut is the length of the part that can be spoken now, closing quotes and brackets
  // included: in "(See above.) Next" it is 12. A full stop counts once a space follows, so "3.5"
  // gives none, while "Dr. Who" is cut at 3. A line break also ends a part, and is itself left out
  // of the 6.
  const struct {
    const char *text;
    std::size_t cut;
  } cases[] = {
      {"", none},
      {"Hello, wor", none},
      {"Hello, world.", none},  // the next part may go on: "world.com"
      {"Hello, world. Th", 13},
      {"One. Two! Three? Fo", 16},
      {"He said \"stop.\" Then", 15},
      {"(See above.) Next", 12},
      {"Dr. Who", 3},
      {"a line\nand more", 6},
      {"3.5 and 4", none},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(last_sentence_end(c.text), c.cut);
  }
}

TEST(SpeechRender, Base64) {
  const struct {
    const char *in;
    const char *out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto &c : cases) EXPECT_EQ(base64(c.in), c.out);
  // The length is given because the data contains a zero byte, at which a plain string would stop.
  // The bits split into 63, 63, 56 and 0, which are "//4A".
  EXPECT_EQ(base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST(SpeechRender, CompressedEncodersMakeWholeFiles) {
  // A tenth of a second at 22050 Hz. So short an input also checks that finish brings out what the
  // encoder still holds.
  const short silence[2205] = {};
  const struct {
    audio_format format;
    int rate;
    const char *magic;
  } cases[] = {{audio_format::flac, 22050, "fLaC"}, {audio_format::opus, 24000, "OggS"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.magic);
    auto encoder = open_memory_encoder(c.format, c.rate);
    ASSERT_NE(encoder, nullptr);
    ASSERT_TRUE(encoder->write(silence, 2205));
    std::string bytes;
    ASSERT_TRUE(encoder->finish(&bytes));
    EXPECT_EQ(bytes.substr(0, 4), c.magic);
  }
  // WAV has no encoder here, and the answer is a null pointer, so a caller has to check before it
  // writes.
  EXPECT_EQ(open_memory_encoder(audio_format::wav, 22050), nullptr);
}

}  // namespace
}  // namespace parlanox_server
