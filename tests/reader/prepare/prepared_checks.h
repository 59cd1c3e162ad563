// Checks every prepared text must pass, whatever its input.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "prepare_text.h"

namespace prepare_test {

// True when the text holds "%" or "!" right before a digit, which the
// engine would take as a rate or pitch code.
inline bool has_inline_code(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == '%' || text[i] == '!') && text[i + 1] >= '0' && text[i + 1] <= '9') return true;
  }
  return false;
}

// ASCII the engine reads (printable, blanks, tabs and line ends), a map of
// one offset per byte plus the input length, in order and inside the input,
// and no inline code unless they were kept.
inline void expect_well_formed(const parlanox::reader::prepared_text &p, std::string_view input,
                               bool codes_kept) {
  for (const char c : p.text) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE((b >= 0x20 && b < 0x7F) || c == '\t' || c == '\n' || c == '\r')
        << "byte " << int(b);
  }
  ASSERT_EQ(p.source.size(), p.text.size() + 1);
  EXPECT_EQ(p.source.back(), input.size());
  for (size_t i = 0; i < p.text.size(); ++i) {
    EXPECT_LT(p.source[i], input.size()) << "at output byte " << i;
    EXPECT_LE(p.source[i], p.source[i + 1]) << "at output byte " << i;
  }
  if (!codes_kept) {
    EXPECT_FALSE(has_inline_code(p.text)) << p.text;
  }
}

}  // namespace prepare_test
