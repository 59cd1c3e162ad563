/*
 * Turns a list of fragments into samples and events for a site. speak_fragments walks the list,
 * joining neighbouring text fragments with equal voice settings into one run and taking pronounced
 * phones, silences and bookmarks singly. A run that is not skipped gets a reader of its own, which
 * calls back through on_chunk into deliver; there the site's wishes are polled and events go out
 * ahead of their samples. The speaker carries state from run to run: position, the samples written
 * so far, places the events, and a result other than done ends the walk.
 */
#include "fragment_speech.h"

#include <cstring>

namespace parlanox_sapi {
namespace {

constexpr int sample_rate = 22050;

// Reader settings for adjustments -10..10: 79 x 3^(-a/10) and
// 77 x 2^(-a/12), rounded and clamped to the reader's 20..200 (a larger
// rate is slower, a larger pitch lower).
constexpr int rates[21] = {200, 200, 190, 170, 153, 137, 123, 110, 98, 88, 79,
                           71,  63,  57,  51,  46,  41,  37,  33,  29, 26};
// The index is the adjustment plus 10: entry 10 is the neutral 77, and entry 0, for -10, is 77 x
// 2^(10/12) = 137.
constexpr int pitches[21] = {137, 129, 122, 115, 109, 103, 97, 92, 86, 82, 77,
                             73,  69,  65,  61,  58,  54,  51, 49, 46, 43};

// Keeps the table index within 0..20 once 10 has been added.
long clamp_adjust(long a) { return a < -10 ? -10 : (a > 10 ? 10 : a); }

// SAPI's US English phone set, ids 10..49 in order, as the engine names
// them; 1..9 are boundaries, pauses and stress marks.
constexpr const char *phone_names[40] = {
    "AA", "AE", "AH", "AO", "AW", "AX", "AY", "B", "CH", "D", "DH", "EH", "ER", "EY",
    "F",  "G",  "/H", "IH", "IY", "J",  "K",  "L", "M",  "N", "NX", "OW", "OY", "P",
    "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V", "W",  "Y", "Z",  "ZH"};
// phone_names[i] has the id first_phone + i, so that table's order matters: "B" at index 7 is 17.
constexpr std::uint16_t first_phone = 10, silence_phone = 7;

// The engine's names that SAPI's set lacks, as its nearest phone.
struct name_id {
  const char *name;
  std::uint16_t id;
};
// phone_id searches these after phone_names. Several names share an id, so the way back loses
// detail: UL, UM and UN all become 15, which phonemes_of writes as AX.
constexpr name_id other_names[] = {{"AR", 10}, {"WX", 46}, {"YX", 47}, {"UX", 44}, {"OH", 35},
                                   {"IX", 27}, {"LX", 31}, {"RX", 38}, {"UL", 15}, {"UM", 15},
                                   {"UN", 15}, {"IL", 27}, {"IM", 27}, {"IN", 27}, {",", 4},
                                   {".", 5},   {"?", 6},   {" ", 7},   {"-", 7},   {"Q", 7}};

// Lists vowels by their id in phone_names, from 10 for AA to 44 for UW, and must change together
// with that table.
bool is_vowel_phone(std::uint16_t id) {
  static constexpr std::uint16_t vowels[] = {10, 11, 12, 13, 14, 15, 16, 21,
                                             22, 23, 27, 28, 35, 36, 43, 44};
  for (std::uint16_t v : vowels) {
    if (v == id) return true;
  }
  return false;
}

// Letter and digit names for spelling out, as words the engine reads well.
constexpr const char *letter_names[26] = {
    "ay",  "bee", "see", "dee", "ee",         "ef", "gee", "aitch", "eye",
    "jay", "kay", "el",  "em",  "en",         "oh", "pee", "queue", "are",
    "ess", "tee", "you", "vee", "double you", "ex", "why", "zee"};
constexpr const char *digit_names[10] = {"zero", "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};

// Text for the reader, with the SAPI text span of every byte.
struct run_text {
  std::string bytes;
  std::vector<unsigned long> from, to;  // from[i] .. to[i]: the characters byte i came from

  // Gives every byte of s the same span and keeps the three members equally long, which
  // add_text_event needs to index them by one byte offset. Separators get an empty span, with
  // first equal to end.
  void add(const std::string &s, unsigned long first, unsigned long end) {
    bytes += s;
    from.insert(from.end(), s.size(), first);
    to.insert(to.end(), s.size(), end);
  }
};

// The first byte tells the length and each later one carries 6 bits: U+00E9 becomes C3 A9.
// each_char has already replaced lone surrogates, so none is encoded here.
void append_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Calls f(code point, index, units) for each character of s; an unpaired
// surrogate is U+FFFD.
template <typename F>
void each_char(const std::u16string &s, F f) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t c = s[i];
    std::size_t units = 1;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      units = 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    f(c, i, units);
    i += units;
  }
}

void add_fragment_text(run_text &run, const fragment &f) {
  const unsigned long base = f.text_offset;
  // Keeps the last word of one fragment from running into the first word of the next.
  if (!run.bytes.empty()) run.add(" ", base, base);
  if (f.action == fragment_action::spell_out) {
    bool first = true;
    // "a1" at offset 10 becomes "ay, one": "ay" spans 10..11, the comma and space 11..11, and
    // "one" 11..12. White space adds nothing, and other characters go in as they are.
    each_char(f.text, [&](char32_t c, std::size_t i, std::size_t units) {
      std::string word;
      if (c >= 'a' && c <= 'z') {
        word = letter_names[c - 'a'];
      } else if (c >= 'A' && c <= 'Z') {
        word = letter_names[c - 'A'];
      } else if (c >= '0' && c <= '9') {
        word = digit_names[c - '0'];
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        return;
      } else {
        append_utf8(word, c);
      }
      const unsigned long at = base + static_cast<unsigned long>(i);
      // Each letter is a clause of its own, so it is heard on its own.
      if (!first) run.add(", ", at, at);
      run.add(word, at, at + static_cast<unsigned long>(units));
      first = false;
    });
    return;
  }
  each_char(f.text, [&](char32_t c, std::size_t i, std::size_t units) {
    std::string b;
    append_utf8(b, c);
    const unsigned long at = base + static_cast<unsigned long>(i);
    run.add(b, at, at + static_cast<unsigned long>(units));
  });
}

// Reads the whole number a bookmark's name starts with, after blanks and a sign: "-12abc" gives
// -12, and a name without digits gives 0.
long bookmark_number(const std::u16string &name) {
  std::size_t i = 0;
  while (i < name.size() && (name[i] == ' ' || name[i] == '\t')) ++i;
  bool negative = false;
  if (i < name.size() && (name[i] == '-' || name[i] == '+')) negative = name[i++] == '-';
  long value = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    // Once the value has nine digits, further ones are dropped, so it fits a 32-bit long:
    // "1234567890" gives 123456789.
    if (value < 100000000L) value = value * 10 + (name[i] - '0');
  }
  return negative ? -value : value;
}

