/*
 * Writes straight-line movements into one byte field across a run of frames, quantising each
 * sample and then letting a common store rule decide whether it replaces what is there.
 */
#include "frames/track_fill.h"

namespace parlanox {
namespace {

// The conditional store shared by both fills.
void store_along(speech_frame &frame, int32_t byte_index, uint8_t q, int32_t step) {
  // A stored 0 counts as empty even if a fill or hold put it there. Over a 20, a rising movement
  // writes 22 but not 18; with step 0 only empty bytes are filled.
  uint8_t &cur = frame_byte(frame, byte_index);
  if (cur == 0 || (step > 0 && q > cur) || (step < 0 && q < cur)) cur = q;
}

bool valid_byte(int32_t byte_index) { return byte_index >= 0 && byte_index < 9; }

}  // namespace

void fill_freq(speech_frame *frames, int32_t max_frames, int32_t first, int32_t count, int32_t from,
               int32_t to, int32_t byte_index) {
  if (count <= 0 || frames == nullptr || !valid_byte(byte_index)) return;
  // From 500 to 700 over 4 frames the step is 50 and the samples are 525, 575, 625 and 675.
  const int32_t step = (to - from) / count;
  int32_t v = from + step / 2;
  for (int32_t i = 0; i < count; ++i, v += step) {
    const int32_t f = first + i;
    if (f < 0 || f >= max_frames) continue;
    const uint16_t hz = static_cast<uint16_t>(v > 0 ? v : 0);
    store_along(frames[f], byte_index, static_cast<uint8_t>(hz_to_byte(hz)), step);
  }
}

void fill_amp(speech_frame *frames, int32_t max_frames, int32_t first, int32_t count, int32_t from,
              int32_t to, int32_t byte_index) {
  if (count <= 0 || frames == nullptr || !valid_byte(byte_index)) return;
  // The fraction keeps small movements alive: 40 to 43 over 4 frames has step 192 and gives 40,
  // 41, 41, 42, where whole numbers would give step 0.
  const int32_t s = from * 256;
  const int32_t e = to * 256;
  const int32_t step = (e - s) / count;
  int32_t v = s + step / 2;
  for (int32_t i = 0; i < count; ++i, v += step) {
    const int32_t f = first + i;
    if (f < 0 || f >= max_frames) continue;
    int32_t h = v >> 8;
    // Clamped before the cast to a byte, which would turn 260 into 4.
    h = h < 0 ? 0 : (h > 255 ? 255 : h);
    store_along(frames[f], byte_index, static_cast<uint8_t>(amp_to_level(static_cast<uint8_t>(h))),
                step);
  }
}

}  // namespace parlanox
