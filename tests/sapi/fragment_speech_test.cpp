// The SAPI voice's logic against the reader itself: the samples of a run
// are the reader's, silences and volume are what they say, events carry the
// caller's character offsets and fall where the audio is.
#include "fragment_speech.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace parlanox_sapi;

// The real reader functions, in the order of the fields of reader_api. The tests below therefore
// compare actual speech and not canned samples.
const reader_api api{parlanox_reader_create, parlanox_reader_destroy, parlanox_reader_set,
                     parlanox_reader_push, parlanox_reader_finish};

// A site that records what it is given and can abort, change its volume or ask for a skip at a
// chosen point. The defaults are the largest values of their types, which a test does not reach,
// so a plain site lets the speech run to its end.
struct site final : speech_site {
  unsigned abort_at_poll = ~0u;
  unsigned polls = 0;
  // After so many writes, the site's volume becomes 50 / it asks to skip.
  std::size_t volume_after = ~std::size_t{0}, skip_after = ~std::size_t{0};
  unsigned short site_volume = 100;
  std::vector<long> completed;
  std::vector<short> samples;
  std::vector<speech_event> events;
  std::vector<std::size_t> write_ends;  // samples written after each write

  unsigned actions() override {
    // The count goes up after the comparison, so polls are numbered from 0. With abort_at_poll at
    // 3, polls 0, 1 and 2 pass and the fourth one aborts, as does every later one.
    unsigned a = polls++ >= abort_at_poll ? unsigned{action_abort} : 0u;
    // The change is announced once: after it site_volume is 50, and the second condition no longer
    // holds.
    if (write_ends.size() >= volume_after && site_volume == 100) {
      site_volume = 50;
      a |= action_volume;
    }
    if (write_ends.size() >= skip_after) {
      // Putting the limit back to its largest value makes the skip a single request; otherwise
      // each later poll would ask again.
      skip_after = ~std::size_t{0};
      a |= action_skip;
    }
    return a;
  }
  long rate() override { return 0; }
  unsigned short volume() override { return site_volume; }
  long skip_sentences() override { return 1; }
  void complete_skip(long n) override { completed.push_back(n); }
  bool add_events(const std::vector<speech_event> &e) override {
    events.insert(events.end(), e.begin(), e.end());
    return true;
  }
  bool write(const short *s, std::size_t n) override {
    samples.insert(samples.end(), s, s + n);
    // Stores running totals and not lengths, so write_ends[1] is the number of samples in the
    // first two pieces together.
    write_ends.push_back(samples.size());
    return true;
  }
};

// What the reader alone says for text, as the voice sets it up.
std::vector<short> reader_samples(const std::string &text, int rate = 79) {
  struct out {
    std::vector<short> s;
  } o;
  // The reader takes a plain function pointer, so the lambda captures nothing and reaches the
  // output through the user pointer. Returning 0 lets the reader go on.
  parlanox_reader *r = parlanox_reader_create(
      [](void *u, const parlanox_reader_chunk *c) {
        auto &s = static_cast<out *>(u)->s;
        s.insert(s.end(), c->samples, c->samples + c->sample_count);
        return 0;
      },
      &o);
  // These settings come before the push and have to agree with those the voice makes, because the
  // tests compare sample by sample. The default rate of 79 is what reader_rate gives for an
  // adjustment of 0.
  parlanox_reader_set(r, PARLANOX_READER_RATE, rate);
  parlanox_reader_set(r, PARLANOX_READER_SMOOTH_JOINS, 1);
  parlanox_reader_set(r, PARLANOX_READER_PREPARE, 1);
  parlanox_reader_push(r, text.data(), static_cast<long long>(text.size()));
  parlanox_reader_finish(r);
  parlanox_reader_destroy(r);
  return o.s;
}

fragment text_fragment(const std::u16string &text, unsigned long offset = 0) {
  fragment f;
  f.text = text;
  f.text_offset = offset;
  return f;
}

// The pointers lead into the events of the site, so they hold only while that site exists and
// receives no more events.
std::vector<const speech_event *> of_type(const site &s, int id) {
  std::vector<const speech_event *> out;
  for (const auto &e : s.events) {
    if (e.id == id) out.push_back(&e);
  }
  return out;
}

TEST(SapiFragments, TextIsTheReadersSpeechWithCharacterOffsets) {
  site s;
  // "é" is two bytes for the reader and one character for SAPI.
  const std::u16string text = u"Caf\u00e9 au lait, please.";
  ASSERT_EQ(speak_fragments(api, {text_fragment(text, 100)}, s), speak_result::done);
  EXPECT_EQ(s.samples, reader_samples("Caf\xc3\xa9 au lait, please."));
  const auto words = of_type(s, event_word);
  ASSERT_EQ(words.size(), 4u);
  // Offsets start from the fragment's 100 and count characters. Counted in bytes, "au" would start
  // at 106 and not at 105. The lengths leave out punctuation: "lait," is 4 and "please." is 6.
  const long long starts[] = {100, 105, 108, 114};
  const unsigned long long lengths[] = {4, 2, 4, 6};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(words[i]->lparam, starts[i]) << i;
    EXPECT_EQ(words[i]->wparam, lengths[i]) << i;
  }
  const auto sentences = of_type(s, event_sentence);
  ASSERT_EQ(sentences.size(), 1u);
  EXPECT_EQ(sentences[0]->lparam, 100);
  EXPECT_EQ(of_type(s, event_phoneme).size(), of_type(s, event_viseme).size());
  // Audio offsets are in bytes, two for each sample, so even the last event must fall inside the
  // audio that was written.
  for (const auto &e : s.events) EXPECT_LT(e.audio_offset, s.samples.size() * 2);
}

