/*
 * Checks both directions of a line-based protocol: blocks read from a stream, and events and
 * speech documents built as strings. The reading tests put their bytes in a memory_input and run a
 * line_reader over its file; read_block draws on that reader, so what follows a block can still be
 * read from it.
 */
#include "module_protocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "speech_job.h"

namespace parlanox::speechd {
namespace {

// A stream over the given bytes, as standard input would be.
struct memory_input {
  explicit memory_input(const std::string &bytes) {
    file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Writing leaves the position at the end, and C also requires a repositioning between a write
    // and a read on one stream.
    std::rewind(file);
  }
  // The file has to outlive the line_reader on it; the tests declare the reader later, so it is
  // destroyed first.
  ~memory_input() { std::fclose(file); }
  std::FILE *file;
};

TEST(ModuleProtocol, BlocksEndAtALoneDotAndLoseTheirStuffing) {
  struct row {
    std::string input;
    block_end end;
    std::string text;
  };
  // The text comes back without its last line feed, and a block cut off by the end of input still
  // gives what was read.
  const std::vector<row> rows = {
      {"one\ntwo\n.\nAFTER\n", block_end::dot, "one\ntwo"},
      {"..\n...x\n.\n", block_end::dot, ".\n..x"},  // stuffed dots lose one
      {".\n", block_end::dot, ""},
      {"a\r\n.\n", block_end::dot, "a\r"},  // only LF ends a line
      {"no end\n", block_end::end_of_input, "no end"},
      {"", block_end::end_of_input, ""},
  };
  for (const row &r : rows) {
    memory_input in(r.input);
    line_reader lines(in.file);
    std::string text;
    EXPECT_EQ(read_block(lines, &text), r.end) << r.input;
    EXPECT_EQ(text, r.text) << r.input;
  }
}

TEST(ModuleProtocol, AnOverlongBlockIsReadToItsDotAndDropped) {
  // Each line is just over half the limit, so one fits and only the two together pass it.
  const std::string big(MAX_MESSAGE_BYTES / 2 + 1, 'x');
  memory_input in(big + "\n" + big + "\n.\nNEXT\n");
  line_reader lines(in.file);
  std::string text;
  EXPECT_EQ(read_block(lines, &text), block_end::too_long);
  EXPECT_TRUE(text.empty());
  // The command after the block is still read as one.
  std::string line;
  bool too_long = false;
  ASSERT_TRUE(lines.next(&line, &too_long));
  EXPECT_EQ(line, "NEXT");
}

TEST(ModuleProtocol, AudioPayloadsHoldNoLineEnd) {
  // A line feed or 7D is sent as 7D and then the byte XOR 20 hex: 0A becomes 7D 2A, and 7D becomes
  // 7D 5D. Plain 2A and 5D pass as they are, so six bytes give eight.
  const unsigned char bytes[] = {'a', '\n', 0x7D, 0x00, 0x2A, 0x5D};
  std::string out;
  append_escaped(out, bytes, sizeof bytes);
  EXPECT_EQ(out, std::string("a\x7D\x2A\x7D\x5D\x00\x2A\x5D", 8));
}

TEST(ModuleProtocol, AnAudioEventDecodesToItsSamples) {
  // Both halves of 0x0A0A and 0x7D7D need escaping, so these samples test it in either byte order.
  const short samples[] = {10, 0x0A0A, 0x7D7D, -1, 0};
  const std::string event = audio_event(samples, 5, 22050);
  const std::string head =
      "705-bits=16\n705-num_channels=1\n705-sample_rate=22050\n705-num_samples=5\n"
      "705-big_endian=0\n705-AUDIO";
  ASSERT_EQ(event.compare(0, head.size(), head), 0);
  ASSERT_EQ(event[head.size()], '\0');
  const std::string tail = "\n705 AUDIO\n";
  ASSERT_EQ(event.substr(event.size() - tail.size()), tail);
  // The extra 1 is the NUL between the header and the payload.
  const std::string payload =
      event.substr(head.size() + 1, event.size() - head.size() - 1 - tail.size());
  EXPECT_EQ(payload.find('\n'), std::string::npos);
  std::string decoded;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    decoded.push_back(payload[i] == 0x7D ? static_cast<char>(payload[++i] ^ 0x20) : payload[i]);
  }
  ASSERT_EQ(decoded.size(), sizeof samples);
  // The samples are compared as they lie in memory, which agrees with big_endian=0 on a
  // little-endian host.
  EXPECT_EQ(decoded, std::string(reinterpret_cast<const char *>(samples), sizeof samples));
}

TEST(ModuleProtocol, AMarkNameStaysOnItsLine) {
  EXPECT_EQ(index_mark_event("__spd_3"), "700-__spd_3\n700 INDEX MARK\n");
  // A line feed kept in the name would start a new line in the reply, so it becomes a space.
  EXPECT_EQ(index_mark_event("a\nb"), "700-a b\n700 INDEX MARK\n");
}

TEST(ModuleProtocol, CharactersKeysAndIconsBecomeDocuments) {
  struct row {
    message_kind kind;
    std::string text;
    std::string document;
  };
  // Underscores and hyphens split a key name, and a part of one character is spelled: shift_a
  // gives the word shift and the character a. A lone underscore is the key itself.
  const std::vector<row> rows = {
      {message_kind::ssml, "<speak>Hi</speak>", "<speak>Hi</speak>"},
      {message_kind::character, "<",
       "<speak><say-as interpret-as=\"characters\">&lt;</say-as></speak>"},
      {message_kind::character, " ", "<speak>space</speak>"},
      {message_kind::key, "shift_a",
       "<speak>shift <say-as interpret-as=\"characters\">a</say-as></speak>"},
      {message_kind::key, "kp-enter", "<speak>kp enter</speak>"},
      {message_kind::key, "_", "<speak><say-as interpret-as=\"characters\">_</say-as></speak>"},
      {message_kind::key, "control_alt_delete", "<speak>control alt delete</speak>"},
      {message_kind::sound_icon, "bell & whistle", "<speak>bell &amp; whistle</speak>"},
  };
  for (const row &r : rows) EXPECT_EQ(request_document(r.kind, r.text), r.document) << r.text;
}

}  // namespace
}  // namespace parlanox::speechd
