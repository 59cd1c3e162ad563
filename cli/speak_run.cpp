#include "speak_run.h"

#include <algorithm>
#include <string>

#include "inline_codes.h"
#include "phoneme_scan.h"
#include "piece_planner.h"

namespace parlanox_cli {
namespace {

// Bytes of a stretch looked at when choosing a piece: more than the longest
// piece, so that the character after every candidate cut is known.
constexpr std::size_t PLAN_WINDOW = 1024;
// The library's phoneme buffer holds 511 bytes; a string that long may have
// been cut, so a piece must stay below it.
constexpr int PHONEME_BUFFER = 512;
// Frames aimed at per piece, leaving room for the estimate to be wrong.
constexpr double FRAME_TARGET = 900.0;

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// End of the stretch that starts view: the first inline code, and in the
// phoneme notation also the first line end, which separates pieces there.
std::size_t stretch_end(std::string_view v, bool at_end, input_kind kind) {
  std::size_t end = find_inline_code(v);
  // A sign in the last place is a code only if a digit follows, and at the
  // end of the input nothing does.
  if (end + 1 == v.size() && at_end) end = v.size();
  if (kind == input_kind::phonemes) {
    const std::size_t nl = v.substr(0, end).find_first_of("\r\n");
    if (nl != std::string_view::npos) end = nl;
  }
  return end;
}

// The phoneme string the library makes of a text piece; empty when it
// makes none, nullopt when it fills the library's buffer.
std::optional<std::string> text_phonemes(std::string_view piece) {
  const std::string text(piece);
  char out[PHONEME_BUFFER];
  const int n = parlanox_text_to_phonemes(text.c_str(), out, PHONEME_BUFFER);
  if (n >= PHONEME_BUFFER - 1) return std::nullopt;
  return n > 0 ? std::string(out, static_cast<std::size_t>(n)) : std::string();
}

// Slots of a piece once the engine has expanded it; above SLOT_CAPACITY when
// something would be lost, 0 when the engine will reject it whole.
int piece_slots(std::string_view piece, input_kind kind) {
  if (kind == input_kind::phonemes) return std::max(0, count_slots(piece));
  const std::optional<std::string> phonemes = text_phonemes(piece);
  if (!phonemes) return SLOT_CAPACITY + 1;
  return std::max(0, count_slots(*phonemes));
}

// Frames per slot seen so far, used to keep pieces under the frame limit
// before speaking them; a piece that still reaches the limit is redone.
struct frame_estimate {
  double frames_per_slot = 5.0;

  int slot_budget() const {
    return std::clamp(static_cast<int>(FRAME_TARGET / frames_per_slot), 4, SLOT_CAPACITY);
  }
  void learn(int frames, int slots) {
    if (slots <= 0) return;
    const double seen = static_cast<double>(frames) / slots;
    frames_per_slot = std::max(1.0, 0.75 * frames_per_slot + 0.25 * seen);
  }
  void learn_cut(int slots) {
    if (slots > 0) frames_per_slot = std::max(frames_per_slot, 1.1 * MAX_PIECE_FRAMES / slots);
  }
};

struct speech {
  short* samples = nullptr;
  int count = 0;
  ~speech() { parlanox_free_samples(samples); }
};

void speak_piece(parlanox_voice* voice, input_kind kind, std::string_view piece, speech& out) {
  const std::string text(piece);
  parlanox_free_samples(out.samples);
  out.samples = nullptr;
  out.count = 0;
  const int r = kind == input_kind::text
                    ? parlanox_speak(voice, text.c_str(), &out.samples, &out.count)
                    : parlanox_speak_phonemes(voice, text.c_str(), &out.samples, &out.count);
  if (r != 0) {
    parlanox_free_samples(out.samples);
    out.samples = nullptr;
    out.count = 0;
  }
}

std::string skip_reason(std::string_view piece, input_kind kind, std::size_t* where) {
  *where = 0;
  if (kind == input_kind::phonemes) {
    if (const std::optional<std::size_t> bad = first_unknown_name(piece)) {
      *where = *bad;
      return shown_chars(piece.substr(*bad)) + " begins no phoneme name";
    }
  }
  return "this part gives no speech";
}

}  // namespace

std::string shown_chars(std::string_view text) {
  std::string shown = "'";
  for (char c : text.substr(0, 2)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      shown += c;
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", u);
      shown += esc;
    }
  }
  return shown + "'";
}

