// frame_dump: prints the slots and frames that a phoneme string becomes, one
// line each, with every frame tagged by the slot that laid it out.
//
//   frame_dump [-m] [-s] PHONEMES
//     -m  monotone (no pitch contour, stress does not raise the pitch)
//     -s  syllable pitch
#include <cstdio>
#include <cstring>

#include "data/phoneme_table.h"
#include "frames/phonemes_to_frames.h"
#include "frames/slot_frames.h"
#include "phonemes/phonemes_to_slots.h"

namespace {

using namespace parlanox;

void name_of(const phoneme_slot &slot, char out[16]) {
  const int32_t idx = slot_index(slot);
  if (idx >= PHONEME_COUNT) {
    std::snprintf(out, 16, "#%d", idx);
  } else if (idx == ROW_BLANK) {
    std::snprintf(out, 16, "_");
  } else if (idx == ROW_END) {
    std::snprintf(out, 16, "end");
  } else {
    const phoneme_def &row = phoneme_table[idx];
    std::snprintf(out, 16, "%c%c", row.name[0], row.name[1] == ' ' ? '\0' : row.name[1]);
  }
}

void usage() { std::fprintf(stderr, "usage: frame_dump [-m] [-s] PHONEMES\n"); }

}  // namespace

int main(int argc, char **argv) {
  int32_t monotone = 0;
  int32_t syllable_pitch = 0;
  const char *phonemes = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-m") == 0) {
      monotone = 1;
    } else if (std::strcmp(argv[i], "-s") == 0) {
      syllable_pitch = 1;
    } else if (phonemes == nullptr) {
      phonemes = argv[i];
    } else {
      usage();
      return 2;
    }
  }
  if (phonemes == nullptr) {
    usage();
    return 2;
  }

  phoneme_slot slots[MAX_SLOTS];
  const int32_t num_slots = phonemes_to_slots(phonemes, slots);
  if (num_slots < 1) {
    std::printf("not a phoneme string\n");
    return 1;
  }

  // The slot that lays out each frame, for tagging the frames.
  static int32_t owner[MAX_FRAMES];
  int32_t pos = 0;
  std::printf("%d slots\n  #  name idx  code mark len  frames\n", num_slots);
  for (int32_t i = 0; i < num_slots && !is_end(slots[i]); ++i) {
    char name[16];
    name_of(slots[i], name);
    const int32_t length = lays_out_frames(slots[i]) ? slot_frame_count(slots[i]) : 0;
    for (int32_t f = pos; f < pos + length && f < MAX_FRAMES; ++f) owner[f] = i;
    std::printf("%3d  %-4s %3d %5u %4u %3u  %d..%d\n", i, name, slot_index(slots[i]), slots[i].phon,
                slots[i].mark, slots[i].length, pos, pos + length - 1);
    pos += length;
  }

  static speech_frame frames[MAX_FRAMES];
  const int32_t count = phonemes_to_frames(phonemes, frames, MAX_FRAMES, monotone, syllable_pitch);
  if (count < 1) {
    std::printf("no frames\n");
    return 1;
  }
  std::printf("%d frames\n    #  pitch noise period   f1 a1   f2 a2   f3 a3  slot\n", count);
  for (int32_t f = 0; f < count; ++f) {
    char name[16];
    name_of(slots[owner[f]], name);
    const speech_frame &fr = frames[f];
    std::printf("%5d  %5u %5u %6u  %3u %2u  %3u %2u  %3u %2u  %s\n", f, fr.pitch, fr.noise_amp,
                fr.noise_period, fr.f1, fr.a1, fr.f2, fr.a2, fr.f3, fr.a3, name);
  }
  return 0;
}
