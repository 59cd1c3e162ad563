/*
 * Reads pronunciation lines into a map keyed by the folded word, and looks words up by folding
 * them the same way. Loading goes line by line: a line that fails a test is recorded with its
 * place and skipped, so one bad line does not stop the rest. The caller's check function decides
 * whether a phoneme string can be read.
 */
#include "lexicon.h"

namespace parlanox::reader::control {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string fold_case(std::string_view word) {
  std::string folded(word);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const auto b = static_cast<unsigned char>(folded[i]);
    if (b >= 'A' && b <= 'Z') {
      folded[i] = static_cast<char>(b + 32);
    } else if (b == 0xC3 && i + 1 < folded.size()) {
      // U+00C0..U+00DE, but for U+00D7 (the multiplication sign), are the
      // capitals of U+00E0..U+00FE.
      const auto next = static_cast<unsigned char>(folded[i + 1]);
      // Folds in place, the length unchanged: C3 89 (É) becomes C3 A9 (é). 9F is left out because
      // U+00DF is a small letter already.
      if (next >= 0x80 && next <= 0x9E && next != 0x97)
        folded[i + 1] = static_cast<char>(next + 32);
      ++i;
    }
  }
  return folded;
}

std::size_t lexicon::add(std::string_view text, const phoneme_check &check,
                         std::vector<lexicon_problem> &problems) {
  std::size_t added = 0;
  uint64_t line_number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string_view::npos) {
      continue;
    }
    auto problem = [&](std::size_t at, std::string reason) {
      // Offsets count from 0 and columns from 1, so a three-byte line with no tab is reported at
      // column 4.
      problems.push_back({line_number, at + 1, std::move(reason)});
    };
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      problem(line.size(), "no tab between the word and its pronunciation");
      continue;
    }
    const std::string_view word = line.substr(0, tab);
    if (word.empty()) {
      problem(0, "no word before the tab");
      continue;
    }
    if (const std::size_t blank = word.find(' '); blank != std::string_view::npos) {
      problem(blank, "a word holds no blank");
      continue;
    }
    std::string_view said = line.substr(tab + 1);
    std::size_t said_at = tab + 1;
    while (!said.empty() && is_blank(said.front())) {
      said.remove_prefix(1);
      // said_at follows the first byte of said within the line, so that problems can be placed:
      // after "cat" and a tab it is 4, and a check result of 1 is then reported at column 6.
      ++said_at;
    }
    while (!said.empty() && is_blank(said.back())) said.remove_suffix(1);
    lexicon_entry entry;
    if (!said.empty() && said[0] == '=') {
      entry.respelled = true;
      said.remove_prefix(1);
      ++said_at;
      if (said.find_first_not_of(" \t") == std::string_view::npos) {
        problem(said_at, "no respelling after '='");
        continue;
      }
    } else if (said.empty()) {
      problem(said_at, "no pronunciation after the tab");
      continue;
    } else if (const std::size_t bad = check(said); bad != std::string_view::npos) {
      // The whole character, when it is more than a byte.
      std::size_t length = 1;
      while (bad + length < said.size() &&
             (static_cast<unsigned char>(said[bad + length]) & 0xC0) == 0x80) {
        ++length;
      }
      std::string reason = "'";
      reason.append(said.substr(bad, length));
      reason.append("' begins no phoneme name");
      problem(said_at + bad, std::move(reason));
      continue;
    }
    entry.pronunciation.assign(said);
    for (char &c : entry.pronunciation) {
      // Runs after the check, which therefore sees the pronunciation as it was written. A
      // respelling keeps its case.
      if (c == '\t') c = ' ';
      // Phoneme names read the same in either case; kept as -x prints them.
      if (!entry.respelled && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    entries_[fold_case(word)] = std::move(entry);
    // A word given again replaces its entry but is counted again, so the result can exceed the
    // number of entries stored.
    ++added;
  }
  return added;
}

const lexicon_entry *lexicon::find(std::string_view word) const {
  const auto found = entries_.find(fold_case(word));
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace parlanox::reader::control
