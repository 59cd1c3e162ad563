/*
 * Turns reader events into JSON lines and hands them to the output file. timings_file::write
 * passes a chunk's events one by one through event_json, which sends their text through
 * json_string for quoting; that relies on utf8_length to tell valid sequences from stray bytes.
 * The first failed write ends the call, so lines before it have already been handed over.
 */
#include "timings.h"

#include <cstdio>

#include "parlanox.h"

namespace parlanox_cli {
namespace {

// Length of the valid UTF-8 sequence at s[0], or 0 when there is none.
std::size_t utf8_length(const unsigned char *s, std::size_t left) {
  const unsigned char c = s[0];
  std::size_t n = 0;
  unsigned int lowest = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    lowest = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    lowest = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
  if (left < n) return 0;
  // The mask keeps the lead byte's payload bits: for n = 3 it is 0x0F, so E2 82 AC gives 0x2, then
  // 0x82, then 0x20AC.
  unsigned int code = c & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (s[i] & 0x3F);
  }
  // Well-formed bytes can still be invalid: E0 80 80 decodes to 0, below the 0x800 that needs
  // three bytes, and ED A0 80 to the surrogate 0xD800.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string json_string(const char *text, std::size_t length) {
  std::string out = "\"";
  const auto *s = reinterpret_cast<const unsigned char *>(text);
  for (std::size_t i = 0; i < length;) {
    const unsigned char c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = utf8_length(s + i, length - i)) {
      out.append(text + i, n);
      i += n;
    } else {
      // Only one byte is skipped, so a valid character right after a broken sequence is still
      // found.
      out += "\\ufffd";
      ++i;
    }
  }
  return out + "\"";
}

std::string event_json(const parlanox_reader_event &e, int rate) {
  static const char *const names[] = {"", "sentence", "word", "phoneme", "mark"};
  const char *type = e.type >= 1 && e.type <= 4 ? names[e.type] : "event";
  if (e.type == PARLANOX_EVENT_MARK) {
    char tail[96];
    std::snprintf(tail, sizeof tail, ",\"sample\":%lld,\"seconds\":%.6f}", e.sample,
                  static_cast<double>(e.sample) / rate);
    return "{\"type\":\"mark\",\"name\":" +
           json_string(e.text, static_cast<std::size_t>(e.length)) + tail;
  }
  char head[160];
  std::snprintf(head, sizeof head, "{\"type\":\"%s\",\"sample\":%lld,\"seconds\":%.6f", type,
                e.sample, static_cast<double>(e.sample) / rate);
  // Text of unbounded length is joined as a std::string; only numbers and the short type name go
  // through the fixed buffers.
  std::string line = head;
  if (e.type == PARLANOX_EVENT_PHONEME) {
    char tail[64];
    std::snprintf(tail, sizeof tail, ",\"stress\":%d,\"viseme\":%d}", e.stress, e.viseme);
    line +=
        ",\"phoneme\":" + json_string(e.phoneme, std::char_traits<char>::length(e.phoneme)) + tail;
  } else {
    char tail[64];
    std::snprintf(tail, sizeof tail, ",\"offset\":%lld,\"length\":%d,\"text\":", e.offset,
                  e.length);
    line += tail + json_string(e.text, static_cast<std::size_t>(e.length)) + "}";
  }
  return line;
}

}  // namespace parlanox_cli

namespace parlanox_cli {

bool timings_file::write(const parlanox_reader_chunk &chunk, int rate, std::string &error) {
  for (int i = 0; i < chunk.event_count; ++i) {
    const std::string line = event_json(chunk.events[i], rate) + "\n";
    if (!out_.write(line.data(), line.size(), error)) return false;
  }
  return true;
}

}  // namespace parlanox_cli
