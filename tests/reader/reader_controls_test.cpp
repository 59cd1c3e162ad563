// The speech controls through the reader: punctuation spoken by name,
// words spelled, capitals signalled and the user's lexicon, each heard as
// the text it stands for would be (the phonemes -x prints), with events
// that point at what was written, on plain text and in SSML.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reading.h"

namespace {

// Checks each control by comparison: one reading takes the written text with the control on,
// another takes plain text that spells out the expected speech, and their joined phonemes must
// agree. Since both go through the same engine, literal phonemes are needed in just a few places,
// mainly for the lexicon. Event lists then tie every spoken word back to its byte offset in what
// was written, and sample counts measure the added silence. A reader takes its settings and
// lexicon before the first push, then text, then finish; the last test holds it to that order.
const int PUNCTUATION = PARLANOX_READER_PUNCTUATION;
const int ALL = PARLANOX_READER_PUNCTUATION_ALL;
const int SOME = PARLANOX_READER_PUNCTUATION_SOME;
const int CAPITALS = PARLANOX_READER_CAPITALS;
// The silence between spelled characters.
constexpr int SPELL_PAUSE = 2205;

// The phonemes of every chunk, back to back.
std::string heard(const reading &r) {
  // Joining drops the piece borders, so two readings that were cut into pieces differently can
  // still compare equal.
  std::string out;
  for (const read_chunk &c : r.chunks) out += c.phonemes;
  return out;
}

// Reads text with a lexicon added first.
reading read_with_lexicon(const std::string &text, const std::string &lexicon,
                          const reader_settings &settings = {}) {
  // The reader gets the address of this local, so it has to be destroyed before the function
  // returns.
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  for (const auto &[setting, value] : settings) parlanox_reader_set(r, setting, value);
  // The call returns the number of entries loaded, or -1 when it is refused. Asking only for 0 or
  // more lets tests pass a lexicon in which no line is usable.
  EXPECT_GE(parlanox_reader_add_lexicon(r, lexicon.data(), static_cast<long long>(lexicon.size())),
            0);
  out.result = parlanox_reader_push(r, text.data(), static_cast<long long>(text.size()));
  // Finish runs only after a push that worked, so a failed push leaves its own code in the result.
  if (out.result == 0) out.result = parlanox_reader_finish(r);
  parlanox_reader_destroy(r);
  return out;
}

struct mark_name {
  char mark;
  const char *name;
};

// Every ASCII punctuation mark and symbol, with the name it is spoken by.
const mark_name MARK_NAMES[] = {
    {'!', "exclamation mark"},
    {'"', "quote"},
    {'#', "hash"},
    {'$', "dollar"},
    {'%', "percent"},
    {'&', "and"},
    {'\'', "apostrophe"},
    {'(', "open paren"},
    {')', "close paren"},
    {'*', "star"},
    {'+', "plus"},
    {',', "comma"},
    {'-', "dash"},
    {'.', "full stop"},
    {'/', "slash"},
    {':', "colon"},
    {';', "semicolon"},
    {'<', "less than"},
    {'=', "equals"},
    {'>', "greater than"},
    {'?', "question mark"},
    {'@', "at"},
    {'[', "open bracket"},
    {'\\', "backslash"},
    {']', "close bracket"},
    {'^', "caret"},
    {'_', "underscore"},
    {'`', "backtick"},
    {'{', "open brace"},
    {'|', "bar"},
    {'}', "close brace"},
    {'~', "tilde"},
};
// ASCII has 15 + 7 + 6 + 4 = 32 printing characters that are neither letters, digits nor the
// blank. The count catches a row lost or added, but not one mark replaced by a copy of another.
static_assert(sizeof MARK_NAMES / sizeof MARK_NAMES[0] == 32);

// For these six marks the expected text keeps the mark after its name: a comma is compared with
// "one comma , two", while a hash is compared with "one hash two".
bool makes_a_pause(char c) { return std::string_view(".,;:!?").find(c) != std::string_view::npos; }

TEST(ReaderControls, AllSpeaksEveryAsciiMarkByItsName) {
  for (const mark_name &m : MARK_NAMES) {
    // The blanks fix the offsets the events are checked against: "one" at 0, the mark at 4 and
    // "two" at 6.
    const std::string text = std::string("one ") + m.mark + " two";
    const reading spoken = read_text(text, {{PUNCTUATION, ALL}});
    // Heard as its name, and a mark that makes a pause still makes it.
    const std::string said = std::string("one ") + m.name +
                             (makes_a_pause(m.mark) ? std::string(" ") + m.mark : "") + " two";
    EXPECT_EQ(heard(spoken), heard(read_text(said))) << m.mark;
    // Each word of the name points at the mark.
    std::string words = "one@0 ";
    // Takes the name apart at its blanks. "open paren" gives two words, so the events must hold
    // "(@4" twice. For the last word find returns npos, which min turns into the length of what is
    // left.
    for (std::string_view n = m.name; !n.empty();) {
      const std::size_t blank = std::min(n.find(' '), n.size());
      words += std::string(1, m.mark) + "@4 ";
      // Capped because remove_prefix must not go beyond the end, and after the last word there is
      // no blank to skip.
      n.remove_prefix(std::min(blank + 1, n.size()));
    }
    std::string events;
    for (const read_event &e : spoken.events) {
      if (e.type == PARLANOX_EVENT_WORD) events += e.text + "@" + std::to_string(e.offset) + " ";
    }
    EXPECT_EQ(events, words + "two@6 ") << m.mark;
  }
}

TEST(ReaderControls, SomeSpeaksTheSymbolsOnly) {
  // These 17 are the marks named at this level. For the other 15 the expected text is the input
  // itself, read with the control off.
  const std::string symbols = "#$%&*+/<=>@\\^_`|~";
  for (const mark_name &m : MARK_NAMES) {
    const std::string text = std::string("one ") + m.mark + " two";
    const bool named = symbols.find(m.mark) != std::string::npos;
    const std::string said = named ? std::string("one ") + m.name + " two" : text;
    EXPECT_EQ(heard(read_text(text, {{PUNCTUATION, SOME}})), heard(read_text(said))) << m.mark;
  }
}

TEST(ReaderControls, MarksInsideWordsAndNumbers) {
  struct row {
    const char *text;
    int level;
    const char *heard_as;
  };
  // The right-hand texts are read with the control off, so a mark still standing there is the
  // pause it makes. In "e.g. this" the first point is only named, while the second, before a
  // blank, is named and pauses too.
  const row rows[] = {
      {"don't stop", ALL, "don't stop"},              // an apostrophe inside a word
      {"it costs 3.5 now", ALL, "it costs 3.5 now"},  // a point inside a number
      {"a+b", ALL, "a plus b"},
      {"e.g. this", ALL, "e full stop g full stop. this"},
      {"(yes)", ALL, "open paren yes close paren"},
      {"mail me@home, now", SOME, "mail me at home, now"},
      {"say %50 slowly", ALL, "say %50 slowly"},  // an inline code stays one
      {"Wow! Fine.", ALL, "Wow exclamation mark! Fine full stop."},
  };
  for (const row &r : rows) {
    EXPECT_EQ(heard(read_text(r.text, {{PUNCTUATION, r.level}})), heard(read_text(r.heard_as)))
        << r.text;
  }
}

TEST(ReaderControls, TextWithNothingToChangeSoundsAsWithoutTheControls) {
  const std::string text =
      "It was the best of times, it was the worst of times; it was the age of wisdom.\n"
      "It was the epoch of belief! Was it the season of light? %60It was.";
  // With and without preparation, the text through the control layer is
  // the text as it was.
  for (const reader_settings &base :
       {reader_settings{}, reader_settings{{PARLANOX_READER_PREPARE, 1}}}) {
    reader_settings controlled = base;
    // This level names none of the marks in the text, and the percent sign belongs to the inline
    // code %60, so no sample and no event offset may move.
    controlled.push_back({PUNCTUATION, SOME});
    const reading plain = read_text(text, base);
    const reading through = read_text(text, controlled);
    EXPECT_EQ(through.samples, plain.samples);
    EXPECT_EQ(through.events, plain.events);
  }
}

TEST(ReaderControls, SlicesNeverChangeTheResult) {
  const std::string text =
      "Dr. Smith's e-mail: a@b.c (or x_y)! Call Nguyen at 555-1234; NASA knows.\nThe end. ";
  const std::string lexicon = "nguyen\t=win\nnasa\tNAE1SAX\n";
  const reader_settings settings[] = {
      {{PUNCTUATION, ALL}},
      {{PARLANOX_READER_SPELL, 1}, {CAPITALS, PARLANOX_READER_CAPITALS_WORD}},
      {{CAPITALS, PARLANOX_READER_CAPITALS_PITCH}, {PARLANOX_READER_PREPARE, 1}},
  };
  for (const reader_settings &s : settings) {
    const reading whole = read_with_lexicon(text, lexicon, s);
    // One byte at a time puts a push border at every place in the text, inside the abbreviation,
    // the address and the number alike; seven makes borders that fall at changing places in the
    // words.
    for (const std::size_t slice : {1u, 7u}) {
      reading sliced;
      parlanox_reader *r = parlanox_reader_create(collect, &sliced);
      for (const auto &[setting, value] : s) parlanox_reader_set(r, setting, value);
      // A length of -1 means the text runs to its terminating zero.
      parlanox_reader_add_lexicon(r, lexicon.c_str(), -1);
      for (std::size_t at = 0; at < text.size(); at += slice) {
        // This copy is gone at the end of each turn, so the reader must have taken what it needs
        // by the time push returns.
        const std::string part = text.substr(at, slice);
        ASSERT_EQ(parlanox_reader_push(r, part.data(), static_cast<long long>(part.size())), 0);
      }
      ASSERT_EQ(parlanox_reader_finish(r), 0);
      parlanox_reader_destroy(r);
      EXPECT_EQ(sliced.samples, whole.samples) << slice;
      EXPECT_EQ(sliced.events, whole.events) << slice;
    }
  }
}

TEST(ReaderControls, SpellingSaysEachCharacterWithAPauseBetween) {
  const reading spelled = read_text("Hi 42.", {{PARLANOX_READER_SPELL, 1}});
  const reading said = read_text("H I four two full stop.");
  EXPECT_EQ(heard(spelled), heard(said));
  // A pause between H and I, 4 and 2, 2 and the full stop.
  EXPECT_EQ(spelled.samples.size(), said.samples.size() + 3 * SPELL_PAUSE);
  EXPECT_EQ(events_of(spelled), "S H@0 i@1 4@3 2@4 .@5 .@5");
  // The silence stands before the second letter's word, holding a level.
  const auto second = std::find_if(
      spelled.events.begin(), spelled.events.end(),
      [](const read_event &e) { return e.type == PARLANOX_EVENT_WORD && e.offset == 1; });
  ASSERT_NE(second, spelled.events.end());
  // The word event marks the end of the silence, so the pause is the 2205 samples just before it.
  const auto starts = static_cast<std::size_t>(second->sample);
  for (std::size_t s = starts - SPELL_PAUSE; s < starts; ++s) {
    // Compared with the first sample of the pause, not with zero, because the silence holds
    // whatever level it began at.
    EXPECT_EQ(spelled.samples[s], spelled.samples[starts - SPELL_PAUSE]) << s;
  }
}

TEST(ReaderControls, CapitalsInEachMode) {
  struct row {
    const char *text;
    reader_settings settings;
    const char *heard_as;  // with "^" before what is said higher
  };
  const int WORD = PARLANOX_READER_CAPITALS_WORD;
  const int PITCH = PARLANOX_READER_CAPITALS_PITCH;
  const int SPELL = PARLANOX_READER_SPELL;
  // Without spelling the signal covers the whole word, as in "^Bob"; with spelling it covers the
  // capital letter alone, so "Hi" gives "capital H I" and "aB" raises only the B.
  const row rows[] = {
      {"Hello Bob and ann", {{CAPITALS, WORD}}, "capital Hello capital Bob and ann"},
      {"Hi", {{CAPITALS, WORD}, {SPELL, 1}}, "capital H I"},
      {"aB", {{CAPITALS, WORD}, {SPELL, 1}}, "Ay capital B"},
      {"Hello Bob and ann", {{CAPITALS, PARLANOX_READER_CAPITALS_NONE}}, "Hello Bob and ann"},
      {"see Bob and ann", {{CAPITALS, PITCH}}, "see ^Bob and ann"},
      {"aB", {{CAPITALS, PITCH}, {SPELL, 1}}, "Ay ^B"},
  };
  for (const row &r : rows) {
    const reading got = read_text(r.text, r.settings);
    // The pieces said higher, and the others, as the text would be.
    std::string expected, expected_high;
    std::string_view rest = r.heard_as;
    while (!rest.empty()) {
      // Each expected word is read by itself and added to its group: "see ^Bob and ann" puts Bob
      // in the high group and the other three in the normal one.
      const std::size_t blank = std::min(rest.find(' '), rest.size());
      std::string_view word = rest.substr(0, blank);
      rest.remove_prefix(std::min(blank + 1, rest.size()));
      // Needs a word that isn't empty, so the rows must separate their words with single blanks.
      const bool high = word[0] == '^';
      if (high) word.remove_prefix(1);
      (high ? expected_high : expected) += heard(read_text(std::string(word)));
    }
    std::string normal, high;
    for (const read_chunk &c : got.chunks) {
      // A smaller pitch number sounds higher, and 77 / 1.26 = 61.1 is kept as 61. The check
      // matters because the sorting below puts everything other than 61 in the normal group.
      EXPECT_TRUE(c.pitch == 77 || c.pitch == 61) << r.text << ": " << c.pitch;  // 77 / 1.26
      (c.pitch == 61 ? high : normal) += c.phonemes;
    }
    EXPECT_EQ(high, expected_high) << r.text;
    EXPECT_EQ(normal, expected) << r.text;
  }
  // "capital" points at the capital letter.
  const reading got = read_text("see Bob", {{CAPITALS, WORD}});
  EXPECT_EQ(events_of(got), "S see@0 B@4 Bob@4");
}

TEST(ReaderControls, ALexiconWordIsHeardWithItsPhonemes) {
  const std::string lexicon = "Nguyen\tWIH1N\nlive\t=liv\n";
  const reading got = read_with_lexicon("Call Nguyen, NGUYEN and nguyen now.", lexicon);
  // Matching ignores case, so all three spellings find the entry. Each lexicon word is a piece of
  // its own, which leaves the comma after the first one alone in a piece.
  EXPECT_EQ(phonemes_of(got), "KAO1L|WIH1N|,|WIH1N|AXND|WIH1N|NAW1.|");
  // And in the samples: its piece is what the engine makes of the phonemes.
  ASSERT_GE(got.chunks.size(), 2u);
  EXPECT_EQ(got.chunks[1].samples, engine_speech("WIH1N", 79, 77, true));
  // Each word points at what was written.
  EXPECT_EQ(events_of(got), "S Call@0 Nguyen@5 NGUYEN@13 and@20 nguyen@24 now@31");
  // Whole words only: not inside another word.
  EXPECT_EQ(heard(read_with_lexicon("Nguyens preNguyen", lexicon)),
            heard(read_text("Nguyens preNguyen")));
  // A respelling is read as its letters are, pointing at the word.
  const reading respelled = read_with_lexicon("We live here.", lexicon);
  EXPECT_EQ(heard(respelled), heard(read_text("We liv here.")));
  EXPECT_EQ(events_of(respelled), "S We@0 live@3 here@8");
  // Latin-1 capitals are matched too; phonemes are kept in capitals, as -x
  // prints them.
  EXPECT_EQ(heard(read_with_lexicon("\xC3\x89mile", "\xC3\xA9mile\tey1miy1l\n")), "EY1MIY1L");
}

TEST(ReaderControls, ALexiconInSsml) {
#if PARLANOX_TEST_SSML
  const reading got = read_with_lexicon("<speak>Call <emphasis>Nguyen</emphasis> now.</speak>",
                                        "nguyen\tWIH1N\n", {{PARLANOX_READER_SSML, 1}});
  // The lexicon word keeps the rate 88 and pitch 70 of the emphasis around it, and the next piece
  // goes back to 79 and 77.
  EXPECT_EQ(phonemes_of(got), "KAO1L|%88!70WIH1N|%79!77NAW1.|");
  // Offsets count the markup too: "<speak>" takes 7 bytes, so Call is at 7, and "<emphasis>"
  // starts at 12 and takes 10, so Nguyen is at 22.
  EXPECT_EQ(events_of(got), "S Call@7 Nguyen@22 now@40");
#else
  GTEST_SKIP() << "no SSML in this build";
#endif
}

TEST(ReaderControls, AnEmptyLexiconChangesNothing) {
  const std::string text = "Call Nguyen, please. It is late.";
  const reading plain = read_text(text);
  // A comment, a blank line and a line without a tab add no entry, and none of them makes the call
  // fail.
  for (const std::string lexicon : {"", "# nothing yet\n\n", "bad line\n"}) {
    const reading got = read_with_lexicon(text, lexicon);
    EXPECT_EQ(got.samples, plain.samples);
    EXPECT_EQ(got.events, plain.events);
  }
}

TEST(ReaderControls, BadLexiconLinesAreReportedAndTheRestLoad) {
  const std::string lexicon =
      "good\tGUH1D\n"
      "no tab here\n"
      "\tAA1\n"
      "two words\tAA1\n"
      "bad\tBAE1#D\n"
      "empty\t\n"
      "spelled\t=\r\n"
      "# a comment\n"
      "fine\t=fyne\r\n";
  struct problem {
    long long line, column;
    const char *reason;
  };
  const problem expected[] = {
      {2, 12, "no tab between the word and its pronunciation"},
      {3, 1, "no word before the tab"},
      {4, 4, "a word holds no blank"},
      {5, 9, "'#' begins no phoneme name"},
      {6, 7, "no pronunciation after the tab"},
      {7, 10, "no respelling after '='"},
  };
  reading out;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  // Of the nine lines only "good" and "fine" load; six are reported, and the comment is neither
  // loaded nor reported.
  EXPECT_EQ(parlanox_reader_add_lexicon(r, lexicon.data(), static_cast<long long>(lexicon.size())),
            2);
  parlanox_reader_lexicon_problem p;
  long long i = 0;
  for (; parlanox_reader_get_lexicon_problem(r, i, &p) == 0; ++i) {
    // Stops the test before an unexpected seventh problem could index past the end of the table.
    ASSERT_LT(i, 6);
    EXPECT_EQ(p.line, expected[i].line) << i;
    EXPECT_EQ(p.column, expected[i].column) << i;
    EXPECT_STREQ(p.reason, expected[i].reason) << i;
  }
  EXPECT_EQ(i, 6);
  // The next call reports its own lines only.
  EXPECT_EQ(parlanox_reader_add_lexicon(r, "more\tMAO1R", -1), 1);
  EXPECT_EQ(parlanox_reader_get_lexicon_problem(r, 0, &p), -1);
  ASSERT_EQ(parlanox_reader_push(r, "good fine more", -1), 0);
  ASSERT_EQ(parlanox_reader_finish(r), 0);
  parlanox_reader_destroy(r);
  // The first and last words come from different calls, so a later lexicon adds to the earlier one
  // and doesn't replace it.
  EXPECT_EQ(heard(out), "GUH1D" + heard(read_text("fyne")) + "MAO1R");
}

TEST(ReaderControls, SettingsAndTheirLimits) {
  parlanox_reader *r = parlanox_reader_create(collect, nullptr);
  for (const int setting : {PUNCTUATION, CAPITALS}) {
    // Both settings start at 0 and accept 0 to 2; a refused value returns -1.
    EXPECT_EQ(parlanox_reader_get(r, setting), 0);
    EXPECT_EQ(parlanox_reader_set(r, setting, 3), -1);
    EXPECT_EQ(parlanox_reader_set(r, setting, -1), -1);
    EXPECT_EQ(parlanox_reader_set(r, setting, 2), 0);
    EXPECT_EQ(parlanox_reader_get(r, setting), 2);
  }
  // Spelling is a switch: any value but 0 turns it on, so 5 reads back as 1.
  EXPECT_EQ(parlanox_reader_set(r, PARLANOX_READER_SPELL, 5), 0);
  EXPECT_EQ(parlanox_reader_get(r, PARLANOX_READER_SPELL), 1);
  EXPECT_EQ(parlanox_reader_add_lexicon(nullptr, "a\tAA1", -1), -1);
  // A null lexicon is refused when a length is claimed for it but counts as an empty one at length
  // 0. Of the negative lengths, -1 has a meaning and -2 is refused.
  EXPECT_EQ(parlanox_reader_add_lexicon(r, nullptr, 4), -1);
  EXPECT_EQ(parlanox_reader_add_lexicon(r, nullptr, 0), 0);
  EXPECT_EQ(parlanox_reader_add_lexicon(r, "a\tAA1", -2), -1);
  parlanox_reader_lexicon_problem p;
  EXPECT_EQ(parlanox_reader_get_lexicon_problem(r, -1, &p), -1);
  EXPECT_EQ(parlanox_reader_get_lexicon_problem(r, 0, nullptr), -1);
  parlanox_reader_destroy(r);
  // After the first push the lexicon is fixed.
  reading out;
  r = parlanox_reader_create(collect, &out);
  ASSERT_EQ(parlanox_reader_push(r, "Hello", -1), 0);
  EXPECT_EQ(parlanox_reader_add_lexicon(r, "a\tAA1", -1), -1);
  // The punctuation setting is fixed by the first push as well, so even a value within its range
  // is refused.
  EXPECT_EQ(parlanox_reader_set(r, PUNCTUATION, 1), -1);
  parlanox_reader_destroy(r);
}

}  // namespace
