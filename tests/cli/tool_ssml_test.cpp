// The tool with SSML and volume: --ssml, --ssml-strict, -a, and marks in
// the timings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

// Runs the built tool on SSML and volume options and judges it by its output, errors and exit
// status. Most expectations come from a second run of the tool itself, on the plain text or at
// full volume, so these tests show that two runs agree and not that the speech is right. The rest
// compare with fixed text.
const std::string TEXT = "Hello, world. This is Parlanox speaking.";

TEST(ToolSsml, ADocumentSoundsAsItsText) {
  const tool_run plain = run_tool({"--raw", TEXT});
  const tool_run marked = run_tool({"--raw", "--ssml", "<speak>" + TEXT + "</speak>"});
  ASSERT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(marked.out, plain.out);
  EXPECT_EQ(marked.err, "");
  const tool_run x =
      run_tool({"--ssml", "-x", "<speak>One <prosody rate=\"50%\">slow</prosody></speak>"});
  // The 50% rate comes out as the inline code %158 before its word: a larger number is slower
  // speech.
  EXPECT_EQ(x.out, "WAH1N%158SLOW1\n");
}

TEST(ToolSsml, MarksGoToTheTimings) {
  const scratch_dir dir;
  const tool_run r = run_tool({"--ssml", "-w", "o.wav", "--timings", "t.jsonl",
                               "<speak>Hi <mark name=\"here\"/>there.</speak>"},
                              {.cwd = dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(dir.path() / "t.jsonl");
  std::string line, mark, word;
  while (std::getline(in, line)) {
    if (line.find("\"type\":\"mark\"") != std::string::npos) mark = line;
    if (line.find("\"text\":\"there\"") != std::string::npos) word = line;
  }
  ASSERT_FALSE(mark.empty());
  // rfind with position 0 matches only at the start, so the mark's line must open with exactly
  // these fields in this order.
  EXPECT_EQ(mark.rfind("{\"type\":\"mark\",\"name\":\"here\",\"sample\":", 0), 0u) << mark;
  // At the word's sample.
  const std::string at = mark.substr(mark.find("\"sample\""));
  // The piece searched for runs through the comma, so that "sample":120 cannot match a word at
  // "sample":1200.
  EXPECT_NE(word.find(at.substr(0, at.find(',') + 1)), std::string::npos) << word;
}

TEST(ToolSsml, BadDocumentsAreWarnedOfOrRefused) {
  // The name in the closing tag starts at byte 22, counted from 0: <speak> takes 7 bytes, "Bad "
  // 4, <b> 3, "markup" 6 and "</" 2. The column counts from 1, hence 23.
  const std::string bad = "<speak>Bad <b>markup</speak>";
  const tool_run lenient = run_tool({"--raw", "--ssml", bad});
  EXPECT_EQ(lenient.status, 0);
  EXPECT_NE(lenient.err.find("warning: the SSML is not well-formed: mismatched tag at byte 22"),
            std::string::npos)
      << lenient.err;
  EXPECT_FALSE(lenient.out.empty());
  const scratch_dir dir;
  const tool_run strict = run_tool({"--ssml-strict", "-w", "o.wav", bad}, {.cwd = dir.path()});
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(
      strict.err,
      "parlanox: the SSML is not well-formed: mismatched tag at byte 22 (line 1, column 23)\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});  // no file left
  const tool_run odd = run_tool({"--raw", "-q", "--ssml", bad});
  EXPECT_EQ(odd.err, "");
}

TEST(ToolSsml, VolumeScalesTheSamples) {
  const std::vector<short> full = parse_raw(run_tool({"--raw", "--exact-joins", TEXT}).out);
  const tool_run half = run_tool({"--raw", "--exact-joins", "-a", "50", TEXT});
  ASSERT_EQ(half.status, 0) << half.err;
  const std::vector<short> halved = parse_raw(half.out);
  ASSERT_EQ(halved.size(), full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    const int s = full[i];
    // Halves round away from zero: 5 becomes 3 and -5 becomes -3, while 4 becomes 2.
    ASSERT_EQ(halved[i], s >= 0 ? (s + 1) / 2 : -((-s + 1) / 2)) << i;
  }
  EXPECT_EQ(run_tool({"--raw", "--volume=100", TEXT}).out, run_tool({"--raw", TEXT}).out);
  const tool_run bad = run_tool({"-a", "201", "hi"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("-a needs a whole number from 0 to 200, not '201'"), std::string::npos);
}

}  // namespace
