/*
 * Turns phoneme slots into frames by giving each slot a movement in, a steady hold and a movement
 * out on seven tracks. Neighbouring slots meet at one boundary value: the movement out of the
 * first ends there and the movement into the second starts there. The main loop carries that
 * value, with the next slot's movement lengths, from one pass to the next. Noise periods are added
 * last, by a second walk over the same slots.
 */
#include "frames/build_frames.h"

#include <cstring>

#include "data/phoneme_table.h"
#include "frames/slot_frames.h"
#include "frames/track_fill.h"

namespace parlanox {
namespace {

// The seven tracks of a phoneme or a boundary: three formant frequencies
// (Hz), three formant amplitudes and the noise amplitude.
struct tracks {
  int32_t freq[3];
  int32_t amp[3];
  int32_t noise;
};

tracks targets_of(const phoneme_def &p) {
  return tracks{{p.f1, p.f2, p.f3}, {p.a1, p.a2, p.a3}, p.noise_amp};
}

// What the dominant phoneme of a boundary decides: the boundary value of
// every track and how many frames each movement takes on either side.
struct boundary {
  tracks value;
  int32_t out_len_freq;  // at the end of the current phoneme
  int32_t out_len_amp;
  int32_t next_len_freq;  // at the start of the next phoneme
  int32_t next_len_amp;
};

boundary boundary_between(const phoneme_def &cur, const phoneme_def &next) {
  // Equal ranks leave the earlier phoneme in charge.
  const bool cur_dominant = cur.rank >= next.rank;
  const phoneme_def &dom = cur_dominant ? cur : next;
  const phoneme_def &sub = cur_dominant ? next : cur;

  boundary b{};
  // The int_len lengths fall on the dominant phoneme's own side and the ext_len lengths on its
  // neighbour's, so the two branches swap sides.
  if (cur_dominant) {
    b.out_len_freq = dom.int_len;
    b.next_len_freq = dom.ext_len;
    b.out_len_amp = dom.amp_int_len;
    b.next_len_amp = dom.amp_ext_len;
  } else {
    b.out_len_freq = dom.ext_len;
    b.next_len_freq = dom.int_len;
    b.out_len_amp = dom.amp_ext_len;
    b.next_len_amp = dom.amp_int_len;
  }
  // The weaker phoneme adds a share of its target to a base from the dominant row. With f12_blend
  // 1, a sub.f1 of 500 and a dom.bw1 of 300, the boundary is 250 + 300 = 550 Hz.
  b.value.freq[0] = blend_share(sub.f1, dom.f12_blend) + dom.bw1;
  b.value.freq[1] = blend_share(sub.f2, dom.f12_blend) + dom.bw2;
  b.value.freq[2] = blend_share(sub.f3, dom.f3_blend) + dom.bw3;
  b.value.amp[0] = blend_share(sub.a1, dom.amp_blend) + dom.a1_locus;
  b.value.amp[1] = blend_share(sub.a2, dom.amp_blend) + dom.a2_locus;
  b.value.amp[2] = blend_share(sub.a3, dom.amp_blend) + dom.a3_locus;
  b.value.noise = blend_share(sub.noise_amp, dom.amp_blend) + dom.noise_locus;
  return b;
}

// Movements of all seven tracks over [first, first + count_freq) for the
// frequencies and [first, first + count_amp) for the amplitudes.
void fill_tracks(speech_frame *frames, int32_t max_frames, int32_t first_freq, int32_t count_freq,
                 int32_t first_amp, int32_t count_amp, const tracks &from, const tracks &to) {
  for (int32_t k = 0; k < 3; ++k) {
    fill_freq(frames, max_frames, first_freq, count_freq, from.freq[k], to.freq[k],
              frame_freq_byte(k));
  }
  for (int32_t k = 0; k < 3; ++k) {
    fill_amp(frames, max_frames, first_amp, count_amp, from.amp[k], to.amp[k], frame_level_byte(k));
  }
  fill_amp(frames, max_frames, first_amp, count_amp, from.noise, to.noise, FRAME_NOISE_AMP);
}

// The pitch is a period, so stress shortens it to raise the voice: stress 4 gives 66 - 12 = 54. A
// value outside 1..9, or monotone, leaves 66.
uint8_t base_pitch(int32_t stress, int32_t monotone) {
  if (monotone == 0 && stress >= 1 && stress <= 9) {
    return static_cast<uint8_t>(BASE_PITCH - 3 * stress);
  }
  return static_cast<uint8_t>(BASE_PITCH);
}

// Advances pos by the same slot test and frame count as the main loop; if they differed, periods
// would land on a neighbour's frames.
void write_noise_periods(const phoneme_slot *slots, int32_t n, speech_frame *frames,
                         int32_t limit) {
  int32_t pos = 0;
  for (int32_t i = 0; i < n && pos < limit; ++i) {
    if (!lays_out_frames(slots[i])) continue;
    const uint8_t period = phoneme_table[slot_index(slots[i])].noise_period;
    const int32_t length = slot_frame_count(slots[i]);
    for (int32_t j = 0; j < length && pos < limit; ++j) frames[pos++].noise_period = period;
  }
}

}  // namespace

int32_t build_frames(const phoneme_slot *slots, int32_t num_slots, speech_frame *frames,
                     int32_t max_frames, int32_t monotone, int32_t syllable_pitch) {
  if (slots == nullptr || frames == nullptr || max_frames < 1) return 0;
  // The fills take a 0 byte as still empty, so bytes left from an earlier use could block a
  // movement.
  std::memset(frames, 0, sizeof(speech_frame) * static_cast<size_t>(max_frames));

  const int32_t n = slots_in_use(slots, num_slots);
  if (n == 0) return 0;

  int32_t total = 0;
  tracks prev{};
  // Zero lengths give the first slot no movement in, so the zeroed prev never serves as a starting
  // point.
  int32_t carried_len_freq = 0;
  int32_t carried_len_amp = 0;
  int32_t vowel_count = 0;

  for (int32_t i = 0; i < n; ++i) {
    if (!lays_out_frames(slots[i])) continue;
    const int32_t idx = slot_index(slots[i]);
    const phoneme_def &row = phoneme_table[idx];
    const int32_t length = slot_frame_count(slots[i]);
    const tracks target = targets_of(row);

    uint8_t pitch = base_pitch(slots[i].mark & STRESS_BITS, monotone);
    if (syllable_pitch != 0 && idx <= LAST_VOWEL) {
      ++vowel_count;
      if (vowel_count % 3 == 0) pitch = static_cast<uint8_t>(pitch - 4);
    }

    // A movement longer than the slot is squeezed into the slot's frames and still heads for the
    // full target.
    const int32_t in_len_freq = carried_len_freq < length ? carried_len_freq : length;
    const int32_t in_len_amp = carried_len_amp < length ? carried_len_amp : length;
    fill_tracks(frames, max_frames, total, in_len_freq, total, in_len_amp, prev, target);

    // Without a next phoneme the tracks simply hold their targets.
    boundary out{target, 0, 0, 0, 0};
    if (i + 1 < n && lays_out_frames(slots[i + 1])) {
      out = boundary_between(row, phoneme_table[slot_index(slots[i + 1])]);
      // The next phoneme's lengths are capped when it is laid out.
      if (out.out_len_freq > length) out.out_len_freq = length;
      if (out.out_len_amp > length) out.out_len_amp = length;
    }

    // In a short slot the two movements overlap and this count goes negative, which skips the
    // hold: length 5 with 4 in and 3 out gives -2, and the movement out starts at frame 2, over
    // two frames of the movement in.
    for (int32_t j = 0; j < length - in_len_freq - out.out_len_freq; ++j) {
      const int32_t f = total + in_len_freq + j;
      if (f >= max_frames) break;
      for (int32_t k = 0; k < 3; ++k) {
        frame_byte(frames[f], frame_freq_byte(k)) =
            static_cast<uint8_t>(hz_to_byte(static_cast<uint16_t>(target.freq[k])));
      }
    }
    for (int32_t j = 0; j < length - in_len_amp - out.out_len_amp; ++j) {
      const int32_t f = total + in_len_amp + j;
      if (f >= max_frames) break;
      for (int32_t k = 0; k < 3; ++k) {
        frame_byte(frames[f], frame_level_byte(k)) =
            static_cast<uint8_t>(amp_to_level(static_cast<uint8_t>(target.amp[k])));
      }
      frames[f].noise_amp = static_cast<uint8_t>(amp_to_level(static_cast<uint8_t>(target.noise)));
    }
    for (int32_t j = 0; j < length && total + j < max_frames; ++j) frames[total + j].pitch = pitch;

    // Must come after the movement in and the hold, because the fill compares its values with the
    // bytes already there.
    fill_tracks(frames, max_frames, total + length - out.out_len_freq, out.out_len_freq,
                total + length - out.out_len_amp, out.out_len_amp, target, out.value);

    carried_len_freq = out.next_len_freq;
    carried_len_amp = out.next_len_amp;
    prev = out.value;
    // total keeps counting past max_frames; the writes above are bounded one by one and the result
    // is cut below.
    total += length;
  }

  const int32_t laid_out = total < max_frames ? total : max_frames;
  write_noise_periods(slots, n, frames, laid_out);
  return laid_out;
}

}  // namespace parlanox
