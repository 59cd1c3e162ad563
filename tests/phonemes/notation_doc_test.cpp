// docs/phonemes.md, the notation as users read it: it must name every
// phoneme of the inventory, and every example transcription it shows must
// be what the front end prints for the word.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "data/phoneme_table.h"
#include "parlanox.h"

namespace {

std::string notation_doc() {
  std::ifstream in(PARLANOX_NOTATION_DOC, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string name_of(const parlanox::phoneme_def& d) {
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
  for (int i = 0; i + 1 < parlanox::PHONEME_COUNT; ++i) names.insert(name_of(parlanox::phoneme_table[i]));
  ASSERT_EQ(names.size(), 60u);  // 22 vowels, 27 consonants, 5 pauses, 6 pairs
  for (const std::string& name : names) {
    const std::string row = name == " " ? "| blank |" : "| `" + name + "` |";
    EXPECT_NE(doc.find(row), std::string::npos) << "no table row for '" << name << "'";
  }
}

TEST(NotationDoc, ExampleTranscriptionsAreTheFrontEndsOwn) {
  const std::string doc = notation_doc();
  // Rows of the form | `NAME` | *word*... | `TRANSCRIPTION`[, `TRANSCRIPTION`] | notes |
  const std::regex row(R"(\| `[^`]+` \| \*([a-z]+)\*(?:, \*([a-z]+)\*)?[^|]* \| `([^`]+)`(?:, `([^`]+)`)? \|)");
  int checked = 0;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), row); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    for (int k = 0; k < 2; ++k) {
      if (!m[1 + k].matched || !m[3 + k].matched) continue;
      char out[64] = "";
      ASSERT_GT(parlanox_text_to_phonemes(m[1 + k].str().c_str(), out, sizeof out), 0) << m[1 + k];
      EXPECT_EQ(std::string(out), m[3 + k].str()) << m[1 + k];
      ++checked;
    }
  }
  EXPECT_GE(checked, 40);
}

}  // namespace