// Holds references to api and site, so it must not outlive the speak_fragments call that made it.
struct speaker {
  speaker(const reader_api &a, speech_site &s) : api(a), site(s) {}
  const reader_api &api;
  speech_site &site;
  long site_rate = 0;
  unsigned short site_volume = 100;
  long skip_left = 0;  // sentences still to skip, a run each
  long skipped = 0;
  long long position = 0;  // samples written so far
  speak_result result = speak_result::done;
  // The run being spoken.
  const run_text *run = nullptr;
  unsigned long run_volume = 100;
  long long run_start = 0;
  std::vector<short> scaled;
  bool pronounced_word = false;

  // Asks the site what it wants; false when it asked to abort.
  bool poll() {
    const unsigned a = site.actions();
    if (a & action_abort) {
      result = speak_result::aborted;
      return false;
    }
    if (a & action_rate) site_rate = site.rate();
    if (a & action_volume) site_volume = site.volume();
    if (a & action_skip) {
      const long n = site.skip_sentences();
      if (n > 0) {
        skip_left = n;
        skipped = 0;
      } else {
        // A count of zero or less is not carried out, and the site is told at once that nothing
        // was skipped.
        site.complete_skip(0);
      }
    }
    return true;
  }

  // Counts a run cut short in deliver or left out in speak_run. The site hears once, at the end: a
  // skip of 3 gives complete_skip(3) after the third run.
  void count_skip() {
    --skip_left;
    ++skipped;
    if (skip_left == 0) site.complete_skip(skipped);
  }

