// The Wyoming message reader, fed what a peer may send. The first byte
// picks the size of the pieces the rest arrives in. Checks that the pieces
// never change what is read, and that every message read is encoded so
// that it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wyoming_message.h"

#define FUZZ_CHECK(cond) \
  ((cond) ? (void)0 : (std::fprintf(stderr, "broken promise: %s\n", #cond), std::abort()))

namespace {

using parlanox_server::wyoming_message;
using parlanox_server::wyoming_reader;

// Small limits, so that the fuzzer reaches them.
constexpr parlanox_server::wyoming_limits LIMITS = {512, 512, 512};

std::vector<wyoming_message> read_all(const std::string &bytes, std::size_t step, bool *failed) {
  wyoming_reader reader(LIMITS);
  std::vector<wyoming_message> out;
  *failed = false;
  for (std::size_t at = 0; at < bytes.size() && !*failed; at += step) {
    reader.feed(bytes.data() + at, std::min(step, bytes.size() - at));
    wyoming_message m;
    wyoming_reader::status s;
    while ((s = reader.next(&m)) == wyoming_reader::status::message) out.push_back(m);
    *failed = s == wyoming_reader::status::error;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
  bool failed_whole = false, failed_pieces = false;
  const auto whole = read_all(bytes, bytes.size() + 1, &failed_whole);
  const auto pieces = read_all(bytes, step, &failed_pieces);
  FUZZ_CHECK(failed_whole == failed_pieces);
  FUZZ_CHECK(whole.size() == pieces.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    FUZZ_CHECK(whole[i].type == pieces[i].type && whole[i].data == pieces[i].data &&
               whole[i].payload == pieces[i].payload);
    const std::string again =
        parlanox_server::wyoming_encode(whole[i].type, whole[i].data, whole[i].payload);
    bool failed = false;
    const auto back = read_all(again, again.size() + 1, &failed);
    // A message within the limits reads back as it was; its header grows
    // by the fields the encoder adds, which may pass the small header limit.
    if (again.size() - whole[i].payload.size() < LIMITS.max_header) {
      FUZZ_CHECK(!failed && back.size() == 1);
      FUZZ_CHECK(back[0].type == whole[i].type && back[0].payload == whole[i].payload);
      FUZZ_CHECK(back[0].data.dump() == whole[i].data.dump());
    }
  }
  return 0;
}
