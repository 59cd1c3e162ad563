// The phoneme record and the names of the inventory's rows and index ranges.
#pragma once

#include <cstdint>

namespace parlanox {

// One row of the phoneme inventory, 34 bytes. The syllabic pair rows reuse
// bytes 2-5 for their two phoneme codes (see pair_vowel, pair_consonant).
struct phoneme_def {
  char name[2];          // one-letter names carry a blank as second byte
  uint8_t stressed_len;  // frames when the slot carries a stress digit
  uint8_t default_len;   // frames otherwise; base of the "<" and ">" marks
  uint16_t f1;           // formant targets and boundary bases, Hz
  uint16_t bw1;
  uint16_t f2;
  uint16_t bw2;
  uint16_t f3;
  uint16_t bw3;
  uint8_t rank;          // the higher rank dominates a boundary
  uint8_t f12_blend;     // 0 none, 1 half, other all of the other target
  uint8_t f3_blend;
  uint8_t ext_len;       // frequency movement in the neighbour, frames
  uint8_t int_len;       // frequency movement in this phoneme, frames
  uint8_t a1;
  int8_t a1_locus;
  uint8_t a2;
  int8_t a2_locus;
  uint8_t a3;
  int8_t a3_locus;
  uint8_t noise_amp;     // 0 for a voiced sound
  int8_t noise_locus;
  uint8_t amp_blend;
  uint8_t amp_ext_len;
  uint8_t amp_int_len;
  uint8_t flags;         // SPLIT, VOICED, FRICATIVE
  uint8_t noise_period;  // sound-chip noise period register
};
static_assert(sizeof(phoneme_def) == 34, "a phoneme record is 34 bytes");

constexpr int32_t PHONEME_COUNT = 75;

// A phoneme code is the byte offset of its record: index x 34.
constexpr int32_t PHONEME_CODE_STEP = 34;
constexpr uint16_t code_of(int32_t index) {
  return static_cast<uint16_t>(index * PHONEME_CODE_STEP);
}
constexpr int32_t index_of(uint16_t code) { return code / PHONEME_CODE_STEP; }

// Class bits of phoneme_def::flags.
constexpr uint8_t SPLIT = 0x80;      // the next row continues this sound
constexpr uint8_t VOICED = 0x40;
constexpr uint8_t FRICATIVE = 0x20;

// Index ranges.
constexpr int32_t LAST_VOWEL = 21;        // 0..21, glides WX and YX included
constexpr int32_t FIRST_CONSONANT = 22;   // 22..62
constexpr int32_t LAST_CONSONANT = 62;
constexpr int32_t FIRST_PAUSE = 63;       // "-", ".", ",", "?", blank
constexpr int32_t FIRST_PAIR = 68;        // UL UM UN IL IM IN
constexpr int32_t LAST_PAIR = 73;

// Rows that the passes and the contour name.
constexpr int32_t ROW_EY = 0;
constexpr int32_t ROW_AY = 1;
constexpr int32_t ROW_OY = 2;
constexpr int32_t ROW_AW = 3;
constexpr int32_t ROW_OW = 4;
constexpr int32_t ROW_UW = 5;
constexpr int32_t ROW_AR = 6;
constexpr int32_t ROW_WX = 7;
constexpr int32_t ROW_YX = 8;
constexpr int32_t ROW_IY = 10;
constexpr int32_t ROW_ER = 11;
constexpr int32_t ROW_AA = 16;
constexpr int32_t ROW_AX = 18;
constexpr int32_t ROW_IX = 19;
constexpr int32_t ROW_IH = 20;
constexpr int32_t ROW_CH = 24;
constexpr int32_t ROW_J = 34;
constexpr int32_t ROW_L = 36;
constexpr int32_t ROW_Q = 40;   // the glottal stop put between two vowels
constexpr int32_t ROW_P = 41;   // first rows (closures) of the stops
constexpr int32_t ROW_T = 44;
constexpr int32_t ROW_K = 47;
constexpr int32_t ROW_B = 50;
constexpr int32_t ROW_D = 53;
constexpr int32_t ROW_G = 56;
constexpr int32_t ROW_M = 59;
constexpr int32_t ROW_N = 60;
constexpr int32_t ROW_S = 62;
constexpr int32_t ROW_DASH = 63;
constexpr int32_t ROW_PERIOD = 64;
constexpr int32_t ROW_COMMA = 65;
constexpr int32_t ROW_QUESTION = 66;
constexpr int32_t ROW_BLANK = 67;  // the pause closing every phoneme string
constexpr int32_t ROW_UL = 68;
constexpr int32_t ROW_IN = 73;
constexpr int32_t ROW_END = 74;

}  // namespace parlanox
