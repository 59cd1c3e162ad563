#include "api/pipeline.h"

#include <cstdlib>
#include <cstring>

#include "synth/render_frames.h"
#include "text/phoneme_cut.h"

namespace parlanox {

int32_t segment_frames(const speech_segment &seg, int32_t mode, speech_frame *frames,
                       segment_trace *trace) {
  char text_buf[SEGMENT_TEXT_MAX + 1];
  char phoneme_buf[PHONEME_BUFFER_SIZE];
  char *buf = trace != nullptr && mode != INPUT_TEXT ? trace->phonemes : text_buf;
  int32_t len = seg.length < SEGMENT_TEXT_MAX ? seg.length : SEGMENT_TEXT_MAX;
  // A longer phoneme stretch is cut where no name is split, or the cut alone
  // would make the parser refuse all of it.
  if (mode == INPUT_PHONEMES && seg.length > len) len = whole_names_length(seg.text, len);
  std::memcpy(buf, seg.text, static_cast<size_t>(len));
  buf[len] = '\0';

  const char *phonemes = buf;
  if (trace != nullptr) trace->phoneme_length = len;
  if (mode == INPUT_TEXT) {
    char *out = trace != nullptr ? trace->phonemes : phoneme_buf;
    const int32_t r = text_to_phoneme_string(buf, out, PHONEME_BUFFER_SIZE,
                                             trace != nullptr ? &trace->tokens : nullptr);
    if (trace != nullptr) trace->phoneme_length = r;
    if (r < 1) {
      if (trace != nullptr) {
        trace->slots.slot_count = 0;
        trace->slots.frames_wanted = 0;
        trace->slots.origins.failed_at = -1;
      }
      return -1;
    }
    phonemes = out;
  }

  if (frames != nullptr) std::memset(frames, 0, sizeof(speech_frame) * MAX_FRAMES);
  const int32_t frame_count =
      phonemes_to_frames(phonemes, frames, MAX_FRAMES, seg.monotone, seg.syllable_pitch,
                         trace != nullptr ? &trace->slots : nullptr);
  return frame_count < 1 ? -1 : frame_count;
}

int32_t synthesize_segments(const speech_segment *segs, int32_t count, int32_t mode,
                            int16_t **samples, int32_t *num_samples) {
  int16_t *output = nullptr;
  int32_t output_count = 0;
  speech_frame spchbuff[MAX_FRAMES];

  for (int32_t i = 0; i < count; ++i) {
    const speech_segment &seg = segs[i];
    const int32_t frame_count = segment_frames(seg, mode, spchbuff, nullptr);
    if (frame_count < 1) continue;

    // The renderer can fail here only when its block cannot be allocated;
    // that ends the call rather than quietly dropping a stretch of speech.
    int16_t *pcm = nullptr;
    const int32_t s = render_frames(spchbuff, frame_count, seg.rate, seg.pitch, &pcm);
    if (s < 1 || pcm == nullptr) {
      std::free(pcm);
      std::free(output);
      return -1;
    }

    // The total is bounded by 32 segments of at most 1024 frames each, far
    // below the 32-bit range.
    const size_t grown = static_cast<size_t>(output_count) + static_cast<size_t>(s);
    auto *joined = static_cast<int16_t *>(std::realloc(output, grown * sizeof(int16_t)));
    if (joined == nullptr) {
      std::free(pcm);
      std::free(output);
      return -1;
    }
    output = joined;
    std::memcpy(output + output_count, pcm, static_cast<size_t>(s) * sizeof(int16_t));
    output_count += s;
    std::free(pcm);
  }

  if (output_count < 1) {
    std::free(output);
    return -1;
  }
  *samples = output;
  *num_samples = output_count;
  return 0;
}

}  // namespace parlanox
