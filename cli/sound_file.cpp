#include "sound_file.h"

#ifdef PARLANOX_SNDFILE
#include <sndfile.h>

#include "loaded_library.h"
#endif

namespace parlanox_cli {

#ifdef PARLANOX_SNDFILE

namespace {

// libsndfile and its codecs (FLAC, Vorbis, Opus, LAME, mpg123) take about a
// megabyte resident: only a run that writes such a file loads them.
constexpr const char *SONAME = "libsndfile.so.1";
constexpr const char *PACKAGE = "libsndfile1";

struct sndfile_api {
  parlanox::reader::loaded_library lib{SONAME};
  decltype(&sf_open_virtual) open_virtual = nullptr;
  decltype(&sf_write_short) write_short = nullptr;
  decltype(&sf_close) close = nullptr;
  decltype(&sf_strerror) strerror = nullptr;
  const bool complete = lib.find("sf_open_virtual", open_virtual) &&
                        lib.find("sf_write_short", write_short) && lib.find("sf_close", close) &&
                        lib.find("sf_strerror", strerror);
};

const sndfile_api &sndfile() { return parlanox::reader::loaded_for_good<sndfile_api>(); }

// libsndfile's virtual I/O over the output_file: the encoders only write
// and go back over what they wrote (FLAC's stream summary, MP3's tag).
sf_count_t file_length(void *user) {
  auto &out = *static_cast<output_file *>(user);
  const long long here = out.position();
  const long long end = out.seek(0, SEEK_END);
  out.seek(here, SEEK_SET);
  return end;
}
sf_count_t seek(sf_count_t offset, int whence, void *user) {
  return static_cast<output_file *>(user)->seek(offset, whence);
}
sf_count_t read(void *, sf_count_t, void *) { return 0; }
sf_count_t write(const void *data, sf_count_t size, void *user) {
  return static_cast<output_file *>(user)->write(data, static_cast<std::size_t>(size)) ? size : 0;
}
sf_count_t tell(void *user) { return static_cast<output_file *>(user)->position(); }

int format_of(sound_file_kind kind) {
  switch (kind) {
    case sound_file_kind::flac:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case sound_file_kind::vorbis:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case sound_file_kind::opus:
      return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case sound_file_kind::mp3:
      return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

class sndfile_encoder final : public sound_file_encoder {
 public:
  sndfile_encoder(output_file &out, SNDFILE *sf) : out_(out), sf_(sf) {}
  ~sndfile_encoder() override {
    if (sf_ != nullptr) sndfile().close(sf_);
  }
  bool write(const short *samples, std::size_t count) override {
    const auto n = static_cast<sf_count_t>(count);
    if (sndfile().write_short(sf_, samples, n) == n) return true;
    return failed();
  }
  bool finish() override {
    SNDFILE *sf = sf_;
    sf_ = nullptr;
    // The encoder writes its last frames and its summary as it closes.
    if (sndfile().close(sf) != 0) return out_.fail(std::string("cannot finish ") + out_.name());
    return out_.error().empty();
  }

 private:
  bool failed() {
    if (!out_.error().empty()) return false;  // the file's own error says more
    return out_.fail("cannot write " + out_.name() + ": " + sndfile().strerror(sf_));
  }
  output_file &out_;
  SNDFILE *sf_;
};

SF_VIRTUAL_IO io = {file_length, seek, read, write, tell};

}  // namespace

bool sound_files_available(std::string *why) {
  const sndfile_api &api = sndfile();
  if (api.complete) return true;
  if (why != nullptr) {
    *why = std::string("needs ") + SONAME;
    *why += api.lib.loaded()
                ? ", and the one installed lacks functions the tool calls"
                : std::string(" (Debian's package ") + PACKAGE + "), which is not installed";
  }
  return false;
}

std::unique_ptr<sound_file_encoder> open_sound_file(output_file &out, sound_file_kind kind,
                                                    int rate, std::string *error) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format_of(kind);
  SNDFILE *sf = sndfile().open_virtual(&io, SFM_WRITE, &info, &out);
  if (sf == nullptr) {
    *error = "cannot write " + out.name() + ": " + sndfile().strerror(nullptr);
    return nullptr;
  }
  return std::make_unique<sndfile_encoder>(out, sf);
}

#else

bool sound_files_available(std::string *why) {
  if (why != nullptr)
    *why = "needs libsndfile, which this build is without: it writes WAV and raw only";
  return false;
}

std::unique_ptr<sound_file_encoder> open_sound_file(output_file &out, sound_file_kind, int,
                                                    std::string *error) {
  *error = "cannot write " + out.name() + ": this build writes only WAV and raw files";
  return nullptr;
}

#endif

}  // namespace parlanox_cli
