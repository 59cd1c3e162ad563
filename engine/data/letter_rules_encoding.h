// Compile-time encoding of letter-to-sound rules from their written form.
//
// A rule is written as its left context, its body in square brackets and its
// right context, "28[ALLY]", with the output beside it. In a context a capital
// letter is a literal and a digit 1 to 9 a class code; blanks outside the
// brackets only align the listing. Each rule is stored as four fields:
//
//   body     the literal characters consumed; bit 7 set on the last one
//   left     context items nearest first (the reverse of reading order);
//            bit 7 set on the last; an empty context is the single byte 0x80
//   right    context items in reading order, stored the same way
//   output   phoneme text, then one byte 0
//
// No 0 byte stands anywhere in a rule but at its end, so the rule engine can
// skip a failed rule by searching for the next 0.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace parlanox {

struct rule_source {
  const char *pattern;  // left context, [body], right context
  const char *output;
};

inline constexpr uint8_t RULE_FIELD_END = 0x80;

namespace rule_encoding {

constexpr int32_t text_length(const char *s) {
  int32_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

constexpr int32_t find_char(const char *s, char c) {
  for (int32_t i = 0; s[i] != '\0'; ++i) {
    if (s[i] == c) return i;
  }
  return -1;
}

constexpr bool is_context_item(char c) { return (c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9'); }

constexpr uint8_t item_value(char c) {
  return (c >= '1' && c <= '9') ? static_cast<uint8_t>(c - '0') : static_cast<uint8_t>(c);
}

constexpr int32_t item_count(const char *s, int32_t from, int32_t to) {
  int32_t n = 0;
  for (int32_t i = from; i < to; ++i) n += is_context_item(s[i]) ? 1 : 0;
  return n;
}

struct rule_layout {
  int32_t open;   // index of "[" in the pattern
  int32_t close;  // index of "]"
  int32_t end;    // length of the pattern
};

constexpr rule_layout layout_of(const rule_source &r) {
  return {find_char(r.pattern, '['), find_char(r.pattern, ']'), text_length(r.pattern)};
}

// Only what the encoder and the engine can rely on passes: one non-empty
// body of printable characters, contexts of items and padding blanks, and an
// output of printable 7-bit text.
constexpr bool is_well_formed(const rule_source &r) {
  const rule_layout l = layout_of(r);
  if (l.open < 0 || l.close < l.open + 2) return false;
  for (int32_t i = 0; i < l.end; ++i) {
    const char c = r.pattern[i];
    const bool inside = i > l.open && i < l.close;
    if (inside && (c < ' ' || c > '~')) return false;
    if (!inside && i != l.open && i != l.close && c != ' ' && !is_context_item(c)) return false;
  }
  for (const char *o = r.output; *o != '\0'; ++o) {
    if (*o < ' ' || *o > '~') return false;
  }
  return true;
}

constexpr int32_t encoded_length(const rule_source &r) {
  const rule_layout l = layout_of(r);
  const int32_t left = item_count(r.pattern, 0, l.open);
  const int32_t right = item_count(r.pattern, l.close + 1, l.end);
  return (l.close - l.open - 1) + (left > 0 ? left : 1) + (right > 0 ? right : 1) +
         text_length(r.output) + 1;
}

// Writes the rule at out[pos] onward and returns the position after it.
template <std::size_t N>
constexpr int32_t encode_rule(const rule_source &r, std::array<uint8_t, N> &out, int32_t pos) {
  const rule_layout l = layout_of(r);
  for (int32_t i = l.open + 1; i < l.close; ++i) out[pos++] = static_cast<uint8_t>(r.pattern[i]);
  out[pos - 1] |= RULE_FIELD_END;

  const int32_t left_start = pos;
  for (int32_t i = l.open - 1; i >= 0; --i) {
    if (is_context_item(r.pattern[i])) out[pos++] = item_value(r.pattern[i]);
  }
  if (pos == left_start) out[pos++] = 0;
  out[pos - 1] |= RULE_FIELD_END;

  const int32_t right_start = pos;
  for (int32_t i = l.close + 1; i < l.end; ++i) {
    if (is_context_item(r.pattern[i])) out[pos++] = item_value(r.pattern[i]);
  }
  if (pos == right_start) out[pos++] = 0;
  out[pos - 1] |= RULE_FIELD_END;

  for (const char *o = r.output; *o != '\0'; ++o) out[pos++] = static_cast<uint8_t>(*o);
  out[pos++] = 0;
  return pos;
}

constexpr int32_t section_length(std::span<const rule_source> rules) {
  int32_t n = 0;
  for (const rule_source &r : rules) n += encoded_length(r);
  return n;
}

template <std::size_t S>
constexpr int32_t listing_length(const std::array<std::span<const rule_source>, S> &sections) {
  int32_t n = 0;
  for (const auto &section : sections) n += section_length(section);
  return n;
}

// Section 0 holds the rules for non-letters; section k (1 to 26) those whose
// body starts with the k-th letter. Every letter section ends with the bare
// letter, so a letter always finds a rule.
constexpr bool section_is_consistent(std::span<const rule_source> rules, int32_t k) {
  if (rules.empty()) return false;
  for (const rule_source &r : rules) {
    if (!is_well_formed(r)) return false;
    const char first = r.pattern[layout_of(r).open + 1];
    const bool letter = first >= 'A' && first <= 'Z';
    if (k == 0 ? letter : first != 'A' + k - 1) return false;
  }
  if (k == 0) return true;
  const rule_source &last = rules.back();
  const rule_layout l = layout_of(last);
  return l.close == l.open + 2 && item_count(last.pattern, 0, l.open) == 0 &&
         item_count(last.pattern, l.close + 1, l.end) == 0;
}

template <int32_t N, std::size_t S>
constexpr std::array<uint8_t, N> assemble(const std::array<std::span<const rule_source>, S> &sections) {
  std::array<uint8_t, N> out{};
  int32_t pos = 0;
  for (const auto &section : sections) {
    for (const rule_source &r : section) pos = encode_rule(r, out, pos);
  }
  return out;
}

// Position of each section's first rule counted back from the buffer's end.
template <std::size_t S>
constexpr std::array<int16_t, S> section_offsets(const std::array<std::span<const rule_source>, S> &sections) {
  std::array<int16_t, S> out{};
  const int32_t total = listing_length(sections);
  int32_t pos = 0;
  for (std::size_t k = 0; k < S; ++k) {
    out[k] = static_cast<int16_t>(pos - total);
    pos += section_length(sections[k]);
  }
  return out;
}

}  // namespace rule_encoding
}  // namespace parlanox
