#include "frames/pitch_contour.h"

#include "data/phoneme_table.h"
#include "frames/slot_frames.h"

namespace parlanox {
namespace {

struct ramp {
  int32_t direction;  // +1 lowers the voice (a longer period), -1 raises it
  int32_t span;       // frames before the pause
};

ramp ramp_before(int32_t pause_index) {
  if (pause_index == ROW_PERIOD) return ramp{+1, 20};
  if (pause_index == ROW_QUESTION) return ramp{-1, 20};
  return ramp{+1, 10};
}

// The change grows with the distance from the pause, so the voice moves
// most at the far end of the ramp. Ramps of neighbouring pauses add up.
void apply_ramp(speech_frame *frames, int32_t num_frames, int32_t pos, ramp r) {
  for (int32_t k = 1; k <= r.span; ++k) {
    const int32_t j = pos - k;
    if (j < 0) break;
    if (j >= num_frames) continue;
    int32_t p = frames[j].pitch + k * r.direction;
    p = p < 1 ? 1 : (p > 255 ? 255 : p);
    frames[j].pitch = static_cast<uint8_t>(p);
  }
}

}  // namespace

void apply_pitch_contour(const phoneme_slot *slots, int32_t num_slots, speech_frame *frames,
                         int32_t num_frames) {
  if (slots == nullptr || frames == nullptr) return;
  int32_t cur = BASE_PITCH;
  int32_t pos = 0;
  for (int32_t i = 0; i < num_slots && !is_end(slots[i]); ++i) {
    if (!lays_out_frames(slots[i])) continue;
    const int32_t index = slot_index(slots[i]);
    const int32_t length = slot_frame_count(slots[i]);
    const int32_t stress = slots[i].mark & STRESS_BITS;

    if (index >= FIRST_PAUSE) {
      apply_ramp(frames, num_frames, pos, ramp_before(index));
      for (int32_t j = pos; j < pos + length && j < num_frames; ++j) frames[j].pitch = BASE_PITCH;
      cur = BASE_PITCH;
    } else if (stress >= 1 && stress <= 9) {
      const int32_t p = BASE_PITCH - 3 * stress;
      for (int32_t j = pos; j < pos + length && j < num_frames; ++j) {
        frames[j].pitch = static_cast<uint8_t>(p);
      }
      cur = p;
    } else {
      // The drift carries across slots until it reaches the neutral pitch.
      for (int32_t j = pos; j < pos + length && j < num_frames; ++j) {
        frames[j].pitch = static_cast<uint8_t>(cur);
        cur += cur < BASE_PITCH ? 1 : (cur > BASE_PITCH ? -1 : 0);
      }
    }
    pos += length;
  }
}

}  // namespace parlanox
