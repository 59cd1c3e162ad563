// The reader's speech controls on the text of the control layer: speaking
// punctuation by name, spelling words letter by letter, signalling
// capitals, and the user's lexicon. One rewriter does all four, a word at a
// time, so that they combine: it reads a control_text from its front and
// appends the rewritten text to another, every control kept in order where
// its text went.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "control_text.h"
#include "lexicon.h"

namespace parlanox::reader::control {

enum class punctuation_level { none = 0, some = 1, all = 2 };
enum class capitals_mode { none = 0, word = 1, pitch = 2 };

// The silence between two spelled characters: 100 ms at 22050 Hz.
constexpr int64_t SPELL_PAUSE = 2205;
// The pitch of a capital with capitals_mode::pitch, in thousandths of the
// pitch around it (about four semitones higher).
constexpr int32_t CAPITAL_PITCH = 1260;

// The ASCII marks "some" speaks: the symbols, not the marks of prose
// (. , ; : ! ? ' " ( ) [ ] { } -).
constexpr std::string_view SOME_PUNCTUATION = "#$%&*+/<=>@\\^_`|~";

struct rewrite_options {
  punctuation_level punctuation = punctuation_level::none;
  bool spell = false;
  capitals_mode capitals = capitals_mode::none;
  const lexicon *words = nullptr;  // null: none
  // The length of an inline code ("%N", "!N") at the start of its
  // argument, or 0: codes are passed on as they are. Null: none are read.
  std::function<std::size_t(std::string_view)> inline_code;

  // Whether any of them changes the text.
  bool any() const {
    return punctuation != punctuation_level::none || spell || capitals != capitals_mode::none ||
           (words != nullptr && !words->empty());
  }
};

class speech_rewriter {
 public:
  explicit speech_rewriter(rewrite_options options) : options_(std::move(options)) {}

  // Moves what `in` holds in whole words (up to its last blank, line end or
  // control; at_end, all of it) to `out`, rewritten. Phoneme spans pass
  // unchanged.
  void rewrite(control_text &in, control_text &out, bool at_end);

 private:
  struct token_view;
  void token(const token_view &t, control_text &out);
  void spell(const token_view &t, control_text &out);
  void punctuation(const token_view &t, std::size_t i, bool ends_token, control_text &out);
  void raise_pitch(control_text &out, bool raise);

  rewrite_options options_;
  prosody_state state_;  // of the text, as its prosody controls set it
  bool in_phonemes_ = false;
};

}  // namespace parlanox::reader::control
