#include "piece_events.h"

#include <cstring>

#include "api/stages.h"
#include "cut_points.h"

namespace parlanox::reader {
namespace {

using parlanox::phoneme_slot;

// A word is worth an event when it holds a letter, a digit, a byte of a
// non-ASCII character or a sign the engine says aloud ("#" is "number"),
// not when it is only a silent quote or bracket.
bool is_spoken_word(std::string_view word) {
  for (char ch : word) {
    const auto c = static_cast<unsigned char>(ch);
    if (parlanox::is_alnum_byte(c) || c >= 0x80) return true;
    if (c != 0 && std::strchr("\"#$%&*+/<=>@`", c) != nullptr) return true;
  }
  return false;
}

// The later rows of a multi-row sound are one phoneme with its first row.
// The end row is its own slot whatever comes before it.
bool continues_previous(const phoneme_slot *slots, int32_t i) {
  if (i == 0 || parlanox::slot_index(slots[i]) == parlanox::ROW_END) return false;
  const int32_t prev = parlanox::slot_index(slots[i - 1]);
  return prev < parlanox::PHONEME_COUNT &&
         (parlanox::phoneme_table[prev].flags & parlanox::SPLIT) &&
         parlanox::slot_index(slots[i]) == prev + 1;
}

piece_event phoneme_event(const phoneme_slot &slot, int32_t frame) {
  const int32_t index = parlanox::slot_index(slot);
  // The end row (the bytes 0xFF 0xFF) is heard as a long silence: it is
  // given a pause's event under a name the notation never reads.
  if (index == parlanox::ROW_END) {
    return {event_type::phoneme, frame, 0, 0, {'~', '\0', '\0'}, 0, parlanox::viseme_of(index)};
  }
  const parlanox::phoneme_def &row = parlanox::phoneme_table[index];
  piece_event e{event_type::phoneme,
                frame,
                0,
                0,
                {row.name[0], row.name[1], '\0'},
                slot.mark & parlanox::STRESS_BITS,
                parlanox::viseme_of(index)};
  if (e.phoneme[1] == ' ' && e.phoneme[0] != ' ') e.phoneme[1] = '\0';
  if (e.phoneme[0] == ' ') e.phoneme[1] = '\0';
  return e;
}

}  // namespace

void piece_events(std::string_view view, bool at_end, input_kind kind, const piece_run &run,
                  sentence_state &sentences, std::vector<piece_event> &out) {
  if (run.frame_count < 1) return;
  const parlanox::slot_trace &st = run.trace.slots;
  const phoneme_slot *slots = st.slots;
  const int32_t n = parlanox::slots_in_use(slots, st.slot_count);

  // The first frame of every slot, as the frame generator lays them out.
  std::vector<int32_t> first_frame(static_cast<std::size_t>(n), -1);
  for (int32_t i = 0, frame = 0; i < n; ++i) {
    if (!parlanox::lays_out_frames(slots[i])) continue;
    first_frame[i] = frame;
    frame += parlanox::slot_frame_count(slots[i]);
  }
  auto sounds = [&](int32_t i) {
    return first_frame[i] >= 0 && first_frame[i] < run.frame_count &&
           parlanox::slot_index(slots[i]) <= parlanox::ROW_END;
  };

  // Words and marks in text order; each word begins at its first slot,
  // passing over the blank a rule-made pronunciation starts with.
  struct word_start {
    int32_t slot;
    std::size_t text_start, text_end;
    bool starts_sentence;
  };
  std::vector<word_start> words;
  if (kind == input_kind::text && run.trace.tokens.complete) {
    const parlanox::token_trace &tokens = run.trace.tokens;
    int32_t slot = 0;
    for (int32_t t = 0; t < tokens.count; ++t) {
      const parlanox::text_token &k = tokens.tokens[t];
      const auto start = static_cast<std::size_t>(k.text_start);
      if (!k.is_word) {
        if (ends_sentence(view, start, at_end)) sentences.at_sentence_start = true;
        continue;
      }
      const std::string_view text =
          view.substr(start, static_cast<std::size_t>(k.text_end) - start);
      while (slot < n && st.origins.name_offset[slot] < k.phonemes_start) ++slot;
      int32_t first = -1;
      for (int32_t i = slot; i < n && st.origins.name_offset[i] < k.phonemes_end; ++i) {
        if (!sounds(i)) continue;
        if (first < 0) first = i;
        if (parlanox::slot_index(slots[i]) != parlanox::ROW_BLANK) {
          first = i;
          break;
        }
      }
      if (first < 0 || !is_spoken_word(text)) continue;
      words.push_back(
          {first, start, static_cast<std::size_t>(k.text_end), sentences.at_sentence_start});
      sentences.at_sentence_start = false;
    }
  }

  std::size_t next_word = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!sounds(i)) continue;
    const int32_t frame = first_frame[i];
    for (; next_word < words.size() && words[next_word].slot == i; ++next_word) {
      const word_start &w = words[next_word];
      if (w.starts_sentence) {
        const std::size_t end = sentence_end(view, w.text_start, at_end);
        out.push_back({event_type::sentence, frame, w.text_start, end - w.text_start, {}, 0, 0});
      }
      out.push_back({event_type::word, frame, w.text_start, w.text_end - w.text_start, {}, 0, 0});
    }
    if (continues_previous(slots, i)) continue;
    out.push_back(phoneme_event(slots[i], frame));
  }
}

}  // namespace parlanox::reader
