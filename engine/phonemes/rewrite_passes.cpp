// The five rewrite passes, in the order they run (rewrite_passes.h), and
// the one way they grow a slot array.
#include "phonemes/rewrite_passes.h"

#include "data/phoneme_table.h"

namespace parlanox {
namespace {

// The largest count at which a pass may still insert: one record more and
// the terminating slot would leave the array.
constexpr int32_t INSERT_LIMIT = MAX_SLOTS - 1;

// Moves slots after + 1 .. count - 1 up one record, writes `slot` at
// after + 1 and adds 1 to count. Does nothing (and returns false) once the
// count has reached INSERT_LIMIT or when `after` is not a slot in use.
bool insert_slot(phoneme_slot *slots, int32_t *count, int32_t after, phoneme_slot slot) {
  const int32_t n = *count;
  if (n >= INSERT_LIMIT || after < 0 || after >= n) return false;
  for (int32_t k = n; k > after + 1; --k) slots[k] = slots[k - 1];
  slots[after + 1] = slot;
  *count = n + 1;
  return true;
}

// The count a pass works with: never more than the array holds.
constexpr int32_t clamp_count(int32_t count) {
  return count < 0 ? 0 : (count > MAX_SLOTS ? MAX_SLOTS : count);
}

// The glide that closes a diphthong (rows EY..AR).
constexpr int32_t glide_after(int32_t diphthong) {
  if (diphthong <= ROW_OY) return ROW_YX;
  if (diphthong <= ROW_UW) return ROW_WX;
  return ROW_ER;
}
static_assert(glide_after(ROW_EY) == ROW_YX && glide_after(ROW_AW) == ROW_WX &&
              glide_after(ROW_AR) == ROW_ER);

constexpr bool is_stop_closure(int32_t index) {
  return index == ROW_P || index == ROW_T || index == ROW_K || index == ROW_B || index == ROW_D ||
         index == ROW_G;
}

// AR, IY and ER run into a following vowel without a glottal stop.
constexpr bool takes_glottal_stop(int32_t vowel) {
  return vowel != ROW_AR && vowel != ROW_IY && vowel != ROW_ER;
}

// Half as long again, plus one frame, in 8 bits.
uint8_t lengthened(uint8_t length) { return static_cast<uint8_t>(length + (length >> 1) + 1); }

}  // namespace

void expand_phonemes(phoneme_slot *slots, int32_t *count) {
  int32_t n = clamp_count(*count);
  for (int32_t j = 0; j < n && !is_end(slots[j]); ++j) {
    const int32_t idx = slot_index(slots[j]);

    // A glide inserted here is visited by the rest of this step, so a
    // diphthong before a vowel gets its glottal stop after the glide.
    if (idx <= ROW_AR &&
        insert_slot(slots, &n, j, phoneme_slot{code_of(glide_after(idx)), slots[j].mark, 0})) {
      ++j;
    }

    if (idx >= FIRST_PAIR && idx <= LAST_PAIR) {
      const phoneme_def &pair = phoneme_table[idx];
      slots[j].phon = pair_vowel(pair);
      insert_slot(slots, &n, j, phoneme_slot{pair_consonant(pair), slots[j].mark, 0});
    }

    const int32_t cur = slot_index(slots[j]);
    const bool next_exists = j + 1 < n && !is_end(slots[j + 1]);
    if (cur <= LAST_VOWEL && next_exists && slot_index(slots[j + 1]) <= LAST_VOWEL &&
        takes_glottal_stop(cur)) {
      insert_slot(slots, &n, j, phoneme_slot{code_of(ROW_Q), 0, 0});
    }

    // A stop before a pause, a pair not yet opened or the end is released
    // without its closure: the sound starts from its second row.
    if (is_stop_closure(cur) && (!next_exists || slot_index(slots[j + 1]) >= FIRST_PAUSE)) {
      slots[j].phon = code_of(cur + 1);
    }
  }
  *count = n;
}

void spread_stress(phoneme_slot *slots, int32_t count) {
  const int32_t n = clamp_count(count);
  for (int32_t i = 0; i < n && !is_end(slots[i]); ++i) {
    const int32_t idx = slot_index(slots[i]);
    if (idx < FIRST_CONSONANT || idx > LAST_CONSONANT) continue;
    if (i + 1 >= n || is_end(slots[i + 1])) continue;
    const phoneme_slot &next = slots[i + 1];
    if (slot_index(next) <= LAST_VOWEL && next.mark != 0 && next.mark != 0xFF) {
      slots[i].mark = next.mark;
    }
  }
}

void split_phonemes(phoneme_slot *slots, int32_t *count) {
  int32_t n = clamp_count(*count);
  // The inserted row is visited next, so a chain continues while its rows
  // carry the bit.
  for (int32_t j = 0; j < n && !is_end(slots[j]); ++j) {
    const int32_t idx = slot_index(slots[j]);
    if (idx >= PHONEME_COUNT || (phoneme_table[idx].flags & SPLIT) == 0) continue;
    const uint16_t next_row = static_cast<uint16_t>(slots[j].phon + PHONEME_CODE_STEP);
    insert_slot(slots, &n, j, phoneme_slot{next_row, slots[j].mark, 0});
  }
  *count = n;
}

void assign_lengths(phoneme_slot *slots, int32_t count) {
  const int32_t n = clamp_count(count);
  for (int32_t i = 0; i < n && !is_end(slots[i]); ++i) {
    const int32_t idx = slot_index(slots[i]);
    if (idx >= PHONEME_COUNT) continue;
    const phoneme_def &row = phoneme_table[idx];
    const uint8_t m = slots[i].mark;
    uint8_t length = row.default_len;
    // Length marks work from the default length and win over stress.
    if (m & MARK_LONGER) {
      length = lengthened(length);
    } else if (m & MARK_SHORTER) {
      length = static_cast<uint8_t>((length >> 1) + 1);
    } else if (m >= 1 && m <= 9) {
      length = row.stressed_len;
    }
    slots[i].mark = m & STRESS_BITS;
    slots[i].length = length;
  }
}

void lengthen_before_pause(phoneme_slot *slots, int32_t count) {
  const int32_t n = clamp_count(count);
  for (int32_t i = 0; i < n && !is_end(slots[i]); ++i) {
    const int32_t idx = slot_index(slots[i]);
    if (idx >= PHONEME_COUNT || idx < ROW_PERIOD) continue;
    // The walk ends at a vowel or at the previous pause, so nothing is
    // lengthened twice.
    for (int32_t k = i - 1; k >= 0; --k) {
      const int32_t back = slot_index(slots[k]);
      if (back >= ROW_PERIOD || back <= LAST_VOWEL) break;
      const uint8_t flags = phoneme_table[back].flags;
      if ((flags & FRICATIVE) && !(flags & VOICED)) continue;
      slots[k].length = lengthened(slots[k].length);
    }
  }
}

}  // namespace parlanox