TEST(SapiFragments, SilenceAndBookmarksFallBetweenRuns) {
  site s;
  fragment pause;
  pause.action = fragment_action::silence;
  pause.silence_ms = 250;
  fragment mark;
  mark.action = fragment_action::bookmark;
  mark.text = u"42";
  ASSERT_EQ(speak_fragments(api, {text_fragment(u"One."), pause, mark, text_fragment(u"Two.")}, s),
            speak_result::done);
  const std::vector<short> one = reader_samples("One."), two = reader_samples("Two.");
  // 250 ms at 22050 Hz is 5512.5 samples, which integer division cuts to 5512.
  const std::size_t gap = 22050 / 4;
  ASSERT_EQ(s.samples.size(), one.size() + gap + two.size());
  EXPECT_TRUE(std::equal(one.begin(), one.end(), s.samples.begin()));
  EXPECT_EQ(
      std::vector<short>(s.samples.begin() + one.size(), s.samples.begin() + one.size() + gap),
      std::vector<short>(gap, 0));
  EXPECT_TRUE(std::equal(two.begin(), two.end(), s.samples.begin() + one.size() + gap));
  const auto marks = of_type(s, event_bookmark);
  ASSERT_EQ(marks.size(), 1u);
  // The mark stands after the pause in the list, so its offset includes the silence as well as the
  // first run.
  EXPECT_EQ(marks[0]->audio_offset, (one.size() + gap) * 2);
  // A bookmark whose name is a number carries that number in wparam, and the text itself in name.
  EXPECT_EQ(marks[0]->wparam, 42u);
  EXPECT_EQ(marks[0]->param_type, param_string);
  EXPECT_EQ(marks[0]->name, u"42");
}

TEST(SapiFragments, VolumeAndRateShapeTheReadersSamples) {
  site s;
  fragment quiet = text_fragment(u"Quiet words.");
  quiet.volume = 30;
  fragment fast = text_fragment(u"Fast words.");
  fast.rate_adjust = 10;
  ASSERT_EQ(speak_fragments(api, {quiet, fast}, s), speak_result::done);
  std::vector<short> want = reader_samples("Quiet words.");
  // Scaled in integers, which cut towards zero: 101 becomes 30 and -101 becomes -30. Rounding in
  // the voice would break the exact comparison.
  for (short &v : want) v = static_cast<short>(v * 30 / 100);
  const std::vector<short> fast_samples = reader_samples("Fast words.", 26);
  want.insert(want.end(), fast_samples.begin(), fast_samples.end());
  // Comparing the whole buffer also shows that volume and rate belong to their own fragment: the
  // fast words follow at full volume.
  EXPECT_EQ(s.samples, want);
}

TEST(SapiFragments, SpelledTextGivesAWordForEveryCharacter) {
  site s;
  fragment f = text_fragment(u"Ab 7", 10);
  f.action = fragment_action::spell_out;
  ASSERT_EQ(speak_fragments(api, {f}, s), speak_result::done);
  // The characters are spoken as names with commas between them, and the space has no name.
  EXPECT_EQ(s.samples, reader_samples("ay, bee, seven"));
  const auto words = of_type(s, event_word);
  ASSERT_EQ(words.size(), 3u);
  // With the fragment at 10, "A" is at 10, "b" at 11 and "7" at 13. The space at 12 gets no event.
  const long long at[] = {10, 11, 13};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(words[i]->lparam, at[i]);
    EXPECT_EQ(words[i]->wparam, 1u);
  }
}

TEST(SapiFragments, AbortStopsBeforeTheNextPiece) {
  std::u16string text;
  for (int i = 0; i < 12; ++i) text += u"This sentence is one of many in a long reading. ";
  site whole;
  ASSERT_EQ(speak_fragments(api, {text_fragment(text)}, whole), speak_result::done);
  // The cut below comes after two pieces, so the whole reading must have at least three for the
  // test to mean something.
  ASSERT_GT(whole.write_ends.size(), 2u);
  // The site is polled once before the run, then before every piece.
  site cut;
  // Poll 0 comes before the run and polls 1 and 2 before the first two pieces. Poll 3 aborts,
  // which leaves two writes.
  cut.abort_at_poll = 3;
  EXPECT_EQ(speak_fragments(api, {text_fragment(text)}, cut), speak_result::aborted);
  ASSERT_EQ(cut.write_ends.size(), 2u);
  EXPECT_EQ(cut.samples,
            std::vector<short>(whole.samples.begin(), whole.samples.begin() + whole.write_ends[1]));
  site none;
  // An abort at the very first poll must leave no audio at all.
  none.abort_at_poll = 0;
  EXPECT_EQ(speak_fragments(api, {text_fragment(text)}, none), speak_result::aborted);
  EXPECT_TRUE(none.samples.empty());
}

