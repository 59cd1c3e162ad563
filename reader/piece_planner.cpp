#include "piece_planner.h"

#include <algorithm>
#include <vector>

#include "api/voice.h"

namespace parlanox::reader {
namespace {

// Largest n in [lo, hi] with ok(n), assuming ok holds up to some point and
// fails after it; lo - 1 when even ok(lo) fails.
template <typename Ok>
std::size_t last_ok(std::size_t lo, std::size_t hi, const Ok &ok) {
  std::size_t good = lo - 1;
  while (lo <= hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (ok(mid)) {
      good = mid;
      lo = mid + 1;
    } else {
      if (mid == 0) break;
      hi = mid - 1;
    }
  }
  return good;
}

constexpr std::size_t TEXT_MAX = static_cast<std::size_t>(parlanox::SEGMENT_TEXT_MAX);
// A word's pronunciation that reaches this length may have been cut: the
// engine cuts at the room's end, or a byte earlier rather than split a name.
constexpr int32_t WORD_PHONEMES_MAX = parlanox::STRESSED_TEXT_SIZE - 2;

}  // namespace

void run_piece(std::string_view text, const frame_settings &settings, piece_run &run,
               bool measure_only) {
  const parlanox::speech_segment seg{text.data(),
                                     static_cast<int32_t>(std::min(text.size(), TEXT_MAX + 1)),
                                     parlanox::DEFAULT_RATE,
                                     parlanox::DEFAULT_PITCH,
                                     settings.monotone,
                                     settings.syllable_pitch};
  const int32_t mode =
      settings.kind == input_kind::text ? parlanox::INPUT_TEXT : parlanox::INPUT_PHONEMES;
  run.frame_count =
      parlanox::segment_frames(seg, mode, measure_only ? nullptr : run.frames, &run.trace);
}

bool lost_nothing(std::string_view text, const frame_settings &settings, const piece_run &run) {
  if (text.size() > TEXT_MAX) return false;
  const parlanox::segment_trace &t = run.trace;
  // A string that filled the buffer, or all but its last byte, may have
  // been cut.
  if (settings.kind == input_kind::text && t.phoneme_length >= parlanox::PHONEME_BUFFER_SIZE - 2) {
    return false;
  }
  // A word past 127 bytes is read from its first 127 only, and a word's
  // rule-made pronunciation past 255 bytes is cut short: such a word is cut
  // into parts the engine reads whole.
  if (settings.kind == input_kind::text) {
    const parlanox::token_trace &tokens = t.tokens;
    if (!tokens.complete) return false;
    for (int32_t i = 0; i < tokens.count; ++i) {
      const parlanox::text_token &k = tokens.tokens[i];
      if (k.text_end - k.text_start > parlanox::WORD_MAX_LENGTH ||
          k.phonemes_end - k.phonemes_start >= WORD_PHONEMES_MAX) {
        return false;
      }
    }
  }
  if (run.frame_count < 1) return true;
  // Insertions stop once the count reaches MAX_SLOTS - 1, and a parse that
  // filled the array may have dropped names: below that, nothing was lost.
  if (t.slots.slot_count >= parlanox::MAX_SLOTS - 1) return false;
  return t.slots.frames_wanted <= parlanox::MAX_FRAMES;
}

piece_choice choose_piece(std::string_view stretch, bool whole, const frame_settings &settings,
                          piece_run &run) {
  if (stretch.empty()) return {0, false, false};
  auto fits = [&](std::size_t length) {
    const std::string_view piece = stretch.substr(0, length);
    run_piece(piece, settings, run, true);
    return lost_nothing(piece, settings, run);
  };
  auto chosen = [&](std::size_t length, bool inside_word, bool bad) {
    run_piece(stretch.substr(0, length), settings, run);  // leave the chosen piece's run
    return piece_choice{length, inside_word, bad};
  };
  if (whole && stretch.size() <= TEXT_MAX && fits(stretch.size())) {
    // A piece that gives no speech in phoneme input failed on a bad name.
    return chosen(stretch.size(), false,
                  settings.kind == input_kind::phonemes && run.frame_count < 1);
  }

  std::size_t bad_name = std::string_view::npos;
  std::vector<cut_point> cuts = find_cut_points(
      stretch.substr(0, std::min(stretch.size(), 2 * TEXT_MAX)), settings.kind, &bad_name);
  std::erase_if(cuts, [](const cut_point &c) { return c.pos > TEXT_MAX; });

  if (!cuts.empty()) {
    const std::size_t best =
        last_ok(1, cuts.size(), [&](std::size_t n) { return fits(cuts[n - 1].pos); });
    if (best >= 1) {
      // The strongest cut among those that fit, the latest among equals.
      std::size_t pick = best - 1;
      for (std::size_t k = 0; k < best; ++k) {
        if (cuts[k].strength >= cuts[pick].strength) pick = k;
      }
      if (pick != best - 1 && !fits(cuts[pick].pos)) pick = best - 1;
      return chosen(cuts[pick].pos, false, false);
    }
  }

  if (bad_name != std::string_view::npos && (cuts.empty() || bad_name < cuts.front().pos)) {
    // The first unit already holds a character that begins no name: the
    // piece runs to the stretch's end, as far as one call reads, and is
    // skipped, as the engine skips such a stretch.
    return chosen(whole ? std::min(stretch.size(), TEXT_MAX) : TEXT_MAX, false, true);
  }

  // Not even the first word fits: cut inside it, as late as still fits.
  const std::size_t limit =
      std::min({stretch.size(), TEXT_MAX, cuts.empty() ? stretch.size() : cuts.front().pos});
  const std::size_t n = last_ok(1, limit, fits);
  return chosen(std::max<std::size_t>(n, 1), true, false);
}

}  // namespace parlanox::reader
