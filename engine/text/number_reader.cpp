/*
 * Checks that the text is an optional minus and digits, drops leading zeros, splits the rest into
 * groups of three and speaks them from the highest down. Both functions append through one shared
 * pos, so each piece continues where the last ended. A failure midway returns at once and may
 * leave unterminated words in out, which holds a result only when the return value is positive.
 */
#include "text/number_reader.h"

#include "common/bytes.h"
#include "data/number_words.h"

namespace parlanox {
namespace {

constexpr int32_t GROUP_COUNT = 5;

}  // namespace

int32_t group_to_words(int32_t value, char *out, int32_t &pos, int32_t capacity) {
  if (value < 0 || value > 999) return -1;
  if (value >= 100) {
    if (!append_text(out, pos, capacity, ones_words[value / 100])) return -1;
    if (!append_text(out, pos, capacity, HUNDRED_WORD)) return -1;
    value %= 100;
    if (value > 0 && !append_text(out, pos, capacity, WORD_SEPARATOR)) return -1;
  }
  // Values 1 to 19 come straight from ones_words; 342 leaves 42 here, read as tens_words[4] and
  // ones_words[2].
  if (value >= 20) {
    if (!append_text(out, pos, capacity, tens_words[value / 10])) return -1;
    value %= 10;
    if (value > 0) {
      if (!append_text(out, pos, capacity, WORD_SEPARATOR)) return -1;
      if (!append_text(out, pos, capacity, ones_words[value])) return -1;
    }
  } else if (value > 0) {
    if (!append_text(out, pos, capacity, ones_words[value])) return -1;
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
  // Keeps the last digit, so "000" becomes "0", and leading zeros don't count towards the limit.
  while (digits > 1 && *p == '0') {
    ++p;
    --digits;
  }

  // Zero has no sign.
  if (digits == 1 && *p == '0') {
    if (capacity < 5) return -1;
    int32_t pos = 0;
    append_text(out, pos, capacity, ZERO_WORD);
    out[pos] = '\0';
    return pos;
  }
  // Also keeps the grouping below within the GROUP_COUNT slots of groups.
  if (digits > NUMBER_MAX_DIGITS) return -1;

  // Groups of three digits from the right, units first.
  int32_t groups[GROUP_COUNT] = {};
  int32_t filled = 0;
  // For 1205 this stores 205, then 1.
  for (int32_t end = digits; end > 0; end -= 3) {
    const int32_t begin = end > 3 ? end - 3 : 0;
    int32_t value = 0;
    for (int32_t i = begin; i < end; ++i) value = value * 10 + (p[i] - '0');
    groups[filled++] = value;
  }

  int32_t pos = 0;
  if (negative && !append_text(out, pos, capacity, MINUS_PREFIX)) return -1;
  bool written = false;
  for (int32_t g = filled - 1; g >= 0; --g) {
    // An empty group drops its scale word too: 1000005 speaks only groups 2 and 0.
    if (groups[g] == 0) continue;
    if (written && !append_text(out, pos, capacity, WORD_SEPARATOR)) return -1;
    if (group_to_words(groups[g], out, pos, capacity) < 0) return -1;
    if (g > 0) {
      if (!append_text(out, pos, capacity, WORD_SEPARATOR)) return -1;
      if (!append_text(out, pos, capacity, scale_words[g])) return -1;
    }
    written = true;
  }
  out[pos] = '\0';
  return pos;
}

}  // namespace parlanox
