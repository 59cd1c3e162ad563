#include "piece_planner.h"

#include <algorithm>
#include <vector>

#include "api/voice.h"
#include "frames/slot_frames.h"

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

void run_piece(std::string_view text, const frame_settings &settings, piece_run &run) {
  const parlanox::speech_segment seg{text.data(),
                                     static_cast<int32_t>(std::min(text.size(), TEXT_MAX + 1)),
                                     parlanox::DEFAULT_RATE,
                                     parlanox::DEFAULT_PITCH,
                                     settings.monotone,
                                     settings.syllable_pitch};
  const int32_t mode =
      settings.kind == input_kind::text ? parlanox::INPUT_TEXT : parlanox::INPUT_PHONEMES;
  run.frame_count = parlanox::segment_frames(seg, mode, nullptr, &run.trace, &run.memo);
  run.length = text.size();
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

namespace {

// How many of cuts [1, n] fit, guessed from the run of the first `tried`
// (whose verdict was `fitted`). A run that lost something is cut before the
// word whose phonemes took the frames or slots past their buffers, or
// before the last word read when the phoneme buffer filled first. A run
// that fitted is taken as far again as the room it left.
std::size_t guess_fitting(const std::vector<cut_point> &cuts, std::size_t n, std::size_t tried,
                          bool fitted, const frame_settings &settings, const piece_run &run) {
  const parlanox::segment_trace &t = run.trace;
  const parlanox::slot_trace &slots = t.slots;
  const std::size_t length = cuts[tried - 1].pos;
  std::size_t end = length;
  if (fitted) {
    double share = 4.0;
    if (slots.frames_wanted > 0) {
      share = std::min(share, static_cast<double>(parlanox::MAX_FRAMES) / slots.frames_wanted);
    }
    if (slots.slot_count > 0)
      share = std::min(share, (parlanox::MAX_SLOTS - 2.0) / slots.slot_count);
    if (settings.kind == input_kind::text && t.phoneme_length > 0) {
      share = std::min(share, (parlanox::PHONEME_BUFFER_SIZE - 3.0) / t.phoneme_length);
    }
    end = static_cast<std::size_t>(static_cast<double>(length) * share);
  } else {
    // Where the first limit is crossed, in the phoneme string.
    int32_t at = -1;
    int32_t frames = 0;
    const int32_t used = parlanox::slots_in_use(slots.slots, slots.slot_count);
    for (int32_t i = 0; i < used && at < 0; ++i) {
      if (parlanox::lays_out_frames(slots.slots[i]))
        frames += parlanox::slot_frame_count(slots.slots[i]);
      if (frames > parlanox::MAX_FRAMES || i >= parlanox::MAX_SLOTS - 3) {
        at = slots.origins.name_offset[i];
      }
    }
    if (settings.kind == input_kind::phonemes) {
      if (at >= 0) end = static_cast<std::size_t>(at);
    } else {
      const parlanox::token_trace &tokens = t.tokens;
      for (int32_t i = 0; i < tokens.count; ++i) {
        const parlanox::text_token &k = tokens.tokens[i];
        const bool too_long = k.text_end - k.text_start > parlanox::WORD_MAX_LENGTH ||
                              k.phonemes_end - k.phonemes_start >= WORD_PHONEMES_MAX;
        if (too_long || (at >= 0 && k.phonemes_end > at) || i == tokens.count - 1) {
          end = std::min(end, static_cast<std::size_t>(k.text_start));
          break;
        }
      }
    }
  }
  std::size_t count = 0;
  while (count < n && cuts[count].pos <= end) ++count;
  return count;
}

// Runs guided by guesses before the search halves what is left instead.
constexpr int GUESSES = 5;

}  // namespace

piece_choice choose_piece(std::string_view stretch, bool whole, const frame_settings &settings,
                          piece_run &run, fit_search search) {
  if (stretch.empty()) return {0, false, false};
  auto fits = [&](std::size_t length) {
    const std::string_view piece = stretch.substr(0, length);
    run_piece(piece, settings, run);
    return lost_nothing(piece, settings, run);
  };
  auto chosen = [&](std::size_t length, bool inside_word, bool bad) {
    // Leave the chosen piece's run, which the last run may already be.
    if (run.length != length) run_piece(stretch.substr(0, length), settings, run);
    return piece_choice{length, inside_word, bad};
  };
  if (whole && stretch.size() <= TEXT_MAX && fits(stretch.size())) {
    // A piece that gives no speech in phoneme input failed on a bad name.
    return {stretch.size(), false, settings.kind == input_kind::phonemes && run.frame_count < 1};
  }

  std::size_t bad_name = std::string_view::npos;
  std::vector<cut_point> cuts = find_cut_points(
      stretch.substr(0, std::min(stretch.size(), 2 * TEXT_MAX)), settings.kind, &bad_name);
  std::erase_if(cuts, [](const cut_point &c) { return c.pos > TEXT_MAX; });

  if (!cuts.empty()) {
    const std::size_t n = cuts.size();
    auto ok = [&](std::size_t k) { return fits(cuts[k - 1].pos); };
    std::size_t best = 0;
    if (search == fit_search::halve) {
      best = last_ok(1, n, ok);
    } else {
      // Between the last cut known to fit and the first known not to, each
      // run's trace guesses the next cut to try; a guess that does not
      // close in soon gives way to halving.
      std::size_t fit = 0, misfit = n + 1;
      // Pieces of one text are much alike: the first guess is the cut
      // nearest the length the last search found.
      std::size_t next = 0;
      while (next < n && cuts[next].pos <= run.last_fit) ++next;
      for (int guesses = 0; misfit - fit > 1; ++guesses) {
        if (guesses >= GUESSES) next = fit + (misfit - fit) / 2;
        next = std::clamp(next, fit + 1, misfit - 1);
        const bool fitted = ok(next);
        (fitted ? fit : misfit) = next;
        if (misfit - fit > 1) next = guess_fitting(cuts, n, next, fitted, settings, run);
      }
      best = fit;
    }
    if (best >= 1) {
      run.last_fit = cuts[best - 1].pos;
      // The strongest cut among those that fit, the latest among equals.
      std::size_t pick = best - 1;
      for (std::size_t k = 0; k < best; ++k) {
        if (cuts[k].strength >= cuts[pick].strength) pick = k;
      }
      if (pick != best - 1 && fits(cuts[pick].pos)) return {cuts[pick].pos, false, false};
      return chosen(cuts[best - 1].pos, false, false);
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
