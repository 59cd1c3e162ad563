#include "text/dictionary.h"

#include "common/bytes.h"
#include "data/pron_dict.h"

namespace parlanox {

int32_t dict_compare(const char *query, const char *word) {
  const auto *q = reinterpret_cast<const uint8_t *>(query);
  const auto *w = reinterpret_cast<const uint8_t *>(word);
  while (*q != 0 && *w != 0) {
    const int32_t qc = upper_byte(*q);
    if (qc != *w) return qc - *w;
    ++q;
    ++w;
  }
  return static_cast<int32_t>(upper_byte(*q)) - *w;
}

const char *dict_lookup(const char *query) {
  if (query == nullptr || query[0] == '\0') return nullptr;
  int32_t lo = 0;
  int32_t hi = static_cast<int32_t>(pron_dict_count) - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = dict_compare(query, pron_dict_pool + pron_dict_index[mid].word_offset);
    if (c == 0) return pron_dict_pool + pron_dict_index[mid].pron_offset;
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return nullptr;
}

}  // namespace parlanox
