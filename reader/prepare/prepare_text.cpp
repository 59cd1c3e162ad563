#include "prepare_text.h"

#include <algorithm>
#include <tuple>
#include <utility>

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

// The length of the blank at in[pos] (a blank, tab or line end, or one of
// the Unicode spaces people put between words), or 0.
size_t blank_length(std::string_view in, size_t pos) {
  const auto b = static_cast<unsigned char>(in[pos]);
  if (b < 0x80) return is_space_byte(in[pos]) ? 1 : 0;
  const auto at = [&](size_t k) {
    return pos + k < in.size() ? static_cast<unsigned char>(in[pos + k]) : 0;
  };
  if (b == 0xC2 && at(1) == 0xA0) return 2;  // no-break space
  if (b == 0xE2 && at(1) == 0x80 &&
      ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
    return 3;
  if (b == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // ideographic space
  return 0;
}

// Opening brackets and quotes: their length at in[pos], or 0.
size_t opening_length(std::string_view in, size_t pos) {
  if (std::string_view("([{\"'").find(in[pos]) != std::string_view::npos) return 1;
  for (const std::string_view mark : {"\u201c", "\u2018", "\u00ab", "\u00bf", "\u00a1"}) {
    if (in.substr(pos, mark.size()) == mark) return mark.size();
  }
  return 0;
}

// Closing brackets, quotes and marks ending at in[end - 1]: their length,
// or 0.
size_t closing_length(std::string_view in, size_t end) {
  if (end == 0) return 0;
  if (std::string_view(".,;:!?)]}\"'").find(in[end - 1]) != std::string_view::npos) return 1;
  for (const std::string_view mark : {"\u201d", "\u2019", "\u00bb", "\u2026"}) {
    if (end >= mark.size() && in.substr(end - mark.size(), mark.size()) == mark) return mark.size();
  }
  return 0;
}

// The written tokens of the input (runs between blanks), found in the
// order the prepared bytes ask for them.
class input_tokens {
 public:
  explicit input_tokens(std::string_view in) : in_(in) {}
  // The token holding input offset `o`, or the next one when `o` is a
  // blank (the last one when only blanks follow).
  std::pair<uint32_t, uint32_t> around(uint32_t o) {
    // Offsets come in order: tokens are walked once, from the last found.
    while (end_ <= o || begin_ == end_) {
      size_t b = end_;
      while (b < in_.size() && blank_length(in_, b) > 0) b += blank_length(in_, b);
      if (b >= in_.size()) break;
      size_t e = b;
      while (e < in_.size() && blank_length(in_, e) == 0) ++e;
      begin_ = static_cast<uint32_t>(b), end_ = static_cast<uint32_t>(e);
    }
    if (begin_ == end_) return {o, o + 1};
    return {begin_, end_};
  }

 private:
  std::string_view in_;
  uint32_t begin_ = 0, end_ = 0;
};

// What each output byte was said for (prepared_text::said_begin): a
// token of the input that preparation read (one with a word it made) for
// all the words it became, copied letters and digits for themselves.
void find_said(prepared_text &p, std::string_view in, const preparation::working_text &w,
               const preparation::spoken_output &spoken) {
  // For each working position, the input offset where its character ends.
  std::vector<uint32_t> char_end(w.text.size());
  uint32_t next = static_cast<uint32_t>(in.size());
  for (size_t k = w.text.size(); k-- > 0;) {
    if (w.source[k + 1] > w.source[k]) next = w.source[k + 1];
    char_end[k] = next;
  }
  input_tokens tokens(in);
  // Tokens with a made word, in order, and the input their made words came
  // from; the full stops copied as a sentence's mark.
  std::vector<std::pair<uint32_t, uint32_t>> read, made_from;
  std::vector<uint32_t> copied_stops;
  for (size_t i = 0; i < p.text.size(); ++i) {
    const uint32_t k = spoken.from[i];
    if (!spoken.made[i] && !w.named[k]) {
      if (p.text[i] == '.') copied_stops.push_back(w.source[k]);
      continue;
    }
    const auto token = tokens.around(w.source[k]);
    if (read.empty() || read.back() != token) {
      read.push_back(token);
      made_from.emplace_back(w.source[k], char_end[k]);
    }
    made_from.back().second = std::max(made_from.back().second, char_end[k]);
  }
  // A token's brackets, quotes and the marks after it belong to the
  // sentence, unless a made word reads them.
  for (size_t t = 0; t < read.size(); ++t) {
    auto &[begin, end] = read[t];
    while (begin < made_from[t].first) {
      const size_t n = opening_length(in, begin);
      if (n == 0 || begin + n >= end) break;
      begin += static_cast<uint32_t>(n);
    }
    while (end > made_from[t].second) {
      const size_t n = closing_length(in, end);
      if (end - n <= begin) break;
      const bool copied_stop =
          n == 1 && in[end - 1] == '.' &&
          std::binary_search(copied_stops.begin(), copied_stops.end(), end - 1);
      if (n == 0 || (in[end - 1] == '.' && !copied_stop)) break;
      end -= static_cast<uint32_t>(n);
    }
  }
  p.said_begin.resize(p.text.size());
  p.said_end.resize(p.text.size());
  size_t t = 0;
  for (size_t i = 0; i < p.text.size(); ++i) {
    const uint32_t k = spoken.from[i];
    const uint32_t o = w.source[k];
    while (t < read.size() && read[t].second <= o) ++t;
    const bool made = spoken.made[i] || w.named[k];
    if (made || (t < read.size() && read[t].first <= o)) {
      // A made word at a blank is said for the token after it, or the last.
      std::tie(p.said_begin[i], p.said_end[i]) = read[std::min(t, read.size() - 1)];
    } else {
      p.said_begin[i] = o, p.said_end[i] = char_end[k];
    }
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
  find_said(out, utf8, w, spoken);
  return out;
}

}  // namespace parlanox::reader
