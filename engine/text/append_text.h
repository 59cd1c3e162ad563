// The bounded copy that every pronunciation is appended with.
#ifndef PARLANOX_TEXT_APPEND_TEXT_H
#define PARLANOX_TEXT_APPEND_TEXT_H

#include <cstdint>

namespace parlanox {

// Copies source to out[position] onward while the source lasts and the
// target index stays below out_size - 1, so one byte is always left for the
// caller's NUL. Writes no NUL and reports no truncation; returns the number
// of bytes copied.
int32_t append_text(char *out, int32_t position, int32_t out_size, const char *source);

}  // namespace parlanox

#endif  // PARLANOX_TEXT_APPEND_TEXT_H
