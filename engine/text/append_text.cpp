/*
 * Appends bounded text, returning 0 alike for refused arguments, an empty source or no room.
 */
#include "text/append_text.h"

namespace parlanox {

int32_t append_text(char *out, int32_t position, int32_t out_size, const char *source) {
  if (out == nullptr || source == nullptr || position < 0) return 0;
  int32_t copied = 0;
  // With out_size 8, position 5 takes at most two bytes.
  while (source[copied] != '\0' && position + copied < out_size - 1) {
    out[position + copied] = source[copied];
    ++copied;
  }
  return copied;
}

}  // namespace parlanox
