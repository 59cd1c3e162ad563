/*
 * Exercises a window that reads a file or a string piece by piece. The caller asks for text with
 * ensure, looks at it through view and gives it up with consume; offsets for lines and columns
 * count from the first byte not yet consumed.
 */
#include "input_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using parlanox_cli::input_window;

// A temporary file holding text, positioned at its start.
std::FILE* file_with(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  // A stream just written to must be repositioned before it can be read.
  std::rewind(f);
  return f;
}

TEST(InputWindow, ReadsAFileOfAnyLengthThroughTheWindow) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i) + "\n";
  std::FILE* f = file_with(text);
  input_window w(f, text.size());
  std::string seen;
  while (true) {
    ASSERT_TRUE(w.ensure(1000));
    if (w.view().empty()) break;
    // Taking fewer bytes than were asked for leaves a remainder each round, which must survive the
    // next ensure.
    const std::size_t n = std::min<std::size_t>(w.view().size(), 777);
    seen.append(w.view().substr(0, n));
    w.consume(n);
  }
  std::fclose(f);
  EXPECT_EQ(seen, text);
  EXPECT_EQ(w.consumed(), text.size());
}

TEST(InputWindow, DropsAByteOrderMarkAndBlanksNuls) {
  // The explicit length keeps the embedded NUL: 3 mark bytes, 2 for "hi", the NUL and 5 for
  // "there" make 11.
  std::FILE* f = file_with(std::string("\xEF\xBB\xBFhi\0there", 11));
  input_window w(f, 0);
  ASSERT_TRUE(w.ensure(100));
  EXPECT_TRUE(w.at_end());
  EXPECT_EQ(w.view(), "hi there");
  std::fclose(f);
}

TEST(InputWindow, TracksLinesAndColumns) {
  input_window w(std::string("ab\ncd\nef"));
  ASSERT_TRUE(w.ensure(10));
  const struct {
    std::size_t offset;
    std::uint64_t line, column;
  } before[] = {{0, 1, 1}, {1, 1, 2}, {3, 2, 1}, {7, 3, 2}};
  for (const auto& c : before) {
    EXPECT_EQ(w.line_of(c.offset), c.line) << c.offset;
    EXPECT_EQ(w.column_of(c.offset), c.column) << c.offset;
  }
  w.consume(4);  // now at "d"
  EXPECT_EQ(w.line_of(0), 2u);
  EXPECT_EQ(w.column_of(0), 2u);
  // Offset 3 is now byte 7 of the string, the "f", so the position must include what was consumed.
  EXPECT_EQ(w.line_of(3), 3u);
  EXPECT_EQ(w.column_of(3), 2u);
}

}  // namespace
