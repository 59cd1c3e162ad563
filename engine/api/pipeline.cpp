#include "api/pipeline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frames/slot_frames.h"
#include "synth/render_batch.h"
#include "synth/render_plan.h"
#include "text/phoneme_cut.h"

namespace parlanox {
namespace {

// Segments whose frames are made before they are rendered together, so
// that the renderer can run several side by side (render_batch.h).
constexpr int32_t RENDER_GROUP = 8;

// In phoneme mode a trace keeps the cut stretch as its phoneme string.
static_assert(SEGMENT_TEXT_MAX < PHONEME_BUFFER_SIZE, "a cut stretch fits the phoneme buffer");
// The longest call: every segment at the slowest rate. A frame lasts
// rate x FRAME_TICK_SCALE x 4 / TICK_CLOCK seconds whatever the pitch.
constexpr double LONGEST_FRAME = double{PARLANOX_SETTING_MAX} * FRAME_TICK_SCALE * 4 / TICK_CLOCK;
static_assert(double{MAX_SEGMENTS} * MAX_FRAMES * LONGEST_FRAME * SAMPLE_RATE < INT32_MAX / 2,
              "the joined sample count stays far inside 32 bits");

}  // namespace

int32_t segment_frames(const speech_segment &seg, int32_t mode, speech_frame *frames,
                       segment_trace *trace, pronunciation_memo *memo) {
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
                                             trace != nullptr ? &trace->tokens : nullptr, memo);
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

  // One segment's frames fit on the stack; a group's go in one block.
  speech_frame one_segment[MAX_FRAMES];
  const int32_t group = count < RENDER_GROUP ? count : RENDER_GROUP;
  speech_frame *frames = one_segment;
  if (group > 1) {
    frames = static_cast<speech_frame *>(
        std::calloc(static_cast<size_t>(group) * MAX_FRAMES, sizeof(speech_frame)));
    if (frames == nullptr) return -1;
  }

  bool failed = false;
  for (int32_t first = 0; first < count && !failed; first += group) {
    render_job jobs[RENDER_GROUP];
    int32_t made = 0;
    for (int32_t i = first; i < count && i < first + group; ++i) {
      speech_frame *own = frames + static_cast<size_t>(made) * MAX_FRAMES;
      const int32_t frame_count = segment_frames(segs[i], mode, own, nullptr);
      if (frame_count < 1) continue;
      jobs[made++] = {own, frame_count, segs[i].rate, segs[i].pitch, nullptr, 0};
    }
    render_frames_batch(jobs, made);

    // The renderer can fail here only when a block cannot be allocated;
    // that ends the call rather than quietly dropping a stretch of speech.
    for (int32_t j = 0; j < made; ++j) {
      const int32_t s = jobs[j].sample_count;
      if (!failed && (s < 1 || jobs[j].out == nullptr)) failed = true;
      if (!failed) {
        // The total stays far inside the 32-bit range (asserted above).
        const size_t grown = static_cast<size_t>(output_count) + static_cast<size_t>(s);
        auto *joined = static_cast<int16_t *>(std::realloc(output, grown * sizeof(int16_t)));
        if (joined == nullptr) {
          failed = true;
        } else {
          output = joined;
          std::memcpy(output + output_count, jobs[j].out, static_cast<size_t>(s) * sizeof(int16_t));
          output_count += s;
        }
      }
      std::free(jobs[j].out);
    }
  }

  if (frames != one_segment) std::free(frames);
  if (failed || output_count < 1) {
    std::free(output);
    return -1;
  }
  *samples = output;
  *num_samples = output_count;
  return 0;
}

bool word_read_whole(const text_token &token) {
  return token.text_end - token.text_start <= WORD_MAX_LENGTH &&
         token.phonemes_end - token.phonemes_start < STRESSED_TEXT_SIZE - 2;
}

bool segment_lost_nothing(int64_t text_length, int32_t mode, int32_t frame_count,
                          const segment_trace &trace) {
  if (text_length > SEGMENT_TEXT_MAX) return false;
  if (mode == INPUT_TEXT) {
    // A string that filled the buffer, or all but its last byte, may have
    // been cut.
    if (trace.phoneme_length >= PHONEME_BUFFER_SIZE - 2) return false;
    if (!trace.tokens.complete) return false;
    for (int32_t i = 0; i < trace.tokens.count; ++i) {
      if (!word_read_whole(trace.tokens.tokens[i])) return false;
    }
  }
  if (frame_count < 1) return true;
  // Insertions stop once the count reaches MAX_SLOTS - 1, and a parse that
  // filled the array may have dropped names: below that, nothing was lost.
  if (trace.slots.slot_count >= MAX_SLOTS - 1) return false;
  return trace.slots.frames_wanted <= MAX_FRAMES;
}

double segment_room_share(int32_t mode, const segment_trace &trace, double most) {
  double share = most;
  const slot_trace &slots = trace.slots;
  if (slots.frames_wanted > 0) {
    share = std::min(share, static_cast<double>(MAX_FRAMES) / slots.frames_wanted);
  }
  if (slots.slot_count > 0) share = std::min(share, (MAX_SLOTS - 2.0) / slots.slot_count);
  if (mode == INPUT_TEXT && trace.phoneme_length > 0) {
    share = std::min(share, (PHONEME_BUFFER_SIZE - 3.0) / trace.phoneme_length);
  }
  return share;
}

int32_t segment_overflow_at(const slot_trace &slots) {
  int32_t frames = 0;
  const int32_t used = slots_in_use(slots.slots, slots.slot_count);
  for (int32_t i = 0; i < used; ++i) {
    if (lays_out_frames(slots.slots[i])) frames += slot_frame_count(slots.slots[i]);
    if (frames > MAX_FRAMES || i >= MAX_SLOTS - 3) return slots.origins.name_offset[i];
  }
  return -1;
}

}  // namespace parlanox
