// Letter-to-sound rule engine: pronounces a word the dictionary lacks.
//
// The word is copied, upper case and without the characters the rules do not
// see, into a letter buffer behind one leading blank. The engine walks it
// from the left; at each position the first rule of the character's section
// whose body and contexts match writes its output and moves past its body.
// A character no rule takes is skipped.
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr int32_t RULE_OUTPUT_SIZE = 512;  // at most 511 bytes and a NUL

// The phoneme text of a word, always starting with a blank (the rule for the
// leading blank writes one). Points into a buffer of the calling thread that
// stays valid until that thread's next call. A null word reads as empty. Of
// the word, the first 510 characters the rules see are read: 7-bit, folded
// to upper case, without those of class 0, up to a byte whose low 7 bits
// are 0.
const char *rules_to_phonemes(const char *word);

}  // namespace parlanox
