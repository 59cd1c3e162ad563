#include "speech_rewrite.h"

#include <algorithm>
#include <string>

#include "say_as.h"

namespace parlanox::reader::control {
namespace {

// A word longer than this (a run without a blank) is rewritten in parts of
// at most this many bytes, so that the text held back waiting for a word's
// end stays bounded.
constexpr std::size_t LONGEST_WORD = 16 * 1024;

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_punctuation(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x21 && b < 0x7F && !is_digit(c) && !is_ascii_letter(c);
}
// Marks that make a pause or end a sentence: kept, after their name, where
// they end a word, so that the reading keeps its pauses.
bool is_clause_mark(char c) { return std::string_view(".,;:!?").find(c) != std::string_view::npos; }

// Bytes of the UTF-8 character whose first byte is at t[i] (1 for a byte
// that begins none).
std::size_t character_length(std::string_view t, std::size_t i) {
  std::size_t n = 1;
  while (i + n < t.size() && (static_cast<unsigned char>(t[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// A capital letter: ASCII, or Latin-1 (U+00C0..U+00DE but U+00D7).
bool is_capital(std::string_view t, std::size_t i) {
  if (t[i] >= 'A' && t[i] <= 'Z') return true;
  if (static_cast<unsigned char>(t[i]) != 0xC3 || i + 1 >= t.size()) return false;
  const auto next = static_cast<unsigned char>(t[i + 1]);
  return next >= 0x80 && next <= 0x9E && next != 0x97;
}

// Where the part of a long word that starts at t[from] ends: LONGEST_WORD
// bytes on, moved back to the start of a character.
std::size_t part_end(std::string_view t, std::size_t from) {
  std::size_t end = std::min(t.size(), from + LONGEST_WORD);
  while (end > from + 1 && end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) {
    --end;
  }
  return end;
}

}  // namespace

// A word of the text, with the origins of its bytes.
struct speech_rewriter::token_view {
  std::string_view text;
  const uint64_t *origins;
};

void speech_rewriter::raise_pitch(control_text &out, bool raise) {
  control c;
  c.kind = control_kind::prosody;
  c.prosody = state_;
  if (raise) {
    c.prosody.pitch = static_cast<int32_t>(
        std::min<int64_t>(static_cast<int64_t>(state_.pitch) * CAPITAL_PITCH / 1000, 1000000));
  }
  out.add(std::move(c));
}

void speech_rewriter::punctuation(const token_view &t, std::size_t i, bool ends_token,
                                  control_text &out) {
  const char c = t.text[i];
  const bool spoken = options_.spell || options_.punctuation == punctuation_level::all ||
                      (options_.punctuation == punctuation_level::some &&
                       SOME_PUNCTUATION.find(c) != std::string_view::npos);
  if (!spoken) {
    out.append(t.text.substr(i, 1), t.origins[i]);
    return;
  }
  out.separate(t.origins[i]);
  out.append_words(character_words(c), t.origins[i], t.origins[i] + 1);
  if (ends_token && is_clause_mark(c)) out.append(t.text.substr(i, 1), t.origins[i]);
}

void speech_rewriter::spell(const token_view &t, control_text &out) {
  const std::string_view s = t.text;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = character_length(s, i);
    if (i > 0) {
      control pause;
      pause.kind = control_kind::pause;
      pause.samples = SPELL_PAUSE;
      out.add(std::move(pause));
    }
    if (is_punctuation(s[i])) {
      punctuation(t, i, i + 1 == s.size(), out);
      i += n;
      continue;
    }
    const bool capital = is_capital(s, i);
    if (capital && options_.capitals == capitals_mode::word) {
      out.append_words("capital", t.origins[i], t.origins[i + n - 1] + 1);
    }
    if (capital && options_.capitals == capitals_mode::pitch) raise_pitch(out, true);
    const std::string words = n == 1 ? character_words(s[i]) : std::string();
    out.separate(t.origins[i]);
    if (words.empty()) {
      // A letter beyond ASCII is read as it is, on its own.
      out.append_for(s.substr(i, n), t.origins[i], t.origins[i + n - 1] + 1);
      out.append(" ", t.origins[i + n - 1]);
    } else {
      out.append_words(words, t.origins[i], t.origins[i + n - 1] + 1);
    }
    if (capital && options_.capitals == capitals_mode::pitch) raise_pitch(out, false);
    i += n;
  }
}

void speech_rewriter::token(const token_view &t, control_text &out) {
  if (options_.spell) return spell(t, out);
  const std::string_view s = t.text;
  // The word between the marks around it.
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && is_punctuation(s[a])) ++a;
  while (b > a && is_punctuation(s[b - 1])) --b;
  const lexicon_entry *entry = nullptr;
  if (options_.words != nullptr && !options_.words->empty()) {
    entry = options_.words->find(s);
    if (entry != nullptr) {
      a = 0;
      b = s.size();
    } else if (a < b) {
      entry = options_.words->find(s.substr(a, b - a));
    }
  }
  for (std::size_t i = 0; i < a; ++i) punctuation(t, i, i + 1 == s.size(), out);
  if (a < b) {
    const bool capital = options_.capitals != capitals_mode::none && is_capital(s, a);
    if (capital && options_.capitals == capitals_mode::word) {
      out.separate(t.origins[a]);
      out.append_words("capital", t.origins[a], t.origins[a + character_length(s, a) - 1] + 1);
    }
    if (capital && options_.capitals == capitals_mode::pitch) raise_pitch(out, true);
    const uint64_t from = t.origins[a];
    const uint64_t to = t.origins[b - 1] + 1;
    if (entry != nullptr && entry->respelled) {
      out.separate(from);
      out.append_words(entry->pronunciation, from, to);
    } else if (entry != nullptr) {
      // As <phoneme> is read: a span in the notation whose word is this one.
      out.separate(from);
      control begin;
      begin.kind = control_kind::phonemes_begin;
      begin.source_offset = from;
      begin.source_length = to - from;
      out.add(std::move(begin));
      out.append_for(entry->pronunciation, from, to);
      control end;
      end.kind = control_kind::phonemes_end;
      out.add(std::move(end));
      out.append_for(" ", to - 1, to);
    } else {
      for (std::size_t i = a; i < b; ++i) {
        // An apostrophe inside a word (don't) and a point or comma inside
        // a number (3.5, 1,000) belong to it.
        const bool inside =
            (s[i] == '\'' && is_ascii_letter(s[i - 1]) && is_ascii_letter(s[i + 1])) ||
            ((s[i] == '.' || s[i] == ',') && is_digit(s[i - 1]) && is_digit(s[i + 1]));
        if (is_punctuation(s[i]) && !inside) {
          punctuation(t, i, false, out);
        } else {
          out.append(s.substr(i, 1), t.origins[i]);
        }
      }
    }
    if (capital && options_.capitals == capitals_mode::pitch) raise_pitch(out, false);
  }
  for (std::size_t i = b; i < s.size(); ++i) punctuation(t, i, i + 1 == s.size(), out);
}

void speech_rewriter::rewrite(control_text &in, control_text &out, bool at_end) {
  const std::string_view text = in.text();
  const uint64_t *origins = in.origins().data();
  const uint64_t taken = in.taken();
  // Whole words only: up to the last blank or control, unless the text ends.
  std::size_t ready = text.size();
  if (!at_end) {
    ready = 0;
    for (std::size_t i = text.size(); i > 0; --i) {
      if (is_space(text[i - 1])) {
        ready = i;
        break;
      }
    }
    for (const control &c : in.controls()) {
      if (c.at - taken <= text.size()) ready = std::max<std::size_t>(ready, c.at - taken);
    }
    // The parts of a long word that are complete, as they will be cut.
    while (text.size() - ready >= LONGEST_WORD) ready = part_end(text, ready);
  }
  auto controls_at = [&](std::size_t i) {
    while (!in.controls().empty() && in.controls().front().at <= taken + i) {
      control c = in.take_control();
      if (c.kind == control_kind::prosody) state_ = c.prosody;
      if (c.kind == control_kind::phonemes_begin) in_phonemes_ = true;
      if (c.kind == control_kind::phonemes_end) in_phonemes_ = false;
      out.add(std::move(c));
    }
  };
  auto copy = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) out.append(text.substr(i, 1), origins[i]);
  };
  for (std::size_t i = 0; i < ready;) {
    controls_at(i);
    std::size_t stop = ready;
    if (!in.controls().empty()) {
      stop = std::min<std::size_t>(stop, in.controls().front().at - taken);
    }
    if (in_phonemes_) {
      copy(i, stop);
      i = stop;
      continue;
    }
    if (is_space(text[i])) {
      copy(i, i + 1);
      ++i;
      continue;
    }
    if (options_.inline_code) {
      if (const std::size_t code = options_.inline_code(text.substr(i, stop - i)); code > 0) {
        copy(i, i + code);
        i += code;
        continue;
      }
    }
    std::size_t j = i + 1;
    const std::size_t longest = part_end(text, i);
    while (j < stop && j < longest && !is_space(text[j]) &&
           !((text[j] == '%' || text[j] == '!') && options_.inline_code &&
             options_.inline_code(text.substr(j, stop - j)) > 0)) {
      ++j;
    }
    token({text.substr(i, j - i), origins + i}, out);
    i = j;
  }
  controls_at(ready);
  in.take_text(ready);
}

}  // namespace parlanox::reader::control
