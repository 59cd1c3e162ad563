#include "text/number_reader.h"

#include "data/number_words.h"
#include "text/dictionary.h"
#include "text/phoneme_cut.h"
#include "text/stress.h"
#include "text/text_bytes.h"

namespace parlanox {
namespace {

constexpr int32_t GROUP_COUNT = 5;
constexpr int32_t NUMBER_WORD_SIZE = 64;   // one word, at most 63 characters
constexpr int32_t STRESSED_SIZE = 256;     // a rule-made word, at most 255 bytes

}  // namespace

int32_t append_bounded(char *out, int32_t &pos, int32_t capacity, const char *piece) {
  for (const char *p = piece; *p != '\0'; ++p) {
    if (pos >= capacity - 1) return -1;
    out[pos++] = *p;
  }
  return 0;
}

int32_t group_to_words(int32_t value, char *out, int32_t &pos, int32_t capacity) {
  if (value < 0 || value > 999) return -1;
  if (value >= 100) {
    if (append_bounded(out, pos, capacity, ones_words[value / 100]) < 0) return -1;
    if (append_bounded(out, pos, capacity, HUNDRED_WORD) < 0) return -1;
    value %= 100;
    if (value > 0 && append_bounded(out, pos, capacity, WORD_SEPARATOR) < 0) return -1;
  }
  if (value >= 20) {
    if (append_bounded(out, pos, capacity, tens_words[value / 10]) < 0) return -1;
    value %= 10;
    if (value > 0) {
      if (append_bounded(out, pos, capacity, WORD_SEPARATOR) < 0) return -1;
      if (append_bounded(out, pos, capacity, ones_words[value]) < 0) return -1;
    }
  } else if (value > 0) {
    if (append_bounded(out, pos, capacity, ones_words[value]) < 0) return -1;
  }
  return 0;
}

int32_t number_to_words(const char *text, char *out, int32_t capacity) {
  if (text == nullptr || out == nullptr || capacity <= 0) return -1;
  const auto *p = reinterpret_cast<const uint8_t *>(text);
  const bool negative = *p == '-';
  if (negative) ++p;
  if (*p == 0) return -1;

  int32_t digits = 0;
  while (p[digits] != 0) {
    if (!is_digit_byte(p[digits])) return -1;
    ++digits;
  }
  while (digits > 1 && *p == '0') {
    ++p;
    --digits;
  }

  // Zero has no sign.
  if (digits == 1 && *p == '0') {
    if (capacity < 5) return -1;
    int32_t pos = 0;
    append_bounded(out, pos, capacity, "zero");
    out[pos] = '\0';
    return pos;
  }
  if (digits > NUMBER_MAX_DIGITS) return -1;

  // Groups of three digits from the right, units first.
  int32_t groups[GROUP_COUNT] = {};
  int32_t filled = 0;
  for (int32_t end = digits; end > 0; end -= 3) {
    const int32_t begin = end > 3 ? end - 3 : 0;
    int32_t value = 0;
    for (int32_t i = begin; i < end; ++i) value = value * 10 + (p[i] - '0');
    groups[filled++] = value;
  }

  int32_t pos = 0;
  if (negative && append_bounded(out, pos, capacity, MINUS_PREFIX) < 0) return -1;
  bool written = false;
  for (int32_t g = filled - 1; g >= 0; --g) {
    if (groups[g] == 0) continue;
    if (written && append_bounded(out, pos, capacity, WORD_SEPARATOR) < 0) return -1;
    if (group_to_words(groups[g], out, pos, capacity) < 0) return -1;
    if (g > 0) {
      if (append_bounded(out, pos, capacity, WORD_SEPARATOR) < 0) return -1;
      if (append_bounded(out, pos, capacity, scale_words[g]) < 0) return -1;
    }
    written = true;
  }
  out[pos] = '\0';
  return pos;
}

int32_t number_words_to_phonemes(const char *words, char *out, int32_t start, int32_t capacity,
                                 bool *cut) {
  if (words == nullptr || out == nullptr) return 0;
  int32_t total = 0;
  const char *p = words;
  while (*p != '\0') {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    char word[NUMBER_WORD_SIZE];
    int32_t n = 0;
    while (*p != '\0' && *p != ' ' && n < NUMBER_WORD_SIZE - 1) word[n++] = *p++;
    word[n] = '\0';

    const char *pron = dict_lookup(word);
    char stressed[STRESSED_BUFFER_SIZE];
    if (pron == nullptr) pron = stressed_rule_pronunciation(word, STRESSED_SIZE - 1, stressed);
    const int32_t appended = append_whole_names(out, start + total, capacity, pron);
    total += appended;
    // A later, shorter word could still squeeze in behind a cut one.
    if (pron[appended] != '\0') {
      if (cut != nullptr) *cut = true;
      break;
    }
  }
  return total;
}

}  // namespace parlanox
