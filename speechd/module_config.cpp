/*
 * Each line of the text is cut to a name and a value, the name is looked up in ENTRIES, and that
 * row's reader checks the value and stores it in the caller's defaults. A refused line adds to the
 * problem text and leaves its field as it was, and parsing goes on. A setting given twice keeps
 * its last good value, while lexicons add up in file order.
 */
#include "module_config.h"

#include <algorithm>
#include <charconv>

namespace parlanox::speechd {

namespace {

std::string_view trimmed(std::string_view s) {
  // '\r' counts as blank so that lines ending in CRLF read the same.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The whole value must be the number: "80x", "+80" and an empty value fail, and *out changes only
// on success.
bool read_int(std::string_view value, int low, int high, int *out) {
  int n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size() || n < low || n > high) {
    return false;
  }
  *out = n;
  return true;
}

// One setting of the file: its name and how its value is read.
struct config_entry {
  std::string_view name;
  bool (*read)(std::string_view value, module_defaults *d);
};

constexpr config_entry ENTRIES[] = {
    // 0 keeps the engine's own default; else 20..200, as the engine takes.
    {"ParlanoxRate",
     [](std::string_view v, module_defaults *d) {
       // Zero lies outside 20..200, so it is matched as text first; "00" goes on to read_int and
       // is refused.
       return v == "0" ? (d->rate = 0, true) : read_int(v, 20, 200, &d->rate);
     }},
    {"ParlanoxPitch",
     [](std::string_view v, module_defaults *d) {
       return v == "0" ? (d->pitch = 0, true) : read_int(v, 20, 200, &d->pitch);
     }},
    {"ParlanoxThreads",
     [](std::string_view v, module_defaults *d) { return read_int(v, 0, 256, &d->threads); }},
    {"ParlanoxPrepareText",
     [](std::string_view v, module_defaults *d) {
       int on = 0;
       if (!read_int(v, 0, 1, &on)) return false;
       d->prepare = on != 0;
       return true;
     }},
    {"ParlanoxLexicon",
     [](std::string_view v, module_defaults *d) {
       if (v.empty()) return false;
       d->lexicons.emplace_back(v);
       return true;
     }},
};

}  // namespace

void read_config(std::string_view text, module_defaults *defaults, std::string *problems) {
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // A last line without '\n' has end == size, and the clamp keeps remove_prefix within the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++line_number;
    // The comment is cut before quotes are looked at, so '#' starts one inside quotes too.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = trimmed(line);
    if (line.empty()) continue;
    const std::size_t gap = line.find_first_of(" \t");
    const std::string_view name = line.substr(0, gap);
    // A name alone gets an empty value, which every reader in ENTRIES refuses.
    std::string_view value = gap == std::string_view::npos ? "" : trimmed(line.substr(gap));
    // The size check stops a single '"' from counting as both quotes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    const auto entry = std::find_if(std::begin(ENTRIES), std::end(ENTRIES),
                                    [&](const config_entry &e) { return e.name == name; });
    if (entry == std::end(ENTRIES)) {
      *problems +=
          "line " + std::to_string(line_number) + ": unknown setting " + std::string(name) + "\n";
    } else if (!entry->read(value, defaults)) {
      *problems +=
          "line " + std::to_string(line_number) + ": bad value for " + std::string(name) + "\n";
    }
  }
}

}  // namespace parlanox::speechd