  bool write(const short *samples, std::size_t count) {
    if (count == 0) return true;
    if (!site.write(samples, count)) {
      result = speak_result::failed;
      return false;
    }
    // Moves on only after the site has taken everything, because later runs and bookmarks take
    // their audio offsets from here.
    position += static_cast<long long>(count);
    return true;
  }

  unsigned long long bytes_at(long long sample) const {
    return static_cast<unsigned long long>(sample) * 2;
  }

  void add_text_event(std::vector<speech_event> &out, int id, const parlanox_reader_event &e) {
    speech_event ev;
    ev.id = id;
    // The reader's sample numbers count within the run, so the run's start is added before turning
    // them into bytes.
    ev.audio_offset = bytes_at(run_start + e.sample);
    const std::size_t size = run->bytes.size();
    if (e.offset >= 0 && static_cast<std::size_t>(e.offset) < size) {
      const std::size_t first = static_cast<std::size_t>(e.offset);
      // The last byte of the word is used, not the one after it, and is held inside the run. A
      // word of bytes 4..6 thus spans from[4] to to[6], in the site's characters even where one
      // character took several bytes.
      std::size_t last = first + (e.length > 0 ? static_cast<std::size_t>(e.length) - 1 : 0);
      if (last >= size) last = size - 1;
      ev.lparam = static_cast<long long>(run->from[first]);
      ev.wparam = run->to[last] > run->from[first] ? run->to[last] - run->from[first] : 0;
    }
    out.push_back(ev);
  }

  // Returning non-zero stops the reader, and result tells why: a skip leaves it at done, so the
  // next run follows, while an abort or a failure ends the whole call.
  int deliver(const parlanox_reader_chunk &chunk) {
    if (!poll()) return 1;
    if (skip_left > 0) {
      count_skip();
      return 1;
    }
    std::vector<speech_event> events;
    if (pronounced_word) {
      // The reader gives no words for phoneme input: the fragment's text is
      // the one word, from where its sound starts.
      pronounced_word = false;
      speech_event w;
      w.id = event_word;
      w.audio_offset = bytes_at(run_start);
      // Byte 0 exists because speak_run turns empty runs away, and it carries the span of the
      // whole fragment, as every byte of a pronounced run does.
      w.lparam = static_cast<long long>(run->from[0]);
      w.wparam = run->to[0] - run->from[0];
      events.push_back(w);
    }
    const long long chunk_end = chunk.first_sample + chunk.length_samples;
    for (int i = 0; i < chunk.event_count; ++i) {
      const parlanox_reader_event &e = chunk.events[i];
      if (e.type == PARLANOX_EVENT_SENTENCE) {
        add_text_event(events, event_sentence, e);
      } else if (e.type == PARLANOX_EVENT_WORD) {
        add_text_event(events, event_word, e);
      } else if (e.type == PARLANOX_EVENT_PHONEME) {
        // A phoneme lasts to the next one; the last of a piece to its end,
        // where the piece comes to rest, so silence follows it.
        long long end = chunk_end;
        std::uint16_t next_phone = silence_phone;
        int next_viseme = PARLANOX_VISEME_SILENCE;
        for (int j = i + 1; j < chunk.event_count; ++j) {
          if (chunk.events[j].type == PARLANOX_EVENT_PHONEME) {
            end = chunk.events[j].sample;
            next_phone = phone_id(chunk.events[j].phoneme);
            next_viseme = chunk.events[j].viseme;
            break;
          }
        }
        // 2205 samples last 2205 x 1000 / 22050 = 100 ms. An end that is not after the start gives
        // 0 instead of wrapping round to a huge unsigned number.
        const unsigned long long ms =
            static_cast<unsigned long long>(end > e.sample ? end - e.sample : 0) * 1000 /
            sample_rate;
        const long long feature = e.stress > 0 ? feature_stressed : 0;
        speech_event ph;
        ph.id = event_phoneme;
        ph.audio_offset = bytes_at(run_start + e.sample);
        // SAPI's layout: the duration sits above bit 16 with the following phone below it, and in
        // lparam the stress flag sits above the current phone.
        ph.wparam = (ms << 16) | next_phone;
        ph.lparam = (feature << 16) | phone_id(e.phoneme);
        events.push_back(ph);
        // The viseme event keeps the phoneme's offset, duration and stress; only the phone ids
        // give way to viseme numbers.
        speech_event vi = ph;
        vi.id = event_viseme;
        vi.wparam = (ms << 16) | static_cast<unsigned>(next_viseme);
        vi.lparam = (feature << 16) | e.viseme;
        events.push_back(vi);
      }
    }
    if (!events.empty() && !site.add_events(events)) {
      result = speak_result::failed;
      return 1;
    }
    // Both volumes are percentages: 50 and 80 make 40, so a sample of 1000 becomes 400. At 100 the
    // chunk is written without a copy; otherwise the scaling works on a copy, as the chunk is
    // const.
    const unsigned long volume = run_volume * site_volume / 100;
    const short *samples = chunk.samples;
    if (volume != 100) {
      scaled.assign(chunk.samples, chunk.samples + chunk.sample_count);
      for (short &s : scaled) s = static_cast<short>(s * static_cast<long>(volume) / 100);
      samples = scaled.data();
    }
    return write(samples, static_cast<std::size_t>(chunk.sample_count)) ? 0 : 1;
  }

