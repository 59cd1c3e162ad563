// The two questions script_to_ascii_normalised.cpp asks of a platform that
// has Unicode normalisation but no ICU: Windows answers them with its own
// system calls (normalisation_windows.cpp), the WebAssembly module asks the
// JavaScript engine it runs in (normalisation_javascript.cpp).
#pragma once

#include <string>

namespace parlanox::reader::preparation {

// The compatibility decomposition (form KD) of c: c itself when it has
// none, or when the platform could not say.
std::u32string decompose_kd(char32_t c);

// True for a nonspacing combining mark (general category Mn).
bool is_nonspacing_mark(char32_t c);

}  // namespace parlanox::reader::preparation
