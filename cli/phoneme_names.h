// The names of the phoneme notation, row by row in the engine's table order.
//
// The tool needs them for two jobs the library does not report on: naming
// the first character of a phoneme input that begins no phoneme name, and
// counting how many slots a piece will occupy so that no piece loses
// phonemes to the engine's fixed slot array. Lookups must find the first
// matching row, exactly as the engine does, so the order matters.
#pragma once

#include <array>
#include <string_view>

namespace parlanox_cli {

inline constexpr int PHONEME_ROWS = 75;

// Two characters per row; one-letter names carry a blank as second byte, so
// they match whatever follows them. Rows:
//   0-21 vowels and glides, 22-62 consonants (stops and affricates take two
//   or three rows), 63-67 pauses (the last is the blank), 68-73 syllabic
//   pairs, 74 the end row.
inline constexpr std::array<std::string_view, PHONEME_ROWS> phoneme_row_names = {
    // 0-21: vowels and glides
    "EY", "AY", "OY", "AW", "OW", "UW", "AR", "WX", "YX", "AE", "IY",
    "ER", "AO", "UX", "UH", "AH", "AA", "OH", "AX", "IX", "IH", "EH",
    // 22-40: consonants
    "DH", "ZH", "CH", "CH", "LX", "RX", "SH", "NX", "TH", "/H",
    "V ", "Z ", "J ", "J ", "L ", "R ", "W ", "Y ", "Q ",
    // 41-58: stops, three rows each
    "P ", "P ", "P ", "T ", "T ", "T ", "K ", "K ", "K ",
    "B ", "B ", "B ", "D ", "D ", "D ", "G ", "G ", "G ",
    // 59-62
    "M ", "N ", "F ", "S ",
    // 63-67: pauses
    "- ", ". ", ", ", "? ", "  ",
    // 68-73: syllabic pairs
    "UL", "UM", "UN", "IL", "IM", "IN",
    // 74: end row
    "\xFF\xFF",
};

static_assert(phoneme_row_names[0] == "EY" && phoneme_row_names[21] == "EH");
static_assert(phoneme_row_names[31] == "/H" && phoneme_row_names[40] == "Q ");
static_assert(phoneme_row_names[62] == "S " && phoneme_row_names[67] == "  ");
static_assert(phoneme_row_names[73] == "IN");

// Row ranges the slot count depends on.
inline constexpr int LAST_VOWEL_ROW = 21;
inline constexpr int FIRST_PAUSE_ROW = 63;
inline constexpr int BLANK_ROW = 67;
inline constexpr int FIRST_PAIR_ROW = 68;
inline constexpr int LAST_PAIR_ROW = 73;
inline constexpr int END_ROW = 74;

}  // namespace parlanox_cli
