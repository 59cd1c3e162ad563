// cases.h - the fragment lists both SAPI test hosts speak, the site's
// script for each (aborts, skips, rate and volume changes after so many
// writes), and the one format both write their output in: NAME.raw (the
// samples) and NAME.txt (the events and the result), compared byte for
// byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fragment_speech.h"

namespace sapi_cases {

using parlanox_sapi::fragment;
using parlanox_sapi::fragment_action;

struct piece {
  fragment_action action;
  const char16_t *text;
  long rate = 0;
  long pitch = 0;
  unsigned long volume = 100;
  unsigned long silence_ms = 0;
  std::vector<std::uint16_t> phones = {};
};

struct test_case {
  const char *name;
  std::vector<piece> pieces;
  long site_rate = 0;
  int abort_after = -1;   // writes after which the site asks to abort
  int volume_after = -1;  // writes after which the site's volume becomes 50
  int skip_after = -1;    // writes after which the site asks to skip a sentence
};

constexpr fragment_action speak = fragment_action::speak;
constexpr const char16_t *long_text =
    u"The first sentence of a long reading is here. A second one follows it, with a clause or "
    u"two, so that the reader has to cut it into pieces. The third sentence is longer still, and "
    u"it goes on and on, past the point where any listener would have stopped paying attention "
    u"to it. Then there is a fourth. And a fifth sentence ends the text.";

inline std::vector<test_case> all_cases() {
  return {
      {"plain",
       {{speak, u"Hello world. This is Parlanox, speaking 42 words at 50% through SAPI."}}},
      {"bookmarks",
       {{speak, u"Hello"},
        {fragment_action::bookmark, u"1"},
        {speak, u"wide world."},
        {fragment_action::bookmark, u"the end"}}},
      {"silence",
       {{speak, u"One."}, {fragment_action::silence, u"", 0, 0, 100, 500}, {speak, u"Two."}}},
      {"spell_out", {{speak, u"Spell"}, {fragment_action::spell_out, u"SAPI 5!"}}},
      {"rate_pitch_volume",
       {{speak, u"Fast words.", 5},
        {speak, u"Slow words.", -5},
        {speak, u"Quiet words.", 0, 0, 40},
        {speak, u"High words.", 0, 6}}},
      {"pronounce",
       {{speak, u"Say"},
        {fragment_action::pronounce, u"hello", 0, 0, 100, 0, {26, 21, 31, 35, 8}},
        {speak, u"again."}}},
      {"site_rate", {{speak, u"The site asks for a faster voice."}}, 4},
      {"site_volume", {{speak, long_text}}, 0, -1, 1},
      {"abort", {{speak, long_text}}, 0, 2},
      {"skip",
       {{speak, long_text}, {fragment_action::bookmark, u"7"}, {speak, u"After the skip."}},
       0,
       -1,
       -1,
       1},
  };
}

// The fragments of a case; each fragment's text stands in the caller's text
// after the ones before it and a blank.
inline std::vector<fragment> fragments_of(const test_case &c) {
  std::vector<fragment> out;
  unsigned long offset = 0;
  for (const piece &p : c.pieces) {
    fragment f;
    f.action = p.action;
    f.text = p.text;
    f.text_offset = offset;
    f.rate_adjust = p.rate;
    f.pitch_adjust = p.pitch;
    f.volume = p.volume;
    f.silence_ms = p.silence_ms;
    f.phone_ids = p.phones;
    offset += static_cast<unsigned long>(f.text.size()) + 1;
    out.push_back(f);
  }
  return out;
}

// The site's side of a case.
struct script {
  const test_case &c;
  int writes = 0;
  bool volume_told = false, skip_told = false;
  unsigned short volume = 100;

  unsigned actions() {
    unsigned a = 0;
    if (c.abort_after >= 0 && writes >= c.abort_after) a |= parlanox_sapi::action_abort;
    if (c.volume_after >= 0 && writes >= c.volume_after && !volume_told) {
      volume_told = true;
      volume = 50;
      a |= parlanox_sapi::action_volume;
    }
    if (c.skip_after >= 0 && writes >= c.skip_after && !skip_told) {
      skip_told = true;
      a |= parlanox_sapi::action_skip;
    }
    return a;
  }
};

inline std::string event_line(int id, int type, unsigned long long offset,
                              unsigned long long wparam, long long lparam,
                              const std::u16string &name) {
  char line[160];
  std::snprintf(line, sizeof line, "event %d type %d at %llu w %llu l %lld", id, type, offset,
                wparam, type == parlanox_sapi::param_string ? 0LL : lparam);
  std::string out = line;
  if (type == parlanox_sapi::param_string) {
    out += " name ";
    for (char16_t ch : name) out += ch < 0x80 ? static_cast<char>(ch) : '?';
  }
  return out + "\n";
}

// Writes NAME.raw and NAME.txt into dir; false when they cannot be written.
inline bool save(const std::string &dir, const test_case &c, const std::vector<short> &samples,
                 const std::string &log) {
  const std::string base = dir + "/" + c.name;
  std::FILE *raw = std::fopen((base + ".raw").c_str(), "wb");
  std::FILE *txt = std::fopen((base + ".txt").c_str(), "wb");
  bool ok = raw != nullptr && txt != nullptr;
  if (ok) {
    ok = std::fwrite(samples.data(), sizeof(short), samples.size(), raw) == samples.size() &&
         std::fwrite(log.data(), 1, log.size(), txt) == log.size();
  }
  if (raw != nullptr) ok = std::fclose(raw) == 0 && ok;
  if (txt != nullptr) ok = std::fclose(txt) == 0 && ok;
  return ok;
}

}  // namespace sapi_cases
