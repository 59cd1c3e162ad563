/*
 * Checks how settings are read and converted: blocks of name=value lines are applied to a
 * voice_settings, the server's scales are turned into engine numbers, and configuration text fills
 * a module_defaults. A bad block is reported by the return value, bad configuration lines by the
 * problems text.
 */
#include "voice_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_config.h"

namespace parlanox::speechd {
namespace {

TEST(VoiceSettings, SetBlocksApplyWholeOrNotAtAll) {
  voice_settings s;
  // The unknown name something_new does not make the block fail.
  ASSERT_TRUE(apply_settings(
      "rate=20\npitch=-10\npitch_range=50\nvolume=-150\npunctuation_mode=all\n"
      "spelling_mode=on\ncap_let_recogn=spell\nlanguage=en-US\nsynthesis_voice=NULL\n"
      "punctuation_some=NULL\nsomething_new=3",
      &s));
  EXPECT_EQ(s.rate, 20);
  EXPECT_EQ(s.pitch, -10);
  EXPECT_EQ(s.pitch_range, 50);
  EXPECT_EQ(s.volume, -100);  // clamped
  EXPECT_EQ(s.punctuation, punctuation_mode::all);
  EXPECT_TRUE(s.spelling);
  EXPECT_EQ(s.capitals, capitals_mode::spell);
  EXPECT_EQ(s.language, "en-US");

  // The last block opens with a valid rate=1, so t.rate staying at 20 shows that lines before a
  // bad one are not applied either.
  for (const char *bad : {"rate=fast", "rate=", "punctuation_mode=loud", "spelling_mode=yes", "=3",
                          "no equals sign", "rate=1\npitch=2x"}) {
    voice_settings t = s;
    EXPECT_FALSE(apply_settings(bad, &t)) << bad;
    EXPECT_EQ(t.rate, s.rate) << bad;
    EXPECT_EQ(t.pitch, s.pitch) << bad;
    EXPECT_EQ(t.punctuation, s.punctuation) << bad;
  }
}

TEST(VoiceSettings, ScalesMapOntoTheEngineByPowersOfTwo) {
  struct row {
    int server;
    int rate;
    int pitch;
    int volume;
  };
  // Rate 79 * 2^(-r/50), pitch 77 * 2^(-p/100), both clamped to 20..200;
  // volume r + 100 percent.
  const std::vector<row> rows = {
      {0, 79, 77, 100},    {50, 40, 54, 150}, {100, 20, 39, 200},  {-50, 158, 109, 50},
      {-100, 200, 154, 0}, {25, 56, 65, 125}, {-73, 200, 128, 27},
  };
  // Results are rounded: server 50 gives a rate of 79 / 2 = 39.5, so 40. Server -73 gives about
  // 217, which is clamped to 200.
  for (const row &r : rows) {
    EXPECT_EQ(engine_rate(r.server, 79), r.rate) << r.server;
    EXPECT_EQ(engine_pitch(r.server, 77), r.pitch) << r.server;
    EXPECT_EQ(reader_volume(r.server), r.volume) << r.server;
  }
  EXPECT_EQ(engine_rate(0, 100), 100);  // a configured default is the centre
}

TEST(VoiceSettings, EnglishIsRecognisedByItsCode) {
  for (const char *yes : {"en", "en-US", "EN_gb", "c", "NULL", ""}) EXPECT_TRUE(is_english(yes));
  // "eng" begins with "en" but has no separator after it, so two matching letters are not enough.
  for (const char *no : {"de", "eng", "fr-CA", "e"}) EXPECT_FALSE(is_english(no));
}

TEST(ModuleConfig, ReadsItsSettingsAndNamesTheRest) {
  module_defaults d;
  std::string problems;
  read_config(
      "# comment\n"
      "ParlanoxRate 100\n"
      "ParlanoxPitch \"60\"  # trailing comment\n"
      "ParlanoxThreads 0\n"
      "ParlanoxPrepareText 0\n"
      "ParlanoxLexicon \"/a b/names.tsv\"\n"
      "ParlanoxLexicon other.tsv\n"
      "ParlanoxRate 300\n"
      "Unknown 1\n",
      &d, &problems);
  // The later ParlanoxRate 300 is refused and leaves the 100 in place, while repeated
  // ParlanoxLexicon lines add up.
  EXPECT_EQ(d.rate, 100);
  EXPECT_EQ(d.pitch, 60);
  EXPECT_EQ(d.threads, 0);
  EXPECT_FALSE(d.prepare);
  EXPECT_EQ(d.lexicons, (std::vector<std::string>{"/a b/names.tsv", "other.tsv"}));
  // Lines are counted from 1, the comment included, and reading goes on after a bad one.
  EXPECT_EQ(problems, "line 8: bad value for ParlanoxRate\nline 9: unknown setting Unknown\n");
}

}  // namespace
}  // namespace parlanox::speechd
