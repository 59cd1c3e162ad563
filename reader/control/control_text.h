// The control layer's product: the text the planner reads, where every byte
// of it came from in the caller's input, and the controls that stand
// between its bytes (prosody changes, phoneme spans, marks, pauses). A stage
// (the SSML reader, or a rewriter after it) appends to one; the reader takes
// text and controls from its front, in order.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace parlanox::reader::control {

enum class control_kind {
  prosody,         // rate, pitch and volume from here on; the text is cut here
  phonemes_begin,  // the text from here on is in the phoneme notation; cut
  phonemes_end,    // back to ordinary text; cut
  mark,            // a bookmark, reached where the next word starts
  pause,           // silence of `samples` before the next word
};

// Rate, pitch and volume as factors of the reader's own settings, in
// thousandths: speed 2000 speaks twice as fast, pitch 500 an octave lower,
// volume 500 at half the amplitude.
struct prosody_state {
  int32_t speed = 1000;
  int32_t pitch = 1000;
  int32_t volume = 1000;
  bool operator==(const prosody_state &) const = default;
};

struct control {
  uint64_t at = 0;  // text bytes produced before it, counted from the first
  control_kind kind = control_kind::mark;
  prosody_state prosody;  // prosody: the state from here on
  int64_t samples = 0;    // pause: its length at the engine's rate
  std::string name;       // mark: its name
  // mark: the element in the input; phonemes_begin: the element's content
  // (or the element itself when it is empty), which its word points at.
  uint64_t source_offset = 0;
  uint64_t source_length = 0;
};

// Text with its map back to the input, and controls; appended at the end,
// taken from the front.
class control_text {
 public:
  // Bytes copied from the input, from offset `origin` on.
  void append(std::string_view bytes, uint64_t origin);
  // Bytes that stand for the input [from, to) (an entity, a line end
  // written as two bytes): the first at `from`, the last at to - 1, so that
  // a word ending in them ends where they do.
  void append_for(std::string_view bytes, uint64_t from, uint64_t to);
  // Words spoken for the input [from, to) (say-as, sub): each of the words
  // between the blanks of `words` is appended for the whole span, with a
  // blank after it, so each word's event covers what it says.
  void append_words(std::string_view words, uint64_t from, uint64_t to);
  // A blank, unless the text so far is empty or ends in whitespace.
  void separate(uint64_t origin);
  void add(control c);

  // Text bytes ever produced, the last of them and the last that is not
  // whitespace (0 when none).
  uint64_t produced() const { return taken_ + text_.size(); }
  char last_byte() const { return last_; }
  char last_visible() const { return last_visible_; }

  // What waits to be taken: text_[0] is byte taken_ of all the text.
  std::string_view text() const { return text_; }
  const std::vector<uint64_t> &origins() const { return origins_; }
  uint64_t taken() const { return taken_; }
  const std::deque<control> &controls() const { return controls_; }
  // Drops the first n bytes of text, and controls, taken.
  void take_text(std::size_t n);
  control take_control();

 private:
  std::string text_;
  std::vector<uint64_t> origins_;  // one for every byte of text_
  uint64_t taken_ = 0;
  char last_ = 0;
  char last_visible_ = 0;
  void note_last(std::string_view bytes);
  std::deque<control> controls_;
};

}  // namespace parlanox::reader::control
