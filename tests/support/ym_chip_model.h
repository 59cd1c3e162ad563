// The sound chip stepped clock by clock, as the renderers' yardstick.
//
// Its user steps it at 2 MHz (one ym_clock per clock period) and samples
// ym_output when it wants a level. Call ym_reset before anything else.
#pragma once

#include <cstdint>

#include "synth/ym_chip.h"

namespace parlanox {

struct ym_state {
  uint8_t regs[YM_REGISTERS];
  uint8_t selected;                  // register number latched by ym_select
  uint16_t tone_count[YM_CHANNELS];  // steps into the current half-period
  int32_t tone_out[YM_CHANNELS];     // square-wave outputs, 0 or 1
  uint32_t noise_lfsr;               // only the low 17 bits are ever set
  int32_t noise_count;               // steps since the last noise shift
  int32_t noise_out;                 // last bit shifted out, 0 or 1
};

void ym_reset(ym_state &ym);
void ym_select(ym_state &ym, uint8_t reg);
// Writes the latched register, keeping only the bits the chip stores.
void ym_write(ym_state &ym, uint8_t value);
void ym_clock(ym_state &ym);
// Mixed output of the three channels, 0..381.
int32_t ym_output(const ym_state &ym);

}  // namespace parlanox
