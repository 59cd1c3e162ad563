#include "piece_planner.h"

#include <algorithm>
#include <vector>

#include "api/stages.h"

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

int32_t mode_of(const frame_settings &settings) {
  return settings.kind == input_kind::text ? parlanox::INPUT_TEXT : parlanox::INPUT_PHONEMES;
}

}  // namespace

void run_piece(std::string_view text, const frame_settings &settings, piece_run &run) {
  const parlanox::speech_segment seg{text.data(),
                                     static_cast<int32_t>(std::min(text.size(), TEXT_MAX + 1)),
                                     parlanox::DEFAULT_RATE,
                                     parlanox::DEFAULT_PITCH,
                                     settings.monotone,
                                     settings.syllable_pitch};
  run.frame_count =
      parlanox::segment_frames(seg, mode_of(settings), nullptr, &run.trace, &run.memo);
  run.length = text.size();
  ++run.engine_runs;
}

bool lost_nothing(std::string_view text, const frame_settings &settings, const piece_run &run) {
  return parlanox::segment_lost_nothing(static_cast<int64_t>(text.size()), mode_of(settings),
                                        run.frame_count, run.trace);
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
  const std::size_t length = cuts[tried - 1].pos;
  std::size_t end = length;
  if (fitted) {
    const double share = parlanox::segment_room_share(mode_of(settings), t, 4.0);
    end = static_cast<std::size_t>(static_cast<double>(length) * share);
  } else {
    // Where the first limit is crossed, in the phoneme string.
    const int32_t at = parlanox::segment_overflow_at(t.slots);
    if (settings.kind == input_kind::phonemes) {
      if (at >= 0) end = static_cast<std::size_t>(at);
    } else {
      const parlanox::token_trace &tokens = t.tokens;
      for (int32_t i = 0; i < tokens.count; ++i) {
        const parlanox::text_token &k = tokens.tokens[i];
        if (!parlanox::word_read_whole(k) || (at >= 0 && k.phonemes_end > at) ||
            i == tokens.count - 1) {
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

// Verdicts kept: those of one search inside a word, and more.
constexpr std::size_t KNOWN_FITS = 32;

// Whether `piece` fits, from the verdicts kept, or run and kept.
bool fits_known(std::string_view piece, const frame_settings &settings, piece_run &run) {
  for (const piece_run::known_fit &k : run.known_fits) {
    if (k.text == piece) return k.fits;
  }
  run_piece(piece, settings, run);
  const bool fits = lost_nothing(piece, settings, run);
  if (run.known_fits.size() < KNOWN_FITS) {
    run.known_fits.push_back({std::string(piece), fits});
  } else {
    run.known_fits[run.next_known] = {std::string(piece), fits};
    run.next_known = (run.next_known + 1) % KNOWN_FITS;
  }
  return fits;
}

// Leaves the run of `piece`, cut inside a word, in `run`: the last such
// piece's run again when it is the same text.
void run_word_piece(std::string_view piece, const frame_settings &settings, piece_run &run) {
  if (run.word_piece_trace != nullptr && run.word_piece == piece) {
    run.trace = *run.word_piece_trace;
    run.frame_count = run.word_piece_frames;
    run.length = piece.size();
    return;
  }
  if (run.length != piece.size()) run_piece(piece, settings, run);
  if (run.word_piece_trace == nullptr) {
    run.word_piece_trace = std::make_unique<parlanox::segment_trace>();
  }
  *run.word_piece_trace = run.trace;
  run.word_piece_frames = run.frame_count;
  run.word_piece.assign(piece.data(), piece.size());
}

}  // namespace

bool cut_trial::fits(std::size_t k) const {
  const std::string_view piece = stretch.substr(0, cuts[k - 1].pos);
  run_piece(piece, settings, run);
  return lost_nothing(piece, settings, run);
}

std::size_t guess_last_fit(const cut_trial &trial) {
  const std::vector<cut_point> &cuts = trial.cuts;
  const std::size_t n = cuts.size();
  // Between the last cut known to fit and the first known not to, each
  // run's trace guesses the next cut to try; a guess that does not close in
  // soon gives way to halving.
  std::size_t fit = 0, misfit = n + 1;
  // Pieces of one text are much alike: the first guess is the cut nearest
  // the length the last search found.
  std::size_t next = 0;
  while (next < n && cuts[next].pos <= trial.run.last_fit) ++next;
  for (int guesses = 0; misfit - fit > 1; ++guesses) {
    if (guesses >= GUESSES) next = fit + (misfit - fit) / 2;
    next = std::clamp(next, fit + 1, misfit - 1);
    const bool fitted = trial.fits(next);
    (fitted ? fit : misfit) = next;
    if (misfit - fit > 1) next = guess_fitting(cuts, n, next, fitted, trial.settings, trial.run);
  }
  return fit;
}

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
    const std::size_t best = search({stretch, cuts, settings, run});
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
  const std::size_t n = last_ok(1, limit, [&](std::size_t length) {
    return fits_known(stretch.substr(0, length), settings, run);
  });
  const std::size_t length = std::max<std::size_t>(n, 1);
  run_word_piece(stretch.substr(0, length), settings, run);
  return {length, true, false};
}

}  // namespace parlanox::reader
