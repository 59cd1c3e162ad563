// The registers of a three-voice programmable sound generator of the YM2149
// kind: 16 registers, three square-wave tones, a 17-bit noise shift
// register, a mixer and a logarithmic volume law. No envelope and no I/O
// ports; registers 11..15 are stored and have no effect.
//
// The renderers reproduce the chip's output without running it. The chip
// itself, stepped clock by clock, is a model the tests hold them to
// (tests/support/ym_chip_model.h).
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr int32_t YM_REGISTERS = 16;
inline constexpr uint8_t YM_REG_NOISE_PERIOD = 6;
inline constexpr uint8_t YM_REG_MIXER = 7;
inline constexpr uint8_t YM_REG_VOLUME_A = 8;  // B and C follow
inline constexpr int32_t YM_CHANNELS = 3;

// Mixer bits: bit c set disables the tone of channel c, bit c+3 its noise.
inline constexpr uint8_t YM_MIX_ALL_OFF = 63;     // every channel a constant level
inline constexpr uint8_t YM_MIX_NOISE_ON_C = 31;  // tones off, noise on channel C only

inline constexpr uint32_t YM_NOISE_TAPS = 0x12000;  // bits 16 and 13
inline constexpr int32_t YM_NOISE_CYCLE = 131071;   // states of the 17-bit register

}  // namespace parlanox
