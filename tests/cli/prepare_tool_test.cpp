// Preparation through the tool: every case of the preparation table, run
// through --print-text and through the reader's C function, gives the
// prepared text beside it; plain sentences sound exactly as with --literal.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parlanox_reader.h"
#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

// One row of the preparation table, with its line number in the file so that a failure can be
// traced back to it.
struct table_case {
  int line;
  std::string input, expected;
};

std::vector<table_case> load_cases() {
  std::vector<table_case> cases;
  std::ifstream file(PREPARE_CASES_FILE);
  std::string line;
  // Skipped lines are counted too, which keeps number equal to the line in the file.
  for (int number = 1; std::getline(file, line); ++number) {
    const size_t tab = line.find('\t');
    // Lines that start with # or hold no tab are not cases. The first tab splits a case, so any
    // later tab belongs to the expected text.
    if (line.rfind("#", 0) == 0 || tab == std::string::npos) continue;
    cases.push_back({number, line.substr(0, tab), line.substr(tab + 1)});
  }
  return cases;
}

TEST(PrepareTool, TheCaseTableThroughPrintTextAndTheCInterface) {
  const std::vector<table_case> cases = load_cases();
  // A file that cannot be opened gives no cases, and the loop below would then pass without
  // checking anything.
  ASSERT_GE(cases.size(), 150u);
  std::string input;
  // All cases share one run, one per line, and the output is matched to them by order alone. A
  // case whose output took two lines would shift all those after it.
  for (const table_case &c : cases) input += c.input + "\n";
  const tool_run r = run_tool({"--print-text"}, {.input = input});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (const table_case &c : cases) {
    std::string got;
    ASSERT_TRUE(std::getline(out, got)) << "no output for line " << c.line;
    EXPECT_EQ(got, c.expected) << "cases.tsv line " << c.line << ": " << c.input;

    std::vector<char> prepared(4096);
    const long long n =
        parlanox_reader_prepare_text(c.input.data(), static_cast<long long>(c.input.size()), 0,
                                     prepared.data(), static_cast<long long>(prepared.size()));
    ASSERT_GE(n, 0);
    // The returned length bounds the text, so nothing here depends on a terminating NUL.
    EXPECT_EQ(std::string(prepared.data(), static_cast<size_t>(n)), c.expected) << c.input;
  }
  // No output line may be left over; input serves merely as a scratch string.
  EXPECT_FALSE(std::getline(out, input));
}

TEST(PrepareTool, PlainSentencesSoundExactlyAsLiteral) {
  const std::string plain =
      "The quick brown fox jumps over the lazy dog. She sells sea shells by the sea shore, "
      "and he reads a book in the garden until the evening comes!\nIs it true? Yes, it is.\n";
  const tool_run prepared = run_tool({"--raw"}, {.input = plain});
  const tool_run literal = run_tool({"--raw", "--literal"}, {.input = plain});
  ASSERT_EQ(prepared.status, 0) << prepared.err;
  ASSERT_EQ(literal.status, 0) << literal.err;
  // 44100 bytes are 22050 samples of 16 bits. Without this floor, two empty outputs would count as
  // equal.
  EXPECT_GT(prepared.out.size(), 44100u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print the raw audio.
  EXPECT_TRUE(prepared.out == literal.out);
}

TEST(PrepareTool, SignsBeforeDigitsAreTextUnlessLiteral) {
  const tool_run phonemes = run_tool({"-x", "Call !911, fifty%2 off"});
  ASSERT_EQ(phonemes.status, 0) << phonemes.err;
  EXPECT_EQ(phonemes.out.find('!'), std::string::npos) << phonemes.out;
  EXPECT_EQ(phonemes.out.find('%'), std::string::npos) << phonemes.out;
  const tool_run literal = run_tool({"-x", "--literal", "Call !911 now"});
  // With --literal the sign and digits stay a code, and 911 is clamped to 200.
  EXPECT_NE(literal.out.find("!200"), std::string::npos) << literal.out;
}

TEST(PrepareTool, ABookWithRandomUtf8IsSpokenWholeInBoundedMemory) {
  const scratch_dir dir;
  std::string book;
  // A fixed start value gives the same bytes on every run, so a failure can be repeated.
  unsigned state = 7;
  auto next = [&] { return state = state * 1103515245u + 12345u; };
  for (int line = 0; line < 3000; ++line) {
    book += "Line " + std::to_string(line) + " of a book, with a price of $" +
            std::to_string(line % 97) + ".50 on 18 December 2026. ";
    // Takes bits 16 to 23 of the state, so the bytes can include NULs, newlines and broken UTF-8.
    for (int k = 0; k < 12; ++k) book += static_cast<char>(next() >> 16 & 0xFF);  // any bytes
    book += " caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xF0\x9F\x98\x80\n";
  }
  write_bytes(dir.path() / "book.txt", book);
  const tool_run r =
      run_tool({"-q", "-j", "2", "-f", "book.txt", "-w", "book.wav"}, {.cwd = dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  const wav_file w = parse_wav(read_bytes(dir.path() / "book.wav"));
  EXPECT_GT(w.samples.size(), 3000u * 22050u);  // seconds of speech for every line
  // The samples demanded above come to over 132 MB at two bytes each, so this limit holds only if
  // the audio is streamed and not kept.
  EXPECT_LT(r.peak_rss_kb, 48 * 1024);
}

}  // namespace
