// IPA into the engine's notation: every symbol of General American English
// has a counterpart, stress and length marks land where the engine reads
// them, and a symbol with none is reported.
#include "ipa_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using parlanox::reader::control::ipa_rows;
using parlanox::reader::control::ipa_to_phonemes;

// Fixed symbols and whole words go through ipa_to_phonemes, and the tests look at the three parts
// of its result: the phonemes, the place of the first symbol without a counterpart, and that
// symbol itself. A last test walks ipa_rows and holds the SSML documentation to it, so a changed
// row has to be changed in both places.
TEST(IpaTable, EverySymbolOfGeneralAmericanMaps) {
  const char *const symbols[] = {"i",
                                 "\u026A",
                                 "e\u026A",
                                 "\u025B",
                                 "\u00E6",
                                 "\u0251",
                                 "\u0254",
                                 "o\u028A",
                                 "\u028A",
                                 "u",
                                 "\u028C",
                                 "\u0259",
                                 "\u025A",
                                 "\u025D",
                                 "a\u026A",
                                 "a\u028A",
                                 "\u0254\u026A",
                                 "p",
                                 "b",
                                 "t",
                                 "d",
                                 "k",
                                 "\u0261",
                                 "g",
                                 "m",
                                 "n",
                                 "\u014B",
                                 "f",
                                 "v",
                                 "\u03B8",
                                 "\u00F0",
                                 "s",
                                 "z",
                                 "\u0283",
                                 "\u0292",
                                 "t\u0283",
                                 "d\u0292",
                                 "h",
                                 "l",
                                 "\u0279",
                                 "w",
                                 "j",
                                 "\u0294",
                                 "\u027E",
                                 "n\u0329",
                                 "l\u0329",
                                 "\u026B",
                                 "\u0268"};
  for (const char *s : symbols) {
    const auto r = ipa_to_phonemes(s);
    // An empty result means the symbol was taken but dropped, as the aspiration mark is. That
    // counts as a failure here, so this check is needed beside the one for unmapped symbols.
    EXPECT_FALSE(r.phonemes.empty()) << s;
    EXPECT_EQ(r.unmapped_at, std::string_view::npos) << s;
  }
}

TEST(IpaTable, WordsInTheEnginesNotation) {
  struct row {
    const char *ipa;
    const char *phonemes;
  };
  const row rows[] = {
      {"h\u0259\u02C8lo\u028A", "/HAXLOW1"},                 // hello
      {"t\u0259\u02C8me\u026A\u027Eo\u028A", "TAXMEY1DOW"},  // tomato, with the flap
      {"\u02C8t\u0283\u025D\u02D0t\u0283", "CHER1>CH"},      // church, held long
      {"\u02CC\u028C\u014B\u02C8\u00E6n", "AH2NXAE1N"},      // secondary, then primary
      {"\u02C8b\u028C.tn\u0329", "BAH1TUN"},                 // button, a syllable mark
      {"w\u025Bl d\u028An", "WEHL DUHN"},                    // two words
      {"\u02C8d\u0361\u0292\u028Cd\u0292", "JAH1J"},         // judge, tied
      {"p\u02B0\u026An", "PIHN"},                            // aspiration dropped
  };
  for (const row &r : rows) {
    EXPECT_EQ(ipa_to_phonemes(r.ipa).phonemes, r.phonemes) << r.ipa;
  }
}

// Both of the last two symbols lack a counterpart, but only the first is named. The "b" and "a"
// before it still give "BAA", and neither unmapped symbol adds anything to the phonemes.
TEST(IpaTable, UnmappedSymbolsAreReportedNotGuessed) {
  const auto r = ipa_to_phonemes("ba\u0281\u00E7");  // French r, German ich-sound
  EXPECT_EQ(r.phonemes, "BAA");
  EXPECT_EQ(r.unmapped_at, 2u);
  EXPECT_EQ(r.unmapped, "\u0281");
}

// The check runs one way: a row of the table that is absent from the document fails, while a line
// in the document that the table lacks goes unnoticed.
TEST(IpaTable, TheDocumentationListsEveryRow) {
  std::ifstream in(SSML_DOC_FILE);
  // Stops here when the document cannot be opened, as otherwise each row would fail in turn and
  // hide the cause.
  ASSERT_TRUE(in) << SSML_DOC_FILE;
  std::stringstream doc;
  doc << in.rdbuf();
  for (const auto &row : ipa_rows()) {
    // Built up piece by piece: GCC 12 warns wrongly about one long sum.
    std::string line = "| `";
    line.append(row.ipa).append("` | ");
    if (row.phoneme.empty()) {
      line.append("(dropped)");
    } else {
      line.append(1, '`').append(row.phoneme).append(1, '`');
    }
    line.append(" |");
    // The search is for the exact text, so the spacing and the backquotes in the document must
    // match what is built above.
    EXPECT_NE(doc.str().find(line), std::string::npos) << line;
  }
}

}  // namespace
