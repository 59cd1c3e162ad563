/*
 * Feeds text to a parlanox reader, which hands its chunks to a caller's sink, and turns samples
 * and events into what a client receives: PCM, a WAV header, encoded audio through libsndfile,
 * JSON or base64. planned_samples shows the order of calls for a reading: check ok, push, finish,
 * then ask for the sample count. An encoder is written to, may be drained with take as it goes,
 * and is ended by finish.
 */
#include "speech_render.h"

#include <cstring>

#include <sndfile.h>

namespace parlanox_server {

// Bridges the C callback to the object: user is the pointer given at creation, and a sink that
// returns false becomes a return of 1.
int speech_reading::deliver(void *user, const parlanox_reader_chunk *chunk) {
  return static_cast<speech_reading *>(user)->sink_(*chunk) ? 0 : 1;
}

speech_reading::speech_reading(const speech_request &settings, bool audio, chunk_sink sink)
    : sink_(std::move(sink)) {
  // The reader is given this as its callback argument, so the object has to stay at one address
  // while the reader lives.
  parlanox_reader *r = parlanox_reader_create(deliver, this);
  if (r == nullptr) return;
  bool good = parlanox_reader_set(r, PARLANOX_READER_RATE, settings.rate) == 0 &&
              parlanox_reader_set(r, PARLANOX_READER_SMOOTH_JOINS, 1) == 0 &&
              parlanox_reader_set(r, PARLANOX_READER_AUDIO, audio ? 1 : 0) == 0 &&
              parlanox_reader_set(r, PARLANOX_READER_THREADS, 1) == 0 &&
              parlanox_reader_set(r, PARLANOX_READER_SAMPLE_RATE, settings.sample_rate) == 0;
  // Preparation is missing only from builds without it; speech still comes.
  parlanox_reader_set(r, PARLANOX_READER_PREPARE, 1);
#ifdef PARLANOX_READER_SSML
  if (settings.ssml) good = good && parlanox_reader_set(r, PARLANOX_READER_SSML, 1) == 0;
#else
  // A request for SSML fails in such a build rather than going on as plain text.
  if (settings.ssml) good = false;
#endif
  // A reader that refused a required setting is destroyed here and not stored in reader_.
  if (!good) {
    parlanox_reader_destroy(r);
    return;
  }
  reader_ = r;
}

speech_reading::~speech_reading() { parlanox_reader_destroy(reader_); }

int speech_reading::push(std::string_view text) {
  return parlanox_reader_push(reader_, text.data(), static_cast<long long>(text.size()));
}

int speech_reading::flush() { return parlanox_reader_flush(reader_); }

int speech_reading::finish() { return parlanox_reader_finish(reader_); }

// Searches backwards for a newline, or for a blank that follows a sentence mark, and returns its
// index. Closing quotes and brackets between mark and blank are skipped: in 'He said "Go." Then'
// the result is 13, the blank before "Then". A mark at the very end does not count, since the text
// may go on ("3." and then "14"). Without a match, or for empty text, it returns npos.
std::size_t last_sentence_end(std::string_view text) {
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (c == '\n') return i;
    if (c != ' ' && c != '\t' && c != '\r') continue;
    std::size_t j = i;
    while (j > 0 && std::string_view("\"')]").find(text[j - 1]) != std::string_view::npos) --j;
    if (j > 0 && std::string_view(".!?").find(text[j - 1]) != std::string_view::npos) return i;
  }
  return std::string_view::npos;
}

long long speech_reading::samples() const {
  parlanox_reader_report report{};
  return parlanox_reader_get_report(reader_, &report) == 0 ? report.samples : -1;
}

bool ssml_available() {
#ifdef PARLANOX_READER_SSML
  return true;
#else
  return false;
#endif
}

// Puts the whole text through a reader with audio off and takes the length from its report. A
// failure at any step gives -1, so callers must test for it before using the result as a size.
long long planned_samples(const speech_request &request) {
  speech_reading plan(request, false, [](const parlanox_reader_chunk &) { return true; });
  if (!plan.ok() || plan.push(request.text) != 0 || plan.finish() != 0) return -1;
  return plan.samples();
}

void append_pcm(std::string *out, const short *samples, std::size_t count) {
  const std::size_t start = out->size();
  out->resize(start + 2 * count);
  char *p = out->data() + start;
  for (std::size_t i = 0; i < count; ++i) {
    // Going through an unsigned value and shifts gives little-endian bytes on any host: -2 is
    // 0xFFFE and is written as FE FF.
    const auto v = static_cast<std::uint16_t>(samples[i]);
    p[2 * i] = static_cast<char>(v & 0xFF);
    p[2 * i + 1] = static_cast<char>(v >> 8);
  }
}

std::array<unsigned char, 44> wav_header(std::uint32_t data_bytes, int rate) {
  std::array<unsigned char, 44> h{};
  // Writes v with its lowest byte first, as WAV requires.
  const auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 bytes of header, plus the data.
  put(4, 36 + data_bytes, 4);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put(16, 16, 4);  // format chunk size
  put(20, 1, 2);   // PCM
  put(22, 1, 2);   // mono
  put(24, static_cast<std::uint32_t>(rate), 4);
  put(28, static_cast<std::uint32_t>(rate) * 2, 4);  // bytes per second
  put(32, 2, 2);                                     // bytes per sample frame
  put(34, 16, 2);                                    // bits per sample
  std::memcpy(&h[36], "data", 4);
  put(40, data_bytes, 4);
  return h;
}

