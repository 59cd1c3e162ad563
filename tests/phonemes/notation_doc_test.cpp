// docs/phonemes.md, the notation as users read it: it must name every
// phoneme of the inventory, and every example transcription it shows must
// be what the front end prints for the word.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/phoneme_table.h"
#include "parlanox.h"

namespace {

std::string notation_doc() {
  std::ifstream in(PARLANOX_NOTATION_DOC, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string name_of(const parlanox::phoneme_def &d) {
  std::string name{d.name[0], d.name[1]};
  if (name[1] == ' ') name.resize(1);
  return name;
}

TEST(NotationDoc, ListsEveryPhonemeNameInATableRow) {
  const std::string doc = notation_doc();
  ASSERT_FALSE(doc.empty()) << PARLANOX_NOTATION_DOC;
  std::set<std::string> names;
  // The inventory without the end row; the later rows of multi-part sounds
  // repeat the names of their first rows.
  for (int i = 0; i + 1 < parlanox::PHONEME_COUNT; ++i)
    names.insert(name_of(parlanox::phoneme_table[i]));
  ASSERT_EQ(names.size(), 60u);  // 22 vowels, 27 consonants, 5 pauses, 6 pairs
  for (const std::string &name : names) {
    const std::string row = name == " " ? "| blank |" : "| `" + name + "` |";
    EXPECT_NE(doc.find(row), std::string::npos) << "no table row for '" << name << "'";
  }
}

// The parts of `text` between each pair of `mark`s: "*a*, *b*" gives a, b.
std::vector<std::string> marked(const std::string &text, char mark) {
  std::vector<std::string> parts;
  for (std::size_t at = text.find(mark); at != std::string::npos;) {
    const std::size_t end = text.find(mark, at + 1);
    if (end == std::string::npos) break;
    parts.push_back(text.substr(at + 1, end - at - 1));
    at = text.find(mark, end + 1);
  }
  return parts;
}

TEST(NotationDoc, ExampleTranscriptionsAreTheFrontEndsOwn) {
  const std::string doc = notation_doc();
  // Rows of the sound tables: | `NAME` | *word*, *word* ... | `-x`, `-x` | notes |
  std::istringstream lines(doc);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    for (std::size_t at = 1, end; (end = line.find(" |", at)) != std::string::npos; at = end + 2) {
      cells.push_back(line.substr(at, end - at));
    }
    if (cells.size() < 3) continue;
    const std::vector<std::string> words = marked(cells[1], '*');
    const std::vector<std::string> written = marked(cells[2], '`');
    for (std::size_t k = 0; k < written.size() && k < words.size(); ++k) {
      char out[64] = "";
      ASSERT_GT(parlanox_text_to_phonemes(words[k].c_str(), out, sizeof out), 0) << words[k];
      EXPECT_EQ(std::string(out), written[k]) << words[k];
      ++checked;
    }
  }
  EXPECT_GE(checked, 40);
}

}  // namespace
