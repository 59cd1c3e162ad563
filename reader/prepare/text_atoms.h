// The working text cut into atoms the reading rules look at: runs of
// blanks, of letters and of digits, and single other characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parlanox::reader::preparation {

enum class atom_kind { space, letters, digits, symbol, marker };

struct atom {
  atom_kind kind;
  uint32_t begin, end;  // positions in the working text
};

std::vector<atom> split_atoms(const std::string &text);

}  // namespace parlanox::reader::preparation
