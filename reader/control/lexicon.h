// The user's lexicon: words whose pronunciation the host gives, each in the
// phoneme notation or as a respelling in ordinary letters, found as whole
// words whatever their case, before the dictionary and the rules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parlanox::reader::control {

struct lexicon_entry {
  std::string pronunciation;  // phonemes, or the respelling's words
  bool respelled = false;     // given as "=words"
};

// A line that was not loaded: where (from 1, in bytes) and why.
struct lexicon_problem {
  uint64_t line = 0;
  uint64_t column = 0;
  std::string reason;
};

// Where a string in the phoneme notation stops being readable: the byte
// offset of the character that begins no name, or npos when all of it reads.
using phoneme_check = std::function<std::size_t(std::string_view)>;

class lexicon {
 public:
  // Adds the entries of `text`, lines of "word<TAB>pronunciation" (a
  // pronunciation "=words" is a respelling). Blank lines and lines whose
  // first byte is '#' are passed over; a word given again takes its new
  // pronunciation. Lines that cannot be read are added to `problems` and
  // left out. Returns the entries added.
  std::size_t add(std::string_view text, const phoneme_check &check,
                  std::vector<lexicon_problem> &problems);
  // The entry for `word`, compared ignoring case, or null.
  const lexicon_entry *find(std::string_view word) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::unordered_map<std::string, lexicon_entry> entries_;
};

// `word` with its ASCII and Latin-1 capitals made small, the form entries
// are compared in.
std::string fold_case(std::string_view word);

}  // namespace parlanox::reader::control
