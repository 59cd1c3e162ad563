#include "data/phoneme_table.h"
#include "phonemes/rewrite_passes.h"
#include "phonemes/slot_insert.h"

namespace parlanox {
namespace {

// The glide that closes a diphthong (rows EY..AR).
constexpr int32_t glide_after(int32_t diphthong) {
  if (diphthong <= ROW_OY) return ROW_YX;
  if (diphthong <= ROW_UW) return ROW_WX;
  return ROW_ER;
}
static_assert(glide_after(ROW_EY) == ROW_YX && glide_after(ROW_AW) == ROW_WX &&
              glide_after(ROW_AR) == ROW_ER);

constexpr bool is_stop_closure(int32_t index) {
  return index == ROW_P || index == ROW_T || index == ROW_K || index == ROW_B ||
         index == ROW_D || index == ROW_G;
}

// AR, IY and ER run into a following vowel without a glottal stop.
constexpr bool takes_glottal_stop(int32_t vowel) {
  return vowel != ROW_AR && vowel != ROW_IY && vowel != ROW_ER;
}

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

}  // namespace parlanox
