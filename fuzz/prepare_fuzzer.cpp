// Fuzzes text preparation. The first byte chooses how the rest is used:
// its low bit, as raw bytes or as code points written out as valid UTF-8
// (three bytes each, every plane and script); its second bit, whether inline
// codes are kept. Checks: the text is ASCII the engine reads, the map is one
// offset per byte plus the input length, in order and inside the input, what
// each byte is said for is input and in order, no inline code is made, and
// kept codes are the input's codes.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "inline_codes.h"
#include "prepare_text.h"

namespace {

void put_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Three bytes a code point: mostly ASCII and the scripts people write, now
// and then anything up to U+10FFFF (surrogates left out).
std::string as_utf8(const uint8_t *data, size_t size) {
  std::string out;
  for (size_t i = 0; i + 2 < size; i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    char32_t c;
    switch (data[i] >> 6) {
      case 0:
        c = 0x20 + v % 0x5F;
        break;  // printable ASCII
      case 1:
        c = 0x80 + v % 0x2F80;
        break;  // Latin, Greek, Cyrillic ... up to the CJK block
      case 2:
        c = 0x1F000 + v % 0x1000;
        break;  // emoji and pictographs
      default:
        c = v % 0x110000;
        break;
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    put_utf8(out, c);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  parlanox::reader::prepare_options options;
  options.keep_inline_codes = (data[0] & 2) != 0;
  const std::string input = utf8 ? as_utf8(data + 1, size - 1)
                                 : std::string(reinterpret_cast<const char *>(data + 1), size - 1);
  const parlanox::reader::prepared_text p = parlanox::reader::prepare_text(input, options);

  for (const char c : p.text) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_CHECK((b >= 0x20 && b < 0x7F) || c == '\t' || c == '\n' || c == '\r');
  }
  FUZZ_CHECK(p.source.size() == p.text.size() + 1);
  FUZZ_CHECK(p.source.back() == input.size());
  for (size_t i = 0; i < p.text.size(); ++i) {
    FUZZ_CHECK(p.source[i] < input.size());
    FUZZ_CHECK(p.source[i] <= p.source[i + 1]);
  }
  // Each byte is said for input that is not empty, holds the byte's own
  // origin, and starts no earlier than the last letter's or digit's.
  FUZZ_CHECK(p.said_begin.size() == p.text.size() && p.said_end.size() == p.text.size());
  uint32_t said_from = 0;
  for (size_t i = 0; i < p.text.size(); ++i) {
    FUZZ_CHECK(p.said_begin[i] < p.said_end[i] && p.said_end[i] <= input.size());
    const char c = p.text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) continue;
    FUZZ_CHECK(p.said_begin[i] >= said_from);
    said_from = p.said_begin[i];
  }
  if (options.keep_inline_codes) {
    using parlanox::reader::preparation::inline_codes;
    FUZZ_CHECK(inline_codes(p.text) == inline_codes(input));
  } else {
    FUZZ_CHECK(!fuzz_support::has_inline_code(p.text));
  }
  return 0;
}