TEST(SapiFragments, SiteVolumeAppliesFromTheNextPieceAndSkipDropsTheRun) {
  std::u16string text;
  for (int i = 0; i < 12; ++i) text += u"This sentence is one of many in a long reading. ";
  fragment mark;
  mark.action = fragment_action::bookmark;
  mark.text = u"after";
  const std::vector<fragment> list = {text_fragment(text), mark, text_fragment(u"The end.")};
  site whole;
  ASSERT_EQ(speak_fragments(api, list, whole), speak_result::done);
  ASSERT_GT(whole.write_ends.size(), 3u);
  const std::size_t first = whole.write_ends[0];

  site quieter;
  // The site lowers its volume at the first poll after one write, so the first piece is still at
  // 100.
  quieter.volume_after = 1;
  ASSERT_EQ(speak_fragments(api, list, quieter), speak_result::done);
  ASSERT_EQ(quieter.samples.size(), whole.samples.size());
  std::vector<short> want = whole.samples;
  // Everything from the second piece on is halved, "The end." included, because the site's volume
  // outlasts the run in which it changed.
  for (std::size_t i = first; i < want.size(); ++i)
    want[i] = static_cast<short>(want[i] * 50 / 100);
  EXPECT_EQ(quieter.samples, want);

  // A skip after the first piece drops the rest of the long run; the
  // bookmark and the next run follow at once.
  site skipping;
  skipping.skip_after = 1;
  ASSERT_EQ(speak_fragments(api, list, skipping), speak_result::done);
  // The voice reports the skip once, with the one sentence that skip_sentences asked for.
  EXPECT_EQ(skipping.completed, std::vector<long>{1});
  const std::vector<short> end = reader_samples("The end.");
  ASSERT_EQ(skipping.samples.size(), first + end.size());
  EXPECT_TRUE(std::equal(end.begin(), end.end(), skipping.samples.begin() + first));
  const auto marks = of_type(skipping, event_bookmark);
  ASSERT_EQ(marks.size(), 1u);
  // No audio lies between the cut and the mark, so the mark falls right at the end of the first
  // piece, in bytes.
  EXPECT_EQ(marks[0]->audio_offset, first * 2);
}

TEST(SapiFragments, PhoneIdsBecomeTheEngineNotation) {
  struct row {
    std::vector<std::uint16_t> ids;
    const char *notation;
  };
  // Ids 8 and 9 are the stress marks 1 and 2, which follow the syllable in SAPI but belong right
  // behind the vowel in the notation. In 30, 11, 41, 9 the mark steps back over T, giving KAE2T.
  const row rows[] = {
      {{26, 21, 31, 35, 8}, "/HEHLOW1"},  // stress after the syllable
      {{30, 11, 8, 41}, "KAE1T"},
      {{30, 11, 41, 9}, "KAE2T"},  // the vowel before the consonant
      {{8, 30, 11, 41}, "KAET"},   // no vowel yet: no stress
      {{46, 3, 34, 1, 7, 5, 6, 4}, "WNX .?,"},
  };
  for (const row &r : rows) EXPECT_EQ(phonemes_of(r.ids), r.notation);
  EXPECT_EQ(phone_id("/H"), 26);
  EXPECT_EQ(phone_id("NX"), 34);
  EXPECT_EQ(phone_id("AR"), 10);
  EXPECT_EQ(phone_id("."), 5);
  EXPECT_EQ(reader_rate(0), 79);
  // The adjustment is limited at both ends and a larger rate is slower speech: -40 gives 200,
  // while 40 gives 26, the same rate the test above expects for an adjustment of 10.
  EXPECT_EQ(reader_rate(-40), 200);
  EXPECT_EQ(reader_rate(40), 26);
  EXPECT_EQ(reader_pitch(0), 77);
}

TEST(SapiFragments, PronouncedFragmentIsSpokenAsPhonemes) {
  site s;
  fragment f = text_fragment(u"hello", 3);
  f.action = fragment_action::pronounce;
  f.phone_ids = {26, 21, 31, 35, 8};
  ASSERT_EQ(speak_fragments(api, {f}, s), speak_result::done);
  ASSERT_FALSE(s.samples.empty());
  const auto words = of_type(s, event_word);
  ASSERT_FALSE(words.empty());
  // The word event points at the written text of the fragment, "hello" at 3 with 5 characters,
  // although the sound comes from the phone ids.
  EXPECT_EQ(words[0]->lparam, 3);
  EXPECT_EQ(words[0]->wparam, 5u);
}

}  // namespace
