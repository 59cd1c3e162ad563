#include "text/dictionary.h"

#include "common/bytes.h"

namespace parlanox {
namespace {

// Letters and codes both lie above the shared-prefix bytes and the NUL, so
// one loop runs to the end of a word or of a whole entry.
const uint8_t *skip_letters_and_codes(const uint8_t *p) {
  while (*p >= 'A') ++p;
  return p;
}

// The key of the query's first two letters (see pron_dict.h), or -1 when
// one of them is no letter: such a query is never stored.
int32_t two_letter_key(const char *query) {
  const auto *q = reinterpret_cast<const uint8_t *>(query);
  const uint8_t first = upper_byte(q[0]);
  if (!is_upper_byte(first)) return -1;
  const int32_t key = (first - 'A') * static_cast<int32_t>(PRON_DICT_KEYS_PER_LETTER);
  if (q[1] == 0) return key;
  const uint8_t second = upper_byte(q[1]);
  return is_upper_byte(second) ? key + second - 'A' + 1 : -1;
}

// Spells out the codes at p.
int32_t decode_pronunciation(const uint8_t *p, char *out, int32_t out_size) {
  int32_t length = 0;
  for (; *p >= PRON_DICT_FIRST_CODE; ++p) {
    if (!append_text(out, length, out_size, pron_dict_codes[*p - PRON_DICT_FIRST_CODE])) {
      if (out != nullptr && out_size > 0) out[0] = '\0';
      return -1;
    }
  }
  out[length] = '\0';
  return length;
}

// The codes of the query's entry in a block whose first word sorts before
// the query, or null. The words are visited in order while they sort
// before the query, and matched counts how many leading letters of the
// query the current one has: a next word that shares fewer letters with it
// sorts after the query, and one that shares more sorts before it, so only
// a word sharing exactly matched letters needs its own letters compared.
const uint8_t *find_in_block(const char *query, uint32_t block) {
  const auto *q = reinterpret_cast<const uint8_t *>(query);
  const uint8_t *p = pron_dict_data + pron_dict_block_offsets[block];
  uint32_t matched = 0;
  while (p[matched] != 0 && upper_byte(q[matched]) == p[matched]) ++matched;
  p = skip_letters_and_codes(skip_letters_and_codes(p) + 1);
  const uint32_t first = block * PRON_DICT_BLOCK_ENTRIES;
  const uint32_t entries = pron_dict_count - first < PRON_DICT_BLOCK_ENTRIES
                               ? pron_dict_count - first
                               : PRON_DICT_BLOCK_ENTRIES;
  for (uint32_t i = 1; i < entries; ++i) {
    const uint32_t shared = *p++;
    if (shared < matched) return nullptr;
    if (shared == matched) {
      while (is_upper_byte(*p) && upper_byte(q[matched]) == *p) {
        ++matched;
        ++p;
      }
      if (!is_upper_byte(*p)) {
        if (q[matched] == 0) return p;
      } else if (upper_byte(q[matched]) < *p) {
        return nullptr;
      }
    }
    p = skip_letters_and_codes(p);
  }
  return nullptr;
}

}  // namespace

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

int32_t dict_lookup(const char *query, char *out, int32_t out_size) {
  if (out != nullptr && out_size > 0) out[0] = '\0';
  if (query == nullptr) return 0;
  const int32_t key = two_letter_key(query);
  if (key < 0) return 0;
  // The last block whose first word does not sort after the query: the one
  // before the key's first block unless a block of the key's qualifies.
  int32_t lo = pron_dict_key_blocks[key];
  int32_t hi = static_cast<int32_t>(pron_dict_key_blocks[key + 1]) - 1;
  int32_t block = lo - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const uint8_t *first = pron_dict_data + pron_dict_block_offsets[mid];
    const int32_t c = dict_compare(query, reinterpret_cast<const char *>(first));
    if (c == 0) return decode_pronunciation(skip_letters_and_codes(first) + 1, out, out_size);
    if (c < 0) {
      hi = mid - 1;
    } else {
      block = mid;
      lo = mid + 1;
    }
  }
  if (block < 0) return 0;
  const uint8_t *codes = find_in_block(query, static_cast<uint32_t>(block));
  return codes == nullptr ? 0 : decode_pronunciation(codes, out, out_size);
}

}  // namespace parlanox
