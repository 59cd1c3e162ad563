/*
 * Input bytes become lines and then dot-ended blocks; samples and mark names become event strings.
 * Building an event sends nothing: module_output::write sends it, holding its mutex for the whole
 * call, so an event has to be passed in one piece to stay unbroken. Reading takes no lock, so one
 * thread at a time may use a line_reader.
 */
#include "module_protocol.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace parlanox::speechd {

bool line_reader::next(std::string *line, bool *too_long) {
  line->clear();
  *too_long = false;
  bool any = false;
  for (int c; (c = getc_unlocked(in_)) != EOF;) {
    any = true;
    if (c == '\n') return true;
    // Bytes past the limit are still consumed, so the next call starts on a new line.
    if (line->size() < MAX_MESSAGE_BYTES) {
      line->push_back(static_cast<char>(c));
    } else {
      *too_long = true;
    }
  }
  // A last line without its line end still counts.
  return any;
}

block_end read_block(line_reader &lines, std::string *text) {
  text->clear();
  bool over = false;
  std::string line;
  for (bool line_too_long; lines.next(&line, &line_too_long);) {
    // Tested before over, so a dropped block is still read to its dot and its remaining lines are
    // not taken for commands.
    if (line == ".") return over ? block_end::too_long : block_end::dot;
    if (over) continue;
    std::string_view kept = line;
    if (kept.size() >= 2 && kept[0] == '.') kept.remove_prefix(1);
    // The 1 is the joining '\n': 5 bytes kept plus a line of 3 need 9.
    const std::size_t needed = text->size() + (text->empty() ? 0 : 1) + kept.size();
    if (line_too_long || needed > MAX_MESSAGE_BYTES) {
      over = true;
      text->clear();
      text->shrink_to_fit();
      continue;
    }
    if (!text->empty()) text->push_back('\n');
    text->append(kept);
  }
  return block_end::end_of_input;
}

void append_escaped(std::string &out, const unsigned char *data, std::size_t size) {
  constexpr unsigned char ESCAPE = 0x7D;
  constexpr unsigned char FLIP = 0x20;
  out.reserve(out.size() + size + size / 64 + 16);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char b = data[i];
    // For example, 0x0A goes out as 0x7D 0x2A, and 0x7D as 0x7D 0x5D.
    if (b == '\n' || b == ESCAPE) {
      out.push_back(static_cast<char>(ESCAPE));
      out.push_back(static_cast<char>(b ^ FLIP));
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
}

std::string audio_event(const short *samples, int count, int sample_rate) {
  std::string out =
      "705-bits=16\n705-num_channels=1\n705-sample_rate=" + std::to_string(sample_rate) +
      "\n705-num_samples=" + std::to_string(count) + "\n705-big_endian=0\n705-AUDIO";
  // The zero byte parts the field name from its data; it is pushed separately because a string
  // literal appended with += would end at it.
  out.push_back('\0');
  append_escaped(out, reinterpret_cast<const unsigned char *>(samples),
                 static_cast<std::size_t>(count) * sizeof(short));
  out += "\n705 AUDIO\n";
  return out;
}

std::string index_mark_event(std::string_view name) {
  // A name is one line of the event: a line end inside it would end the
  // event early, so it is written as a blank.
  std::string out = "700-";
  for (char c : name) out.push_back(c == '\n' || c == '\r' ? ' ' : c);
  out += "\n700 INDEX MARK\n";
  return out;
}

bool module_output::write(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  while (!broken_ && !text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // Part of an event may already be out, so the failure is final; counting 0 as failure also
    // keeps the loop from spinning.
    if (n <= 0) {
      broken_ = true;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return !broken_;
}

bool module_output::broken() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return broken_;
}

}  // namespace parlanox::speechd
