// The tool's speech controls: --punctuation, --spell, --capitals and
// --lexicon, with lexicon lines that cannot be loaded reported as warnings
// that name the file, line and column.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scratch_dir.h"
#include "tool_runner.h"

namespace {

// Each row compares the phonemes printed for the marked-up input with those for the same thing
// written out in words, so the rows do not depend on how a word is pronounced.
TEST(ToolControls, TheControlsChangeWhatIsHeard) {
  struct row {
    std::vector<std::string> args;
    std::string heard_as;
  };
  // With some, the @ is spoken while the comma stays as it was. The none row compares with a run
  // without the option, so the default must treat that @ the same way.
  const row rows[] = {
      {{"--punctuation", "all", "a+b"}, "a plus b"},
      {{"--punctuation", "some", "me@home, now"}, "me at home, now"},
      {{"--punctuation", "none", "me@home"}, "me@home"},
      {{"--spell", "Hi"}, "H I"},
      {{"--spell", "--capitals", "word", "Hi"}, "capital H I"},
      {{"--capitals", "word", "see Bob"}, "see capital Bob"},
  };
  for (const row &r : rows) {
    std::vector<std::string> args = r.args;
    args.insert(args.begin(), "-x");
    const tool_run got = run_tool(args);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, run_tool({"-x", r.heard_as}).out) << r.heard_as;
  }
  // Pitch: the capitalised word is said higher.
  EXPECT_EQ(run_tool({"-x", "--capitals", "pitch", "see Bob"}).out, "SIY1!61BAA1B\n");
}

TEST(ToolControls, ALexiconIsHeardAndItsBadLinesWarnedOf) {
  const scratch_dir dir;
  // One good line and two bad ones. Columns count from 1 and a tab counts as one: in the second
  // line the # is the ninth character, and in the third, column 7 is just past the six characters
  // of its text.
  std::ofstream(dir.path() / "names.txt") << "Nguyen\tWIH1N\nbad\tBAE1#D\nno tab\n";
  std::ofstream(dir.path() / "more.txt") << "Zoe\t=zoey\n";
  const tool_run r =
      run_tool({"-x", "--lexicon", "names.txt", "--lexicon", "more.txt", "Call Nguyen and Zoe"},
               {.cwd = dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The good line still loads beside the bad ones. The tail comes from a run of its own, which
  // also supplies the newline.
  EXPECT_EQ(r.out, "KAO1LWIH1N" + run_tool({"-x", "and zoey"}).out);
  EXPECT_EQ(r.err,
            "parlanox: warning: names.txt:2:9: '#' begins no phoneme name\n"
            "parlanox: warning: names.txt:3:7: no tab between the word and its pronunciation\n");
  // Speaking, the same warnings; -q keeps them back.
  const tool_run spoken =
      run_tool({"--raw", "--lexicon", "names.txt", "Nguyen"}, {.cwd = dir.path()});
  EXPECT_EQ(spoken.status, 0);
  EXPECT_NE(spoken.err.find("names.txt:2:9: '#' begins no phoneme name"), std::string::npos);
  EXPECT_EQ(run_tool({"--raw", "-q", "--lexicon", "names.txt", "Nguyen"}, {.cwd = dir.path()}).err,
            "");
}

TEST(ToolControls, BadValuesAreUsageErrors) {
  struct row {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 2 is for a command line that makes no sense in itself, status 1 for a proper one whose
  // file cannot be read.
  const row rows[] = {
      {{"--punctuation", "most", "a"},
       2,
       "parlanox: --punctuation needs none, some or all, not 'most' (see parlanox --help)\n"},
      {{"--capitals", "loud", "a"},
       2,
       "parlanox: --capitals needs none, word or pitch, not 'loud' (see parlanox --help)\n"},
      {{"--spell", "--phoneme-input", "AA1"},
       2,
       "parlanox: --punctuation, --spell, --capitals and --lexicon act on text; leave out "
       "--phoneme-input and --print-text (see parlanox --help)\n"},
      {{"--lexicon", "no-such-file.txt", "a"},
       1,
       "parlanox: cannot read the lexicon 'no-such-file.txt': No such file or directory\n"},
  };
  for (const row &r : rows) {
    const tool_run got = run_tool(r.args);
    EXPECT_EQ(got.status, r.status) << r.err;
    // Compares the whole of standard error, so a second message would fail the row.
    EXPECT_EQ(got.err, r.err);
  }
}

}  // namespace
