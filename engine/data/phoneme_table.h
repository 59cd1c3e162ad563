// The 75-row phoneme inventory, assembled at compile time from the row
// tables: sounds and pauses (0-67), syllabic pairs (68-73) and the end row
// (74). A phoneme's code is its index x 34.
#pragma once

#include <array>
#include <cstdint>

#include "data/phoneme_def.h"
#include "data/phoneme_rows.h"

namespace parlanox {

namespace phoneme_table_detail {

constexpr phoneme_def sound_row(const phoneme_freq_row &f, const phoneme_amp_row &a) {
  phoneme_def d{};
  d.name[0] = f.name[0];
  d.name[1] = f.name[1] == '\0' ? ' ' : f.name[1];
  d.stressed_len = f.stressed_len;
  d.default_len = f.default_len;
  d.f1 = f.f1;
  d.bw1 = f.bw1;
  d.f2 = f.f2;
  d.bw2 = f.bw2;
  d.f3 = f.f3;
  d.bw3 = f.bw3;
  d.rank = f.rank;
  d.f12_blend = f.f12_blend;
  d.f3_blend = f.f3_blend;
  d.ext_len = f.ext_len;
  d.int_len = f.int_len;
  d.a1 = a.a1;
  d.a1_locus = a.a1_locus;
  d.a2 = a.a2;
  d.a2_locus = a.a2_locus;
  d.a3 = a.a3;
  d.a3_locus = a.a3_locus;
  d.noise_amp = a.noise_amp;
  d.noise_locus = a.noise_locus;
  d.amp_blend = a.amp_blend;
  d.amp_ext_len = a.amp_ext_len;
  d.amp_int_len = a.amp_int_len;
  d.flags = a.flags;
  d.noise_period = a.noise_period;
  return d;
}

// A pair row keeps its vowel code in the bytes of the two lengths and its
// consonant code in those of f1, as big-endian words; all else is zero.
constexpr phoneme_def pair_row(const phoneme_pair_row &p) {
  phoneme_def d{};
  d.name[0] = p.name[0];
  d.name[1] = p.name[1];
  d.stressed_len = static_cast<uint8_t>(p.pair_vowel >> 8);
  d.default_len = static_cast<uint8_t>(p.pair_vowel & 0xFF);
  d.f1 = p.pair_consonant;
  return d;
}

constexpr phoneme_def end_row() {
  phoneme_def d{};
  d.name[0] = static_cast<char>(0xFF);
  d.name[1] = static_cast<char>(0xFF);
  d.stressed_len = 255;
  d.default_len = 255;
  d.flags = 0xFF;
  d.noise_period = 255;
  return d;
}

constexpr std::array<phoneme_def, PHONEME_COUNT> assemble() {
  std::array<phoneme_def, PHONEME_COUNT> table{};
  for (int32_t i = 0; i < SOUND_ROW_COUNT; ++i) {
    table[i] = sound_row(phoneme_freq_rows[i], phoneme_amp_rows[i]);
  }
  for (int32_t i = 0; i < PAIR_ROW_COUNT; ++i) {
    table[FIRST_PAIR + i] = pair_row(phoneme_pair_rows[i]);
  }
  table[ROW_END] = end_row();
  return table;
}

}  // namespace phoneme_table_detail

inline constexpr std::array<phoneme_def, PHONEME_COUNT> phoneme_table =
    phoneme_table_detail::assemble();

// The two phoneme codes that a syllabic pair row (68-73) stands for.
constexpr uint16_t pair_vowel(const phoneme_def &row) {
  return static_cast<uint16_t>(row.stressed_len << 8 | row.default_len);
}
constexpr uint16_t pair_consonant(const phoneme_def &row) { return row.f1; }

}  // namespace parlanox
