// fragment_speech.h - speaks a SAPI fragment list with the reader: the
// voice's logic without COM, so the same code runs in parlanox_sapi.dll and
// in a native program on Linux that gives the samples and events the DLL
// must give.
//
// Every run of text fragments that share their rate, pitch and volume is
// spoken by a reader of its own. A bookmark between two runs therefore falls
// exactly on the sample where the run before ended, silences are zero
// samples written here, and volume is a scaling applied here to the reader's
// samples. The site is asked for its actions before every run and every
// piece the reader delivers, so an abort takes effect within one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "parlanox_reader.h"

namespace parlanox_sapi {

// What a fragment asks for (the values of SAPI's SPVACTIONS).
enum class fragment_action : int {
  speak = 0,
  silence = 1,
  pronounce = 2,
  bookmark = 3,
  spell_out = 4,
  section = 5,
  parse_unknown_tag = 6,
};

// One fragment, as SPVTEXTFRAG and its SPVSTATE give it.
struct fragment {
  fragment_action action = fragment_action::speak;
  std::u16string text;                   // the fragment's characters
  unsigned long text_offset = 0;         // of text[0] in the caller's text
  long rate_adjust = 0;                  // -10..10
  long pitch_adjust = 0;                 // -10..10 (the middle adjustment)
  unsigned long volume = 100;            // 0..100
  unsigned long silence_ms = 0;          // silence
  std::vector<std::uint16_t> phone_ids;  // pronounce: US English phone ids
};

// The event ids, parameter types and features that SAPI gives them.
enum : int {
  event_bookmark = 4,
  event_word = 5,
  event_phoneme = 6,
  event_sentence = 7,
  event_viseme = 8,
};
enum : int { param_undefined = 0, param_string = 4 };
enum : int { feature_stressed = 1 };

// One event for ISpTTSEngineSite::AddEvents, with the values of SPEVENT.
struct speech_event {
  int id = 0;
  int param_type = param_undefined;
  unsigned long long audio_offset = 0;  // in bytes of the output
  unsigned long long wparam = 0;
  long long lparam = 0;
  std::u16string name;  // bookmarks: the name (lparam is then its address)
};

// The actions a site asks for (SPVESACTIONS).
enum : unsigned { action_abort = 1, action_skip = 2, action_rate = 4, action_volume = 8 };

// What the voice needs of its site; in the DLL, ISpTTSEngineSite.
struct speech_site {
  virtual ~speech_site() = default;
  virtual unsigned actions() = 0;
  virtual long rate() = 0;              // -10..10
  virtual unsigned short volume() = 0;  // 0..100
  virtual long skip_sentences() = 0;    // a skip asked for: how many sentences
  virtual void complete_skip(long skipped) = 0;
  virtual bool add_events(const std::vector<speech_event> &events) = 0;
  virtual bool write(const short *samples, std::size_t count) = 0;
};

// The reader's functions, reached directly or through a DLL loaded at run
// time.
struct reader_api {
  parlanox_reader *(*create)(parlanox_reader_callback, void *);
  void (*destroy)(parlanox_reader *);
  int (*set)(parlanox_reader *, int, int);
  int (*push)(parlanox_reader *, const char *, long long);
  int (*finish)(parlanox_reader *);
};

enum class speak_result { done, aborted, failed };

// Speaks fragments to site. Output is 16-bit mono at 22050 Hz.
speak_result speak_fragments(const reader_api &api, const std::vector<fragment> &fragments,
                             speech_site &site);

// The reader's rate and pitch settings for SAPI's adjustments (-10..10,
// clamped): +10 speaks three times as fast, -10 a third as fast; pitch moves
// a semitone a step.
int reader_rate(long rate_adjust);
int reader_pitch(long pitch_adjust);

// The SAPI US English phone id of one of the engine's phoneme names, and the
// engine's phoneme notation for a list of phone ids.
std::uint16_t phone_id(const char *name);
std::string phonemes_of(const std::vector<std::uint16_t> &phone_ids);

}  // namespace parlanox_sapi
