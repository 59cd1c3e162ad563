// The vowel names after which stress marking may insert the primary-stress
// digit, searched front to back: the engine's vowels without the glides WX
// and YX.
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr int32_t STRESS_VOWEL_COUNT = 20;

// Each entry: the two letters of the name and a NUL.
inline constexpr char stress_vowels[STRESS_VOWEL_COUNT][3] = {
    /*  1 */ "EY", /*  2 */ "AY", /*  3 */ "OY", /*  4 */ "AW", /*  5 */ "OW",
    /*  6 */ "UW", /*  7 */ "AR", /*  8 */ "AE", /*  9 */ "IY", /* 10 */ "ER",
    /* 11 */ "AO", /* 12 */ "UX", /* 13 */ "UH", /* 14 */ "AH", /* 15 */ "AA",
    /* 16 */ "OH", /* 17 */ "AX", /* 18 */ "IX", /* 19 */ "IH", /* 20 */ "EH",
};

static_assert(stress_vowels[0][0] == 'E' && stress_vowels[19][1] == 'H');

}  // namespace parlanox
