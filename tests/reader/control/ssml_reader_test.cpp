// The SSML reader on its own: what each element makes of a document, as
// text with its map and controls, whatever the slices it is pushed in.
#include "ssml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace parlanox::reader::control;

// Everything one reading leaves behind is gathered here, so that tests can compare whole results.
// The read helper pushes a document into an ssml_reader in slices, finishes it, and copies out the
// text, the input offset of its bytes, the controls and the problems. Most tests then compare
// these with fixed values, and one compares sliced readings with a whole one. The tests of markup
// are built only when PARLANOX_TEST_SSML is set; otherwise a single test checks that reading is
// refused.
struct read_result {
  std::string text;
  std::vector<uint64_t> origins;
  std::vector<control> controls;
  std::vector<markup_problem> problems;
  // Turns false once a push or the finish is refused. Problems alone do not clear it: without
  // strict, broken markup is reported and reading goes on.
  bool ok = true;
};

// Reads the document pushed `slice` bytes at a time (0: whole).
read_result read(const std::string &doc, std::size_t slice = 0, bool strict = false) {
  ssml_reader reader(strict);
  control_text out;
  read_result r;
  // One more than the document's size makes the loop run once and keeps the step above zero.
  const std::size_t step = slice == 0 ? doc.size() + 1 : slice;
  for (std::size_t i = 0; i < doc.size() && r.ok; i += step) {
    r.ok = reader.push(std::string_view(doc).substr(i, step), out);
  }
  // A refused push ends the reading, so finish is called only when all the slices were accepted.
  if (r.ok) r.ok = reader.finish(out);
  r.text = std::string(out.text());
  r.origins = out.origins();
  r.controls.assign(out.controls().begin(), out.controls().end());
  // Taken after finish, because a document left open can be noticed only when the input ends.
  r.problems = reader.take_problems();
  return r;
}

#if PARLANOX_TEST_SSML

struct text_case {
  const char *doc;
  const char *text;
};

// The expected spaces and line ends matter. A closed document ends in a newline, while plain words
// get none. A paragraph or sentence gains a full stop unless it already has one, so "One" becomes
// "One. " but "Done." stays single. An alias or the words of a say-as are followed by a space,
// which is why "World Wide Web  now" has two. A break leaves a space between its neighbours, but a
// mark leaves nothing: "ab".
TEST(SsmlReader, TextOfEachElement) {
  const text_case cases[] = {
      {"<speak>Hello world.</speak>", "Hello world.\n"},
      {"Plain words", "Plain words"},  // not markup: read without it
      {"<speak>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#8364; &#x41;</speak>",
       "a & b <c> \"d\" 'e' \xE2\x82\xAC A\n"},
      {"<speak><![CDATA[x < y]]> and <!-- not this --> z</speak>", "x < y and  z\n"},
      {"<speak><p>One</p><p>Two</p></speak>", "One. Two. \n"},
      {"<speak><s>Done.</s><s>Next</s></speak>", "Done. Next. \n"},
      {"<speak>Say <sub alias=\"World Wide Web\">WWW</sub> now</speak>",
       "Say World Wide Web  now\n"},
      {"<speak><say-as interpret-as=\"characters\">ab1</say-as></speak>", "Ay B one \n"},
      {"<speak><say-as interpret-as=\"spell-out\">Hi</say-as></speak>", "H I \n"},
      {"<speak><say-as interpret-as=\"verbatim\">a.b</say-as></speak>", "Ay full stop B \n"},
      {"<speak><say-as interpret-as=\"digits\">x42</say-as></speak>", "x four two \n"},
      {"<speak><say-as interpret-as=\"cardinal\">1,234</say-as></speak>",
       "one thousand two hundred thirty four \n"},
      {"<speak><say-as interpret-as=\"ordinal\">22nd</say-as></speak>", "twenty second \n"},
      {"<speak><say-as interpret-as=\"telephone\">555-0123</say-as></speak>",
       "five five five, zero one two three \n"},
      {"<speak><say-as interpret-as=\"date\" format=\"mdy\">12/18/2026</say-as></speak>",
       "December eighteenth twenty twenty six \n"},
      {"<speak><say-as interpret-as=\"date\" format=\"dm\">3.7</say-as></speak>", "July third \n"},
      {"<speak><say-as interpret-as=\"time\">9:05pm</say-as></speak>", "nine oh five P M \n"},
      {"<speak><say-as interpret-as=\"time\">12:00</say-as></speak>", "twelve o'clock \n"},
      {"<speak><say-as interpret-as=\"unknown\">as is</say-as></speak>", "as is\n"},
      {"<speak><say-as interpret-as=\"date\" format=\"mdy\">soon</say-as></speak>", "soon\n"},
      {"<speak>a<break time=\"1s\"/>b</speak>", "a b\n"},
      {"<speak>a<mark name=\"m\"/>b</speak>", "ab\n"},
      {"<speak><voice name=\"x\"><lang xml:lang=\"en-GB\">Cheers</lang></voice></speak>",
       "Cheers\n"},
      {"<speak><audio src=\"x.wav\">fallback<desc>a bell</desc></audio></speak>", "fallback\n"},
      {"<speak><metadata>nothing</metadata>said</speak>", "said\n"},
      {"<speak><unknown>still spoken</unknown></speak>", "still spoken\n"},
      {"<speak><emphasis>very</emphasis> good</speak>", "very good\n"},
      {"<speak><ssml:p xmlns:ssml=\"x\">Prefixed</ssml:p></speak>", "Prefixed. \n"},
      {"<speak>one</speak>\n<speak>two</speak>", "one\ntwo\n"},
  };
  for (const text_case &c : cases) {
    EXPECT_EQ(read(c.doc).text, c.text) << c.doc;
  }
}

