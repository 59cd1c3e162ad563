// The Linux side of the SAPI comparison: the voice's logic over the Linux
// reader, with a site that follows each case's script, writes what
// parlanox_sapi.dll must write under Wine. usage: sapi_expected_host DIR
#include <cstdio>

#include "cases.h"
#include "parlanox_reader.h"

namespace {

// Keeps the same log as the site in the COM host: the wording, the sample counts and the
// one-sentence skip must match there, or equal speech gives different files.
struct recording_site final : parlanox_sapi::speech_site {
  sapi_cases::script script;
  std::vector<short> samples;
  std::string log;
  explicit recording_site(const sapi_cases::test_case &c) : script{c} {}

  unsigned actions() override { return script.actions(); }
  long rate() override { return script.c.site_rate; }
  unsigned short volume() override { return script.volume; }
  long skip_sentences() override { return 1; }
  void complete_skip(long n) override { log += "skipped " + std::to_string(n) + "\n"; }
  bool add_events(const std::vector<parlanox_sapi::speech_event> &events) override {
    for (const auto &e : events) {
      log += sapi_cases::event_line(e.id, e.param_type, e.audio_offset, e.wparam, e.lparam, e.name);
    }
    return true;
  }
  bool write(const short *s, std::size_t n) override {
    samples.insert(samples.end(), s, s + n);
    // Counted after the samples are stored, as in the COM host, so that the script moves on at the
    // same point on both sides.
    ++script.writes;
    log += "write " + std::to_string(n) + "\n";
    return true;
  }
};

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const parlanox_sapi::reader_api api{parlanox_reader_create, parlanox_reader_destroy,
                                      parlanox_reader_set, parlanox_reader_push,
                                      parlanox_reader_finish};
  for (const auto &c : sapi_cases::all_cases()) {
    recording_site site(c);
    const auto result = parlanox_sapi::speak_fragments(api, sapi_cases::fragments_of(c), site);
    // Every result but failed is logged as ok, an abort included.
    site.log += result == parlanox_sapi::speak_result::failed ? "result failed\n" : "result ok\n";
    // The COM host builds this first line from the format the engine reports; here it is fixed at
    // 22050 Hz, one channel and 16 bits, so another format there shows up as a difference.
    if (!sapi_cases::save(argv[1], c, site.samples, "format 22050 1 16\n" + site.log)) {
      std::fprintf(stderr, "cannot write %s/%s\n", argv[1], c.name);
      // Stops at the first file that cannot be written, so later cases are left without output.
      return 1;
    }
  }
  return 0;
}
