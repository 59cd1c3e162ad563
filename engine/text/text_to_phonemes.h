// Text tokenizer: plain English text to a phoneme string.
//
// The text is cut into words and the punctuation marks . ! ? , ; : - (which
// become the pause marks . . ? , , , -). A word the number reader can read
// is replaced by the number's words. Each word is then spoken from the
// pronouncing dictionary or, failing it, by the letter-to-sound rules with
// stress marking. Pronunciations are written back to back; a rule-made one
// brings its own leading blank.
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr int32_t WORD_MAX_LENGTH = 127;  // longer words are cut
// Room for one rule-made pronunciation after stress marking, NUL included.
inline constexpr int32_t STRESSED_TEXT_SIZE = 256;

// The seven marks . ! ? , ; : - end a word and write a pause mark; 0 for any
// other byte.
char punctuation_mark(uint8_t c);

// True for the bytes that end a word: NUL, whitespace and the seven marks.
bool ends_word(uint8_t c);

// Where one word or punctuation mark of the text went: its bytes in the text
// and the bytes of its pronunciation in the phoneme string. A word's text
// includes the bytes past the 127 that were passed over.
struct text_token {
  int32_t text_start, text_end;
  int32_t phonemes_start, phonemes_end;
  bool is_word;
};

// The tokens of one call, in order. Tokens past the capacity are not
// recorded; `complete` then says so.
inline constexpr int32_t TOKEN_TRACE_CAPACITY = 512;
struct token_trace {
  text_token tokens[TOKEN_TRACE_CAPACITY];
  int32_t count;
  bool complete;
};

// Pronunciations found before, for a caller that speaks the same words
// again and again: the reader reads a piece's text several times while it
// finds where the piece can end. A word's pronunciation depends on its
// bytes alone. Direct-mapped by a hash of the word; a word or pronunciation
// too long for an entry is not kept. Zero-filled, it is empty.
inline constexpr int32_t MEMO_ENTRIES = 512;  // a power of two
inline constexpr int32_t MEMO_WORD_SIZE = 24;
inline constexpr int32_t MEMO_PRONUNCIATION_SIZE = 56;
static_assert((MEMO_ENTRIES & (MEMO_ENTRIES - 1)) == 0);
struct pronunciation_memo {
  struct entry {
    char word[MEMO_WORD_SIZE];  // NUL-terminated; empty when unused
    char pronunciation[MEMO_PRONUNCIATION_SIZE];
  };
  entry entries[MEMO_ENTRIES];
};

// True if the string holds a decimal digit.
bool contains_digit(const char *s);

// Writes the phoneme string of text into out (out_size bytes, NUL included).
// Output that does not fit is cut silently, after the last phoneme name that
// fits whole (with the digits and marks after it that fit), and the rest of
// the text is ignored, so the string always parses. Returns the bytes
// written before the NUL; -1 when text or out is null or out_size is 0 or
// less (out is not touched), or when there is nothing to say or not even
// the first name fits (out is then empty). Allocates nothing; safe to call
// on several threads at once.
int32_t text_to_phoneme_string(const char *text, char *out, int32_t out_size);

// The same, also recording in *trace (when not null) where every word and
// mark went, and looking words up in *memo first (when not null), keeping
// there what it finds. The phoneme string is the same either way. Calls
// that share a memo must not overlap.
int32_t text_to_phoneme_string(const char *text, char *out, int32_t out_size, token_trace *trace,
                               pronunciation_memo *memo = nullptr);

}  // namespace parlanox
