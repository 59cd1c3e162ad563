// Lookup of a phoneme by its name in the notation.
#pragma once

#include <cstdint>

namespace parlanox {

// The code of the first row whose first name byte equals `first` and whose
// second is a blank or equals `second` (low 8 bits of each compared), or -1.
// Row order decides between one- and two-letter names.
int32_t find_phoneme(int32_t first, int32_t second);

}  // namespace parlanox
