#include "text/rule_engine.h"

#include <cstring>

#include "data/letter_class.h"
#include "data/letter_rules.h"

namespace parlanox {
namespace {

constexpr int32_t RULE_SECTION_MAX = RULE_SECTION_COUNT - 1;
constexpr uint8_t LOW_7_BITS = 0x7F;
constexpr uint8_t LAST_ITEM = 0x80;
constexpr int32_t FIRST_CLASS_CODE = 1;
constexpr int32_t LAST_CLASS_CODE = 9;
constexpr int32_t LETTER_BUFFER_SIZE = 512;  // blank, at most 510 characters, NUL

// The assembled rule buffer.
struct rule_buffer {
  const uint8_t *bytes;
  int32_t length;
};

// Working buffers of the calling thread, so that calls on different threads
// never share writable data.
thread_local uint8_t letter_buffer[LETTER_BUFFER_SIZE];
thread_local char rule_output[RULE_OUTPUT_SIZE];

int32_t text_length(const uint8_t *buffer) {
  int32_t n = 0;
  while (n < LETTER_BUFFER_SIZE - 1 && buffer[n] != 0) ++n;
  return n;
}

uint8_t char_at(const uint8_t *buffer, int32_t length, int32_t i) {
  return (i >= 0 && i < length) ? static_cast<uint8_t>(buffer[i] & LOW_7_BITS) : 0;
}

// The rules are assembled when the library is compiled, so this only hands
// out the constant buffer: there is no start-up work and no shared state.
rule_buffer load_rules() {
  return {letter_rules.data(), static_cast<int32_t>(letter_rules.size())};
}

// Class bits of a character's low 7 bits; 0 from code 96 on.
uint8_t char_class(int32_t c) {
  const int32_t low = c & LOW_7_BITS;
  return low < LETTER_CLASS_SIZE ? letter_class[low] : 0;
}

bool has_class(uint8_t c, uint8_t bits) { return (char_class(c) & bits) != 0; }

bool is_front_vowel(uint8_t c) { return c == 'E' || c == 'I' || c == 'Y'; }

// One of the tests that left and right contexts share, on one character.
bool matches_single(int32_t code, uint8_t c) {
  switch (code) {
    case 1:
      return !has_class(c, CLASS_LETTER);
    case 2:
      return has_class(c, CLASS_VOWEL);
    case 3:
      return has_class(c, CLASS_CONSONANT);
    case 4:
      return has_class(c, CLASS_VOICED);
    case 7:
      return is_front_vowel(c);
    default:
      return false;
  }
}

// Codes 5 and 6 take one letter of their class, or a pair written with H
// that counts as one sound: CH and SH for both, TH for the coronals too.
uint8_t pair_code_class(int32_t code) { return code == 5 ? CLASS_SIBILANT : CLASS_CORONAL; }

bool starts_h_pair(int32_t code, uint8_t c) {
  return c == 'C' || c == 'S' || (code == 6 && c == 'T');
}

// A suffix ING, ER, ES, ED, ELY or EFUL starting at off; returns its length
// or 0.
int32_t suffix_length(const uint8_t *buffer, int32_t length, int32_t off) {
  const uint8_t c = char_at(buffer, length, off);
  const uint8_t n1 = char_at(buffer, length, off + 1);
  const uint8_t n2 = char_at(buffer, length, off + 2);
  const uint8_t n3 = char_at(buffer, length, off + 3);
  if (c == 'I') return (n1 == 'N' && n2 == 'G') ? 3 : 0;
  if (c != 'E') return 0;
  if (n1 == 'R' || n1 == 'S' || n1 == 'D') return 2;
  if (n1 == 'L' && n2 == 'Y') return 3;
  if (n1 == 'F' && n2 == 'U' && n3 == 'L') return 4;
  return 0;
}

// Skips the rest of a rule that failed: its end is the next 0 byte.
int32_t skip_rule(const rule_buffer &rules, int32_t r) {
  while (r < rules.length && rules.bytes[r] != 0) ++r;
  return r + 1;
}

// Position in the rule buffer of section k's first rule (k outside 0..26
// reads as 0), or -1 when the section lies outside the buffer.
int32_t section_start(int32_t k) {
  if (k < 0 || k > RULE_SECTION_MAX) k = 0;
  const int32_t length = load_rules().length;
  const int32_t pos = rule_sections[k] + length;
  return (pos < 0 || pos >= length) ? -1 : pos;
}

// Writes the blank, the kept characters of the word (7-bit, folded to upper
// case, class not 0; a byte whose low 7 bits are 0 ends the word; at most
// 510) and a NUL into buffer.
void fill_letter_buffer(const char *word, uint8_t buffer[LETTER_BUFFER_SIZE]) {
  int32_t pos = 0;
  buffer[pos++] = ' ';
  if (word != nullptr) {
    for (const char *p = word; *p != '\0' && pos < LETTER_BUFFER_SIZE - 1; ++p) {
      uint8_t c = static_cast<uint8_t>(*p) & LOW_7_BITS;
      if (c == 0) break;
      if (c >= 96) c &= 0x5F;  // folds a to z, and the six codes above them
      if (letter_class[c] != 0) buffer[pos++] = c;
    }
  }
  buffer[pos] = 0;
}

// Tests left-context class code 1 to 9 at pre_pos (which may be below 0);
// codes 5, 6 and 8 may move pre_pos left over the characters they take.
bool match_left(int32_t code, const uint8_t *buffer, int32_t &pre_pos) {
  const int32_t i = pre_pos;
  const uint8_t c = i >= 0 ? static_cast<uint8_t>(buffer[i] & LOW_7_BITS) : 0;
  const uint8_t before = i > 0 ? static_cast<uint8_t>(buffer[i - 1] & LOW_7_BITS) : 0;
  switch (code) {
    case 5:
    case 6:
      if (has_class(c, pair_code_class(code))) return true;
      if (c == 'H' && starts_h_pair(code, before)) {
        --pre_pos;
        return true;
      }
      return false;
    case 8:
      while (pre_pos >= 0 && has_class(buffer[pre_pos] & LOW_7_BITS, CLASS_CONSONANT)) --pre_pos;
      return true;
    default:
      return matches_single(code, c);
  }
}

// Tests right-context class code 1 to 9 at suf_pos, where length is the
// length of the text in buffer; on success moves suf_pos past what the code
// took (positions at or past the end read as no character).
bool match_right(int32_t code, const uint8_t *buffer, int32_t length, int32_t &suf_pos) {
  const int32_t off = suf_pos;
  const uint8_t c = char_at(buffer, length, off);
  const bool pair_with_h = char_at(buffer, length, off + 1) == 'H';
  switch (code) {
    case 5:
    case 6:
      if (starts_h_pair(code, c) && pair_with_h) {
        suf_pos += 2;
        return true;
      }
      if (!has_class(c, pair_code_class(code))) return false;
      ++suf_pos;
      return true;
    case 8:
      while (has_class(char_at(buffer, length, suf_pos), CLASS_CONSONANT)) ++suf_pos;
      return true;
    case 9: {
      const int32_t n = suffix_length(buffer, length, off);
      if (n == 0) return false;
      suf_pos += n;
      return true;
    }
    default:
      if (!matches_single(code, c)) return false;
      ++suf_pos;
      return true;
  }
}

// Tries the rules at text_pos. On a match appends the output to
// output[pho_pos] (never at or beyond index RULE_OUTPUT_SIZE - 1), moves
// text_pos past the body and returns true; otherwise changes nothing.
bool match_rule(const uint8_t *buffer, int32_t &text_pos, char *output, int32_t &pho_pos) {
  const int32_t start = text_pos;
  const uint8_t c = buffer[start];
  if (c == 0) return false;
  int32_t section = has_class(c, CLASS_LETTER) ? c - '@' : 0;
  if (section < 0 || section > RULE_SECTION_MAX) section = 0;
  int32_t r = section_start(section);
  if (r < 0) return false;

  const rule_buffer rules = load_rules();
  const int32_t length = text_length(buffer);
  // Every read of the rules is checked against their end, so a search that
  // finds nothing runs out without reading beyond the buffer.
  while (r < rules.length) {
    bool ok = true;
    int32_t body = start;
    while (ok) {
      if (r >= rules.length) return false;
      const uint8_t b = rules.bytes[r++];
      if (buffer[body] == 0 || (b & LOW_7_BITS) != buffer[body]) {
        ok = false;
      } else {
        ++body;
        if ((b & LAST_ITEM) != 0) break;
      }
    }

    // Left context, nearest item first.
    int32_t pre_pos = start - 1;
    while (ok) {
      if (r >= rules.length) return false;
      const uint8_t item = rules.bytes[r++];
      const int32_t v = item & LOW_7_BITS;
      if (v >= FIRST_CLASS_CODE && v <= LAST_CLASS_CODE) {
        ok = match_left(v, buffer, pre_pos);
        if (v != 8) --pre_pos;
      } else if (v != 0) {
        ok = pre_pos >= 0 && (buffer[pre_pos] & LOW_7_BITS) == v;
        --pre_pos;
      }
      if ((item & LAST_ITEM) != 0) break;
    }

    // Right context, in reading order.
    int32_t suf_pos = body;
    while (ok) {
      if (r >= rules.length) return false;
      const uint8_t item = rules.bytes[r++];
      const int32_t v = item & LOW_7_BITS;
      if (v >= FIRST_CLASS_CODE && v <= LAST_CLASS_CODE) {
        ok = match_right(v, buffer, length, suf_pos);
      } else if (v != 0) {
        ok = suf_pos >= 0 && suf_pos < length && (buffer[suf_pos] & LOW_7_BITS) == v;
        ++suf_pos;
      }
      if ((item & LAST_ITEM) != 0) break;
    }

    if (ok) {
      for (; r < rules.length && rules.bytes[r] != 0; ++r) {
        if (pho_pos < RULE_OUTPUT_SIZE - 1) output[pho_pos++] = static_cast<char>(rules.bytes[r]);
      }
      text_pos = body;
      return true;
    }
    r = skip_rule(rules, r);
  }
  return false;
}

}  // namespace

const char *rules_to_phonemes(const char *word) {
  fill_letter_buffer(word, letter_buffer);
  std::memset(rule_output, 0, sizeof rule_output);
  int32_t text_pos = 0;
  int32_t pho_pos = 0;
  while (letter_buffer[text_pos] != 0) {
    if (!match_rule(letter_buffer, text_pos, rule_output, pho_pos)) ++text_pos;
    if (pho_pos >= RULE_OUTPUT_SIZE - 1) break;
  }
  rule_output[pho_pos] = '\0';
  return rule_output;
}

}  // namespace parlanox
