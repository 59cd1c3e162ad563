/*
 * Formats progress and keeps it on one terminal line. Each update starts with a carriage return
 * and overwrites the last; shown_ carries the printed width from one call to the next, so update
 * and clear know how much to blank.
 */
#include "progress.h"

namespace parlanox_cli {
namespace {

std::string clock_text(double seconds) {
  // Fractions are dropped: 3723.9 becomes 3723, shown as 1:02:03.
  const long total = static_cast<long>(seconds);
  char buf[32];
  if (total >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
  }
  return buf;
}

}  // namespace

std::string progress_text(std::uint64_t done, std::uint64_t total, double audio_seconds) {
  char share[48];
  if (total > 0) {
    // Rounds down, so 1999 of 2000 gives 99, and stays at 100 if done passes total.
    const std::uint64_t percent = done >= total ? 100 : done * 100 / total;
    std::snprintf(share, sizeof share, "%u%% of the input", static_cast<unsigned>(percent));
  } else {
    std::snprintf(share, sizeof share, "%.1f kB of input", static_cast<double>(done) / 1000.0);
  }
  return std::string("parlanox: ") + share + ", " + clock_text(audio_seconds) + " of audio";
}

void progress_line::update(std::uint64_t done, std::uint64_t total, double audio_seconds) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  // Without drawn_, the first call would be measured against last_'s initial zero time.
  if (drawn_ && now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  drawn_ = true;
  const std::string text = progress_text(done, total, audio_seconds);
  // Pad over a longer previous line, then return to the line's start.
  const std::size_t pad = shown_ > text.size() ? shown_ - text.size() : 0;
  std::fprintf(out_, "\r%s%*s\r", text.c_str(), static_cast<int>(pad), "");
  std::fflush(out_);
  shown_ = text.size();
}

void progress_line::clear() {
  if (!enabled_ || shown_ == 0) return;
  std::fprintf(out_, "\r%*s\r", static_cast<int>(shown_), "");
  std::fflush(out_);
  // Makes a repeated clear do nothing; the 200 ms limit still runs from the last draw.
  shown_ = 0;
}

}  // namespace parlanox_cli
