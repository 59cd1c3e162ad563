// Inline codes cut an input into segments with their own rate and pitch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/segments.h"

namespace {

using parlanox::speech_segment;
using parlanox::split_segments;

// Holds its own copy of the text, because a speech_segment only points into the input.
struct Expected {
  std::string text;
  int rate;
  int pitch;
};

std::vector<Expected> split(const char *input, int capacity = parlanox::MAX_SEGMENTS) {
  // The buffer has more room than the default capacity, so it is the capacity argument that limits
  // the count.
  std::vector<speech_segment> segs(64);
  const int n = split_segments(input, 79, 77, segs.data(), capacity);
  std::vector<Expected> out;
  for (int i = 0; i < n; ++i) {
    // A segment's text is not terminated at its end, so the length has to be passed.
    out.push_back({std::string(segs[i].text, segs[i].length), segs[i].rate, segs[i].pitch});
  }
  return out;
}

struct SplitCase {
  const char *input;
  std::vector<Expected> segments;
};

TEST(Segments, TableOfInputs) {
  // At most three digits belong to a code: "%1234x" is rate 123 followed by the text "4x". Values
  // are clamped to 20..200, so %5 gives 20 and !999 gives 200. A sign without digits stays in the
  // text, as in "50%off", and codes with no text between them make no empty segment.
  const SplitCase cases[] = {
      {"abc%100def", {{"abc", 79, 77}, {"def", 100, 77}}},
      {"%150hello", {{"hello", 150, 77}}},
      {"hi!30%180there", {{"hi", 79, 77}, {"there", 180, 30}}},
      {"%1234x", {{"4x", 123, 77}}},
      {"50%off", {{"50%off", 79, 77}}},
      {"wow!", {{"wow!", 79, 77}}},
      {"wow! what", {{"wow! what", 79, 77}}},
      {"%100", {}},
      {"", {}},
      {"%5a", {{"a", 20, 77}}},
      {"!999a", {{"a", 79, 200}}},
      {"%0a", {{"a", 20, 77}}},
      {"%019a", {{"a", 20, 77}}},
      {"!200a!201b", {{"a", 79, 200}, {"b", 79, 200}}},
      {"a%100 %120b", {{"a", 79, 77}, {" ", 100, 77}, {"b", 120, 77}}},
      {"!50a!60", {{"a", 79, 50}}},
      {"%%100a", {{"%", 79, 77}, {"a", 100, 77}}},
      {"!!", {{"!!", 79, 77}}},
  };
  for (const auto &c : cases) {
    const auto got = split(c.input);
    // Stops here on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.segments.size()) << c.input;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.segments[i].text) << c.input << " segment " << i;
      EXPECT_EQ(got[i].rate, c.segments[i].rate) << c.input << " segment " << i;
      EXPECT_EQ(got[i].pitch, c.segments[i].pitch) << c.input << " segment " << i;
    }
  }
}

TEST(Segments, FortyStretchesKeepTheFirstThirtyTwo) {
  std::string input;
  // GCC 12 warns falsely about "w" + std::string, so the pieces are appended one by one.
  auto word = [](int i) {
    std::string w = "w";
    w += std::to_string(i);
    return w;
  };
  for (int i = 0; i < 40; ++i) {
    input += word(i);
    input += '%';
    input += std::to_string(20 + i);
  }
  const auto got = split(input.c_str());
  ASSERT_EQ(got.size(), static_cast<size_t>(parlanox::MAX_SEGMENTS));
  for (int i = 0; i < parlanox::MAX_SEGMENTS; ++i) {
    EXPECT_EQ(got[i].text, word(i));
    // Each code follows its word and so sets the rate of the next one: w0 keeps 79, w1 gets 20 and
    // w31 gets 50.
    EXPECT_EQ(got[i].rate, i == 0 ? 79 : 20 + i - 1);
  }
}

TEST(Segments, CapacityIsRespected) {
  std::vector<speech_segment> segs(3);
  speech_segment sentinel{};
  sentinel.length = -7;
  // Marks the record just past the capacity of 2. The input has four segments, so a write too many
  // would replace the -7.
  segs[2] = sentinel;
  EXPECT_EQ(split_segments("a%30b%40c%50d", 79, 77, segs.data(), 2), 2);
  EXPECT_EQ(segs[2].length, -7) << "the record past the capacity is untouched";
  EXPECT_EQ(split_segments("abc", 79, 77, segs.data(), 0), 0);
}

TEST(Segments, RecordsPointIntoTheInput) {
  const char *input = "ab%99cd";
  speech_segment segs[4];
  ASSERT_EQ(split_segments(input, 79, 77, segs, 4), 2);
  EXPECT_EQ(segs[0].text, input);
  // "ab" and "%99" take five characters, so the second segment starts at offset 5. The pointers
  // are compared, not the text: the input must outlive its records.
  EXPECT_EQ(segs[1].text, input + 5);
  EXPECT_EQ(segs[1].length, 2);
}

}  // namespace
