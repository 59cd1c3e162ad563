/*
 * Decodes one character: the first byte sets the length and the second byte's range, then each
 * continuation byte adds six bits.
 */
#include "utf8_reader.h"

namespace parlanox::reader::preparation {
namespace {

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

utf8_char read_utf8(std::string_view text, size_t position) {
  // The position must lie inside the text, since byte 0 is read unchecked.
  const size_t left = text.size() - position;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[position + i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  size_t length;
  char32_t cp;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the refusal.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, cp = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, cp = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return {0, 0};
  }
  // The length test comes first, so no byte past the end is read.
  if (left < length || byte(1) < low || byte(1) > high) return {0, 0};
  for (size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(i))) return {0, 0};
    // E2 82 AC: 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  return {cp, length};
}

}  // namespace parlanox::reader::preparation
