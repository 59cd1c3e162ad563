// Lookup in the pronouncing dictionary.
#pragma once

#include <cstdint>

namespace parlanox {

// Compares a query, upper-cased byte by byte, with a stored (upper-case)
// word: negative if the query sorts first, 0 if equal, positive if after.
int32_t dict_compare(const char *query, const char *word);

// The stored pronunciation of the query in any mix of letter case, or null
// for a null or empty query or a word that is not stored. The pointer is into
// constant data: copy from it, never write or free it. One binary search,
// no allocation.
const char *dict_lookup(const char *query);

}  // namespace parlanox
