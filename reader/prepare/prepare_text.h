// Text preparation: turns any UTF-8 text into the plain ASCII text the
// engine reads well, with a map from every output byte back to the input.
//
// The engine reads bytes as ASCII, splits words at blanks and a few marks,
// reads bare digit strings as cardinals and takes "%N"/"!N" as rate and
// pitch codes. Preparation transliterates other scripts and symbols to
// ASCII, writes out numbers, dates, times, money, units, abbreviations,
// acronyms, URLs and e-mail addresses as a listener expects them, and leaves
// plain sentences that need none of this byte for byte as they were.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlanox::reader {

struct prepare_options {
  bool keep_inline_codes = false;  // "%N"/"!N" stay engine codes, as the library reads them
};

struct prepared_text {
  std::string text;  // ASCII, what the engine reads well
  // source.size() == text.size() + 1. source[i] is the byte offset in the
  // input of the character output byte i came from; source[text.size()] is
  // the input length. Non-decreasing. Words made from one written token
  // ("$5" -> "five dollars") all point into that token, the first at its
  // start, so an output word covers the input from source[first byte] to
  // source[the byte after it].
  std::vector<uint32_t> source;
  // The input each byte was said for: [said_begin[i], said_end[i]). A
  // letter or digit copied or transliterated was said for its own
  // character; one of a word that preparation made (a number, an expansion,
  // an emoji's name) for the whole written token it reads, between blanks
  // of the input: every word of "five dollars and ninety nine cents" for all
  // of "$5.99". A word of the text stands for the union of these over its
  // letters and digits, which is never empty, never a blank, and lies inside
  // one token of the input. Each has text.size() entries.
  std::vector<uint32_t> said_begin, said_end;
};

// Prepares one chunk of UTF-8. Any bytes are accepted: a byte that is not
// part of valid UTF-8 is read as the Windows-1252 character it would be
// (what such bytes usually are), or as a blank where that has none. The
// reader passes chunks that end at a line end or at the end of the input;
// rules look only inside the chunk. Safe to call from several threads at
// once; each thread keeps its own transliterator.
prepared_text prepare_text(std::string_view utf8, const prepare_options &options);

}  // namespace parlanox::reader
