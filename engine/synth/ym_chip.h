// A model of a three-voice programmable sound generator of the YM2149 kind:
// 16 registers, three square-wave tones, a 17-bit noise shift register, a
// mixer and a logarithmic volume law. No envelope and no I/O ports;
// registers 11..15 are stored and have no effect.
//
// Its user steps it at 2 MHz (one ym_clock per clock period) and samples
// ym_output when it wants a level. Call ym_reset before anything else.
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr int32_t YM_REGISTERS = 16;
inline constexpr uint8_t YM_REG_NOISE_PERIOD = 6;
inline constexpr uint8_t YM_REG_MIXER = 7;
inline constexpr uint8_t YM_REG_VOLUME_A = 8;  // B and C follow
inline constexpr int32_t YM_CHANNELS = 3;

// Mixer bits: bit c set disables the tone of channel c, bit c+3 its noise.
inline constexpr uint8_t YM_MIX_ALL_OFF = 63;    // every channel a constant level
inline constexpr uint8_t YM_MIX_NOISE_ON_C = 31; // tones off, noise on channel C only

inline constexpr uint32_t YM_NOISE_TAPS = 0x12000;  // bits 16 and 13
inline constexpr int32_t YM_NOISE_CYCLE = 131071;   // states of the 17-bit register

struct ym_state {
  uint8_t regs[YM_REGISTERS];
  uint8_t selected;                // register number latched by ym_select
  uint16_t tone_count[YM_CHANNELS];  // steps into the current half-period
  int32_t tone_out[YM_CHANNELS];     // square-wave outputs, 0 or 1
  uint32_t noise_lfsr;             // only the low 17 bits are ever set
  int32_t noise_count;             // steps since the last noise shift
  int32_t noise_out;               // last bit shifted out, 0 or 1
};

void ym_reset(ym_state &ym);
void ym_select(ym_state &ym, uint8_t reg);
// Writes the latched register, keeping only the bits the chip stores.
void ym_write(ym_state &ym, uint8_t value);
void ym_clock(ym_state &ym);
// Mixed output of the three channels, 0..381.
int32_t ym_output(const ym_state &ym);

}  // namespace parlanox
