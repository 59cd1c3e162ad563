// Normalisation from the JavaScript engine the WebAssembly module runs in.
// The module imports the two functions below; the npm package supplies them
// when it instantiates it (web/src/wasm_reader.js), with
// String.prototype.normalize("NFKD") and the property \p{Mn} of its
// regular expressions, in Node and in a browser's worker alike.
#include <cstdint>

#include "normalisation.h"

extern "C" {
// Writes the decomposition's code points to out, at most capacity of them,
// and returns how many it has (which may be more).
__attribute__((import_module("env"), import_name("parlanox_web_decompose_kd"))) int
parlanox_web_decompose_kd(uint32_t c, uint32_t *out, int capacity);

// 1 for a nonspacing mark, else 0.
__attribute__((import_module("env"), import_name("parlanox_web_is_nonspacing_mark"))) int
parlanox_web_is_nonspacing_mark(uint32_t c);
}

namespace parlanox::reader::preparation {

std::u32string decompose_kd(char32_t c) {
  // The longest decomposition in Unicode is 18 characters (U+FDFA).
  constexpr int CAPACITY = 32;
  uint32_t units[CAPACITY];
  const int n = parlanox_web_decompose_kd(static_cast<uint32_t>(c), units, CAPACITY);
  if (n <= 0 || n > CAPACITY) return std::u32string(1, c);
  return std::u32string(units, units + n);
}

bool is_nonspacing_mark(char32_t c) {
  return parlanox_web_is_nonspacing_mark(static_cast<uint32_t>(c)) != 0;
}

}  // namespace parlanox::reader::preparation
