// The tool's other file formats and sample rates, decoded again with
// libsndfile: FLAC holds the WAV's samples exactly; Vorbis, Opus and MP3,
// which are lossy, hold the right number of samples at the right rate.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "parlanox.h"
#include "scratch_dir.h"
#include "speech_files.h"
#include "tool_runner.h"

namespace {

const std::string SENTENCE = "Hello, world. This is Parlanox speaking, into a file to keep.";

// What libsndfile reads back from one file; ok is set only when the full count of samples was
// read.
struct decoded {
  bool ok = false;
  int rate = 0;
  int channels = 0;
  int major = 0;  // SF_FORMAT_TYPEMASK of the format
  std::vector<short> samples;
};

decoded decode(const std::filesystem::path &p) {
  decoded d;
  // Zeroed because libsndfile wants the format field to be 0 when a file is opened for reading.
  SF_INFO info{};
  SNDFILE *sf = sf_open(p.c_str(), SFM_READ, &info);
  if (sf == nullptr) return d;
  // A frame holds one sample for each channel, and sf_read_short below counts samples, not frames.
  d.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  d.ok = sf_read_short(sf, d.samples.data(), static_cast<sf_count_t>(d.samples.size())) ==
         static_cast<sf_count_t>(d.samples.size());
  d.rate = info.samplerate;
  d.channels = info.channels;
  // Drops the subtype and byte order, leaving the container to compare.
  d.major = info.format & SF_FORMAT_TYPEMASK;
  sf_close(sf);
  return d;
}

// The WAV the tool writes of SENTENCE at `rate`.
std::vector<short> wav_samples(const scratch_dir &dir, int rate) {
  const std::string name = "reference-" + std::to_string(rate) + ".wav";
  const tool_run r =
      run_tool({"--sample-rate", std::to_string(rate), "-w", name, SENTENCE}, {.cwd = dir.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  const wav_file w = parse_wav(read_bytes(dir.path() / name));
  EXPECT_TRUE(w.ok);
  EXPECT_EQ(w.sample_rate, static_cast<std::uint32_t>(rate));
  // One channel of 16 bits takes two bytes a sample: 8000 samples a second give 16000 bytes.
  EXPECT_EQ(w.byte_rate, static_cast<std::uint32_t>(2 * rate));
  // Removed so that the caller's listing of the directory shows just the file of its own case.
  std::filesystem::remove(dir.path() / name);
  return w.samples;
}

// Rows without options check the default rate of a format: 24000 for Opus, the engine's own rate
// for the others. Ogg is the container of both Vorbis and Opus, so those rows expect the same
// major format.
TEST(ToolFormats, EachExtensionGivesItsFormatAtTheRightLengthAndRate) {
  const scratch_dir dir;
  const struct {
    const char *name;
    std::vector<std::string> options;
    int major;
    int rate;
    bool exact;  // lossless: the WAV's samples exactly
  } cases[] = {
      {"out.flac", {}, SF_FORMAT_FLAC, PARLANOX_SAMPLE_RATE, true},
      {"out.FLAC", {"--sample-rate", "44100"}, SF_FORMAT_FLAC, 44100, true},
      {"out.ogg", {}, SF_FORMAT_OGG, PARLANOX_SAMPLE_RATE, false},
      {"out.opus", {}, SF_FORMAT_OGG, 24000, false},
      {"out.opus", {"--sample-rate", "16000"}, SF_FORMAT_OGG, 16000, false},
      {"out.mp3", {}, SF_FORMAT_MPEG, PARLANOX_SAMPLE_RATE, false},
      {"out.mp3", {"--sample-rate", "48000"}, SF_FORMAT_MPEG, 48000, false},
      {"out.wav", {"--sample-rate", "8000"}, SF_FORMAT_WAV, 8000, true},
  };
  for (const auto &c : cases) {
    // The reference always names its rate, even where the row leaves it to the tool, so a wrong
    // default shows as a difference in rate and length.
    const std::vector<short> expected = wav_samples(dir, c.rate);
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> args = c.options;
    for (const char *a : {"-w", c.name}) args.push_back(a);
    args.push_back(SENTENCE);
    const tool_run r = run_tool(args, {.cwd = dir.path()});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    // Exactly one entry under exactly this name: no temporary file stays behind, and the upper
    // case of out.FLAC is kept.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{c.name});
    const decoded d = decode(dir.path() / c.name);
    ASSERT_TRUE(d.ok) << c.name;
    EXPECT_EQ(d.major, c.major) << c.name;
    EXPECT_EQ(d.rate, c.rate) << c.name;
    EXPECT_EQ(d.channels, 1) << c.name;
    // Holds for the lossy formats too, so an encoder's delay and padding must not show in the
    // decoded length.
    EXPECT_EQ(d.samples.size(), expected.size()) << c.name << " at " << c.rate;
    if (c.exact) {
      EXPECT_TRUE(d.samples == expected) << c.name;
    }
    // The next row needs an empty directory for its listing to match.
    std::filesystem::remove(dir.path() / c.name);
  }
}

TEST(ToolFormats, ResampledOutputHasTheMappedLength) {
  const std::vector<short> plain = library_speech("Hello.");
  ASSERT_FALSE(plain.empty());
  for (const int rate : {8000, 16000, 44100, 96000}) {
    const tool_run r =
        run_tool({"--exact-joins", "--raw", "--sample-rate", std::to_string(rate), "Hello."});
    ASSERT_EQ(r.status, 0) << r.err;
    // Adding half the divisor rounds to the nearest sample. With an engine rate of 22050, 1000
    // samples at 8000 are 362.8, and (8000000 + 11025) / 22050 gives 363. The cast keeps the
    // product in 64 bits.
    const long long want =
        (static_cast<long long>(plain.size()) * rate + PARLANOX_SAMPLE_RATE / 2) /
        PARLANOX_SAMPLE_RATE;
    EXPECT_EQ(static_cast<long long>(parse_raw(r.out).size()), want) << rate;
  }
  const tool_run same = run_tool(
      {"--exact-joins", "--raw", "--sample-rate", std::to_string(PARLANOX_SAMPLE_RATE), "Hello."});
  EXPECT_TRUE(parse_raw(same.out) == plain);  // the engine's own rate is never resampled
}

// 7999 and 96001 lie just outside the two ends of the range, while 22050 is within it but is no
// rate an Opus file can hold.
TEST(ToolFormats, BadRatesAndFilesFailInOneLine) {
  const scratch_dir dir;
  const struct {
    std::vector<std::string> args;
    int status;
    const char *message;
  } cases[] = {
      {{"--sample-rate", "7999", "-w", "a.wav", "hi"},
       2,
       "--sample-rate needs a whole number from 8000 to 96000"},
      {{"--sample-rate=96001", "-w", "a.wav", "hi"}, 2, "from 8000 to 96000, not '96001'"},
      {{"--sample-rate", "fast", "-w", "a.wav", "hi"}, 2, "not 'fast'"},
      {{"--sample-rate", "22050", "-w", "a.opus", "hi"},
       2,
       "an Opus file holds 8000, 12000, 16000, 24000 or 48000"},
      {{"-w", "missing/a.flac", "hi"}, 1, "cannot write 'missing/a.flac': No such file"},
      {{"-w", "a.flac", ""}, 1, "the input gives nothing to say"},
  };
  for (const auto &c : cases) {
    const tool_run r = run_tool(c.args, {.cwd = dir.path()});
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The first newline is also the last character, so the message is one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // The rows share one directory, which must still be empty after each: a failed run leaves no
    // output and no temporary file.
    EXPECT_TRUE(dir.entries().empty()) << c.args[1];
  }
}

}  // namespace