  static int on_chunk(void *user, const parlanox_reader_chunk *chunk) {
    return static_cast<speaker *>(user)->deliver(*chunk);
  }

  bool speak_run(const run_text &text, const fragment &first, bool phonemes) {
    if (text.bytes.empty()) return true;
    if (skip_left > 0) {
      count_skip();
      return true;
    }
    parlanox_reader *reader = api.create(&speaker::on_chunk, this);
    if (reader == nullptr) {
      result = speak_result::failed;
      return false;
    }
    // The adjustments are added before they are clamped: 8 from the fragment and 5 from the site
    // make 13, which counts as 10 and gives rate 26.
    api.set(reader, PARLANOX_READER_RATE, reader_rate(first.rate_adjust + site_rate));
    api.set(reader, PARLANOX_READER_PITCH, reader_pitch(first.pitch_adjust));
    api.set(reader, PARLANOX_READER_SMOOTH_JOINS, 1);
    if (phonemes) {
      api.set(reader, PARLANOX_READER_PHONEMES, 1);
    } else {
      // Text as applications send it: numbers, symbols and "50%" read as
      // a listener expects, never as the engine's inline codes.
      api.set(reader, PARLANOX_READER_PREPARE, 1);
      api.set(reader, PARLANOX_READER_KEEP_CODES, 0);
    }
    // deliver reads these fields, so they must be set before push, which may already call back.
    // text must stay alive until the reader is destroyed.
    run = &text;
    pronounced_word = phonemes;
    run_volume = first.volume > 100 ? 100 : first.volume;
    run_start = position;
    int rc = api.push(reader, text.bytes.data(), static_cast<long long>(text.bytes.size()));
    // A push that did not return 0 is not followed by finish, but the reader is destroyed either
    // way.
    if (rc == 0) rc = api.finish(reader);
    api.destroy(reader);
    run = nullptr;
    // A reason already noted by deliver, such as an abort, is kept; a negative code counts as a
    // failure only when there is none.
    if (rc < 0 && result == speak_result::done) result = speak_result::failed;
    return result == speak_result::done;
  }

  bool silence(unsigned long ms) {
    // The product is formed in 64 bits to avoid overflow, and part samples are dropped: 1 ms gives
    // 22 samples. A length of 0 writes nothing and succeeds.
    const std::size_t count =
        static_cast<std::size_t>(static_cast<unsigned long long>(ms) * sample_rate / 1000);
    const std::vector<short> zeros(count, 0);
    return write(zeros.data(), zeros.size());
  }

  bool bookmark(const fragment &f) {
    speech_event ev;
    ev.id = event_bookmark;
    ev.param_type = param_string;
    // Everything before the bookmark has been written by now, so position is exactly where it
    // falls.
    ev.audio_offset = bytes_at(position);
    ev.wparam = static_cast<unsigned long long>(bookmark_number(f.text));
    ev.name = f.text;
    if (!site.add_events({ev})) {
      result = speak_result::failed;
      return false;
    }
    return true;
  }
};

