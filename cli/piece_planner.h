// Choosing the next piece of a stretch: as long as the library can speak it
// in one go without cutting anything off, ending at the most natural cut.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "cut_points.h"

namespace parlanox_cli {

// The library copies at most 511 characters of a stretch.
inline constexpr std::size_t MAX_PIECE_CHARS = 511;
// Frames one library call gives a stretch at most.
inline constexpr int MAX_PIECE_FRAMES = 1024;

// Whether a candidate piece (a prefix of the stretch) fits every limit that
// the caller checks: the phoneme string, the slot array, the frame budget.
using fits_fn = std::function<bool(std::string_view)>;

// Length of the next piece of `text`, at least 1 when text is not empty.
// `ends_stretch` says that text holds the rest of the stretch, so the whole
// of it may be one piece. Only candidates that `fits` accepts are chosen,
// except that a single character is taken when nothing shorter exists.
std::size_t plan_piece(std::string_view text, bool ends_stretch, input_kind kind,
                       const fits_fn& fits);

// Samples the library returns for a stretch at the frame limit, at the
// given rate and pitch: a piece that comes back this long was cut.
int samples_at_frame_limit(int rate, int pitch);

// Frames behind a sample count from one library call (the inverse of the
// renderer's length rule, exact for counts it can return).
int frames_for_samples(int samples, int rate, int pitch);

}  // namespace parlanox_cli
