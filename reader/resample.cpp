#include "resample.h"

#include <algorithm>
#include <new>
#include <vector>

#ifdef PARLANOX_READER_SOXR
#include <soxr.h>

#include "loaded_library.h"
#endif

namespace parlanox::reader {

#ifdef PARLANOX_READER_SOXR

namespace {

// libsoxr, and the OpenMP runtime it brings, are loaded by the first reader
// set to another rate: a host that stays at the engine's rate never maps
// them, nor needs them installed.
struct soxr_api {
  loaded_library lib{"libsoxr.so.0"};
  decltype(&soxr_io_spec) io_spec = nullptr;
  decltype(&soxr_quality_spec) quality_spec = nullptr;
  decltype(&soxr_runtime_spec) runtime_spec = nullptr;
  decltype(&soxr_create) create = nullptr;
  decltype(&soxr_clear) clear = nullptr;
  decltype(&soxr_process) process = nullptr;
  decltype(&soxr_delete) destroy = nullptr;
  const bool complete = lib.find("soxr_io_spec", io_spec) &&
                        lib.find("soxr_quality_spec", quality_spec) &&
                        lib.find("soxr_runtime_spec", runtime_spec) &&
                        lib.find("soxr_create", create) && lib.find("soxr_clear", clear) &&
                        lib.find("soxr_process", process) && lib.find("soxr_delete", destroy);
};

const soxr_api &soxr() { return loaded_for_good<soxr_api>(); }

}  // namespace

// libsoxr at its high quality, one thread, no dither: the same piece always
// gives the same samples.
class chunk_resampler {
 public:
  explicit chunk_resampler(int32_t rate) : api_(soxr()) {
    if (!api_.complete) return;
    const soxr_io_spec_t io = api_.io_spec(SOXR_INT16_I, SOXR_INT16_I);
    soxr_io_spec_t quiet = io;
    quiet.flags |= SOXR_NO_DITHER;
    const soxr_quality_spec_t quality = api_.quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = api_.runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_ = api_.create(ENGINE_SAMPLE_RATE, rate, 1, &error, &quiet, &quality, &runtime);
    if (error != nullptr) soxr_ = nullptr;
  }
  ~chunk_resampler() {
    if (soxr_ != nullptr) api_.destroy(soxr_);
  }
  chunk_resampler(const chunk_resampler &) = delete;
  chunk_resampler &operator=(const chunk_resampler &) = delete;

  bool ready() const { return soxr_ != nullptr; }

  // The piece resampled from rest to rest, exactly `count` samples long.
  // Resampled alone, a piece does not depend on the pieces around it, as
  // at the engine's rate; pieces begin and end at rest, so nothing is cut
  // at their edges but what the engine itself leaves there.
  const short *convert(const short *in, int32_t in_count, int32_t count) {
    out_.assign(static_cast<std::size_t>(count) + 64, 0);
    if (api_.clear(soxr_) != nullptr) return nullptr;
    std::size_t used = 0, made = 0, flushed = 0;
    if (api_.process(soxr_, in, static_cast<std::size_t>(in_count), &used, out_.data(), out_.size(),
                     &made) != nullptr) {
      return nullptr;
    }
    if (api_.process(soxr_, nullptr, 0, nullptr, out_.data() + made, out_.size() - made,
                     &flushed) != nullptr) {
      return nullptr;
    }
    // The resampler may give a sample more or less than the positions
    // call for; the last one made stands in for any it did not.
    made += flushed;
    const short last = made > 0 ? out_[made - 1] : 0;
    if (made < static_cast<std::size_t>(count)) {
      std::fill(out_.begin() + static_cast<std::ptrdiff_t>(made), out_.begin() + count, last);
    }
    return out_.data();
  }

 private:
  const soxr_api &api_;
  soxr_t soxr_ = nullptr;
  std::vector<short> out_;
};

bool output_rate_allowed(int32_t rate) {
  if (rate == ENGINE_SAMPLE_RATE) return true;
  return rate >= MIN_OUTPUT_RATE && rate <= MAX_OUTPUT_RATE && soxr().complete;
}

#else

// Without a resampler there is only the engine's rate.
class chunk_resampler {
 public:
  explicit chunk_resampler(int32_t) {}
  bool ready() const { return false; }
  const short *convert(const short *, int32_t, int32_t) { return nullptr; }
};

bool output_rate_allowed(int32_t rate) { return rate == ENGINE_SAMPLE_RATE; }

#endif

void chunk_resampler_deleter::operator()(chunk_resampler *c) const { delete c; }

int64_t output_position(int64_t s, int32_t rate) {
  return (s * rate + ENGINE_SAMPLE_RATE / 2) / ENGINE_SAMPLE_RATE;
}

bool resample_chunk(chunk_resampler_ptr &converter, int32_t rate, parlanox_reader_chunk &chunk,
                    parlanox_reader_event *events) {
  const int64_t first = output_position(chunk.first_sample, rate);
  const auto count = static_cast<int32_t>(
      output_position(chunk.first_sample + chunk.length_samples, rate) - first);
  if (chunk.samples != nullptr) {
    if (!converter) {
      converter.reset(new (std::nothrow) chunk_resampler(rate));
      if (!converter || !converter->ready()) {
        converter.reset();
        return false;
      }
    }
    chunk.samples = converter->convert(chunk.samples, chunk.sample_count, count);
    if (chunk.samples == nullptr) return false;
    chunk.sample_count = count;
  }
  chunk.first_sample = first;
  chunk.length_samples = count;
  for (int i = 0; i < chunk.event_count; ++i)
    events[i].sample = output_position(events[i].sample, rate);
  return true;
}

}  // namespace parlanox::reader
