#include "text/phoneme_cut.h"

#include <cstring>

#include "common/bytes.h"
#include "data/phoneme_table.h"

namespace parlanox {
namespace {

bool is_mark(uint8_t c) { return (c >= '1' && c <= '9') || c == '<' || c == '>'; }

// Bytes of the name the parser reads at c followed by next: the first row
// whose first letter is c and whose second is a blank or next decides (a
// one-letter row takes one byte). 0 when no name begins with c.
int32_t name_length(uint8_t c, uint8_t next) {
  for (const phoneme_def &row : phoneme_table) {
    const auto first = static_cast<uint8_t>(row.name[0]);
    const auto second = static_cast<uint8_t>(row.name[1]);
    if (first == c && (second == ' ' || second == next)) return second == ' ' ? 1 : 2;
  }
  return 0;
}

}  // namespace

int32_t whole_names_length(const char *phonemes, int32_t limit) {
  if (phonemes == nullptr || limit <= 0) return 0;
  const auto *p = reinterpret_cast<const uint8_t *>(phonemes);
  int32_t i = 0;
  while (i < limit && p[i] != 0) {
    const uint8_t c = upper_byte(p[i]);
    const int32_t n = is_mark(c) ? 1 : name_length(c, upper_byte(p[i + 1]));
    if (i + n > limit) break;
    i += n > 0 ? n : 1;
  }
  return i;
}

int32_t append_whole_names(char *out, int32_t position, int32_t out_size, const char *source) {
  if (out == nullptr || source == nullptr || position < 0) return 0;
  const int32_t room = out_size - 1 - position;
  if (room <= 0) return 0;
  int32_t length = 0;
  while (length <= room && source[length] != '\0') ++length;
  const int32_t kept = length <= room ? length : whole_names_length(source, room);
  std::memcpy(out + position, source, static_cast<size_t>(kept));
  return kept;
}

}  // namespace parlanox
