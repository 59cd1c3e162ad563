// The wave tables against their generating rule, and the level map played
// through the chip model.
#include <gtest/gtest.h>

#include <cmath>

#include "data/level_map.h"
#include "data/wave_tables.h"
#include "ym_chip_model.h"

namespace parlanox {
namespace {

TEST(WaveTables, EveryEntryFollowsTheRule) {
  for (int a = 0; a < WAVE_STEPS; ++a)
    for (int p = 0; p < WAVE_PHASES; ++p) {
      auto expected = static_cast<int32_t>(42.5 * a / 15 * std::sin(2 * 3.1416 * p / 256));
      ASSERT_EQ(wave_tables[a][p], expected) << "a " << a << " p " << p;
    }
}

struct WaveEntry {
  int a, p, value;
};

TEST(WaveTables, TellingEntries) {
  const WaveEntry cases[] = {
      {15, 1, 1},   {15, 16, 16}, {15, 20, 20}, {15, 21, 20}, {15, 32, 30},   {15, 48, 39},
      {15, 58, 42}, {15, 70, 42}, {15, 71, 41}, {15, 128, 0}, {15, 192, -42}, {1, 14, 0},
      {1, 15, 1},   {1, 31, 1},   {1, 32, 2},   {1, 96, 2},   {1, 97, 1},     {1, 114, 0},
      {1, 143, -1}, {6, 64, 16},  {12, 64, 33}, {8, 1, 0},    {8, 2, 1},      {8, 10, 5},
      {8, 11, 6},   {8, 64, 22},  {0, 64, 0},
  };
  for (const WaveEntry &c : cases)
    EXPECT_EQ(wave_tables[c.a][c.p], c.value) << "a " << c.a << " p " << c.p;
  EXPECT_EQ(static_cast<uint8_t>(wave_tables[15][192]), 0xD6);
}

// Plays one level-map entry the way the renderer does and samples the chip.
int32_t play_entry(int index, bool noise_frame, uint8_t noise_volume) {
  ym_state ym;
  ym_reset(ym);
  ym_select(ym, YM_REG_MIXER);
  ym_write(ym, noise_frame ? YM_MIX_NOISE_ON_C : YM_MIX_ALL_OFF);
  ym_select(ym, 10);
  ym_write(ym, noise_volume);
  const level_map_entry &e = level_map[index];
  int pairs = noise_frame ? 2 : 3;
  for (int pair = 0; pair < pairs; ++pair) {
    ym_select(ym, e[2 * pair]);
    ym_write(ym, e[2 * pair + 1]);
  }
  return ym_output(ym);  // noise_out is 0 from reset: channel C is silent in noise frames
}

struct EntryCase {
  int index;
  int32_t output;
};

TEST(LevelMap, EntriesPlayedThroughTheChip) {
  const EntryCase cases[] = {
      {0x00, 91}, {0x7E, 1}, {0x7F, 0}, {0x80, 196}, {0x81, 129}, {0xFF, 90}, {0x35, 46},
  };
  for (const EntryCase &c : cases) EXPECT_EQ(play_entry(c.index, false, 0), c.output) << c.index;
}

TEST(LevelMap, NoiseFrameLeavesChannelCAlone) {
  // CB9 sets only A = 12 and B = 11; C keeps the noise volume.
  EXPECT_EQ(play_entry(0x00, true, 15), 44 + 31);
  EXPECT_EQ(play_entry(0x00, false, 15), 44 + 31 + 16);
}

TEST(LevelMap, OutputFallsOverallAsTheLevelRises) {
  // Not entry by entry, but the sum over each eighth of the range falls.
  int32_t previous = 1 << 30;
  for (int group = 0; group < 8; ++group) {
    int32_t sum = 0;
    for (int k = 0; k < 32; ++k) sum += play_entry((0x80 + group * 32 + k) & 0xFF, false, 0);
    EXPECT_LT(sum, previous) << "group " << group;
    previous = sum;
  }
}

}  // namespace
}  // namespace parlanox
