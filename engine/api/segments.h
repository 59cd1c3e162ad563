// Inline rate and pitch codes, and the segments they cut an input into.
#pragma once

#include <cstdint>

#include "api/voice.h"
#include "common/bytes.h"
#include "parlanox.h"

namespace parlanox {

// One stretch of the caller's input with its own settings. text points into
// the caller's string and is not NUL-terminated.
struct speech_segment {
  const char *text;
  int32_t length;          // 1 or more
  int32_t rate;            // 20..200
  int32_t pitch;           // 20..200
  int32_t monotone;        // filled in by the speak functions
  int32_t syllable_pitch;  // likewise
};

// One speak call handles at most this many segments.
constexpr int32_t MAX_SEGMENTS = PARLANOX_MAX_STRETCHES;

// Most digits an inline code reads; a further digit is ordinary input.
constexpr int32_t CODE_MAX_DIGITS = 3;

// An inline code: "%" (rate) or "!" (pitch) followed by a decimal digit.
struct inline_code {
  bool sets_rate;
  int32_t value;   // clamped to 20..200
  int32_t length;  // bytes, the sign included: 2..4
};

// True when text[0] and text[1] begin an inline code (text holds at least
// `available` bytes; fewer than 2 never begin one). Inline, so that text
// preparation reads the codes as the engine does without linking it.
inline bool begins_inline_code(const char *text, int64_t available) {
  return available >= 2 && (text[0] == '%' || text[0] == '!') &&
         is_digit_byte(static_cast<uint8_t>(text[1]));
}

// Reads the code at text, which begins_inline_code accepted; it reads at most
// `available` bytes, so a code whose last digits are not there yet reads short.
inline inline_code read_inline_code(const char *text, int64_t available) {
  int32_t value = 0;
  int32_t length = 1;
  for (; length <= CODE_MAX_DIGITS && length < available &&
         is_digit_byte(static_cast<uint8_t>(text[length]));
       ++length) {
    value = value * 10 + (text[length] - '0');
  }
  return inline_code{text[0] == '%', clamp_setting(value), length};
}

// Cuts input at every "%" or "!" followed by a digit (one to three digits
// form the code's value) and writes the non-empty stretches between codes,
// in order, with the rate and pitch in force for each. Sets only text,
// length, rate and pitch. Returns the number written, 0..capacity; once the
// array is full, later stretches are dropped.
int32_t split_segments(const char *input, int32_t rate, int32_t pitch, speech_segment *segs,
                       int32_t capacity);

}  // namespace parlanox
