// Lookup in the pronouncing dictionary.
#pragma once

#include <cstdint>

#include "data/pron_dict.h"

namespace parlanox {

// Holds every stored pronunciation and its NUL.
inline constexpr int32_t DICT_PRONUNCIATION_SIZE = PRON_DICT_LONGEST_PRONUNCIATION + 1;

// Compares a query, upper-cased byte by byte, with a stored (upper-case)
// word: negative if the query sorts first, 0 if equal, positive if after.
int32_t dict_compare(const char *query, const char *word);

// Writes the stored pronunciation of the query, in any mix of letter case,
// to out with a NUL and returns its length (at least 1). Returns 0 for a
// null or empty query or a word that is not stored, and -1 for a stored
// word whose pronunciation does not fit in out_size - 1 bytes or with a
// null out; out then holds an empty string when out_size is positive. A
// binary search over the first words of the blocks that share the query's
// first two letters, a scan of one block, no allocation.
int32_t dict_lookup(const char *query, char *out, int32_t out_size);

}  // namespace parlanox
