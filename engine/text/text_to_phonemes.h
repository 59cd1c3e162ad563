// Text tokenizer: plain English text to a phoneme string.
//
// The text is cut into words and the punctuation marks . ! ? , ; : - (which
// become the pause marks . . ? , , , -). Each word is spoken by the first
// source that takes it: the number reader, the pronouncing dictionary, or
// the letter-to-sound rules with stress marking. Pronunciations are written
// back to back; a rule-made one brings its own leading blank.
#ifndef PARLANOX_TEXT_TEXT_TO_PHONEMES_H
#define PARLANOX_TEXT_TEXT_TO_PHONEMES_H

#include <cstdint>

namespace parlanox {

inline constexpr int32_t WORD_MAX_LENGTH = 127;  // longer words are cut

// 1 if the string holds a decimal digit, else 0.
int32_t contains_digit(const char *s);

// Writes the phoneme string of text into out (out_size bytes, NUL included).
// Output that does not fit is cut silently, after the last phoneme name that
// fits whole (with the digits and marks after it that fit), and the rest of
// the text is ignored, so the string always parses. Returns the bytes
// written before the NUL; -1 when text or out is null or out_size is 0 or
// less (out is not touched), or when there is nothing to say or not even
// the first name fits (out is then empty). Allocates nothing; safe to call
// on several threads at once.
int32_t text_to_phoneme_string(const char *text, char *out, int32_t out_size);

}  // namespace parlanox

#endif  // PARLANOX_TEXT_TEXT_TO_PHONEMES_H
