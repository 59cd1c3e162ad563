// The input not yet spoken: what has been pushed, kept only until its
// pieces are done, so that memory does not grow with the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlanox::reader {

struct text_position {
  std::uint64_t offset;  // bytes from the start of the input
  std::uint64_t line;    // from 1
  std::uint64_t column;  // from 1, in bytes
};

// The text the planner reads. Without preparation it is the input itself;
// with it, the prepared text, each byte with the input offset it came from.
class input_text {
 public:
  // Adds bytes at the end; a NUL reads as a blank, as the engine's strings
  // could not hold it. The bytes are the input's own, following what came
  // before.
  void append(const char *bytes, std::size_t size);
  // The same for prepared text: `origins` holds size + 1 input offsets,
  // counted from `base`: each byte's, then the one just past the text.
  void append(const char *bytes, std::size_t size, std::uint64_t base,
              const std::uint32_t *origins);
  // The same, with what each byte was said for: [said_begin[i], said_end[i])
  // counted from `base` (a written token, for the words made of it).
  void append(const char *bytes, std::size_t size, std::uint64_t base, const std::uint32_t *origins,
              const std::uint32_t *said_begin, const std::uint32_t *said_end);
  // The bytes not yet consumed.
  std::string_view view() const { return std::string_view(buffer_).substr(start_); }
  void consume(std::size_t n);
  // Where view()[i] stands in the input. For prepared text the line and
  // column count the prepared text, whose line ends are the input's.
  text_position position_of(std::size_t i) const;
  // The input offset view()[i] came from; i may be view().size(), the end.
  std::uint64_t origin_of(std::size_t i) const;
  std::uint64_t offset() const { return origin_of(0); }
  // Bytes ever appended, and consumed: view()[i] is byte consumed() + i of
  // all the text.
  std::uint64_t appended() const { return appended_; }
  std::uint64_t consumed() const { return consumed_; }
  // The lowest input offset the bytes not yet consumed point at (with
  // markup, words may point back at an element's content).
  std::uint64_t lowest_origin() const;
  // The input a word at view()[i, j) was said for, as [first, second): the
  // union over its letters and digits of what each was said for, or from
  // origin_of(i) to origin_of(j) where that was not given.
  std::pair<std::uint64_t, std::uint64_t> said_for(std::size_t i, std::size_t j) const;
  // The earliest input offset a word of the view may point at: a word cut
  // from the ones before it may be said for a token that started there.
  std::uint64_t said_start() const;

 private:
  // Where a stretch of the text came from: its first byte (counted over all
  // the text ever appended) from input offset `origin`, each byte after it,
  // up to the next stretch, from one further on (step 1: copied text) or
  // from the same place (step 0: words spoken for one written token).
  // Prepared prose is mostly copied, so a stretch stands for many bytes
  // where an offset a byte would take eight.
  struct origin_run {
    std::uint64_t at;
    std::uint64_t origin;
    std::uint64_t step;
  };
  // What a stretch of prepared bytes was said for: from byte `at` on, each
  // [begin, end), both moving on by `step` a byte (1: copied characters of
  // one byte; 0: one token for all its words).
  struct said_run {
    std::uint64_t at;
    std::uint64_t begin, end;
    std::uint64_t step;
  };
  void add_said(std::uint64_t begin, std::uint64_t end);
  void add_bytes(const char *bytes, std::size_t size);
  // Notes the origin of byte appended_.
  void add_origin(std::uint64_t origin);
  void drop_consumed();

  std::string buffer_;
  std::vector<origin_run> runs_;  // by `at`, the first at or before the view's start
  std::vector<said_run> said_;    // likewise, where appended with what was said for
  std::uint64_t appended_ = 0;    // bytes ever appended
  std::uint64_t end_origin_ = 0;  // the input offset just past the text
  std::size_t start_ = 0;         // the view's start in buffer_
  std::uint64_t consumed_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
};

}  // namespace parlanox::reader
