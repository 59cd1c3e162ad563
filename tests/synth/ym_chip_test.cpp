// The sound-chip model driven through its registers.
#include <gtest/gtest.h>

#include <vector>

#include "ym_chip_model.h"

namespace parlanox {
namespace {

// The order matters: the write lands in whichever register was selected last.
void poke(ym_state &ym, uint8_t reg, uint8_t value) {
  ym_select(ym, reg);
  ym_write(ym, value);
}

ym_state reset_chip() {
  ym_state ym;
  ym_reset(ym);
  return ym;
}

// Reset leaves the volume registers at 0, so the sum stays 0 however the tone and noise generators
// move.
TEST(YmChip, ResetChipIsSilentWhateverTheGeneratorsDo) {
  ym_state ym = reset_chip();
  for (int i = 0; i < 1000; ++i) {
    ym_clock(ym);
    ASSERT_EQ(ym_output(ym), 0) << "step " << i;
  }
}

struct LevelCase {
  uint8_t a, b, c;
  int32_t output;
};

TEST(YmChip, MixerAllOffGivesConstantVolumeSums) {
  // Volume 15 gives 127 on one channel, so three of them give 381. Only the low four bits count
  // towards the level: 0x1F sounds like 15, and 0x10 is silent.
  const LevelCase cases[] = {
      {15, 15, 15, 381}, {12, 11, 9, 44 + 31 + 16}, {0, 0, 0, 0},
      {1, 2, 0, 2},      {0x1F, 0, 0, 127},         {0x10, 0x10, 0x10, 0},
  };
  for (const LevelCase &c : cases) {
    ym_state ym = reset_chip();
    poke(ym, YM_REG_MIXER, YM_MIX_ALL_OFF);
    poke(ym, 8, c.a);
    poke(ym, 9, c.b);
    poke(ym, 10, c.c);
    // Makes the noise shift on each clock, so a noise bit leaking past the mixer would disturb the
    // constant sum.
    poke(ym, YM_REG_NOISE_PERIOD, 1);
    for (int i = 0; i < 300; ++i) {
      ym_clock(ym);
      ASSERT_EQ(ym_output(ym), c.output) << int(c.a) << " " << int(c.b) << " " << int(c.c);
    }
  }
}

TEST(YmChip, NoiseOnChannelCGatesItsVolume) {
  ym_state ym = reset_chip();
  poke(ym, YM_REG_MIXER, YM_MIX_NOISE_ON_C);
  poke(ym, 10, 15);
  poke(ym, YM_REG_NOISE_PERIOD, 3);
  int highs = 0;
  for (int i = 0; i < 3000; ++i) {
    ym_clock(ym);
    // Channels A and B are at volume 0, so the output is channel C alone: its full 127 while the
    // noise bit is 1, otherwise 0.
    ASSERT_EQ(ym_output(ym), ym.noise_out == 1 ? 127 : 0);
    highs += ym.noise_out;
  }
  // Loose bounds around half of the 3000 steps. They only catch a bit that is stuck or nearly so.
  EXPECT_GT(highs, 500);
  EXPECT_LT(highs, 2500);
}

TEST(YmChip, FirstNoiseBitsFromReset) {
  // Bit i is read after clock i + 1, so the list starts with the result of the first shift and not
  // with the reset state.
  const int32_t expected[24] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  ym_state ym = reset_chip();
  poke(ym, YM_REG_NOISE_PERIOD, 1);
  for (int i = 0; i < 24; ++i) {
    ym_clock(ym);
    EXPECT_EQ(ym.noise_out, expected[i]) << "bit " << i;
  }
}

TEST(YmChip, NoiseRegisterCyclesThroughAllNonZeroStates) {
  ym_state ym = reset_chip();
  poke(ym, YM_REG_NOISE_PERIOD, 0);  // plays as period 1
  // One flag for each 17-bit state. The loop makes YM_NOISE_CYCLE - 1 shifts, which must all give
  // new states other than the starting 1. The single clock after it must bring back 1, which fixes
  // the cycle's exact length.
  std::vector<bool> seen(1u << 17);
  for (int32_t shift = 1; shift < YM_NOISE_CYCLE; ++shift) {
    ym_clock(ym);
    ASSERT_NE(ym.noise_lfsr, 1u) << "back at the start after " << shift;
    ASSERT_LT(ym.noise_lfsr, 1u << 17);
    ASSERT_FALSE(seen[ym.noise_lfsr]) << "state repeated at " << shift;
    seen[ym.noise_lfsr] = true;
  }
  ym_clock(ym);
  EXPECT_EQ(ym.noise_lfsr, 1u);
}

TEST(YmChip, NoiseShiftsOncePerPeriodAndKeepsItsCountAcrossWrites) {
  ym_state ym = reset_chip();
  poke(ym, YM_REG_NOISE_PERIOD, 31);
  for (int i = 0; i < 30; ++i) ym_clock(ym);
  EXPECT_EQ(ym.noise_lfsr, 1u) << "no shift before 31 steps";
  ym_clock(ym);
  EXPECT_NE(ym.noise_lfsr, 1u);
  for (int i = 0; i < 20; ++i) ym_clock(ym);
  uint32_t before = ym.noise_lfsr;
  // The write keeps the running count, so the next clock takes it to 21, beyond the new period.
  // The shift must still come at once and set the count to 0. A test for equality with 5 would
  // miss it.
  poke(ym, YM_REG_NOISE_PERIOD, 5);  // the count of 20 is already past 5
  ym_clock(ym);
  EXPECT_NE(ym.noise_lfsr, before);
  EXPECT_EQ(ym.noise_count, 0);
}

// Tone A alone enabled: the output is its volume while the square wave is high.
std::vector<int32_t> tone_a_levels(uint8_t period_low, uint8_t period_high, int steps) {
  ym_state ym = reset_chip();
  // All of the low six bits are set except bit 0, the one for tone A.
  poke(ym, YM_REG_MIXER, 0x3E);
  poke(ym, 8, 15);
  poke(ym, 0, period_low);
  poke(ym, 1, period_high);
  std::vector<int32_t> levels;
  for (int i = 0; i < steps; ++i) {
    ym_clock(ym);
    levels.push_back(ym_output(ym) == 127 ? 1 : 0);
  }
  return levels;
}

TEST(YmChip, ToneHoldsEachLevelForItsPeriod) {
  // The wave starts high and is read after each clock. With period 3 the third clock inverts it,
  // so the first run shows only two highs and later runs show three. With period 1 the first clock
  // already inverts it.
  EXPECT_EQ(tone_a_levels(3, 0, 12), (std::vector<int32_t>{1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1}));
  EXPECT_EQ(tone_a_levels(0, 0, 6), (std::vector<int32_t>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(tone_a_levels(0, 0, 64), tone_a_levels(1, 0, 64)) << "period 0 plays as 1";
  // 0x10 in the high register is masked away: still period 0, i.e. 1.
  EXPECT_EQ(tone_a_levels(0, 0x10, 64), tone_a_levels(1, 0, 64));
  // 256 x 1 + 0: the first inversion comes after 256 steps.
  std::vector<int32_t> slow = tone_a_levels(0, 1, 257);
  // Index 254 is read after clock 255, still high. Index 255 is read after clock 256, the first
  // inversion.
  EXPECT_EQ(slow[254], 1);
  EXPECT_EQ(slow[255], 0);
}

TEST(YmChip, WritesKeepOnlyTheStoredBits) {
  // The high halves of the tone periods keep four bits, and the noise period and the three volumes
  // keep five. The inner loop also checks that a write does not spill into other registers.
  const uint8_t stored[YM_REGISTERS] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                        0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
  for (uint8_t reg = 0; reg < YM_REGISTERS; ++reg) {
    ym_state ym = reset_chip();
    poke(ym, reg, 0xFF);
    EXPECT_EQ(ym.regs[reg], stored[reg]) << "register " << int(reg);
    for (uint8_t other = 0; other < YM_REGISTERS; ++other) {
      if (other == reg) continue;
      EXPECT_EQ(ym.regs[other], 0) << "register " << int(other);
    }
  }
}

TEST(YmChip, SelectKeepsTheLowNibbleAndLatches) {
  ym_state ym = reset_chip();
  // 0x17 has the low nibble 7, so register 7 is selected.
  ym_select(ym, 0x17);
  ym_write(ym, 0x3F);
  ym_write(ym, 0x21);  // a second write lands in the same register
  EXPECT_EQ(ym.selected, 7);
  EXPECT_EQ(ym.regs[7], 0x21);
}

// Two chips get the same settings and clocks and differ only in registers 11 to 15, so a
// difference in output can come only from those.
TEST(YmChip, RegistersElevenToFifteenAreNotHeard) {
  ym_state plain = reset_chip();
  ym_state poked = reset_chip();
  for (ym_state *ym : {&plain, &poked}) {
    poke(*ym, YM_REG_MIXER, YM_MIX_NOISE_ON_C);
    poke(*ym, 8, 9);
    poke(*ym, 10, 13);
  }
  for (uint8_t reg = 11; reg < YM_REGISTERS; ++reg) poke(poked, reg, 0xA5);
  for (int i = 0; i < 2000; ++i) {
    ym_clock(plain);
    ym_clock(poked);
    ASSERT_EQ(ym_output(plain), ym_output(poked));
  }
}

}  // namespace
}  // namespace parlanox