nlohmann::json event_json(const parlanox_reader_event &e, int rate) {
  nlohmann::json j;
  // The text is cut by e.length, not by a terminator.
  const auto text = [&] {
    return std::string(e.text != nullptr ? e.text : "", static_cast<std::size_t>(e.length));
  };
  switch (e.type) {
    case PARLANOX_EVENT_SENTENCE:
    case PARLANOX_EVENT_WORD:
      j["type"] = e.type == PARLANOX_EVENT_SENTENCE ? "sentence" : "word";
      j["offset"] = e.offset;
      j["length"] = e.length;
      j["text"] = text();
      break;
    case PARLANOX_EVENT_PHONEME:
      j["type"] = "phoneme";
      j["phoneme"] = e.phoneme;
      j["stress"] = e.stress;
      j["viseme"] = e.viseme;
      break;
#ifdef PARLANOX_EVENT_MARK
    case PARLANOX_EVENT_MARK:
      j["type"] = "mark";
      j["name"] = text();
      break;
#endif
    default:
      // A type not named above still goes out, with its time.
      j["type"] = "event";
      break;
  }
  j["sample"] = e.sample;
  // Sample 12000 at a rate of 24000 is 0.5 seconds.
  j["seconds"] = static_cast<double>(e.sample) / rate;
  return j;
}

namespace {

// libsndfile's virtual I/O over a string that grows as it is written.
// What was taken (sent on) is gone: `bytes` starts at `base`, and going
// back before it fails, which only an encoder that never goes back allows.
struct memory_file {
  std::string bytes;
  // Positions count from the start of the whole stream, so position p lies at bytes[p - base].
  // After 1000 bytes are taken, position 1200 is bytes[200].
  sf_count_t base = 0;
  sf_count_t at = 0;
  sf_count_t end() const { return base + static_cast<sf_count_t>(bytes.size()); }
};
sf_count_t file_length(void *user) { return static_cast<memory_file *>(user)->end(); }
sf_count_t seek(sf_count_t offset, int whence, void *user) {
  auto &f = *static_cast<memory_file *>(user);
  const sf_count_t from = whence == SEEK_CUR ? f.at : whence == SEEK_END ? f.end() : 0;
  if (from + offset < f.base) return -1;
  // Going past the end is allowed; a later write fills the gap with zeros.
  f.at = from + offset;
  return f.at;
}
sf_count_t read(void *data, sf_count_t count, void *user) {
  auto &f = *static_cast<memory_file *>(user);
  const sf_count_t n = f.at >= f.end() ? 0 : std::min(count, f.end() - f.at);
  std::memcpy(data, f.bytes.data() + (f.at - f.base), static_cast<std::size_t>(n));
  f.at += n;
  return n;
}
sf_count_t write(const void *data, sf_count_t count, void *user) {
  auto &f = *static_cast<memory_file *>(user);
  const auto end = static_cast<std::size_t>(f.at - f.base + count);
  // Grows only past the end, so an encoder that goes back to complete its header overwrites in
  // place.
  if (end > f.bytes.size()) f.bytes.resize(end);
  std::memcpy(f.bytes.data() + (f.at - f.base), data, static_cast<std::size_t>(count));
  f.at += count;
  return count;
}
sf_count_t tell(void *user) { return static_cast<memory_file *>(user)->at; }

SF_VIRTUAL_IO io = {file_length, seek, read, write, tell};

class sndfile_memory_encoder final : public memory_encoder {
 public:
  sndfile_memory_encoder(int format, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    // libsndfile keeps the address of file_, so the encoder must not be moved or copied while
    // open.
    sf_ = sf_open_virtual(&io, SFM_WRITE, &info, &file_);
  }
  ~sndfile_memory_encoder() override {
    // Closing may still write through io; file_ is alive until this body ends.
    if (sf_ != nullptr) sf_close(sf_);
  }
  bool opened() const { return sf_ != nullptr; }
  bool write(const short *samples, std::size_t count) override {
    const auto n = static_cast<sf_count_t>(count);
    return sf_write_short(sf_, samples, n) == n;
  }
  // No write may follow, as sf_ is null afterwards. *out is replaced, not appended to, and after a
  // take it holds only the bytes written since.
  bool finish(std::string *out) override {
    SNDFILE *sf = sf_;
    // Cleared before the close, so that the destructor does not close it again, even when closing
    // fails.
    sf_ = nullptr;
    // The encoder writes its last frames and completes its header as it closes.
    if (sf_close(sf) != 0) return false;
    *out = std::move(file_.bytes);
    return true;
  }
  void take(std::string *out) override {
    out->append(file_.bytes);
    // The position has to be at the end by now: one left behind would fall before base, where the
    // bytes are gone.
    file_.base = file_.end();
    file_.bytes.clear();
  }

 private:
  memory_file file_;
  SNDFILE *sf_ = nullptr;
};

}  // namespace

// Returns null for a format not listed here, and when libsndfile refuses the format or the rate.
std::unique_ptr<memory_encoder> open_memory_encoder(audio_format format, int rate) {
  int sf_format = 0;
  switch (format) {
    case audio_format::flac:
      sf_format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
      break;
    case audio_format::mp3:
      sf_format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
      break;
    case audio_format::opus:
      sf_format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
      break;
    default:
      return nullptr;
  }
  auto encoder = std::make_unique<sndfile_memory_encoder>(sf_format, rate);
  if (!encoder->opened()) return nullptr;
  return encoder;
}

std::string base64(std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three: 4 bytes reserve 6 / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Without the unsigned casts, a byte above 127 could be sign-extended and spoil the bits above
    // it.
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += digits[(v >> 6) & 63];
    out += digits[v & 63];
  }
  // One or two bytes are left over, padded with "=" to four characters: "M" gives "TQ==" and "Ma"
  // gives "TWE=".
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += two ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace parlanox_server
