// The manual page parlanox.1, written from the option table that --help
// is made from, so the two cannot disagree.
#pragma once

#include <string>
#include <string_view>

namespace parlanox_cli {

// The page in man(7) markup, for the engine version given.
std::string man_page(std::string_view version);

}  // namespace parlanox_cli
