// What the fuzz targets share: turning fuzz bytes into inputs, and checks of
// the promises the public header makes. A broken promise aborts, so libFuzzer
// keeps the input as a finding and the corpus replay fails on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "parlanox.h"

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : fuzz_support::fail(#cond, __FILE__, __LINE__))

namespace fuzz_support {

[[noreturn]] inline void fail(const char *what, const char *file, int line) {
  std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
  std::abort();
}

// The bytes as a C string would see them: everything before the first NUL.
inline std::string as_text(const uint8_t *data, size_t size) {
  const void *nul = std::memchr(data, 0, size);
  const size_t length =
      nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t *>(nul) - data) : size;
  return std::string(reinterpret_cast<const char *>(data), length);
}

// True when the text holds a "%" or "!" directly followed by a digit, which
// starts a new stretch with its own rate or pitch.
inline bool has_inline_code(const std::string &text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const bool marker = text[i] == '%' || text[i] == '!';
    if (marker && text[i + 1] >= '0' && text[i + 1] <= '9') return true;
  }
  return false;
}

// Text of a single stretch longer than this is cut to it before speaking.
constexpr size_t STRETCH_LIMIT = PARLANOX_MAX_STRETCH_CHARS;

class voice {
 public:
  voice() : handle_(parlanox_create()) { FUZZ_CHECK(handle_ != nullptr); }
  ~voice() { parlanox_destroy(handle_); }
  voice(const voice &) = delete;
  voice &operator=(const voice &) = delete;
  parlanox_voice *get() const { return handle_; }

 private:
  parlanox_voice *handle_;
};

using speak_fn = int (*)(const parlanox_voice *, const char *, short **, int *);

// The result of one speak call, owning its sample block.
class spoken {
 public:
  // Speaks and checks the output contract: 0 with a block of at least one
  // sample, or -1 with no block and a count of 0. Every stretch's block has
  // its own mean removed (leaving 0 to just under 1), so the joined block's
  // sum lies in [0, count).
  spoken(speak_fn speak, const parlanox_voice *v, const std::string &input) {
    static short untouched;  // the call must overwrite both out-values
    samples_ = &untouched;
    count_ = -7;
    result_ = speak(v, input.c_str(), &samples_, &count_);
    FUZZ_CHECK(result_ == 0 || result_ == -1);
    if (result_ == 0) {
      FUZZ_CHECK(samples_ != nullptr);
      FUZZ_CHECK(count_ >= 1);
      int64_t sum = 0;
      for (int i = 0; i < count_; ++i) sum += samples_[i];
      FUZZ_CHECK(sum >= 0 && sum < count_);
    } else {
      FUZZ_CHECK(samples_ == nullptr);
      FUZZ_CHECK(count_ == 0);
    }
  }
  ~spoken() { parlanox_free_samples(samples_); }
  spoken(const spoken &) = delete;
  spoken &operator=(const spoken &) = delete;

  int result() const { return result_; }
  bool same_as(const spoken &other) const {
    return result_ == other.result_ && count_ == other.count_ &&
           (count_ == 0 || std::memcmp(samples_, other.samples_,
                                       sizeof(short) * static_cast<size_t>(count_)) == 0);
  }

 private:
  int result_;
  short *samples_;
  int count_;
};

}  // namespace fuzz_support