run_result speak_input(input_window& input, parlanox_voice* voice, input_kind kind, int rate,
                       int pitch, const piece_sink& sink) {
  run_result result;
  frame_estimate estimate;
  while (true) {
    if (!input.ensure(2 * PLAN_WINDOW)) {
      result.read_failed = true;
      return result;
    }
    const std::string_view v = input.view();
    if (v.empty()) return result;

    if (const std::optional<inline_code> code = read_inline_code(v)) {
      (code->sets_rate ? rate : pitch) = code->value;
      input.consume(code->length);
      continue;
    }
    if (kind == input_kind::phonemes && is_line_end(v[0])) {
      input.consume(1);
      continue;
    }

    const std::size_t end = stretch_end(v, input.at_end(), kind);
    const std::string_view stretch = v.substr(0, std::min(end, PLAN_WINDOW));
    const bool whole = end <= PLAN_WINDOW;

    // Choose the piece, speak it, and if it still reached the frame limit,
    // choose again with fewer slots allowed.
    int slot_cap = SLOT_CAPACITY;
    speech spoken;
    std::string_view piece;
    int slots = 0;
    while (true) {
      const int budget = std::min(slot_cap, estimate.slot_budget());
      const std::size_t len = plan_piece(stretch, whole, kind, [&](std::string_view candidate) {
        return piece_slots(candidate, kind) <= budget;
      });
      piece = stretch.substr(0, len);
      slots = piece_slots(piece, kind);
      parlanox_set_rate(voice, rate);
      parlanox_set_pitch(voice, pitch);
      speak_piece(voice, kind, piece, spoken);
      if (spoken.count != samples_at_frame_limit(rate, pitch)) break;
      estimate.learn_cut(slots);
      if (len == 1 || slots <= 4) {
        result.cut_short = true;  // nothing shorter can be spoken
        break;
      }
      slot_cap = std::min(slots - 1, slots * 4 / 5);
    }

    const bool silent_by_nature =
        kind == input_kind::text && spoken.count == 0 && text_phonemes(piece) == std::string();
    if (spoken.count > 0) {
      ++result.pieces_spoken;
      estimate.learn(frames_for_samples(spoken.count, rate, pitch), slots);
    } else if (!silent_by_nature) {
      ++result.pieces_skipped;
      if (!result.first_skip) {
        std::size_t where = 0;
        std::string reason = skip_reason(piece, kind, &where);
        result.first_skip = skip_note{input.line_of(where), input.column_of(where), std::move(reason)};
      }
    }
    if (!silent_by_nature) {
      const spoken_piece event{piece, input.consumed(), rate, pitch, spoken.samples, spoken.count};
      if (!sink(event)) {
        result.stopped = true;
        return result;
      }
    }
    input.consume(piece.size());
  }
}

long long print_phonemes(input_window& input, std::FILE* out) {
  constexpr std::size_t CHUNK = 4096;
  constexpr int OUT_SIZE = 1 << 16;
  std::string phonemes(OUT_SIZE, '\0');
  long long written = 0;
  bool line_open = false;
  // Line ends wait until something follows them, so that input without
  // anything to say prints nothing at all.
  std::uint64_t pending_lines = 0;
  const auto put = [&](const char* data, std::size_t n) {
    for (; pending_lines > 0; --pending_lines) std::fputc('\n', out);
    std::fwrite(data, 1, n, out);
    line_open = true;
  };
  while (true) {
    if (!input.ensure(2 * CHUNK)) return -1;
    const std::string_view v = input.view();
    if (v.empty()) break;
    if (const std::optional<inline_code> code = read_inline_code(v)) {
      put(v.data(), code->length);
      input.consume(code->length);
      continue;
    }
    if (v[0] == '\n') {
      ++pending_lines;
      line_open = false;
      input.consume(1);
      continue;
    }
    std::size_t end = stretch_end(v, input.at_end(), input_kind::text);
    end = std::min(end, v.substr(0, end).find('\n'));
    // Words are read one by one, so any cut between them gives the same
    // phonemes; long lines go through in chunks.
    std::size_t len = std::min(end, CHUNK);
    while (true) {
      if (len < end) {
        const std::vector<cut_point> cuts = find_cut_points(v.substr(0, len + 1), input_kind::text);
        if (!cuts.empty()) len = cuts.back().pos;
      }
      const std::string text(v.substr(0, len));
      const int n = parlanox_text_to_phonemes(text.c_str(), phonemes.data(), OUT_SIZE);
      if (n >= OUT_SIZE - 1 && len > 1) {
        len /= 2;
        continue;
      }
      if (n > 0) {
        put(phonemes.data(), static_cast<std::size_t>(n));
        written += n;
      }
      break;
    }
    input.consume(len);
  }
  if (written > 0) {
    if (line_open) ++pending_lines;
    put("", 0);
  }
  if (std::fflush(out) != 0 || std::ferror(out)) return -1;
  return written;
}

}  // namespace parlanox_cli
