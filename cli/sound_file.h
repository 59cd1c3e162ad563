// Compressed sound files (FLAC, Ogg Vorbis, Opus, MP3), encoded by
// libsndfile straight into an output_file, so they are written beside their
// target and renamed into place like a WAV.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "output_file.h"

namespace parlanox_cli {

enum class sound_file_kind { flac, vorbis, opus, mp3 };

// Whether they can be written: the build knows libsndfile's interface and
// the system has the library, which the first call loads. When not, `why`
// says what the format "needs", for a message.
bool sound_files_available(std::string &why);

// Each call that can fail returns false with the message in `error`.
class sound_file_encoder {
 public:
  virtual ~sound_file_encoder() = default;
  virtual bool write(const short *samples, std::size_t count, std::string &error) = 0;
  // Writes what the encoder still holds; the output is then complete.
  virtual bool finish(std::string &error) = 0;
};

// An encoder of 16-bit mono at `rate` into out, which must be able to go
// back over what it wrote (a file). Null, with the message in `error`, when
// the encoder cannot be made.
std::unique_ptr<sound_file_encoder> open_sound_file(output_file &out, sound_file_kind kind,
                                                    int rate, std::string &error);

}  // namespace parlanox_cli
