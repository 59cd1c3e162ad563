// IPA, as hosts write pronunciations, in the engine's phoneme notation
// (docs/phonemes.md). Every symbol of General American English has a row;
// a symbol with none is reported, never guessed at.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace parlanox::reader::control {

struct ipa_row {
  std::string_view ipa;      // UTF-8: one symbol, or one with its diacritic or tie
  std::string_view phoneme;  // the engine's name; empty: read and dropped
  bool vowel;                // takes the stress of a stress mark before its syllable
};

struct ipa_result {
  std::string phonemes;
  // The first symbol with no row (its bytes) and where it stands in the
  // IPA, or npos; such symbols are left out.
  std::size_t unmapped_at = std::string_view::npos;
  std::string unmapped;
};

// Every row, for the documentation's check.
std::span<const ipa_row> ipa_rows();

// The IPA of a pronunciation in the engine's notation: each symbol by the
// longest row that matches, a primary stress mark (U+02C8) as the digit 1
// and a secondary (U+02CC) as 2 after the next vowel, a length mark
// (U+02D0) as ">" after the sound it follows, a blank as the blank pause.
ipa_result ipa_to_phonemes(std::string_view ipa);

}  // namespace parlanox::reader::control