TEST(SsmlReader, SlicesNeverChangeTheResult) {
  const std::string docs[] = {
      "<speak>Hello <prosody rate=\"50%\">slow &amp; <mark name=\"m1\"/>steady</prosody>"
      "<break time=\"250ms\"/><say-as interpret-as=\"telephone\">555 1234</say-as>"
      "<phoneme alphabet=\"ipa\" ph=\"t\xC9\x99\xCB\x88me\xC9\xAAto\xCA\x8A\">tomato</phoneme>"
      "</speak>  <speak>again &#8364;</speak>",
      "<speak>broken <b>markup</speak> and &amp; after",
      "\xE2\x82\xAC<speak>bad start</speak>",
  };
  for (const std::string &doc : docs) {
    const read_result whole = read(doc);
    // Slices this small cut through tags, entities and the multi-byte characters of the ph
    // attribute, so the reader must carry unfinished pieces from one push to the next.
    for (std::size_t slice : {1, 2, 3, 7}) {
      const read_result sliced = read(doc, slice);
      EXPECT_EQ(sliced.text, whole.text) << doc << " in slices of " << slice;
      EXPECT_EQ(sliced.origins, whole.origins) << doc;
      // Must stop on a mismatch, since the loop below indexes both lists by the same number.
      ASSERT_EQ(sliced.controls.size(), whole.controls.size()) << doc;
      for (std::size_t i = 0; i < whole.controls.size(); ++i) {
        EXPECT_EQ(sliced.controls[i].at, whole.controls[i].at);
        EXPECT_EQ(sliced.controls[i].kind, whole.controls[i].kind);
        EXPECT_EQ(sliced.controls[i].name, whole.controls[i].name);
      }
      EXPECT_EQ(sliced.problems.size(), whole.problems.size()) << doc;
    }
  }
}

// The tag <speak> takes seven bytes, so "Hi" starts at 7, "there" at 13 after <b>, and the entity
// at 23. The text and the document drift apart at each tag, which is why offsets are kept per
// byte.
TEST(SsmlReader, TextMapsToTheDocument) {
  const std::string doc = "<speak>Hi <b>there</b> &amp; <sub alias=\"you\">u</sub></speak>";
  const read_result r = read(doc);
  ASSERT_EQ(r.text, "Hi there & you \n");
  // Copied bytes point at themselves; the entity's byte at the entity; the
  // alias at the element's content.
  EXPECT_EQ(r.origins[0], doc.find("Hi"));
  EXPECT_EQ(r.origins[3], doc.find("there"));
  EXPECT_EQ(r.origins[7], doc.find("there") + 4);
  EXPECT_EQ(r.origins[9], doc.find("&amp;"));
  // The content "u" is at offset 46. The first byte of "you" and the space added after the alias
  // both point there, and not into the attribute.
  EXPECT_EQ(r.origins[11], doc.find(">u<") + 1);
  EXPECT_EQ(r.origins[14], doc.find(">u<") + 1);
}

