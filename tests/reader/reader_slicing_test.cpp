// Prepared input is read in slices of a bounded size: a slice never reads
// past the text it was given, never cuts a UTF-8 sequence, and where the
// pushes fell never changes what is read.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reading.h"

namespace {

// Bytes prepared at a time within one line.
constexpr size_t SLICE = 16 * 1024;

std::string prepared(const char *text, long long length) {
  const long long n = parlanox_reader_prepare_text(text, length, 0, nullptr, 0);
  if (n < 0) return "<failed>";
  std::string out(static_cast<size_t>(n) + 1, '\0');
  parlanox_reader_prepare_text(text, length, 0, out.data(), n + 1);
  out.resize(static_cast<size_t>(n));
  return out;
}

// A line of exactly one slice with no blank: what lies after the given
// bytes is never looked at. The digits are read differently when cut, so a
// look at the byte after (a continuation byte there makes the cut step
// back) shows in the text.
TEST(ReaderSlicing, TheByteAfterTheTextIsNeverRead) {
  std::string digits(SLICE - 1, '1');
  digits += 'b';
  std::string followed = digits + "x";
  const std::string plain = prepared(followed.data(), static_cast<long long>(SLICE));
  followed.back() = '\x80';
  EXPECT_TRUE(prepared(followed.data(), static_cast<long long>(SLICE)) == plain);
  // An exact heap block, for AddressSanitizer.
  const std::vector<char> exact(digits.begin(), digits.end());
  EXPECT_TRUE(prepared(exact.data(), static_cast<long long>(exact.size())) == plain);
}

// Random lines of 16,380 to 16,390 bytes, words or one long word, with
// multi-byte characters placed across the slice's end, pushed whole and
// in two parts cut at every byte near the end of the slice: the same
// chunks, phonemes and events.
std::string random_line(std::mt19937 &random, size_t length, bool blanks, size_t straddle_at) {
  static const std::vector<std::string> letters = {
      "a", "e", "t", "s", "n", "1", "7", ",", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
  std::string line;
  while (line.size() < length) {
    if (blanks && random() % 6 == 0) {
      line += ' ';
      continue;
    }
    line += letters[random() % letters.size()];
  }
  line.resize(length);
  // A sequence cut by the resizing, or broken by the one placed here, is
  // read as Windows-1252, the same way at every push.
  const std::string sign = straddle_at % 2 ? "\xe2\x82\xac" : "\xf0\x9f\x98\x80";
  line.replace(std::min(straddle_at, length - sign.size()), sign.size(), sign);
  return line;
}

struct comparable {
  std::vector<std::string> phonemes;
  std::vector<int> lengths;
  std::vector<read_event> events;
  int result;
  bool operator==(const comparable &) const = default;
};

// With punctuation set, the text goes through the control layer, which
// prepares it in the same slices.
comparable read_pushed(const std::string &text, size_t first_part, int audio,
                       int punctuation = PARLANOX_READER_PUNCTUATION_NONE) {
  reading out;
  out.keep_samples = audio != 0;
  parlanox_reader *r = parlanox_reader_create(collect, &out);
  parlanox_reader_set(r, PARLANOX_READER_PREPARE, 1);
  parlanox_reader_set(r, PARLANOX_READER_PUNCTUATION, punctuation);
  parlanox_reader_set(r, PARLANOX_READER_AUDIO, audio);
  const size_t first = std::min(first_part, text.size());
  int result = parlanox_reader_push(r, text.data(), static_cast<long long>(first));
  if (result == 0) {
    result =
        parlanox_reader_push(r, text.data() + first, static_cast<long long>(text.size() - first));
  }
  if (result == 0) result = parlanox_reader_finish(r);
  parlanox_reader_destroy(r);
  comparable c{{}, {}, out.events, result};
  for (const read_chunk &chunk : out.chunks) {
    c.phonemes.push_back(chunk.phonemes);
    c.lengths.push_back(chunk.length_samples);
  }
  return c;
}

TEST(ReaderSlicing, PushesAtEverySliceBoundaryGiveTheWholeTextsReading) {
  std::mt19937 random(32);
  for (size_t length = SLICE - 4; length <= SLICE + 6; ++length) {
    for (const bool blanks : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (blanks ? " bytes of words" : " bytes of one word"));
      const size_t straddle = SLICE - 1 - random() % 3;
      const std::string line = random_line(random, length, blanks, straddle) + "\nAnd on.\n";
      // Plain text, and through the control layer (the line has none of
      // the symbols "some" names).
      for (const int punctuation :
           {PARLANOX_READER_PUNCTUATION_NONE, PARLANOX_READER_PUNCTUATION_SOME}) {
        const comparable whole = read_pushed(line, line.size(), 0, punctuation);
        ASSERT_EQ(whole.result, 0);
        ASSERT_FALSE(whole.events.empty());
        for (size_t cut = SLICE - 2; cut <= SLICE + 2; ++cut) {
          EXPECT_TRUE(read_pushed(line, cut, 0, punctuation) == whole)
              << "pushed in two at " << cut << ", punctuation " << punctuation;
        }
      }
    }
  }
}

// The same with audio, for one line: the samples themselves agree.
TEST(ReaderSlicing, PushesAtTheSliceBoundaryGiveTheSameSamples) {
  std::mt19937 random(33);
  const std::string line = random_line(random, SLICE + 2, false, SLICE - 2) + "\nThe end.\n";
  reading whole = read_text(line, {{PARLANOX_READER_PREPARE, 1}});
  ASSERT_EQ(whole.result, 0);
  const reading pushed = read_text(line, {{PARLANOX_READER_PREPARE, 1}}, SLICE);
  EXPECT_EQ(pushed.result, 0);
  EXPECT_TRUE(pushed.samples == whole.samples);
  EXPECT_TRUE(pushed.events == whole.events);
}

}  // namespace