bool is_text(fragment_action a) {
  return a == fragment_action::speak || a == fragment_action::spell_out ||
         a == fragment_action::section;
}

// speak_run takes rate, pitch and volume from a run's first fragment, so fragments may share a run
// only when all three agree.
bool same_voice(const fragment &a, const fragment &b) {
  return a.rate_adjust == b.rate_adjust && a.pitch_adjust == b.pitch_adjust && a.volume == b.volume;
}

}  // namespace

int reader_rate(long rate_adjust) { return rates[clamp_adjust(rate_adjust) + 10]; }
int reader_pitch(long pitch_adjust) { return pitches[clamp_adjust(pitch_adjust) + 10]; }

std::uint16_t phone_id(const char *name) {
  for (std::uint16_t i = 0; i < 40; ++i) {
    if (std::strcmp(phone_names[i], name) == 0) return static_cast<std::uint16_t>(first_phone + i);
  }
  for (const name_id &n : other_names) {
    if (std::strcmp(n.name, name) == 0) return n.id;
  }
  // An unknown name becomes silence, so the caller needs no error case.
  return silence_phone;
}

std::string phonemes_of(const std::vector<std::uint16_t> &phone_ids) {
  std::string out;
  std::size_t after_vowel = std::string::npos;  // where a stress digit goes
  for (std::uint16_t id : phone_ids) {
    if (id >= first_phone && id < first_phone + 40) {
      out += phone_names[id - first_phone];
      after_vowel = is_vowel_phone(id) ? out.size() : after_vowel;
    } else if (id == 8 || id == 9) {
      // A stress mark belongs to the vowel of its syllable, which may
      // stand before consonants already written.
      if (after_vowel != std::string::npos) {
        // For the ids 21, 31, 8 the text is "EHL" when the mark arrives, and the digit goes in
        // after the vowel: "EH1L". The place is then forgotten, so a second mark, or one before
        // any vowel, is dropped.
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(after_vowel), id == 8 ? '1' : '2');
        after_vowel = std::string::npos;
      }
    } else if (id == 2 || id == 5) {
      out += '.';
    } else if (id == 4) {
      out += ',';
    } else if (id == 6) {
      out += '?';
    } else if (id == 7) {
      out += ' ';
    }
    // 1 (syllable) and 3 (word) boundaries need nothing in the notation.
  }
  return out;
}

speak_result speak_fragments(const reader_api &api, const std::vector<fragment> &fragments,
                             speech_site &site) {
  speaker s(api, site);
  // Read once at the start, because poll fetches them only when the site flags a change.
  s.site_rate = site.rate();
  s.site_volume = site.volume();
  for (std::size_t i = 0; i < fragments.size();) {
    if (!s.poll()) return s.result;
    const fragment &f = fragments[i];
    bool ok = true;
    if (f.action == fragment_action::bookmark) {
      ok = s.bookmark(f);
      ++i;
    } else if (f.action == fragment_action::silence) {
      ok = s.silence(f.silence_ms);
      ++i;
    } else if (f.action == fragment_action::pronounce) {
      run_text text;
      const unsigned long end = f.text_offset + static_cast<unsigned long>(f.text.size());
      // Phoneme letters do not match the text's characters one to one, so each byte gets the span
      // of the whole fragment.
      text.add(phonemes_of(f.phone_ids), f.text_offset, end);
      ok = s.speak_run(text, f, true);
      ++i;
    } else if (is_text(f.action)) {
      run_text text;
      std::size_t j = i;
      // Fragment i passes its own test, so j ends at least one further on and the outer loop moves
      // forward.
      while (j < fragments.size() && is_text(fragments[j].action) && same_voice(fragments[j], f)) {
        add_fragment_text(text, fragments[j]);
        ++j;
      }
      ok = s.speak_run(text, f, false);
      i = j;
    } else {
      ++i;  // an unknown tag says nothing
    }
    if (!ok) return s.result;
  }
  return s.result;
}

}  // namespace parlanox_sapi
