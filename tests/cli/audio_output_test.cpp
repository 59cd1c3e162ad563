/*
 * Writes audio into scratch directories and reads the bytes back, to check the headers, the order
 * of the samples and the rule that a file appears under its own name only after finish(). The
 * tests go through open_file, write and finish in that order, or leave out finish to see the
 * temporary file disappear. Small helpers decode little-endian numbers byte by byte, so the checks
 * do not depend on the host. The full device test is built only on Linux, and the compressed
 * formats are skipped when they are not available.
 */
#include "audio_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "parlanox.h"
#include "scratch_dir.h"

namespace {

using namespace parlanox_cli;
namespace fs = std::filesystem;

std::uint32_t u32_at(const std::vector<unsigned char> &b, std::size_t at) {
  // The bytes are promoted to int, where a top byte of 0x80 or more does not fit after a shift by
  // 24. The cast makes that shift unsigned.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16_at(const std::vector<unsigned char> &b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::vector<unsigned char> bytes_of(const fs::path &p) {
  // A file that cannot be opened gives an empty vector, which the size checks in the tests then
  // report.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WavHeader, DescribesSixteenBitMonoAt22050) {
  const auto h = wav_header(1000);
  const std::vector<unsigned char> b(h.begin(), h.end());
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The argument counts bytes of audio, not samples. The RIFF size leaves out its own first 8
  // bytes, so it is 1000 plus the other 36 of the 44-byte header.
  EXPECT_EQ(u32_at(b, 4), 1036u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  const struct {
    std::size_t at;
    std::uint32_t value;
    int width;
  } fields[] = {{16, 16, 4},
                {20, 1, 2},
                {22, 1, 2},
                {24, PARLANOX_SAMPLE_RATE, 4},
                {28, 2 * PARLANOX_SAMPLE_RATE, 4},
                {32, 2, 2},
                {34, 16, 2},
                {40, 1000, 4}};
  for (const auto &f : fields) {
    EXPECT_EQ(f.width == 4 ? u32_at(b, f.at) : u16_at(b, f.at), f.value) << "offset " << f.at;
  }
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  const auto stream = wav_header(WAV_UNKNOWN_SIZE);
  const std::vector<unsigned char> s(stream.begin(), stream.end());
  // For audio of unknown length both size fields hold the marker itself; the 36 is not added to
  // it.
  EXPECT_EQ(u32_at(s, 4), WAV_UNKNOWN_SIZE);
  EXPECT_EQ(u32_at(s, 40), WAV_UNKNOWN_SIZE);
}

TEST(AudioOutput, FileAppearsOnlyWhenComplete) {
  const scratch_dir dir;
  const fs::path target = dir.path() / "out.wav";
  const short samples[] = {0, 1, -1, 32767, -32768};
  for (const bool wav : {true, false}) {
    // The file of the first round would otherwise still be there and fail the check that nothing
    // exists before finish().
    fs::remove(target);
    audio_output out;
    std::string error;
    ASSERT_TRUE(out.open_file(target, wav ? audio_format::wav : audio_format::raw,
                              PARLANOX_SAMPLE_RATE, error))
        << error;
    ASSERT_TRUE(out.write(samples, 2, error));
    ASSERT_TRUE(out.write(samples + 2, 3, error));
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(out.finish(error)) << error;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.wav"});

    const std::vector<unsigned char> b = bytes_of(target);
    const std::size_t header = wav ? WAV_HEADER_SIZE : 0;
    ASSERT_EQ(b.size(), header + 10);
    if (wav) {
      // Five samples are 10 bytes, and 10 + 36 is 46. The sizes cover both writes, so they have to
      // be right for the total and not for the first piece.
      EXPECT_EQ(u32_at(b, 4), 46u);
      EXPECT_EQ(u32_at(b, 40), 10u);
    }
    // Low byte first: 1 is 01 00, -1 is FF FF, 32767 is FF 7F and -32768 is 00 80.
    const std::vector<unsigned char> pcm = {0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0x80};
    EXPECT_EQ(std::vector<unsigned char>(b.begin() + header, b.end()), pcm);
  }
}

// Audio many blocks long, in pieces of uneven sizes: every sample in order.
TEST(AudioOutput, AudioManyBlocksLongIsWrittenInOrder) {
  const scratch_dir dir;
  std::vector<short> samples(700001);
  // The factor is odd, so the values go through all 65536 shorts before they repeat, and a lost,
  // doubled or swapped piece shows up as a mismatch.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(i * 7919);
  const fs::path target = dir.path() / "out.wav";
  audio_output out;
  std::string error;
  ASSERT_TRUE(out.open_file(target, audio_format::wav, PARLANOX_SAMPLE_RATE, error)) << error;
  // The piece sizes run 1, 4, 13, 40 and on, up to about 100000, so the pieces end at uneven
  // places. The last one is cut to what is left.
  for (std::size_t at = 0, n = 1; at < samples.size(); at += n, n = n * 3 % 100003 + 1) {
    ASSERT_TRUE(out.write(samples.data() + at, std::min(n, samples.size() - at), error));
  }
  ASSERT_TRUE(out.finish(error)) << error;
  const std::vector<unsigned char> b = bytes_of(target);
  ASSERT_EQ(b.size(), WAV_HEADER_SIZE + 2 * samples.size());
  EXPECT_EQ(u32_at(b, 40), 2 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // An ASSERT, so that one shifted sample gives a single failure instead of hundreds of
    // thousands.
    ASSERT_EQ(static_cast<short>(u16_at(b, WAV_HEADER_SIZE + 2 * i)), samples[i]) << "sample " << i;
  }
}

#ifdef __linux__
// A write that fails is reported: at the latest when the output is finished.
TEST(AudioOutput, AFullDeviceFailsTheOutput) {
  const std::vector<short> samples(300000, 1);
  audio_output out;
  std::string error;
  ASSERT_TRUE(out.open_file("/dev/full", audio_format::raw, PARLANOX_SAMPLE_RATE, error)) << error;
  bool ok = true;
  // Writes to /dev/full fail for lack of space, but the output may hold data back, so an early
  // write can still succeed. The loop stops at the first failure and finish() is called only if
  // there was none, so error keeps the message of the call that failed.
  for (int i = 0; i < 4 && ok; ++i) ok = out.write(samples.data(), samples.size(), error);
  if (ok) ok = out.finish(error);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}
#endif

TEST(AudioOutput, AbandonedFileLeavesNothingAndKeepsTheOldOne) {
  const scratch_dir dir;
  const fs::path target = dir.path() / "out.wav";
  std::ofstream(target) << "old";
  {
    audio_output out;
    std::string error;
    ASSERT_TRUE(out.open_file(target, audio_format::wav, PARLANOX_SAMPLE_RATE, error));
    const short s[] = {5};
    ASSERT_TRUE(out.write(s, 1, error));
    EXPECT_EQ(dir.entries().size(), 2u);  // the old file and the temporary one
  }                                       // destroyed without finish()
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.wav"});
  // Three bytes are the length of "old": the earlier file was not replaced or emptied.
  EXPECT_EQ(bytes_of(target).size(), 3u);
}

TEST(AudioOutput, RefusesTargetsThatCannotBeWritten) {
  const scratch_dir dir;
  const struct {
    fs::path target;
    const char *message_part;
  } cases[] = {
      {dir.path() / "missing" / "out.wav", "No such file or directory"},
      {dir.path(), "is a directory"},
  };
  for (const auto &c : cases) {
    audio_output out;
    std::string error;
    // Both targets are refused on opening, before any audio is written, and the message has to
    // name the path as well as the reason.
    EXPECT_FALSE(out.open_file(c.target, audio_format::wav, PARLANOX_SAMPLE_RATE, error));
    EXPECT_NE(error.find("cannot write '" + c.target.string() + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
  }
}

TEST(AudioOutput, TheFormatComesFromTheExtensionInAnyCase) {
  const struct {
    const char *name;
    audio_format format;
  } cases[] = {
      {"a.wav", audio_format::wav},     {"a.WAV", audio_format::wav},
      {"a.flac", audio_format::flac},   {"b.FLAC", audio_format::flac},
      {"c.ogg", audio_format::vorbis},  {"d.Opus", audio_format::opus},
      {"e.mp3", audio_format::mp3},     {"f.txt", audio_format::wav},
      {"noext", audio_format::wav},     {"x.flac/y", audio_format::wav},
      {".flac", audio_format::wav},     {"g.flac.wav", audio_format::wav},
      {"h.wav.mp3", audio_format::mp3}, {"-", audio_format::wav},
  };
  // Only the last extension of the file name counts: "g.flac.wav" is wav, and a dot in a directory
  // name does not matter. ".flac" is a name without an extension, and like an unknown extension it
  // falls back to wav.
  for (const auto &c : cases) EXPECT_EQ(format_for_name(c.name), c.format) << c.name;
}

TEST(AudioOutput, OpusTakesOnlyItsOwnRates) {
  for (const int rate : {8000, 12000, 16000, 24000, 48000})
    EXPECT_TRUE(format_takes_rate(audio_format::opus, rate));
  for (const int rate : {PARLANOX_SAMPLE_RATE, 44100, 11025, 96000})
    EXPECT_FALSE(format_takes_rate(audio_format::opus, rate));
  EXPECT_TRUE(format_takes_rate(audio_format::flac, PARLANOX_SAMPLE_RATE));
  // The voice's own 22050 is not among the rates Opus takes, so that format needs a different
  // default, while mp3 keeps the voice's rate.
  EXPECT_EQ(default_rate(audio_format::opus), 24000);
  EXPECT_EQ(default_rate(audio_format::mp3), PARLANOX_SAMPLE_RATE);
}

TEST(AudioOutput, TheHeaderCarriesTheRate) {
  const auto h = wav_header(100, 44100);
  EXPECT_EQ(u32_at(std::vector<unsigned char>(h.begin(), h.end()), 24), 44100u);
  // Bytes per second follow from the rate: 44100 samples of 2 bytes each are 88200.
  EXPECT_EQ(u32_at(std::vector<unsigned char>(h.begin(), h.end()), 28), 88200u);
}

// A compressed file, too, appears only when complete, and an abandoned one
// leaves nothing behind.
TEST(AudioOutput, CompressedFilesAreWrittenAtomicallyToo) {
  std::string why;
  if (!sound_files_available(why)) GTEST_SKIP() << "a compressed file " << why;
  const scratch_dir dir;
  std::vector<short> samples(PARLANOX_SAMPLE_RATE);  // a second
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<short>((i * 37) % 2000 - 1000);
  for (const char *name : {"a.flac", "a.ogg", "a.opus", "a.mp3"}) {
    const fs::path target = dir.path() / name;
    const audio_format format = format_for_name(target);
    {
      audio_output out;
      std::string error;
      // The rate comes from the format, since the voice's own rate would not do for a.opus.
      ASSERT_TRUE(out.open_file(target, format, default_rate(format), error)) << error;
      ASSERT_TRUE(out.write(samples.data(), samples.size(), error)) << error;
    }
    // The inner block ended without finish(), so even the temporary file must be gone before the
    // second attempt starts.
    EXPECT_TRUE(dir.entries().empty()) << name;
    audio_output out;
    std::string error;
    ASSERT_TRUE(out.open_file(target, format, default_rate(format), error)) << error;
    ASSERT_TRUE(out.write(samples.data(), samples.size(), error)) << error;
    EXPECT_EQ(dir.entries().size(), 1u) << name;  // the temporary file only
    EXPECT_FALSE(fs::exists(target)) << name;
    ASSERT_TRUE(out.finish(error)) << error;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
    // The compressed size depends on the encoder, so this only checks that the file holds more
    // than a few bytes.
    EXPECT_GT(fs::file_size(target), 100u) << name;
    // Leaves the directory empty for the next name, whose checks count every entry in it.
    fs::remove(target);
  }
}

}  // namespace
