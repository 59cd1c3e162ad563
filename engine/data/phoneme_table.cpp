// Compile-time checks of the phoneme inventory: a slip in the row tables
// fails the build instead of a frame.
#include "data/phoneme_table.h"

namespace parlanox {
namespace {

// Reads past a terminator: when the first two bytes match, the third is compared too, so both
// names need three readable bytes even if they hold one letter.
constexpr bool same_name(const char *a, const char *b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The assembled record takes its name from the frequency row alone, so an amplitude row out of
// step would otherwise go unnoticed and lend its values to the wrong sound.
constexpr bool halves_agree() {
  for (int32_t i = 0; i < SOUND_ROW_COUNT; ++i) {
    if (!same_name(phoneme_freq_rows[i].name, phoneme_amp_rows[i].name)) return false;
  }
  return true;
}

// Lookup by name takes the first row whose first letter matches and whose
// second byte is a blank, so every two-letter name must precede the
// one-letter name with the same first letter.
constexpr bool two_letter_names_first() {
  // The scan includes the pair rows, so a one-letter "U" or "I" among the sounds would fail here
  // because UL and IL come later.
  for (int32_t i = 0; i < PHONEME_COUNT; ++i) {
    if (phoneme_table[i].name[1] != ' ') continue;
    for (int32_t j = i + 1; j < PHONEME_COUNT; ++j) {
      if (phoneme_table[j].name[0] == phoneme_table[i].name[0] &&
          phoneme_table[j].name[1] != ' ') {
        return false;
      }
    }
  }
  return true;
}

// Bits 0 to 4 lie outside the three class bits. The end row is left out because its flags are
// 0xFF.
constexpr bool low_flag_bits_clear() {
  for (int32_t i = 0; i < ROW_END; ++i) {
    if ((phoneme_table[i].flags & 0x1F) != 0) return false;
  }
  return true;
}

// The rows that carry SPLIT, exactly: CH, J and the first two rows of
// each stop.
constexpr bool split_rows_are_the_chains() {
  for (int32_t i = 0; i < ROW_END; ++i) {
    // Stops take three rows each from ROW_P to ROW_G + 2, that is 41 to 58. For P, rows 41 and 42
    // give remainders 0 and 1 and must be split; row 43 gives 2 and ends the chain.
    const bool stop = i >= ROW_P && i <= ROW_G + 2 && (i - ROW_P) % 3 != 2;
    const bool expected = i == ROW_CH || i == ROW_J || stop;
    // Comparing for equality catches a stray SPLIT as well as a missing one.
    if (((phoneme_table[i].flags & SPLIT) != 0) != expected) return false;
  }
  return true;
}

// The strict bound below 31 also rules out a tie between a sound and a pause.
constexpr bool pauses_outrank_all() {
  for (int32_t i = 0; i < FIRST_PAUSE; ++i) {
    if (phoneme_table[i].rank >= 31) return false;
  }
  for (int32_t i = FIRST_PAUSE; i < FIRST_PAIR; ++i) {
    if (phoneme_table[i].rank != 31) return false;
  }
  return true;
}

// Assembly starts from a zeroed table, so too few source rows would leave blank records without an
// error.
static_assert(PHONEME_COUNT == SOUND_ROW_COUNT + PAIR_ROW_COUNT + 1);
static_assert(halves_agree(), "the two column groups disagree on a name");
static_assert(two_letter_names_first());
static_assert(low_flag_bits_clear());
static_assert(split_rows_are_the_chains());
static_assert(pauses_outrank_all());

static_assert(code_of(ROW_Q) == 1360 && code_of(ROW_BLANK) == 2278 && code_of(ROW_END) == 2516);
static_assert(phoneme_table[0].name[0] == 'E' && phoneme_table[0].name[1] == 'Y');
static_assert(phoneme_table[ROW_AA].f1 == 610 && phoneme_table[ROW_AA].bw2 == 470 &&
              phoneme_table[ROW_AA].stressed_len == 15 && phoneme_table[ROW_AA].default_len == 11);
static_assert(phoneme_table[ROW_OY].a2_locus == 44 && phoneme_table[ROW_OY].rank == 2);
static_assert(phoneme_table[31].name[0] == '/' && phoneme_table[31].a1_locus == -14 &&
              phoneme_table[31].a3_locus == -7 && phoneme_table[31].noise_period == 26);
static_assert(phoneme_table[ROW_M].rank == 8 && phoneme_table[ROW_M].ext_len == 1 &&
              phoneme_table[ROW_M].f3_blend == 2 && phoneme_table[ROW_M].amp_blend == 0);
static_assert(phoneme_table[ROW_J].f3 == 3880 && phoneme_table[ROW_S].flags == FRICATIVE);
static_assert(phoneme_table[ROW_BLANK].name[0] == ' ' && phoneme_table[ROW_BLANK].name[1] == ' ' &&
              phoneme_table[ROW_BLANK].default_len == 0);
static_assert(phoneme_table[ROW_PERIOD].default_len == 18 &&
              phoneme_table[ROW_PERIOD].amp_ext_len == 3 &&
              phoneme_table[ROW_PERIOD].a1_locus == -10);

// Checks the split into bytes: AX is 18 x 34 = 612, held as 2 and 100, and 2 x 256 + 100 gives 612
// again.
static_assert(pair_vowel(phoneme_table[ROW_UL]) == code_of(ROW_AX) &&
              pair_consonant(phoneme_table[ROW_UL]) == code_of(ROW_L));
static_assert(pair_vowel(phoneme_table[ROW_IN]) == code_of(ROW_IX) &&
              pair_consonant(phoneme_table[ROW_IN]) == code_of(ROW_N));
static_assert(pair_consonant(phoneme_table[ROW_UL + 1]) == code_of(ROW_M));
static_assert(phoneme_table[ROW_IN].name[0] == 'I' && phoneme_table[ROW_IN].name[1] == 'N' &&
              phoneme_table[ROW_IN].rank == 0);

// Without the casts, a signed char would read as -1 and never equal 0xFF.
static_assert(static_cast<uint8_t>(phoneme_table[ROW_END].name[0]) == 0xFF &&
              static_cast<uint8_t>(phoneme_table[ROW_END].name[1]) == 0xFF);
static_assert(phoneme_table[ROW_END].stressed_len == 255 &&
              phoneme_table[ROW_END].default_len == 255 && phoneme_table[ROW_END].flags == 0xFF &&
              phoneme_table[ROW_END].noise_period == 255 && phoneme_table[ROW_END].f1 == 0 &&
              phoneme_table[ROW_END].rank == 0);

}  // namespace
}  // namespace parlanox
