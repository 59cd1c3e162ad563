#include "piece_planner.h"

#include <algorithm>
#include <vector>

namespace parlanox_cli {
namespace {

int ticks_per_frame(int rate, int pitch) { return std::max(1, rate * 77 / pitch); }

// The renderer's length rule, computed in the same order and precision.
int samples_for_frames(int frames, int rate, int pitch) {
  const double tick_rate = 2457600.0 / (4.0 * pitch);
  const int total_ticks = frames * ticks_per_frame(rate, pitch);
  return static_cast<int>(static_cast<double>(total_ticks) * 22050.0 / tick_rate) + 1;
}

// Largest n in [lo, hi] with ok(n), assuming ok is true up to some point and
// false after it; lo - 1 when even ok(lo) fails.
template <typename Ok>
std::size_t last_ok(std::size_t lo, std::size_t hi, const Ok& ok) {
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

}  // namespace

std::size_t plan_piece(std::string_view text, bool ends_stretch, input_kind kind,
                       const fits_fn& fits) {
  if (text.empty()) return 0;
  if (ends_stretch && text.size() <= MAX_PIECE_CHARS && fits(text)) return text.size();

  std::vector<cut_point> cuts = find_cut_points(text, kind);
  std::erase_if(cuts, [](const cut_point& c) { return c.pos > MAX_PIECE_CHARS; });

  if (!cuts.empty()) {
    const std::size_t best = last_ok(1, cuts.size(), [&](std::size_t n) {
      return fits(text.substr(0, cuts[n - 1].pos));
    });
    if (best >= 1) {
      // The strongest cut among those that fit, the latest among equals.
      std::size_t chosen = best - 1;
      for (std::size_t k = 0; k < best; ++k) {
        if (cuts[k].strength >= cuts[chosen].strength) chosen = k;
      }
      if (chosen != best - 1 && !fits(text.substr(0, cuts[chosen].pos))) chosen = best - 1;
      return cuts[chosen].pos;
    }
  }

  // Not even the first word fits: cut inside it, as late as still fits.
  const std::size_t limit =
      std::min({text.size(), MAX_PIECE_CHARS, cuts.empty() ? text.size() : cuts.front().pos});
  const std::size_t n = last_ok(1, limit, [&](std::size_t len) { return fits(text.substr(0, len)); });
  return std::max<std::size_t>(n, 1);
}

int samples_at_frame_limit(int rate, int pitch) {
  return samples_for_frames(MAX_PIECE_FRAMES, rate, pitch);
}

int frames_for_samples(int samples, int rate, int pitch) {
  const double tick_rate = 2457600.0 / (4.0 * pitch);
  const double ticks = static_cast<double>(samples - 1) * tick_rate / 22050.0;
  int frames = static_cast<int>(ticks / ticks_per_frame(rate, pitch));
  // The forward rule truncates; step up to the frame count that gives this length.
  while (frames < MAX_PIECE_FRAMES && samples_for_frames(frames + 1, rate, pitch) <= samples) ++frames;
  return frames;
}

}  // namespace parlanox_cli
