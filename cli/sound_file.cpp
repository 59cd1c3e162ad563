/*
 * Encodes 16-bit mono samples with a libsndfile loaded at run time, whose output comes back
 * through callbacks into an output_file. open_sound_file calls through the loaded function
 * pointers, so sound_files_available must have returned true first. The encoder it returns then
 * takes any number of writes and one finish. An encoded_file shared by callbacks and encoder
 * carries the file's own error message past libsndfile. Without PARLANOX_SNDFILE both functions
 * only report that the formats are missing.
 */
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

// The order of the members matters: they are initialized from top to bottom, and the initializer
// of complete fills the pointers above it. Placed before them, its results would be overwritten
// with nullptr.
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
// and go back over what they wrote (FLAC's stream summary, MP3's tag). A
// failure's message waits in `error` for the encoder to pass on.
struct encoded_file {
  // Only a reference, so the output_file must outlive the encoder.
  output_file &out;
  std::string error;
};
// Goes to the end and back, so that the next write lands where the encoder left off: at 100 in a
// file of 5000 bytes it returns 5000 and stands at 100 again.
sf_count_t file_length(void *user) {
  auto &f = *static_cast<encoded_file *>(user);
  const long long here = f.out.position();
  const long long end = f.out.seek(0, SEEK_END, f.error);
  f.out.seek(here, SEEK_SET, f.error);
  return end;
}
sf_count_t seek(sf_count_t offset, int whence, void *user) {
  auto &f = *static_cast<encoded_file *>(user);
  return f.out.seek(offset, whence, f.error);
}
sf_count_t read(void *, sf_count_t, void *) { return 0; }
// All or nothing: a failed write counts as 0 bytes, which libsndfile takes as a short write, while
// the reason stays in the encoded_file.
sf_count_t write(const void *data, sf_count_t size, void *user) {
  auto &f = *static_cast<encoded_file *>(user);
  return f.out.write(data, static_cast<std::size_t>(size), f.error) ? size : 0;
}
sf_count_t tell(void *user) { return static_cast<encoded_file *>(user)->out.position(); }

// Joins the container with the codec inside it; Vorbis and Opus share the Ogg container. The 0 at
// the end is reached only by a value outside the enum.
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

// Owns both the libsndfile handle and the encoded_file its callbacks write through. The handle
// must be closed while file_ still exists, because closing can write; the destructor's body runs
// before the members go, which keeps that order.
class sndfile_encoder final : public sound_file_encoder {
 public:
  sndfile_encoder(std::unique_ptr<encoded_file> file, SNDFILE *sf)
      : file_(std::move(file)), sf_(sf) {}
  ~sndfile_encoder() override {
    if (sf_ != nullptr) sndfile().close(sf_);
  }
  bool write(const short *samples, std::size_t count, std::string &error) override {
    const auto n = static_cast<sf_count_t>(count);
    if (sndfile().write_short(sf_, samples, n) == n) return true;
    // The file's own message says more than the encoder's.
    return fail(error, !file_->error.empty()
                           ? file_->error
                           : "cannot write " + file_->out.name() + ": " + sndfile().strerror(sf_));
  }
  bool finish(std::string &error) override {
    SNDFILE *sf = sf_;
    // Cleared before closing, so that the destructor cannot close the handle a second time,
    // whatever close returns.
    sf_ = nullptr;
    // The encoder writes its last frames and its summary as it closes.
    if (sndfile().close(sf) != 0) return fail(error, "cannot finish " + file_->out.name());
    // A callback may have noted a failure even though close returned 0.
    return file_->error.empty() || fail(error, file_->error);
  }

 private:
  std::unique_ptr<encoded_file> file_;
  SNDFILE *sf_;
};

// Filled by position: length, seek, read, write, tell.
SF_VIRTUAL_IO io = {file_length, seek, read, write, tell};

}  // namespace

bool sound_files_available(std::string &why) {
  const sndfile_api &api = sndfile();
  if (api.complete) return true;
  why = std::string("needs ") + SONAME;
  why += api.lib.loaded()
             ? ", and the one installed lacks functions the tool calls"
             : std::string(" (Debian's package ") + PACKAGE + "), which is not installed";
  return false;
}

std::unique_ptr<sound_file_encoder> open_sound_file(output_file &out, sound_file_kind kind,
                                                    int rate, std::string &error) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format_of(kind);
  // On the heap, so that the address given to libsndfile stays the same when ownership moves into
  // the encoder.
  auto file = std::make_unique<encoded_file>(encoded_file{out, {}});
  SNDFILE *sf = sndfile().open_virtual(&io, SFM_WRITE, &info, file.get());
  if (sf == nullptr) {
    // There is no handle to ask, and with null sf_strerror tells why the last open failed.
    fail(error, "cannot write " + out.name() + ": " + sndfile().strerror(nullptr));
    return nullptr;
  }
  return std::make_unique<sndfile_encoder>(std::move(file), sf);
}

#else

// The text starts with "needs" in both builds, so a caller can put the format's name in front.
bool sound_files_available(std::string &why) {
  return fail(why, "needs libsndfile, which this build is without: it writes WAV and raw only");
}

std::unique_ptr<sound_file_encoder> open_sound_file(output_file &out, sound_file_kind, int,
                                                    std::string &error) {
  fail(error, "cannot write " + out.name() + ": this build writes only WAV and raw files");
  return nullptr;
}

#endif

}  // namespace parlanox_cli
