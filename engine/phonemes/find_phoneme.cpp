/*
 * Scans the phoneme table from its first row, so an earlier one-letter name, whose blank matches
 * any second byte, hides later two-letter names with the same first byte.
 */
#include "phonemes/find_phoneme.h"

#include "data/phoneme_table.h"

namespace parlanox {

int32_t find_phoneme(int32_t first, int32_t second) {
  const uint8_t c1 = static_cast<uint8_t>(first);
  const uint8_t c2 = static_cast<uint8_t>(second);
  for (int32_t i = 0; i < PHONEME_COUNT; ++i) {
    const uint8_t n1 = static_cast<uint8_t>(phoneme_table[i].name[0]);
    const uint8_t n2 = static_cast<uint8_t>(phoneme_table[i].name[1]);
    if (n1 == c1 && (n2 == ' ' || n2 == c2)) return code_of(i);
  }
  return -1;
}

}  // namespace parlanox
