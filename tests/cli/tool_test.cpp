// The built tool, run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "parlanox.h"
#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

// Runs the built tool and holds what it gives against the library called directly on the same
// text. Audio is taken from a file, a pipe or a redirected output, turned back into samples by
// parse_wav or parse_raw and compared with library_speech; phoneme lines are compared with
// library_phonemes. The library's result is usually checked for being non-empty first, since two
// empty results would otherwise count as a match. Failing runs are judged by exit status, a single
// error line and the files left in a scratch folder. The sound tests change the environment of the
// test process itself, which the tool inherits.
const std::string SENTENCE = "Hello, world. This is Parlanox speaking.";

// The tool eases each piece in from where the output stood and prepares
// its text; with --exact-joins and --literal its samples are the library's,
// which the tests compare with.
std::vector<std::string> exact(std::vector<std::string> args) {
  // The list is a copy, so the caller's arguments, which the failure messages print, stay as they
  // were. The two options go in front, which leaves a text given as the last argument last.
  args.insert(args.begin(), {"--exact-joins", "--literal"});
  return args;
}

// Counts newline characters, so an empty string has 0 and a last line without its newline is not
// counted. A result of 1 on an error message therefore also shows that the message was ended.
std::size_t lines_in(const std::string &s) {
  std::size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST(Tool, PrintsVersionAndHelp) {
  const tool_run version = run_tool({"--version"});
  EXPECT_EQ(version.status, 0);
  // The expected text comes from the library linked into this test, so no version number has to be
  // kept up to date here.
  EXPECT_EQ(version.out, std::string(parlanox_version()) + "\n");

  const tool_run help = run_tool({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char *part :
       {"Usage: parlanox", "larger is slower", "larger is lower", "-x", "aplay"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
}

TEST(Tool, ReportsEachErrorInOneLineWithItsStatus) {
  const scratch_dir dir;
  // Serves the cases that name a directory as input or output. It is also the one entry that may
  // exist after each run.
  std::filesystem::create_directory(dir.path() / "adir");
  const struct {
    std::vector<std::string> args;
    std::string input;
    bool stdout_terminal;
    int status;
    const char *message;
  } cases[] = {
      {{"-r", "fast", "-w", "o.wav", "hi"},
       "",
       false,
       2,
       "-r needs a whole number from 20 to 200, not 'fast'"},
      {{"--bogus", "hi"}, "", false, 2, "unknown option '--bogus'"},
      {{"hi", "-w"}, "", false, 2, "-w needs a value"},
      {{"-f", "missing.txt", "-w", "o.wav"},
       "",
       false,
       1,
       "cannot read 'missing.txt': No such file"},
      {{"-f", "adir", "-w", "o.wav"}, "", false, 1, "cannot read 'adir': it is a directory"},
      {{"-w", "nodir/o.wav", "hi"}, "", false, 1, "cannot write 'nodir/o.wav': No such file"},
      {{"-w", "adir", "hi"}, "", false, 1, "cannot write 'adir': it is a directory"},
      {{"--raw", "hi"}, "", true, 2, "standard output is a terminal: choose -w FILE"},
      {{"-x", "--play", "hi"},
       "",
       false,
       2,
       "-x prints phonemes instead of audio; leave out --play"},
      {{"-w", "o.wav", ""}, "", false, 1, "the input gives nothing to say"},
      {{"-w", "o.wav"}, " \n\t \n", false, 1, "the input gives nothing to say"},
      {{"--literal", "-w", "o.wav", "%120"}, "", false, 1, "the input gives nothing to say"},
      {{"-x"}, "  \n", false, 1, "the input gives nothing to say"},
      {{"--phoneme-input", "-w", "o.wav"},
       "\nAXHEH",
       false,
       1,
       "no speech in the input: line 2, column 3: 'HE' begins no phoneme name"},
      {{"--phoneme-input", "-w", "o.wav", "AX0"},
       "",
       false,
       1,
       "line 1, column 3: '0' begins no phoneme name"},
  };
  for (const auto &c : cases) {
    // All cases share one folder, so a file left by one run would also fail the cases after it.
    const tool_run r = run_tool(
        c.args, {.input = c.input, .stdout_terminal = c.stdout_terminal, .cwd = dir.path()});
    // A case may have a single argument, such as {"-x"}, so the second is read only when it is
    // there.
    const std::string label = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(r.status, c.status) << label;
    EXPECT_EQ(r.err.rfind("parlanox: ", 0), 0u) << label << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << label << ": " << r.err;
    EXPECT_EQ(lines_in(r.err), 1u) << label << ": " << r.err;
    EXPECT_EQ(r.out, "") << label;
    // Nothing half-written is left behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"adir"}) << label;
  }
}

// Playback with nowhere to play: no server at PULSE_SERVER and an ALSA
// configuration without a single device, whatever this machine has.
class ToolWithoutSound : public testing::Test {
 protected:
  // Sets the variables in the test process, from which run_tool's child gets them; the last
  // argument 1 replaces values the machine already has. This must come before the tool is started.
  void SetUp() override {
    write_bytes(dir_.path() / "empty-alsa.conf", "");
    setenv("PULSE_SERVER", ("unix:" + (dir_.path() / "no-server").string()).c_str(), 1);
    setenv("ALSA_CONFIG_PATH", (dir_.path() / "empty-alsa.conf").c_str(), 1);
  }
  // Without this, later tests in the same process would start their tool with these sound
  // settings, pointing into a folder made for this test.
  void TearDown() override {
    unsetenv("PULSE_SERVER");
    unsetenv("ALSA_CONFIG_PATH");
  }
  // GoogleTest builds a new fixture for each test, so each gets its own folder. The configuration
  // file lives in it too, which is why the entry lists below contain it.
  scratch_dir dir_;
};

// A run that only plays fails and leaves nothing; one that also writes the
// audio writes it all the same, and says so with its own status.
TEST_F(ToolWithoutSound, PlayingFailsInOneLineNamingTheCauseAndTheAudioIsStillWritten) {
  const std::vector<short> expected = library_speech(SENTENCE);
  ASSERT_FALSE(expected.empty());
  enum class audio { none, file, piped };
  // Status 1 means that nothing was delivered, 3 that the audio was written although it could not
  // be played. In the third case the timings file must not appear either, as the entry check after
  // the switch allows only the configuration file.
  const struct {
    std::vector<std::string> args;
    bool stdout_terminal;
    int status;
    audio written;
  } cases[] = {
      {{SENTENCE}, true, 1, audio::none},  // no output option on a terminal: the tool plays
      {{"--play", SENTENCE}, false, 1, audio::none},
      {{"--play", "--timings", "t.json", SENTENCE}, true, 1, audio::none},
      {{"--play", "-w", "o.wav", SENTENCE}, false, 3, audio::file},
      {{"--play", "--stdout", SENTENCE}, false, 3, audio::piped},
  };
  for (const auto &c : cases) {
    const tool_run r =
        run_tool(exact(c.args), {.stdout_terminal = c.stdout_terminal, .cwd = dir_.path()});
    // The second argument is used only when there are at least three: {"--play", "-w", ...} gives
    // "--play -w", while shorter lists repeat their first argument and are never read past their
    // end.
    const std::string label = c.args[0] + " " + c.args[c.args.size() > 2 ? 1 : 0];
    EXPECT_EQ(r.status, c.status) << label;
    // Both attempts have to be reported, the sound server first and then the device, on one line.
    EXPECT_EQ(r.err.rfind("parlanox: cannot play: no sound server (PulseAudio: ", 0), 0u)
        << label << ": " << r.err;
    EXPECT_NE(r.err.find("no sound device (ALSA: "), std::string::npos) << label << ": " << r.err;
    EXPECT_EQ(lines_in(r.err), 1u) << label << ": " << r.err;
    std::vector<std::string> entries = {"empty-alsa.conf"};
    switch (c.written) {
      case audio::none:
        if (!c.stdout_terminal) {
          EXPECT_EQ(r.out, "") << label;
        }
        break;
      case audio::file:
        EXPECT_NE(r.err.find("the audio was written to 'o.wav'"), std::string::npos) << r.err;
        EXPECT_TRUE(parse_wav(read_bytes(dir_.path() / "o.wav")).samples == expected) << label;
        // Added after the configuration file because the lists are compared in order, and
        // "empty-alsa.conf" sorts before "o.wav".
        entries.push_back("o.wav");
        break;
      case audio::piped:
        EXPECT_TRUE(parse_wav(r.out).samples == expected) << label;
        break;
    }
    EXPECT_EQ(dir_.entries(), entries) << label;
    // The folder is shared by the cases, so the file must go before the next one checks its
    // entries. Removing a file that does not exist is no error.
    std::filesystem::remove(dir_.path() / "o.wav");
  }
}

TEST_F(ToolWithoutSound, EveryOtherOutputWorksAsBefore) {
  const std::vector<short> expected = library_speech(SENTENCE);
  ASSERT_FALSE(expected.empty());
  // With -w the tool has to write the file and leave playing alone, even though standard output is
  // a terminal.
  const tool_run file =
      run_tool(exact({"-w", "o.wav", SENTENCE}), {.stdout_terminal = true, .cwd = dir_.path()});
  ASSERT_EQ(file.status, 0) << file.err;
  EXPECT_TRUE(parse_wav(read_bytes(dir_.path() / "o.wav")).samples == expected);
  // The same lone sentence plays when standard output is a terminal, as in the first case of the
  // test above; into a pipe it has to come out as a WAV stream.
  const tool_run piped = run_tool(exact({SENTENCE}), {.cwd = dir_.path()});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(parse_wav(piped.out).samples == expected);
}

TEST(Tool, SentenceToWavMatchesTheLibrary) {
  const scratch_dir dir;
  // --literal is left out on purpose here: the tool's preparation of the text must leave the
  // speech of this plain sentence unchanged.
  const tool_run r = run_tool({"--exact-joins", "-w", "hello.wav", SENTENCE}, {.cwd = dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"hello.wav"});
  const wav_file w = parse_wav(read_bytes(dir.path() / "hello.wav"));
  ASSERT_TRUE(w.ok);
  const std::vector<short> expected = library_speech(SENTENCE);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.sample_rate, 22050u);
  // One channel of 2-byte samples at 22050 a second makes 44100 bytes a second.
  EXPECT_EQ(w.byte_rate, 44100u);
  EXPECT_EQ(w.block_align, 2);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.fmt_size, 16u);
  EXPECT_EQ(w.data_size, 2 * expected.size());
  // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and 8
  // for the data chunk's header make 36. With 1000 samples the data size is 2000 and this is 2036.
  EXPECT_EQ(w.riff_size, 36 + 2 * expected.size());
  EXPECT_EQ(w.samples.size(), expected.size());
  EXPECT_TRUE(w.samples == expected);
}

TEST(Tool, EasesEachPieceInFromWhereTheOutputStood) {
  const std::vector<short> library = library_speech(SENTENCE);
  // Neither --exact-joins nor --literal is given, so this is the audio a user gets by default.
  const tool_run r = run_tool({"--raw", SENTENCE});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<short> eased = parse_raw(r.out);
  // Has to be an assertion that stops the test: std::equal below reads as many samples from
  // library as eased has left, and would run past its end if library were shorter.
  ASSERT_EQ(eased.size(), library.size());
  // The library's block starts from rest, thousands below zero; the tool's
  // starts at silence and differs only in its first 128 samples.
  EXPECT_LT(library[0], -10000);
  EXPECT_LT(std::abs(eased[0]), 100);
  EXPECT_TRUE(std::equal(eased.begin() + 128, eased.end(), library.begin() + 128));
}

TEST(Tool, EveryOutputCarriesTheSameSamples) {
  const scratch_dir dir;
  const std::vector<short> expected = library_speech(SENTENCE);
  ASSERT_FALSE(expected.empty());
  const auto in_dir = [&](const char *name) { return dir.path() / name; };
  // wav_exact expects the true sizes in the header, wav_stream the largest 32-bit value in their
  // place, and raw no header at all.
  enum class form { wav_exact, wav_stream, raw };
  // The first and third cases give the same arguments and differ only in where standard output
  // leads: a pipe gets the open-ended sizes, a regular file the true ones.
  const struct {
    std::vector<std::string> args;
    std::filesystem::path stdout_file;  // read the output from here if set...
    const char *written;                // ...or from this file in the directory
    form kind;
  } cases[] = {
      {{"--stdout", SENTENCE}, {}, nullptr, form::wav_stream},
      {{SENTENCE}, {}, nullptr, form::wav_stream},
      {{"--stdout", SENTENCE}, in_dir("redirected.wav"), nullptr, form::wav_exact},
      {{"--stdout", "--raw", SENTENCE}, {}, nullptr, form::raw},
      {{"--raw", SENTENCE}, {}, nullptr, form::raw},
      {{"-w", "out.raw", "--raw", SENTENCE}, {}, "out.raw", form::raw},
  };
  for (const auto &c : cases) {
    // An empty stdout_file leaves standard output on the pipe that run_tool collects.
    const tool_run r = run_tool(exact(c.args), {.out_file = c.stdout_file, .cwd = dir.path()});
    ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    const std::string bytes = !c.stdout_file.empty() ? read_bytes(c.stdout_file)
                              : c.written != nullptr ? read_bytes(in_dir(c.written))
                                                     : r.out;
    if (c.kind == form::raw) {
      EXPECT_TRUE(parse_raw(bytes) == expected) << c.args[0];
      EXPECT_EQ(bytes.size(), 2 * expected.size()) << c.args[0];
      // Raw output has no header to parse, so the checks below do not apply.
      continue;
    }
    const wav_file w = parse_wav(bytes);
    ASSERT_TRUE(w.ok) << c.args[0];
    EXPECT_TRUE(w.samples == expected) << c.args[0];
    // A pipe cannot be rewound: its sizes say "to the end of the stream".
    const std::uint32_t data = c.kind == form::wav_exact ? 2 * expected.size() : 0xFFFFFFFFu;
    const std::uint32_t riff = c.kind == form::wav_exact ? 36 + 2 * expected.size() : 0xFFFFFFFFu;
    EXPECT_EQ(w.data_size, data) << c.args[0];
    EXPECT_EQ(w.riff_size, riff) << c.args[0];
  }
}

TEST(Tool, ReadsArgumentsStandardInputAndFiles) {
  const scratch_dir dir;
  write_bytes(dir.path() / "in.txt", SENTENCE + "\n");
  const std::vector<short> expected = library_speech(SENTENCE);
  ASSERT_FALSE(expected.empty());
  // The cases must all give the same samples: separate arguments are joined by single spaces, and
  // a newline after the sentence adds no sound.
  const struct {
    std::vector<std::string> args;
    std::string input;
  } cases[] = {
      {{"--raw", "Hello,", "world.", "This", "is", "Parlanox", "speaking."}, ""},
      {{"--raw"}, SENTENCE},
      {{"--raw", "-f", "-"}, SENTENCE + "\n"},
      {{"--raw", "-f", "in.txt"}, ""},
  };
  for (const auto &c : cases) {
    const tool_run r = run_tool(exact(c.args), {.input = c.input, .cwd = dir.path()});
    ASSERT_EQ(r.status, 0) << c.args.back() << ": " << r.err;
    EXPECT_TRUE(parse_raw(r.out) == expected) << c.args.back();
  }
}

TEST(Tool, VoiceOptionsAndInlineCodesGiveTheLibrarysSettings) {
  // Rates and pitches outside their range are brought to its nearest end, as with 5 to 20 and 999
  // to 200, while a value that is no number is refused, as ReportsEachErrorInOneLineWithItsStatus
  // checks. The texts also cover percent signs with no number after them, as in "50%off", and
  // numbers longer than three digits.
  const struct {
    std::vector<std::string> options;
    std::string text;
    voice_choice voice;
  } cases[] = {
      {{"-r", "120", "-p", "60"}, SENTENCE, {.rate = 120, .pitch = 60}},
      {{"--rate=5", "--pitch=999"}, SENTENCE, {.rate = 20, .pitch = 200}},
      {{"-m", "--syllable-pitch"}, SENTENCE, {.monotone = true, .syllable_pitch = true}},
      {{}, "abc%100def", {}},
      {{}, "%150hello", {}},
      {{"-r", "100"}, "hi!30%180there", {.rate = 100}},
      {{}, "%1234x", {}},
      {{}, "50%off, wow!", {}},
      {{}, "slow %150 slower !110 and lower %  100%", {}},
      {{"--phoneme-input"}, "/HAXLOW1 %130WER1LD.", {.phonemes = true}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("--raw");
    args.push_back(c.text);
    const tool_run r = run_tool(exact(args));
    ASSERT_EQ(r.status, 0) << c.text << ": " << r.err;
    // The library gets the text with its codes still inside, so the tool has to divide it and
    // carry the settings along just as the library does in one call.
    const std::vector<short> expected = library_speech(c.text, c.voice);
    ASSERT_FALSE(expected.empty()) << c.text;
    EXPECT_TRUE(parse_raw(r.out) == expected) << c.text;
  }
}

TEST(Tool, SpeaksPastTheLimitsOfOneCall) {
  // 40 stretches between codes: one call speaks only PARLANOX_MAX_STRETCHES.
  std::string coded;
  std::vector<short> expected;
  // Builds "%60word 0. %61word 1. " and so on up to rate 99. Each piece is also spoken alone with
  // its rate given as a setting instead of a code, and the pieces are put end to end.
  for (int i = 0; i < 40; ++i) {
    const int rate = 60 + i;
    const std::string words = "word " + std::to_string(i) + ". ";
    coded += '%';
    coded += std::to_string(rate);
    coded += words;
    const std::vector<short> piece = library_speech(words, {.rate = rate});
    expected.insert(expected.end(), piece.begin(), piece.end());
  }
  // The join of the pieces is exact only with --exact-joins; eased joins would change samples
  // where a piece begins.
  const tool_run r = run_tool({"--exact-joins", "--literal", "--raw", coded});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(parse_raw(r.out) == expected);
  // Shows that the text really exceeds one call. If the library could speak all of it at once, the
  // comparison above would no longer test how the tool divides the work.
  EXPECT_GT(expected.size(), library_speech(coded).size());

  // One stretch far longer than the PARLANOX_MAX_STRETCH_CHARS one call reads.
  std::string longer;
  while (longer.size() < 3000) longer += "The quick brown fox jumps over the lazy dog. ";
  const tool_run l = run_tool({"--literal", "--raw", longer});
  ASSERT_EQ(l.status, 0) << l.err;
  // Only lengths are compared. The text is 3015 characters, 67 copies of a 45-character sentence,
  // and a single call stops early, so speech of the whole must be several times longer.
  EXPECT_GT(parse_raw(l.out).size(), 5 * library_speech(longer).size());
}

TEST(Tool, PrintsPhonemesOneLinePerInputLine) {
  const tool_run r =
      run_tool({"-x", "--literal"}, {.input = "Hello, world.\nhello xyzzy\n\n3.14 - wait"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Four input lines give four output lines: the empty third line stays an empty line, and the
  // last one gets a newline although the input has none there.
  const std::string expected = library_phonemes("Hello, world.") + "\n" +
                               library_phonemes("hello xyzzy") + "\n\n" +
                               library_phonemes("3.14 - wait") + "\n";
  // If the library gave nothing for this text, an output of bare newlines could pass.
  ASSERT_NE(library_phonemes("Hello, world."), "");
  EXPECT_EQ(r.out, expected);

  // Inline codes stay where they stand, so the output can be spoken back.
  const tool_run coded = run_tool({"-x", "--literal", "slow %150 down"});
  ASSERT_EQ(coded.status, 0) << coded.err;
  // The spaces on both sides of the code belong to the pieces, so the library is asked for "slow "
  // and " down" separately, with the code copied between them.
  EXPECT_EQ(coded.out, library_phonemes("slow ") + "%150" + library_phonemes(" down") + "\n");
}

TEST(Tool, SpeaksPhonemeInputLineByLine) {
  const tool_run r =
      run_tool({"--exact-joins", "--raw", "--phoneme-input"}, {.input = "/HAXLOW1.\nWER1LD.\r\n"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each input line is a piece of its own and the results follow each other without a gap. The
  // second line ends in "\r\n", and the carriage return must not be taken for a phoneme.
  std::vector<short> expected = library_speech("/HAXLOW1.", {.phonemes = true});
  const std::vector<short> second = library_speech("WER1LD.", {.phonemes = true});
  ASSERT_FALSE(expected.empty());
  ASSERT_FALSE(second.empty());
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_TRUE(parse_raw(r.out) == expected);
}

TEST(Tool, SkipsPartsWithoutSpeechAndWarnsOnce) {
  // The codes divide this into AX, HEH, XX and AX, of which the middle two are not valid phonemes.
  // The first error is at column 7, after the 2 characters of AX and the 4 of %100.
  const std::string input = "AX%100HEH%110XX%120AX";
  const std::vector<short> expected = library_speech(input, {.phonemes = true});
  ASSERT_FALSE(expected.empty());
  const tool_run r = run_tool({"--exact-joins", "--raw", "--phoneme-input", input});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(parse_raw(r.out) == expected);
  // Two parts are skipped but one line reports them, with their number and the place of the first.
  EXPECT_EQ(lines_in(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find("warning: skipped 2 part(s)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 1, column 7: 'HE' begins no phoneme name"), std::string::npos)
      << r.err;

  // With -q the warning goes away, but the run still counts as a success.
  const tool_run quiet = run_tool({"-q", "--raw", "--phoneme-input", input});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

TEST(Tool, ShowsProgressOnlyOnATerminalAndNotWhenQuiet) {
  const scratch_dir dir;
  std::string text;
  while (text.size() < 6000) text += "A line of text to speak. ";
  write_bytes(dir.path() / "long.txt", text);
  // Progress needs a terminal on standard error, no -q and a text long enough; each of the last
  // three cases takes away one of these.
  const struct {
    std::vector<std::string> args;
    bool stderr_terminal;
    bool shown;
  } cases[] = {
      {{"-f", "long.txt", "-w", "a.wav"}, true, true},
      {{"-q", "-f", "long.txt", "-w", "b.wav"}, true, false},
      {{"-f", "long.txt", "-w", "c.wav"}, false, false},
      {{"-w", "d.wav", "Short."}, true, false},
  };
  for (const auto &c : cases) {
    const tool_run r = run_tool(c.args, {.stderr_terminal = c.stderr_terminal, .cwd = dir.path()});
    ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
    // An exact comparison: a run without progress must not even write a carriage return or blanks.
    if (!c.shown) {
      EXPECT_EQ(r.err, "") << c.args[0];
      continue;
    }
    EXPECT_NE(r.err.find("% of the input, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" of audio"), std::string::npos) << r.err;
    // The share is of the input spoken so far: the first draw is not the
    // end, though the whole input was read at once.
    EXPECT_EQ(r.err.rfind("\rparlanox: 0% of the input, 0:", 0), 0u) << r.err;
    // Drawn in place and cleared at the end: no line is left behind.
    EXPECT_EQ(r.err.find('\n'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.back(), '\r');
    const std::size_t last_draw = r.err.rfind("parlanox:");
    // The last draw is followed by a return, blanks that cover it and one more return. The search
    // starts past the first of these returns, so the first character found that is not a space
    // must be the final one; a remnant of the progress text would be found earlier.
    EXPECT_EQ(r.err.find_first_not_of(' ', r.err.find('\r', last_draw) + 2), r.err.size() - 1);
  }
}

}  // namespace
