// First stage of preparation: UTF-8 in, ASCII with marker bytes out
// (working_text.h). Bad bytes are read as Windows-1252, other scripts are
// transliterated, emoji named, and the few symbols the reading rules need
// become markers; every byte keeps the input offset it came from.
#pragma once

#include <string_view>

#include "working_text.h"

namespace parlanox::reader::preparation {

working_text to_working_text(std::string_view utf8, bool keep_inline_codes);

}  // namespace parlanox::reader::preparation
