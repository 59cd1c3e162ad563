// The manual page parlanox.1, written from the option table that --help
// is made from, so the two cannot disagree.
#pragma once

#include <string>
#include <string_view>

namespace parlanox_cli {

// The page in man(7) markup, for the engine version given, naming where
// the phoneme notation's description is installed.
std::string man_page(std::string_view version, std::string_view phoneme_notes);

}  // namespace parlanox_cli
