// Compile-time checks of the generated wave tables: a table that was edited
// by hand or generated with another rule fails to build.
#include "data/wave_tables.h"

namespace parlanox {
namespace {

static_assert(sizeof(wave_tables) == 4096, "16 tables of 256 one-byte entries");

constexpr int8_t PEAKS[WAVE_STEPS] = {0,  2,  5,  8,  11, 14, 16, 19,
                                      22, 25, 28, 31, 33, 36, 39, 42};

constexpr bool peaks_match() {
  for (int32_t a = 0; a < WAVE_STEPS; ++a) {
    int32_t peak = 0;
    for (int32_t p = 0; p < WAVE_PHASES; ++p)
      peak = wave_tables[a][p] > peak ? wave_tables[a][p] : peak;
    if (peak != PEAKS[a]) return false;
  }
  return true;
}
static_assert(peaks_match(), "table a peaks at the listed value");

// Odd about half a period, even about the quarter period.
constexpr bool symmetric() {
  for (int32_t a = 0; a < WAVE_STEPS; ++a) {
    if (wave_tables[a][0] != 0 || wave_tables[a][128] != 0) return false;
    for (int32_t p = 0; p < 128; ++p)
      if (wave_tables[a][p + 128] != -wave_tables[a][p]) return false;
    for (int32_t p = 1; p < 128; ++p)
      if (wave_tables[a][128 - p] != wave_tables[a][p]) return false;
  }
  return true;
}
static_assert(symmetric(), "every table is a symmetric sine period");

constexpr bool range_is(int32_t a, int32_t first, int32_t last, int8_t value) {
  for (int32_t p = first; p <= last; ++p)
    if (wave_tables[a][p] != value) return false;
  return true;
}

static_assert(wave_tables[15][1] == 1 && wave_tables[15][16] == 16);
static_assert(wave_tables[15][20] == 20 && wave_tables[15][21] == 20);
static_assert(wave_tables[15][32] == 30 && wave_tables[15][48] == 39);
static_assert(range_is(15, 58, 70, 42) && wave_tables[15][71] == 41);
static_assert(wave_tables[15][192] == -42);
static_assert(wave_tables[1][14] == 0 && wave_tables[1][15] == 1 && wave_tables[1][31] == 1);
static_assert(range_is(1, 32, 96, 2) && wave_tables[1][97] == 1);
static_assert(wave_tables[1][114] == 0 && wave_tables[1][143] == -1);
// Pi as 3.1416 puts these just below 17 and 34.
static_assert(wave_tables[6][64] == 16 && wave_tables[12][64] == 33);
static_assert(wave_tables[8][1] == 0 && wave_tables[8][2] == 1);
static_assert(wave_tables[8][10] == 5 && wave_tables[8][11] == 6 && wave_tables[8][64] == 22);

}  // namespace
}  // namespace parlanox
