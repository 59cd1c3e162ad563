#include "ym_chip_model.h"

#include "data/volume_table.h"

namespace parlanox {
namespace {

// Bits each register keeps: periods' high nibbles, the 5-bit noise period and
// volumes (bit 4 of a volume is stored but never heard), register 13's nibble.
constexpr uint8_t REGISTER_MASK[YM_REGISTERS] = {
    0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF,
};

int32_t tone_period(const ym_state &ym, int32_t channel) {
  int32_t period = ym.regs[2 * channel] + 256 * (ym.regs[2 * channel + 1] & 0x0F);
  return period == 0 ? 1 : period;
}

}  // namespace

void ym_reset(ym_state &ym) {
  ym = ym_state{};
  for (int32_t &out : ym.tone_out) out = 1;
  ym.noise_lfsr = 1;
}

void ym_select(ym_state &ym, uint8_t reg) { ym.selected = reg & 0x0F; }

void ym_write(ym_state &ym, uint8_t value) {
  ym.regs[ym.selected] = value & REGISTER_MASK[ym.selected];
}

// Counters count before they compare, so a level is held for exactly
// `period` steps.
void ym_clock(ym_state &ym) {
  for (int32_t c = 0; c < YM_CHANNELS; ++c) {
    ym.tone_count[c] = static_cast<uint16_t>(ym.tone_count[c] + 1);
    if (ym.tone_count[c] >= tone_period(ym, c)) {
      ym.tone_count[c] = 0;
      ym.tone_out[c] ^= 1;
    }
  }
  int32_t period = ym.regs[YM_REG_NOISE_PERIOD] & 0x1F;
  if (period == 0) period = 1;
  ym.noise_count += 1;
  if (ym.noise_count >= period) {
    ym.noise_count = 0;
    uint32_t bit = ym.noise_lfsr & 1u;
    ym.noise_lfsr >>= 1;
    if (bit != 0) ym.noise_lfsr ^= YM_NOISE_TAPS;
    ym.noise_out = static_cast<int32_t>(bit);
  }
}

// A disabled source counts as permanently high, so a channel with both
// sources off is a constant level: its volume.
int32_t ym_output(const ym_state &ym) {
  uint8_t mixer = ym.regs[YM_REG_MIXER];
  int32_t sum = 0;
  for (int32_t c = 0; c < YM_CHANNELS; ++c) {
    int32_t tone = (mixer >> c) & 1 ? 1 : ym.tone_out[c];
    int32_t noise = (mixer >> (c + 3)) & 1 ? 1 : ym.noise_out;
    if ((tone & noise) != 0) sum += volume_table[ym.regs[YM_REG_VOLUME_A + c] & 0x0F];
  }
  return sum;
}

}  // namespace parlanox
