#include "prepare_text.h"

#include <algorithm>

#include "api/stages.h"
#include "reading_rules.h"
#include "to_working_text.h"

namespace parlanox::reader {
namespace {

// Words made from one written token start at the same input offset ("$5"
// -> "five dollars": both at the "$"). They share the input up to the next
// offset; each gets its own part of it, in order, so every word covers some
// input where there is enough of it. Copied text keeps its exact offsets.
void spread_shared_words(prepared_text &p) {
  std::vector<size_t> starts;  // output index of each word's first byte
  for (size_t i = 0; i < p.text.size(); ++i) {
    if (!is_space_byte(p.text[i]) && (i == 0 || is_space_byte(p.text[i - 1]))) starts.push_back(i);
  }
  for (size_t first = 0; first < starts.size();) {
    const uint32_t shared = p.source[starts[first]];
    size_t last = first + 1;  // one past the group of words starting at `shared`
    while (last < starts.size() && p.source[starts[last]] == shared) ++last;
    if (last - first > 1 && p.source[starts[last - 1]] == shared) {
      const size_t end = last < starts.size() ? starts[last] : p.text.size();
      size_t after = starts[last - 1];  // the first byte after the group that moves on
      while (after < end && p.source[after] == shared) ++after;
      const uint32_t limit = p.source[after];
      const auto count = static_cast<uint64_t>(last - first);
      for (size_t w = first + 1; w < last; ++w) {
        const auto start = static_cast<uint32_t>(
            shared + (w - first) * static_cast<uint64_t>(limit - shared) / count);
        const size_t word_end = w + 1 < last ? starts[w + 1] : end;
        for (size_t b = starts[w - 1]; b < word_end; ++b) {
          if (b >= starts[w] || is_space_byte(p.text[b]))
            p.source[b] = std::max(p.source[b], start);
        }
      }
    }
    first = last;
  }
}

}  // namespace

prepared_text prepare_text(std::string_view utf8, const prepare_options &options) {
  using namespace preparation;
  const working_text w = to_working_text(utf8, options.keep_inline_codes);
  spoken_output spoken = read_aloud(w);
  prepared_text out;
  out.text = std::move(spoken.text);
  out.source.reserve(out.text.size() + 1);
  for (const uint32_t position : spoken.from) out.source.push_back(w.source[position]);
  out.source.push_back(static_cast<uint32_t>(utf8.size()));
  spread_shared_words(out);
  return out;
}

}  // namespace parlanox::reader