// Ten controls are expected: prosody and emphasis each give one on opening and one on closing,
// then come three pauses, the mark, and the two ends of the phoneme span.
TEST(SsmlReader, ControlsStandWhereTheirElementsDo) {
  const std::string doc =
      "<speak>a <prosody rate=\"slow\" pitch=\"+2st\" volume=\"-6dB\">b "
      "<emphasis level=\"strong\">c</emphasis></prosody>"
      "<break strength=\"weak\"/><break time=\"500ms\"/><break/>"
      "<mark name=\"here\"/><phoneme ph=\"/HAXLOW1\">hello</phoneme></speak>";
  const read_result r = read(doc);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.controls.size(), 10u) << r.text;
  EXPECT_EQ(r.controls[0].kind, control_kind::prosody);
  EXPECT_EQ(r.controls[0].at, 2u);
  // Speed, pitch and volume in that order: slow is 750, two semitones up is 1000 * 2^(2/12), or
  // 1122, and -6 dB is 501.
  EXPECT_EQ(r.controls[0].prosody, (prosody_state{750, 1122, 501}));
  // Emphasis multiplies what encloses it: 750 * 0.8 is 600 and 1122 * 1.2 is 1346, with the volume
  // untouched.
  EXPECT_EQ(r.controls[1].prosody, (prosody_state{600, 1346, 501}));  // strong emphasis within
  EXPECT_EQ(r.controls[2].prosody, (prosody_state{750, 1122, 501}));  // restored
  EXPECT_EQ(r.controls[3].prosody, prosody_state{});
  EXPECT_EQ(r.controls[4].samples, 2205);
  EXPECT_EQ(r.controls[5].samples, 11025);
  // A break with neither time nor strength pauses as long as a medium one.
  EXPECT_EQ(r.controls[6].samples, 4410);
  EXPECT_EQ(r.controls[7].kind, control_kind::mark);
  EXPECT_EQ(r.controls[7].name, "here");
  EXPECT_EQ(r.controls[7].source_offset, doc.find("<mark"));
  EXPECT_EQ(r.controls[8].kind, control_kind::phonemes_begin);
  // The span points at the element's content, the word "hello", while the text between the two
  // controls is the ph attribute that replaces it.
  EXPECT_EQ(r.controls[8].source_offset, doc.find("hello"));
  EXPECT_EQ(r.controls[8].source_length, 5u);
  EXPECT_EQ(r.text.substr(r.controls[8].at, r.controls[9].at - r.controls[8].at), "/HAXLOW1");
}

// Broken markup counts as an error; a language or value the reader cannot use is only a warning,
// placed at the start of its tag. In the first case "</" begins at 13, so the error is at 15. An
// unclosed document is reported at the end of the input, 7 + 4 = 11.
TEST(SsmlReader, ProblemsAreReportedWithTheirOffsets) {
  struct problem_case {
    const char *doc;
    bool error;
    uint64_t offset;
    const char *text;  // what is spoken all the same
  };
  const problem_case cases[] = {
      {"<speak>a <b>c</speak> d", true, 15, "a c \nd"},  // past "</"
      {"<speak>x &nbsp; y</speak>", true, 9, "x &nbsp; y \n"},
      {"<speak>open", true, 11, "open"},
      {"<speak xml:lang=\"fr-FR\">Bonjour</speak>", false, 0, "Bonjour\n"},
      {"<speak><prosody rate=\"zoom\">z</prosody></speak>", false, 7, "z\n"},
      {"<speak><phoneme alphabet=\"ipa\" ph=\"\xC3\xA7\">x</phoneme></speak>", false, 7, "x\n"},
  };
  for (const problem_case &c : cases) {
    const read_result r = read(c.doc);
    // The lines below read the first problem, so an empty list has to stop the test.
    ASSERT_FALSE(r.problems.empty()) << c.doc;
    EXPECT_EQ(r.problems[0].error, c.error) << c.doc;
    EXPECT_EQ(r.problems[0].offset, c.offset) << c.doc << ": " << r.problems[0].what;
    EXPECT_FALSE(r.problems[0].what.empty());
    EXPECT_EQ(r.text, c.text) << c.doc;
    EXPECT_TRUE(r.ok);
  }
}

// Strict reading keeps the text already written, including the whole first document, then refuses.
// No newline follows "a c", as that document never closed properly.
TEST(SsmlReader, StrictRefusesWhatIsNotWellFormed) {
  const read_result r = read("<speak>fine</speak><speak>a <b>c</speak>", 0, true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, "fine\na c");  // what came before the error
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_TRUE(r.problems[0].error);
  // A document after a bad one is read again as markup.
  EXPECT_EQ(read("<speak>a <b>c</speak> <speak><sub alias=\"yes\">no</sub></speak>").text,
            "a c \nyes \n");
}

// The root already differs in language, so the nested element in a third language adds no second
// problem, and both are still spoken.
TEST(SsmlReader, AnotherLanguageIsNamedOnce) {
  const read_result r = read("<speak xml:lang=\"de\">Ja <lang xml:lang=\"fr\">oui</lang></speak>");
  EXPECT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.text, "Ja oui\n");
}

#else

// Here even well-formed markup is refused without strict, unlike broken markup in a build that can
// read it.
TEST(SsmlReader, RefusedWithoutExpat) {
  EXPECT_FALSE(ssml_available());
  EXPECT_FALSE(read("<speak>x</speak>").ok);
}

#endif

}  // namespace
