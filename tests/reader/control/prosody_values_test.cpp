// The values of prosody, emphasis and break, and the engine settings they
// become.
#include "prosody_values.h"

#include <gtest/gtest.h>

namespace {

using namespace parlanox::reader::control;

// Settings are in thousandths, with 1000 as the unchanged value, and the second argument is the
// setting of the enclosing element. Text that cannot be read gives nullopt, which differs from a
// readable value out of range: a rate is then brought to the nearest limit.
TEST(ProsodyValues, Rates) {
  EXPECT_EQ(prosody_speed("x-slow", 1000), 500);
  EXPECT_EQ(prosody_speed("fast", 800), 1500);  // names are of the reader's own speed
  EXPECT_EQ(prosody_speed("50%", 1000), 500);
  EXPECT_EQ(prosody_speed("50%", 800), 400);  // percentages of the enclosing one
  EXPECT_EQ(prosody_speed("+20%", 1000), 1200);
  EXPECT_EQ(prosody_speed("-20%", 1000), 800);
  // A bare number multiplies, so 1.5 gives 1500. Pitch refuses the same form.
  EXPECT_EQ(prosody_speed("1.5", 1000), 1500);
  EXPECT_EQ(prosody_speed("0.01", 1000), 100);  // kept within 100..10000
  // Taking 150% away from 1000 would leave -500, which is raised to the lower limit and not
  // refused.
  EXPECT_EQ(prosody_speed("-150%", 1000), 100);
  EXPECT_EQ(prosody_speed("fastest", 1000), std::nullopt);
  EXPECT_EQ(prosody_speed("5x", 1000), std::nullopt);
  EXPECT_EQ(prosody_speed("", 1000), std::nullopt);
}

TEST(ProsodyValues, PitchesAndVolumes) {
  EXPECT_EQ(prosody_pitch("x-high", 1000), 1300);
  EXPECT_EQ(prosody_pitch("+10%", 1000), 1100);
  EXPECT_EQ(prosody_pitch("90%", 1000), 900);
  // Twelve semitones are an octave, so the pitch doubles or halves. Half a semitone is 1000 *
  // 2^(0.5/12), about 1029.3, hence 1029.
  EXPECT_EQ(prosody_pitch("+12st", 1000), 2000);
  EXPECT_EQ(prosody_pitch("-12st", 1000), 500);
  EXPECT_EQ(prosody_pitch("+0.5st", 1000), 1029);
  EXPECT_EQ(prosody_pitch("+0.3st", 1000), std::nullopt);  // whole and half semitones only
  EXPECT_EQ(prosody_pitch("200Hz", 1000), std::nullopt);
  EXPECT_EQ(prosody_pitch("1.5", 1000), std::nullopt);
  EXPECT_EQ(prosody_volume("silent", 1000), 0);
  EXPECT_EQ(prosody_volume("x-loud", 1000), 2000);
  // Decibels are of amplitude: 10^(-6/20) is 0.5012, giving 501, and 10^(6/20) is 1.9953, giving
  // 1995.
  EXPECT_EQ(prosody_volume("-6dB", 1000), 501);
  EXPECT_EQ(prosody_volume("+6dB", 1000), 1995);
  EXPECT_EQ(prosody_volume("-20dB", 1000), 100);
  // 13 dB would be about 4467, above the ceiling of 4000, and gives no value, whereas the
  // percentage below is capped: +400% means five times, cut to four.
  EXPECT_EQ(prosody_volume("+13dB", 1000), std::nullopt);
  EXPECT_EQ(prosody_volume("50%", 1000), 500);
  EXPECT_EQ(prosody_volume("+400%", 1000), 4000);  // at most four times
}

TEST(ProsodyValues, Emphasis) {
  EXPECT_EQ(emphasis("moderate", {}), (prosody_state{900, 1100, 1000}));
  // An empty level counts as moderate; an unknown one gives nothing.
  EXPECT_EQ(emphasis("", {}), (prosody_state{900, 1100, 1000}));
  EXPECT_EQ(emphasis("strong", {}), (prosody_state{800, 1200, 1000}));
  EXPECT_EQ(emphasis("reduced", {}), (prosody_state{1100, 950, 1000}));
  EXPECT_EQ(emphasis("none", {}), prosody_state{});
  EXPECT_EQ(emphasis("loud", {}), std::nullopt);
}

// Times are counted at 22050 samples a second, so 500 ms is 11025. A unit is required, and a
// negative time is refused.
TEST(ProsodyValues, PausesInSamples) {
  EXPECT_EQ(pause_time("500ms"), 11025);
  EXPECT_EQ(pause_time("250ms"), 5513);  // 5512.5, halves up
  EXPECT_EQ(pause_time("1.5s"), 33075);
  EXPECT_EQ(pause_time("0.0001s"), 2);  // 2.205
  EXPECT_EQ(pause_time(" 1s "), 22050);
  EXPECT_EQ(pause_time("0ms"), 0);
  EXPECT_EQ(pause_time("3600s"), MAX_PAUSE_SAMPLES);
  EXPECT_EQ(pause_time("500"), std::nullopt);
  EXPECT_EQ(pause_time("-1s"), std::nullopt);
  EXPECT_EQ(pause_time("ms"), std::nullopt);
  EXPECT_EQ(pause_strength("none"), 0);
  // The strengths fall on round times: 50 ms is 1102.5 samples, rounded up to 1103, medium is 200
  // ms and x-strong 700 ms.
  EXPECT_EQ(pause_strength("x-weak"), 1103);
  EXPECT_EQ(pause_strength("medium"), 4410);
  EXPECT_EQ(pause_strength("x-strong"), 15435);
  EXPECT_EQ(pause_strength("huge"), std::nullopt);
}

TEST(ProsodyValues, EngineSettings) {
  // Larger settings are slower and lower: half the speed is twice the rate.
  EXPECT_EQ(engine_setting(79, 500), 158);
  EXPECT_EQ(engine_setting(79, 1000), 79);
  EXPECT_EQ(engine_setting(79, 2000), 40);  // 39.5, halves up
  // The base setting is divided by the thousandths: 77 * 1000 / 1100 is 70.
  EXPECT_EQ(engine_setting(77, 1100), 70);
  EXPECT_EQ(engine_setting(79, 100), 200);  // clamped to 20..200
  EXPECT_EQ(engine_setting(79, 10000), 20);
}

}  // namespace
