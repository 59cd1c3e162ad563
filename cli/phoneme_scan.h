// Reading the phoneme notation the way the engine's parser does, for the
// tool's own bookkeeping: where a piece may be cut, where the first
// character that begins no phoneme name stands, and how many phoneme slots
// a piece will occupy once the engine has added its glides, glottal stops
// and the later rows of stops and affricates.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace parlanox_cli {

// The engine keeps 256 slot records and always closes a piece with a blank
// pause and an end slot; insertions stop silently once 255 are in use.
inline constexpr int SLOT_CAPACITY = 255;

// Row of the first table entry whose name matches c followed by c2, or -1.
int find_phoneme_row(unsigned char c, unsigned char c2);

// One phoneme name with the stress digits and length marks written after
// it. `row` is the table row, UNKNOWN_NAME for a character that begins no
// name, LEADING_MARKS for digits or marks before the first name.
struct phoneme_unit {
  std::size_t start;
  std::size_t length;
  int row;
};
inline constexpr int UNKNOWN_NAME = -1;
inline constexpr int LEADING_MARKS = -2;

std::vector<phoneme_unit> split_phoneme_units(std::string_view phonemes);

// Offset of the first character that begins no phoneme name, if any.
std::optional<std::size_t> first_unknown_name(std::string_view phonemes);

// Number of slots the engine uses for this phoneme string, counting every
// insertion as if the array were unbounded, the closing pause and the end
// slot included. A result of SLOT_CAPACITY or less means nothing is lost;
// -1 means the string holds an unknown name (the engine rejects it whole).
int count_slots(std::string_view phonemes);

}  // namespace parlanox_cli
