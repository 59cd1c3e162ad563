// Letter-to-sound rule engine: pronounces a word the dictionary lacks.
//
// The word is copied, upper case and without the characters the rules do not
// see, into a letter buffer behind one leading blank. The engine walks it
// from the left; at each position the first rule of the character's section
// whose body and contexts match writes its output and moves past its body.
// A character no rule takes is skipped.
#ifndef PARLANOX_TEXT_RULE_ENGINE_H
#define PARLANOX_TEXT_RULE_ENGINE_H

#include <cstdint>

namespace parlanox {

inline constexpr int32_t LETTER_BUFFER_SIZE = 512;  // blank, at most 510 characters, NUL
inline constexpr int32_t RULE_OUTPUT_SIZE = 512;    // at most 511 bytes and a NUL

// The assembled rule buffer.
struct rule_buffer {
  const uint8_t *bytes;
  int32_t length;
};

// The rules are assembled when the library is compiled, so this only hands
// out the constant buffer: there is no start-up work and no shared state.
rule_buffer load_rules();

// The phoneme text of a word, always starting with a blank (the rule for the
// leading blank writes one). Points into a buffer of the calling thread that
// stays valid until that thread's next call. A null word reads as empty.
const char *rules_to_phonemes(const char *word);

// Writes the blank, the kept characters of the word (7-bit, folded to upper
// case, class not 0; a byte whose low 7 bits are 0 ends the word; at most
// 510) and a NUL into buffer.
void fill_letter_buffer(const char *word, uint8_t buffer[LETTER_BUFFER_SIZE]);

// Class bits of a character's low 7 bits; 0 from code 96 on.
uint8_t char_class(int32_t c);

// Position in the rule buffer of section k's first rule (k outside 0..26
// reads as 0), or -1 when the section lies outside the buffer.
int32_t section_start(int32_t k);

// Tries the rules at text_pos. On a match appends the output to
// output[pho_pos] (never at or beyond index 511), moves text_pos past the
// body and returns 1; otherwise changes nothing and returns 0.
int32_t match_rule(const uint8_t *buffer, int32_t &text_pos, char *output, int32_t &pho_pos);

// Tests left-context class code 1 to 9 at pre_pos (which may be below 0);
// codes 5, 6 and 8 may move pre_pos left over the characters they take.
int32_t match_left(int32_t code, const uint8_t *buffer, int32_t &pre_pos);

// Tests right-context class code 1 to 9 at suf_pos, where length is the
// length of the text in buffer; on success moves suf_pos past what the code
// took (positions at or past the end read as no character).
int32_t match_right(int32_t code, const uint8_t *buffer, int32_t length, int32_t &suf_pos);

}  // namespace parlanox

#endif  // PARLANOX_TEXT_RULE_ENGINE_H
